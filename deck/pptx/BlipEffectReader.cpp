/*
 * Turns the children of an a:blip into ColourEffect values, scaling DrawingML integers down:
 * percentages by 100000 to fractions and angles by 60000 to degrees. readBlipEffects passes the
 * direct children through blipEffect in document order. It drops unknown elements and any effect
 * whose colours fail to resolve. It then appends the a14 picture corrections read from the blip's
 * extension list, so corrections always come after the plain effects.
 */
#include "BlipEffectReader.h"

#include "deck/package/Xml.h"

#include <cmath>
#include <cstring>

namespace deck::pptx {

namespace {

constexpr double percent = 100000.0;
constexpr double degreeUnits = 60000.0;

bool is(pugi::xml_node node, const char* local) {
    return std::strcmp(package::localName(node.name()), local) == 0;
}

// Counts only colour elements among the children, so indexes 0 and 1 pick the first and second
// colour even when other elements lie between them; gives nullopt when there are fewer.
std::optional<Colour> nthColour(pugi::xml_node parent, int index, const ColourScheme& scheme) {
    int seen = 0;
    for (pugi::xml_node child : parent.children()) {
        if (!isColourElement(child))
            continue;
        if (seen++ == index)
            return resolveColour(child, scheme);
    }
    return std::nullopt;
}

std::optional<ColourEffect> blipEffect(pugi::xml_node element, const ColourScheme& scheme) {
    using Kind = ColourEffect::Kind;
    ColourEffect effect;
    if (is(element, "alphaModFix")) {
        effect.kind = Kind::AlphaModFix;
        // amt defaults to 100000, so a missing amount gives 1.0, which leaves alpha unchanged; an
        // amt of 50000 gives 0.5.
        effect.amount = drawingNumber(element, "amt", percent) / percent;
    } else if (is(element, "alphaInv")) {
        effect.kind = Kind::AlphaInverse;
        // With no colour child, the inverse uses black.
        effect.first = colourIn(element, scheme).value_or(Colour::fromRgb24(0x000000));
    } else if (is(element, "biLevel")) {
        effect.kind = Kind::BiLevel;
        // A missing threshold reads as 50000, which is 0.5.
        effect.amount = drawingNumber(element, "thresh", 50000) / percent;
    } else if (is(element, "clrChange")) {
        const auto from = colourIn(element.child("a:clrFrom"), scheme);
        const auto to = colourIn(element.child("a:clrTo"), scheme);
        if (!from || !to)
            return std::nullopt;
        effect.kind = Kind::ColourChange;
        effect.first = *from;
        effect.second = *to;
        const pugi::xml_attribute useA = element.attribute("useA");
        // A missing useA means alpha is matched as well; a present one is read by pugixml's
        // as_bool, so for example "0" or "false" turns it off.
        effect.useAlpha = !useA || useA.as_bool(true);
    } else if (is(element, "clrRepl")) {
        const auto colour = colourIn(element, scheme);
        if (!colour)
            return std::nullopt;
        effect.kind = Kind::ColourReplace;
        effect.first = *colour;
    } else if (is(element, "duotone")) {
        const auto dark = nthColour(element, 0, scheme);
        const auto light = nthColour(element, 1, scheme);
        if (!dark || !light)
            return std::nullopt;
        effect.kind = Kind::Duotone;
        effect.first = *dark;
        effect.second = *light;
    } else if (is(element, "grayscl")) {
        effect.kind = Kind::Grayscale;
    } else if (is(element, "hsl")) {
        effect.kind = Kind::HueSaturationLuminance;
        // hue is in 60000ths of a degree, so 5400000 gives 90; sat and lum become fractions, so
        // -25000 gives -0.25.
        effect.amount = drawingNumber(element, "hue", 0) / degreeUnits;
        effect.secondAmount = drawingNumber(element, "sat", 0) / percent;
        effect.thirdAmount = drawingNumber(element, "lum", 0) / percent;
    } else if (is(element, "lum")) {
        effect.kind = Kind::BrightnessContrast;
        effect.amount = drawingNumber(element, "bright", 0) / percent;
        effect.secondAmount = drawingNumber(element, "contrast", 0) / percent;
    } else if (is(element, "tint")) {
        effect.kind = Kind::Tint;
        effect.amount = drawingNumber(element, "hue", 0) / degreeUnits;
        effect.secondAmount = drawingNumber(element, "amt", 0) / percent;
    } else {
        return std::nullopt;
    }
    return effect;
}

// The corrections of a14:imgEffect: brightness and contrast, saturation, colour temperature.
std::optional<ColourEffect> correction(pugi::xml_node element) {
    using Kind = ColourEffect::Kind;
    ColourEffect effect;
    if (is(element, "brightnessContrast")) {
        effect.kind = Kind::BrightnessContrast;
        effect.amount = drawingNumber(element, "bright", 0) / percent;
        effect.secondAmount = drawingNumber(element, "contrast", 0) / percent;
    } else if (is(element, "saturation")) {
        effect.kind = Kind::Saturation;
        effect.amount = drawingNumber(element, "sat", percent) / percent;
    } else if (is(element, "colorTemperature")) {
        effect.kind = Kind::Temperature;
        // The temperature is kept as written, without scaling, and is 6500 when the attribute is
        // missing.
        effect.amount = drawingNumber(element, "colorTemp", 6500);
    } else {
        return std::nullopt;
    }
    return effect;
}

void readCorrections(pugi::xml_node blip, std::vector<ColourEffect>& effects) {
    for (pugi::xml_node extension : blip.child("a:extLst").children("a:ext")) {
        const pugi::xml_node layer = extension.child("a14:imgProps").child("a14:imgLayer");
        // A layer with r:embed means the blip's own picture is the corrected one, so its
        // corrections would be applied twice; only layers without r:embed contribute. Extensions
        // without an image layer are skipped.
        if (!layer || layer.attribute("r:embed"))
            continue;
        // Each a14:imgEffect may hold several elements; correction drops those it does not
        // recognise.
        for (pugi::xml_node imageEffect : layer.children("a14:imgEffect"))
            for (pugi::xml_node element : imageEffect.children())
                if (auto effect = correction(element))
                    effects.push_back(*effect);
    }
}

} // namespace

std::vector<ColourEffect> readBlipEffects(pugi::xml_node blip, const ColourScheme& scheme) {
    std::vector<ColourEffect> effects;
    for (pugi::xml_node element : blip.children())
        if (auto effect = blipEffect(element, scheme))
            effects.push_back(*effect);
    // Corrections follow the direct effects wherever the extension list sits in the file.
    readCorrections(blip, effects);
    return effects;
}

} // namespace deck::pptx
