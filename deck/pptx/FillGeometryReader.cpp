/*
 * Reads a shape's fill and geometry, and a picture fill's tiling, from DrawingML property elements
 * into model structs. readShapeFill takes the first of a solid, gradient or pattern fill, in that
 * order of checks. Gradient stops are gathered and sorted by readStops. readGeometry copies a
 * preset's name and adjustments, or a custom geometry's adjustments, guides and paths, through
 * readGuideList and readPathList. Every numeric attribute goes through number, which falls back
 * when the text does not parse or is not finite.
 */
#include "FillGeometryReader.h"

#include "Transform.h"
#include "deck/render/GeometryXml.h"

#include <algorithm>
#include <cmath>

namespace deck::pptx {

namespace {

// Percentages are written in thousandths of a percent, so 100000 is 1.0; angles are in 60000ths of
// a degree.
constexpr double percent = 100000.0;
constexpr double degreeUnits = 60000.0;

QString text(pugi::xml_node node, const char* name) {
    return QString::fromUtf8(node.attribute(name).value()).trimmed();
}

// Missing, unparseable, NaN or infinite text yields `fallback`; pos="50000" gives 50000.
double number(pugi::xml_node node, const char* name, double fallback = 0) {
    bool ok = false;
    const double value = text(node, name).toDouble(&ok);
    return ok && std::isfinite(value) ? value : fallback;
}

// Stops whose colour does not resolve are skipped and do not count toward the maxGeometryGuides
// cap. pos="50000" becomes 0.5, and a position outside 0 to 1 is clamped to it. The stable sort
// keeps two stops at the same position in their written order.
std::vector<GradientStop> readStops(pugi::xml_node list, const ColourScheme& scheme) {
    std::vector<GradientStop> stops;
    for (pugi::xml_node stop : list.children("a:gs")) {
        if (stops.size() >= maxGeometryGuides)
            break;
        if (auto colour = colourIn(stop, scheme))
            stops.push_back({std::clamp(number(stop, "pos") / percent, 0.0, 1.0), *colour});
    }
    std::stable_sort(stops.begin(), stops.end(), [](const GradientStop& a, const GradientStop& b) {
        return a.position < b.position;
    });
    return stops;
}

} // namespace

ShapeFill readShapeFill(pugi::xml_node properties, const ColourScheme& scheme) {
    ShapeFill fill;
    // The else-if chain means a solidFill whose colour does not resolve leaves the kind None
    // without trying a gradient or pattern.
    if (pugi::xml_node solid = properties.child("a:solidFill")) {
        if (auto colour = colourIn(solid, scheme)) {
            fill.kind = ShapeFill::Kind::Solid;
            fill.colour = *colour;
        }
    } else if (pugi::xml_node gradient = properties.child("a:gradFill")) {
        fill.stops = readStops(gradient.child("a:gsLst"), scheme);
        // A gradient with no usable stops keeps Kind::None.
        if (fill.stops.empty())
            return fill;
        // Any a:path child, whatever its path type, makes the gradient radial.
        const bool radial = bool(gradient.child("a:path"));
        fill.kind = radial ? ShapeFill::Kind::RadialGradient : ShapeFill::Kind::LinearGradient;
        // ang="5400000" gives 90; without a:lin the angle is 0.
        fill.angleDegrees = number(gradient.child("a:lin"), "ang") / degreeUnits;
    } else if (pugi::xml_node pattern = properties.child("a:pattFill")) {
        fill.kind = ShapeFill::Kind::Pattern;
        fill.pattern = text(pattern, "prst");
        // A missing or unresolved foreground is black and background white.
        fill.colour =
            colourIn(pattern.child("a:fgClr"), scheme).value_or(Colour::fromRgb24(0x000000));
        fill.background =
            colourIn(pattern.child("a:bgClr"), scheme).value_or(Colour::fromRgb24(0xFFFFFF));
    }
    return fill;
}

ShapeGeometry readGeometry(pugi::xml_node properties) {
    ShapeGeometry geometry;
    if (pugi::xml_node preset = properties.child("a:prstGeom")) {
        // A preset keeps only its adjustments; guides and paths stay empty.
        geometry.preset = text(preset, "prst");
        geometry.adjustments = readGuideList(preset.child("a:avLst"));
    } else if (pugi::xml_node custom = properties.child("a:custGeom")) {
        geometry.adjustments = readGuideList(custom.child("a:avLst"));
        geometry.guides = readGuideList(custom.child("a:gdLst"));
        geometry.paths = readPathList(custom.child("a:pathLst"));
    }
    return geometry;
}

// tx and ty are divided by emuPerPixel. sx and sy default to 100000, that is a scale of 1.0, and
// sx="50000" gives 0.5. flip="xy" sets both flags, and an empty algn leaves the alignment as the
// model sets it.
std::optional<TileFill> readTile(pugi::xml_node blipFill) {
    const pugi::xml_node tile = blipFill.child("a:tile");
    if (!tile)
        return std::nullopt;
    TileFill read;
    read.offsetX = number(tile, "tx") / emuPerPixel;
    read.offsetY = number(tile, "ty") / emuPerPixel;
    read.scaleX = number(tile, "sx", percent) / percent;
    read.scaleY = number(tile, "sy", percent) / percent;
    const QString flip = text(tile, "flip");
    read.flipX = flip == QLatin1String("x") || flip == QLatin1String("xy");
    read.flipY = flip == QLatin1String("y") || flip == QLatin1String("xy");
    const QString alignment = text(tile, "algn");
    if (!alignment.isEmpty())
        read.alignment = alignment;
    return read;
}

} // namespace deck::pptx
