/*
 * Resolves a shape's outline and effects from its own p:spPr and, where that is silent, from the
 * theme styles its p:style refers to. readLineAndEffects finds the a:lnRef style through
 * referenced, and readLine then takes each property (fill, width, compound, cap, dash, join) from
 * the shape's a:ln first and the style's line second. For effects, the shape's own effect list
 * wins outright, an a:effectDag suppresses the style, and otherwise the referenced theme effect
 * list is read. Colours pairs the scheme with the reference's colour, so every lookup resolves
 * "phClr" the same way.
 */
#include "LineAndEffectsReader.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace deck::pptx {

namespace {

// 914400 EMU per inch at 96 pixels per inch gives 9525 EMU per pixel.
constexpr double emuPerPixel = 9525.0;
constexpr double wholePercent = 100000.0;
constexpr double degreeUnits = 60000.0;
// Through pixels() this default becomes a width of 1.
constexpr double defaultLineEmu = 9525; // three quarters of a point

bool named(pugi::xml_node node, const char* name) {
    return std::strcmp(node.name(), name) == 0;
}

// Converts an EMU attribute to pixels; w="19050" gives 2.
double pixels(pugi::xml_node node, const char* attribute, double fallbackEmu = 0) {
    return drawingNumber(node, attribute, fallbackEmu) / emuPerPixel;
}

// The fallback is scaled up first so a missing attribute returns it unchanged: with no sx,
// fraction(node, "sx", 1) is 1.0, while sx="-100000" gives -1.0.
double fraction(pugi::xml_node node, const char* attribute, double fallback) {
    return drawingNumber(node, attribute, fallback * wholePercent) / wholePercent;
}

// dir="2700000" gives 45.
double degrees(pugi::xml_node node, const char* attribute) {
    return drawingNumber(node, attribute) / degreeUnits;
}

// An algn value not in the table yields `fallback`.
EffectAlign alignOf(pugi::xml_node node, EffectAlign fallback) {
    static constexpr std::pair<const char*, EffectAlign> names[] = {
        {"tl", EffectAlign::TopLeft},    {"t", EffectAlign::Top},
        {"tr", EffectAlign::TopRight},   {"l", EffectAlign::Left},
        {"ctr", EffectAlign::Centre},    {"r", EffectAlign::Right},
        {"bl", EffectAlign::BottomLeft}, {"b", EffectAlign::Bottom},
        {"br", EffectAlign::BottomRight}};
    const char* value = node.attribute("algn").value();
    for (const auto& [name, align] : names)
        if (std::strcmp(value, name) == 0)
            return align;
    return fallback;
}

// A style reference (a:lnRef, a:effectRef): its 1-based index and its colour.
// What the colours of lines and effects are resolved against: the slide's scheme, and the
// colour that "phClr" stands for inside a theme style (the style reference's colour).
struct Colours {
    const ColourScheme& scheme;
    std::optional<WorkingColour> placeholder;

