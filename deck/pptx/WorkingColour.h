#pragma once

#include "deck/Colour.h"
#include "deck/HslColour.h"

#include <optional>

namespace deck::pptx {

// A colour while DrawingML's modifiers apply to it. A colour that a hue, saturation or
// lightness modifier made stays in that form for the next such modifier (and for a colour that
// builds on it, as a theme style's phClr builds on the style reference's colour), and becomes
// channels for the other modifiers and for the model: no round trip through channels between
// two changes of lightness.
class WorkingColour {
public:
    WorkingColour(const Colour& channels) : channels_(channels) {}
    WorkingColour(const HslColour& hsl) : hsl_(hsl) {}

    Colour channels() const { return hsl_ ? colourOf(*hsl_) : channels_; }
    HslColour hsl() const { return hsl_ ? *hsl_ : hslOf(channels_); }
    float alphaF() const;

    void setAlphaF(float alpha);

private:
    Colour channels_;
    std::optional<HslColour> hsl_;
};

} // namespace deck::pptx
