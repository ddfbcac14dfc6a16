/*
 * Applies a picture's colour effects pixel by pixel. withColourEffects builds one EffectPass per
 * effect in the list's order, then takes each pixel as straight fractions through every pass in
 * turn before writing it back as bytes. Each EffectPass keeps a reference to its ColourEffect, so
 * the effects must outlive the passes. The temperature pass works out its channel gains once, at
 * construction. The helpers do the colour arithmetic: luminance weighting, HSL turns, brightness
 * and contrast, and a black-body curve.
 */
#include "BlipEffects.h"

#include <QColor>
#include <algorithm>
#include <array>
#include <cmath>

namespace deck {

namespace {

using Kind = ColourEffect::Kind;

// A pixel as fractions, colour not premultiplied.
struct Pixel {
    double red;
    double green;
    double blue;
    double alpha;
};

// Non-finite values become 0 before clamping, so one NaN setting cannot spread through the later
// passes.
double clamped(double value) {
    return std::clamp(std::isfinite(value) ? value : 0.0, 0.0, 1.0);
}

// The luminance weights the application uses for grey and for duotone.
double luminance(const Pixel& pixel) {
    return 0.3 * pixel.red + 0.59 * pixel.green + 0.11 * pixel.blue;
}

Pixel ofColour(const Colour& colour) {
    return {colour.redF(), colour.greenF(), colour.blueF(), colour.alphaF()};
}
Pixel ofColour(const QColor& colour) {
    return {colour.redF(), colour.greenF(), colour.blueF(), colour.alphaF()};
}

// Linear blend: a share of 0 gives from, 1 gives to, and 0.5 the midpoint of each channel, alpha
// included.
Pixel mixed(const Pixel& from, const Pixel& to, double share) {
    return {from.red + (to.red - from.red) * share, from.green + (to.green - from.green) * share,
            from.blue + (to.blue - from.blue) * share,
            from.alpha + (to.alpha - from.alpha) * share};
}

Pixel viaHsl(const Pixel& pixel, double hueTurn, double saturationShift, double lightnessShift,
             double saturationFactor = 1) {
    const QColor colour =
        QColor::fromRgbF(float(pixel.red), float(pixel.green), float(pixel.blue)).toHsl();
    // Qt gives a grey a hue of -1, taken here as 0. The turn then wraps into [0, 360), so 350
    // turned by 20 gives 10.
    double hue = std::max(0.0, double(colour.hslHueF())) * 360.0 + hueTurn;
    hue = std::fmod(hue, 360.0);
    if (hue < 0)
        hue += 360.0;
    const double saturation = clamped(colour.hslSaturationF() * saturationFactor + saturationShift);
    const double lightness = clamped(colour.lightnessF() + lightnessShift);
    const QColor turned = QColor::fromHslF(float(hue / 360.0), float(saturation), float(lightness));
    return {turned.redF(), turned.greenF(), turned.blueF(), pixel.alpha};
}

// Contrast stretches the channels about their middle, then brightness moves them towards white
// or black: a contrast of 1 leaves two values, a brightness of 1 leaves white.
double brightenedChannel(double channel, double brightness, double contrast) {
    // Positive contrast divides by what is left of 1, so 0.5 doubles the distance from the middle;
    // the 1e-6 floor keeps a contrast of 1 from dividing by zero. Negative contrast shrinks the
    // distance. Example: contrast 0.5 takes 0.6 to 0.7, then brightness 0.5 takes that to 0.85.
    const double stretch =
        contrast >= 0 ? 1 / std::max(1e-6, 1 - std::min(contrast, 1.0)) : 1 + contrast;
    const double stretched = (channel - 0.5) * stretch + 0.5;
    return clamped(brightness >= 0 ? stretched + (1 - stretched) * brightness
                                   : stretched * (1 + brightness));
}

// The colour of a black body at `kelvin`, as channel weights (a curve fit good to a few
// percent between 1000 K and 40000 K).
std::array<double, 3> blackBody(double kelvin) {
    // The fit works in hundreds of kelvin and breaks at 6600 K: below it red is full, above it
    // blue is full, and under 1900 K blue is zero.
    const double t = std::clamp(kelvin, 1000.0, 40000.0) / 100.0;
    const double red = t <= 66 ? 1.0 : clamped(1.292936 * std::pow(t - 60, -0.1332047592));
    const double green = t <= 66 ? clamped(0.39008157876 * std::log(t) - 0.63184144378)
                                 : clamped(1.12989086 * std::pow(t - 60, -0.0755148492));
    const double blue =
        t >= 66 ? 1.0 : (t <= 19 ? 0.0 : clamped(0.54320678911 * std::log(t - 10) - 1.19625408914));
    return {red, green, blue};
}

// Per-pixel work of one effect.
class EffectPass {
public:
    explicit EffectPass(const ColourEffect& effect) : effect_(effect) {
        if (effect.kind == Kind::Temperature) {
            // A higher setting warms the picture: the neutral light's colour over the setting's.
            const auto neutral = blackBody(6500);
            const auto chosen = blackBody(effect.amount);
            double largest = 0;
            for (int i = 0; i < 3; ++i) {
                // The 0.05 floor keeps the zero blue weight below 1900 K from dividing by zero.
                // Dividing by the largest gain leaves no gain above 1, so channels are only
                // dimmed. A setting of 6500 gives all three gains 1 and leaves the picture as it
                // is.
                gains_[i] = neutral[i] / std::max(chosen[i], 0.05);
                largest = std::max(largest, gains_[i]);
            }
            for (double& gain : gains_)
                gain /= largest;
        }
    }

