#pragma once

#include <QtGlobal>

namespace deck {

// A colour of the model with its alpha, each channel 0 ... 65535 (an 8-bit value v is v * 257).
// Fractions become channels rounded in single precision, the way the drawing side rounds its
// own colours, so that a colour converted for drawing holds exactly the channels read here.
struct Colour {
    static constexpr int channelMax = 65535;

    quint16 red = 0;
    quint16 green = 0;
    quint16 blue = 0;
    quint16 alpha = channelMax;

    // From 8-bit channels, each 0 ... 255 (taken modulo 256 otherwise).
    static constexpr Colour fromRgb8(int r, int g, int b, int a = 255) {
        return {widened(r), widened(g), widened(b), widened(a)};
    }
    // An opaque colour from 0xRRGGBB (bits above them ignored).
    static constexpr Colour fromRgb24(quint32 rgb) {
        return fromRgb8(int(rgb >> 16), int(rgb >> 8), int(rgb), 255);
    }
    // From fractions 0 ... 1, each clamped to that range first.
    static Colour fromFractions(float r, float g, float b, float a = 1.0f);

    // The channels as fractions 0 ... 1.
    float redF() const { return fraction(red); }
    float greenF() const { return fraction(green); }
    float blueF() const { return fraction(blue); }
    float alphaF() const { return fraction(alpha); }
    void setAlphaF(float a);

    // The channels rounded to 8 bits.
    int red8() const { return narrowed(red); }
    int green8() const { return narrowed(green); }
    int blue8() const { return narrowed(blue); }
    int alpha8() const { return narrowed(alpha); }

    // A fraction 0 ... 1 (clamped) rounded to a channel.
    static quint16 channelOf(float fraction);

    friend constexpr bool operator==(const Colour&, const Colour&) = default;

private:
    static constexpr quint16 widened(int value) { return quint16((value & 0xFF) * 257); }
    static constexpr float fraction(quint16 channel) { return channel / float(channelMax); }
    static constexpr int narrowed(quint16 channel) {
        return (channel + 128 - ((channel + 128) >> 8)) >> 8;
    }
};

} // namespace deck