    // Resolves the colour under `parent`, with "phClr" standing for `placeholder` when that is
    // set.
    std::optional<Colour> in(pugi::xml_node parent) const {
        return colourIn(parent, scheme, placeholder);
    }
};

struct StyleReference {
    pugi::xml_node style; // the theme's style element, null when none
    Colours colours;
};

// Maps the 1-based idx onto the theme's list, so idx="2" picks list[1], and takes the reference's
// own colour as the "phClr" colour. A null reference, a missing idx (read as 0), or an idx past
// the end leaves the style null and no placeholder colour.
StyleReference referenced(pugi::xml_node reference, const std::vector<pugi::xml_node>& list,
                          const ColourScheme& scheme) {
    StyleReference found{{}, {scheme, std::nullopt}};
    const long long index = reference.attribute("idx").as_llong(0);
    if (!reference || index < 1 || index > (long long)list.size())
        return found;
    found.style = list[std::size_t(index - 1)];
    found.colours.placeholder = workingColourIn(reference, scheme);
    return found;
}

// The first child of the shape's own line, else of the style's, that `accept` takes.
template <typename Accept>
pugi::xml_node firstOf(pugi::xml_node own, pugi::xml_node styled, Accept accept) {
    // A null node has no children, so with no a:ln of its own the search goes straight to the
    // style's line.
    for (pugi::xml_node line : {own, styled})
        for (pugi::xml_node child : line.children())
            if (accept(child))
                return child;
    return {};
}

// a:noFill counts as a fill, so an explicit noFill in the shape's line stops the search before the
// style's fill is reached.
bool isFill(pugi::xml_node node) {
    return named(node, "a:noFill") || named(node, "a:solidFill") || named(node, "a:gradFill") ||
           named(node, "a:pattFill");
}

// The colour a line's fill paints with: a gradient by its first stop, a pattern by its
// foreground. None for no fill.
std::optional<Colour> fillColour(pugi::xml_node fill, const Colours& colours) {
    // A gradient's colour is its first a:gs as written, not the lowest position.
    if (named(fill, "a:solidFill"))
        return colours.in(fill);
    if (named(fill, "a:gradFill"))
        return colours.in(fill.child("a:gsLst").child("a:gs"));
    if (named(fill, "a:pattFill"))
        return colours.in(fill.child("a:fgClr"));
    return std::nullopt;
}

// Any name not in the table draws as Solid.
LineDash presetDash(const char* name) {
    static constexpr std::pair<const char*, LineDash> names[] = {
        {"solid", LineDash::Solid},
        {"dot", LineDash::Dot},
        {"dash", LineDash::Dash},
        {"lgDash", LineDash::LongDash},
        {"dashDot", LineDash::DashDot},
        {"lgDashDot", LineDash::LongDashDot},
        {"lgDashDotDot", LineDash::LongDashDotDot},
        {"sysDash", LineDash::SystemDash},
        {"sysDot", LineDash::SystemDot},
        {"sysDashDot", LineDash::SystemDashDot},
        {"sysDashDotDot", LineDash::SystemDashDotDot}};
    for (const auto& [presetName, dash] : names)
        if (std::strcmp(name, presetName) == 0)
            return dash;
    return LineDash::Solid;
}

// Any other value gives Single.
LineCompound compoundOf(const char* name) {
    if (std::strcmp(name, "dbl") == 0)
        return LineCompound::Double;
    if (std::strcmp(name, "thickThin") == 0)
        return LineCompound::ThickThin;
    if (std::strcmp(name, "thinThick") == 0)
        return LineCompound::ThinThick;
    if (std::strcmp(name, "tri") == 0)
        return LineCompound::Triple;
    return LineCompound::Single;
}

// Any other value gives Flat.
LineCap capOf(const char* name) {
    if (std::strcmp(name, "rnd") == 0)
        return LineCap::Round;
    if (std::strcmp(name, "sq") == 0)
        return LineCap::Square;
    return LineCap::Flat;
}

// The shape's attribute, when present at all, wins over the style's even if its value is empty.
const char* attributeOf(pugi::xml_node own, pugi::xml_node styled, const char* name) {
    if (pugi::xml_attribute found = own.attribute(name))
        return found.value();
    return styled.attribute(name).value();
}

// Returns nullopt, so no outline at all, when the first fill found is a:noFill or its colour does
// not resolve, whatever width or dash is set.
std::optional<ShapeOutline> readLine(pugi::xml_node own, const StyleReference& style) {
    const pugi::xml_node styled = style.style;
    const pugi::xml_node fill = firstOf(own, styled, isFill);
    const std::optional<Colour> colour = fillColour(fill, style.colours);
    if (!colour)
        return std::nullopt;
    ShapeOutline outline;
    outline.colour = *colour;
    // The shape's w is used when present, else the style's w, else 9525 EMU; a null style node
    // falls through to that default.
    outline.width =
        own.attribute("w") ? pixels(own, "w", defaultLineEmu) : pixels(styled, "w", defaultLineEmu);
    outline.compound = compoundOf(attributeOf(own, styled, "cmpd"));
    outline.cap = capOf(attributeOf(own, styled, "cap"));

    const pugi::xml_node dash = firstOf(own, styled, [](pugi::xml_node node) {
        return named(node, "a:prstDash") || named(node, "a:custDash");
    });
    // Whichever of prstDash or custDash comes first, the shape's line before the style's, decides
    // the dash.
    if (named(dash, "a:prstDash"))
        outline.dash = presetDash(dash.attribute("val").value());
    else if (named(dash, "a:custDash")) {
        // Each a:ds adds a dash and a space length, d="300000" giving 3.0; a missing d or sp
        // counts as 1.0. The dash becomes Custom only when at least one pair was read.
        for (pugi::xml_node stop : dash.children("a:ds")) {
            outline.customDash.push_back(fraction(stop, "d", 1));
            outline.customDash.push_back(fraction(stop, "sp", 1));
        }
        if (!outline.customDash.empty())
            outline.dash = LineDash::Custom;
    }

    const pugi::xml_node join = firstOf(own, styled, [](pugi::xml_node node) {
        return named(node, "a:round") || named(node, "a:bevel") || named(node, "a:miter");
    });
    // a:round, or no join, leaves the model's default join.
    if (named(join, "a:bevel"))
        outline.join = LineJoin::Bevel;
    else if (named(join, "a:miter")) {
        outline.join = LineJoin::Miter;
        // lim="800000" gives 8, which is also the value when lim is missing.
        outline.miterLimit = fraction(join, "lim", 8);
    }
    return outline;
}

// An unresolved colour keeps the model's default shadow colour, and the alignment defaults to
// Bottom.
ShadowEffect readShadow(pugi::xml_node node, const Colours& colours) {
    ShadowEffect shadow;
    shadow.blur = pixels(node, "blurRad");
    shadow.distance = pixels(node, "dist");
    shadow.direction = degrees(node, "dir");
    shadow.scaleX = fraction(node, "sx", 1);
    shadow.scaleY = fraction(node, "sy", 1);
    shadow.align = alignOf(node, EffectAlign::Bottom);
    if (const std::optional<Colour> colour = colours.in(node))
        shadow.colour = *colour;
    return shadow;
}

// Missing attributes fade from alpha 1 at position 0 to alpha 0 at position 1.
ReflectionEffect readReflection(pugi::xml_node node) {
    ReflectionEffect reflection;
    reflection.blur = pixels(node, "blurRad");
    reflection.startAlpha = fraction(node, "stA", 1);
    reflection.startPosition = fraction(node, "stPos", 0);
    reflection.endAlpha = fraction(node, "endA", 0);
    reflection.endPosition = fraction(node, "endPos", 1);
    reflection.distance = pixels(node, "dist");
    reflection.direction = degrees(node, "dir");
    reflection.scaleX = fraction(node, "sx", 1);
    reflection.scaleY = fraction(node, "sy", 1);
    reflection.align = alignOf(node, EffectAlign::Bottom);
    return reflection;
}

// Outer and preset shadows both write outerShadow, so the later one in the list wins. A glow is
// set only when its colour resolves, and other effect elements are ignored.
ShapeEffects readEffectList(pugi::xml_node list, const Colours& colours) {
    ShapeEffects effects;
    for (pugi::xml_node effect : list.children()) {
        if (named(effect, "a:outerShdw")) {
            effects.outerShadow = readShadow(effect, colours);
        } else if (named(effect, "a:prstShdw")) {
            // Preset shadows are drawn as a hard shadow moved the same way, unskewed.
            ShadowEffect shadow;
            shadow.distance = pixels(effect, "dist");
            shadow.direction = degrees(effect, "dir");
            if (const std::optional<Colour> colour = colours.in(effect))
                shadow.colour = *colour;
            effects.outerShadow = shadow;
        } else if (named(effect, "a:glow")) {
            if (const std::optional<Colour> colour = colours.in(effect))
                effects.glow = GlowEffect{pixels(effect, "rad"), *colour};
        } else if (named(effect, "a:softEdge")) {
            effects.softEdgeRadius = pixels(effect, "rad");
        } else if (named(effect, "a:reflection")) {
            effects.reflection = readReflection(effect);
        }
    }
    return effects;
}

} // namespace

