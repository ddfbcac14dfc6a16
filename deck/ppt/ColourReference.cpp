#include "ColourReference.h"

#include <array>

namespace deck::ppt {

namespace {

constexpr quint32 schemeIndexFlag = 0x08000000;
constexpr quint32 paletteOrSystemFlags = 0x01000000 | 0x02000000 | 0x04000000 | 0x10000000;

// The colours of the default colour scheme: background, text and lines, shadows, title
// text, fills, accent, accent and hyperlink, accent and followed hyperlink.
constexpr std::array<quint32, 8> defaultScheme = {0xFFFFFF, 0x000000, 0x808080, 0x000000,
                                                  0xBBE0E3, 0x333399, 0x009999, 0x99CC00};

} // namespace

std::optional<Colour> colourOfReference(quint32 reference) {
    if (reference & schemeIndexFlag) {
        const quint32 index = reference & 0xFF;
        if (index >= defaultScheme.size())
            return std::nullopt;
        return Colour::fromRgb24(defaultScheme[index]);
    }
    if (reference & paletteOrSystemFlags)
        return std::nullopt;
    return Colour::fromRgb8(int(reference & 0xFF), int((reference >> 8) & 0xFF),
                            int((reference >> 16) & 0xFF));
}

} // namespace deck::ppt
