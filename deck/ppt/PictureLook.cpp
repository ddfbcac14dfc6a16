/*
 * Turns a shape's property table into how its picture looks: colour effects on the picture, the
 * solid fill behind it, and a preset outline for its shape type. The functions keep no state and
 * read the table independently. Flags are read through ShapeProperties::flag, which answers only
 * when a bit's partner sixteen places higher is set, so any flag left unset falls back to false
 * here.
 */
#include "PictureLook.h"

#include "ColourReference.h"

#include <algorithm>

namespace deck::ppt {

namespace {

// A stored contrast of 0x10000 means unchanged, which is why it is also the default when the
// property is absent.
constexpr double unitContrast = 65536.0;   // 16.16 fixed point: 1 leaves the contrast
// Example: a brightness of 16384 gives an amount of 0.5, and 40000 clamps to 1.
constexpr double fullBrightness = 32768.0; // +/- this moves all the way to white or black
constexpr int pictureGrayBit = 2;
constexpr int pictureBiLevelBit = 1;
constexpr int fillFilledBit = 4;
constexpr quint32 fillTypeSolid = 0;

// The colour of an OfficeArtCOLORREF property, when it names one.
std::optional<Colour> plainColour(std::optional<quint32> reference) {
    return reference ? colourOfReference(*reference) : std::nullopt;
}

struct ShapeTypePreset {
    quint16 type;
    const char* preset;
};

// Shape types whose outline matches a DrawingML preset at its default adjustments.
constexpr ShapeTypePreset shapeTypePresets[] = {
    {2, "roundRect"},     {3, "ellipse"},  {4, "diamond"},   {5, "triangle"}, {6, "rtTriangle"},
    {7, "parallelogram"}, {9, "hexagon"},  {10, "octagon"},  {12, "star5"},   {15, "homePlate"},
    {21, "plaque"},       {55, "chevron"}, {56, "pentagon"}, {74, "heart"},
};

} // namespace

std::vector<ColourEffect> pictureEffects(const ShapeProperties& properties) {
    using Kind = ColourEffect::Kind;
    std::vector<ColourEffect> effects;
    // The colour change maps the named colour to itself with alpha 0, so pixels of that colour
    // become fully transparent.
    if (auto transparent = plainColour(properties.value(pid::pictureTransparent))) {
        ColourEffect change;
        change.kind = Kind::ColourChange;
        change.first = *transparent;
        change.second = *transparent;
        change.second.alpha = 0;
        effects.push_back(change);
    }
    const double contrast = properties.signedValue(pid::pictureContrast).value_or(0x10000);
    const double brightness = properties.signedValue(pid::pictureBrightness).value_or(0);
    if (contrast != unitContrast || brightness != 0) {
        // Worked numbers: contrast 32768 gives 0.5 - 1 = -0.5, contrast 131072 gives 1 - 0.5 =
        // 0.5, and a negative stored contrast is clamped to 0 and gives -1.
        ColourEffect adjusted;
        adjusted.kind = Kind::BrightnessContrast;
        adjusted.amount = std::clamp(brightness / fullBrightness, -1.0, 1.0);
        // Below one the stored factor flattens; above, it steepens towards two levels.
        adjusted.secondAmount = contrast <= unitContrast
                                    ? std::max(contrast, 0.0) / unitContrast - 1
                                    : 1 - unitContrast / contrast;
        effects.push_back(adjusted);
    }
    const bool grey = properties.flag(pid::blipBooleans, pictureGrayBit).value_or(false);
    const bool biLevel = properties.flag(pid::blipBooleans, pictureBiLevelBit).value_or(false);
    // When both bits are set, the bi-level effect wins and grey is dropped; 0.5 is the threshold
    // between the two levels.
    if (biLevel) {
        ColourEffect twoLevels;
        twoLevels.kind = Kind::BiLevel;
        twoLevels.amount = 0.5;
        effects.push_back(twoLevels);
    } else if (grey) {
        ColourEffect greyed;
        greyed.kind = Kind::Grayscale;
        effects.push_back(greyed);
    }
    return effects;
}

ShapeFill pictureShapeFill(const ShapeProperties& properties) {
    ShapeFill fill;
    // The fill is used only when the filled bit is explicitly turned on and the fill type is
    // absent or solid; otherwise the fill keeps its default kind.
    const bool filled = properties.flag(pid::fillBooleans, fillFilledBit).value_or(false);
    if (!filled || properties.value(pid::fillType).value_or(fillTypeSolid) != fillTypeSolid)
        return fill;
    // A reference that names no plain colour also leaves the default fill.
    if (auto colour = plainColour(properties.value(pid::fillColor))) {
        fill.kind = ShapeFill::Kind::Solid;
        fill.colour = *colour;
    }
    return fill;
}

ShapeGeometry geometryOfShapeType(quint16 shapeType) {
    ShapeGeometry geometry;
    // Each type appears at most once in the table, so at most one entry matches; an unlisted type
    // leaves the preset empty.
    for (const ShapeTypePreset& entry : shapeTypePresets)
        if (entry.type == shapeType)
            geometry.preset = QString::fromLatin1(entry.preset);
    return geometry;
}

} // namespace deck::ppt