    Pixel operator()(Pixel pixel) const {
        const ColourEffect& e = effect_;
        switch (e.kind) {
        case Kind::AlphaModFix:
            pixel.alpha = clamped(pixel.alpha * e.amount);
            return pixel;
        case Kind::AlphaInverse:
            pixel.alpha = 1 - pixel.alpha;
            return pixel;
        case Kind::BiLevel: {
            // Pixels at or above the threshold luminance turn white and the rest black; alpha is
            // kept.
            const double level = luminance(pixel) >= e.amount ? 1.0 : 0.0;
            return {level, level, level, pixel.alpha};
        }
        case Kind::ColourChange:
            return matches(pixel) ? changed(pixel) : pixel;
        case Kind::ColourReplace: {
            Pixel replaced = ofColour(e.first);
            // Scaling by the pixel's alpha keeps transparent areas transparent.
            replaced.alpha *= pixel.alpha;
            return replaced;
        }
        case Kind::Duotone: {
            // Luminance picks the blend: black gives the first colour and white the second.
            Pixel blended = mixed(ofColour(e.first), ofColour(e.second), luminance(pixel));
            blended.alpha *= pixel.alpha;
            return blended;
        }
        case Kind::Grayscale: {
            const double grey = luminance(pixel);
            return {grey, grey, grey, pixel.alpha};
        }
        case Kind::HueSaturationLuminance:
            return viaHsl(pixel, e.amount, e.secondAmount, e.thirdAmount);
        case Kind::BrightnessContrast:
            return {brightenedChannel(pixel.red, e.amount, e.secondAmount),
                    brightenedChannel(pixel.green, e.amount, e.secondAmount),
                    brightenedChannel(pixel.blue, e.amount, e.secondAmount), pixel.alpha};
        case Kind::Tint: {
            // Towards the hue by the amount; a negative amount takes colour out instead.
            if (e.secondAmount < 0)
                return viaHsl(pixel, 0, 0, 0, 1 + std::max(-1.0, e.secondAmount));
            const QColor hue = QColor::fromHslF(
                float(std::fmod(std::fmod(e.amount, 360.0) + 360.0, 360.0) / 360.0), 1.0f,
                float(clamped(luminance(pixel))));
            Pixel toward = ofColour(hue);
            toward.alpha = pixel.alpha;
            return mixed(pixel, toward, clamped(e.secondAmount));
        }
        case Kind::Saturation: {
            const double grey = luminance(pixel);
            // An amount of 0 gives grey, 1 leaves the pixel alone, and above 1 pushes the channels
            // away from grey.
            auto channel = [&](double c) { return clamped(grey + (c - grey) * e.amount); };
            return {channel(pixel.red), channel(pixel.green), channel(pixel.blue), pixel.alpha};
        }
        case Kind::Temperature:
            return {clamped(pixel.red * gains_[0]), clamped(pixel.green * gains_[1]),
                    clamped(pixel.blue * gains_[2]), pixel.alpha};
        }
        return pixel;
    }

private:
    // The colour to change matches to within a step of each channel (the picture may have been
    // saved through a lossy step); with useAlpha its alpha must match too.
    bool matches(const Pixel& pixel) const {
        constexpr double tolerance = 1.5 / 255.0;
        const Pixel from = ofColour(effect_.first);
        // A fully transparent pixel never matches, whatever colour it stores.
        if (pixel.alpha <= 0)
            return false;
        return std::abs(pixel.red - from.red) <= tolerance &&
               std::abs(pixel.green - from.green) <= tolerance &&
               std::abs(pixel.blue - from.blue) <= tolerance &&
               (!effect_.useAlpha || std::abs(pixel.alpha - from.alpha) <= tolerance);
    }

    Pixel changed(const Pixel& pixel) const {
        Pixel to = ofColour(effect_.second);
        // Without useAlpha the pixel keeps its own alpha and only the colour changes.
        if (!effect_.useAlpha)
            to.alpha = pixel.alpha;
        return to;
    }

    const ColourEffect& effect_;
    // Stays at ones for every kind but Temperature, whose constructor sets it.
    std::array<double, 3> gains_{1, 1, 1};
};

} // namespace

QImage withColourEffects(const QImage& picture, const std::vector<ColourEffect>& effects) {
    if (effects.empty() || picture.isNull())
        return picture;
    // Straight ARGB, not premultiplied, so that the channels read here are the true colours Pixel
    // expects. A failed conversion hands back the input.
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return picture;
    std::vector<EffectPass> passes;
    passes.reserve(effects.size());
    for (const ColourEffect& effect : effects)
        passes.emplace_back(effect);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb rgb = line[x];
            // Work in fractions and round to bytes only after the last pass, so chained effects do
            // not pile up rounding steps.
            Pixel pixel{qRed(rgb) / 255.0, qGreen(rgb) / 255.0, qBlue(rgb) / 255.0,
                        qAlpha(rgb) / 255.0};
            for (const EffectPass& pass : passes)
                pixel = pass(pixel);
            auto byte = [](double value) { return int(std::lround(clamped(value) * 255.0)); };
            line[x] =
                qRgba(byte(pixel.red), byte(pixel.green), byte(pixel.blue), byte(pixel.alpha));
        }
    }
    // Every picture that has effects leaves in this format, as the header states.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace deck