void readLineAndEffects(pugi::xml_node shapeProperties, pugi::xml_node style,
                        const ThemeStyles* theme, const ColourScheme& colours, Shape& shape) {
    // An empty list stands in for a null theme, so referenced finds no style.
    static const std::vector<pugi::xml_node> none;
    const StyleReference lineStyle =
        referenced(style.child("a:lnRef"), theme ? theme->lineStyles : none, colours);
    // A missing a:ln is a null node, so the line is then read from the style alone.
    shape.outline = readLine(shapeProperties.child("a:ln"), lineStyle);

    // The shape's own effect list, even an empty one, replaces the style's.
    if (pugi::xml_node own = shapeProperties.child("a:effectLst")) {
        // The shape's own effects have no "phClr" colour to resolve against.
        shape.effects = readEffectList(own, Colours{colours, std::nullopt});
        return;
    }
    // An effect DAG blocks the style's effects, and shape.effects is left as it was.
    if (shapeProperties.child("a:effectDag"))
        return;
    const StyleReference effectStyle =
        referenced(style.child("a:effectRef"), theme ? theme->effectStyles : none, colours);
    // When the reference finds no style, shape.effects is left untouched.
    if (effectStyle.style)
        shape.effects = readEffectList(effectStyle.style.child("a:effectLst"), effectStyle.colours);
}

} // namespace deck::pptx
