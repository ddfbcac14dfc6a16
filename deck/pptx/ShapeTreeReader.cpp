/*
 * Turns the elements of a slide's p:spTree into model Shapes, going into groups through
 * readMembers and choosing a branch of mc:AlternateContent through readAlternate. readShape is
 * called for each element: it counts the shape against a per-slide limit, sets its kind, name and
 * transform, with placeholder inheritance when the shape has no bounds of its own, and then reads
 * the parts that depend on the kind. These parts are the picture, fill, geometry, line and
 * effects, each read against the SlideContext. Elements that are not shapes are skipped. Too many
 * shapes or groups nested too deep end the read with a LimitExceeded error.
 */
#include "ShapeTreeReader.h"

#include "AlternateContent.h"
#include "BlipEffectReader.h"
#include "FillGeometryReader.h"
#include "LineAndEffectsReader.h"
#include "deck/Limits.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace deck::pptx {

namespace {

struct ElementKind {
    const char* element;
    const char* kind;
};

// The shape elements of a shape tree and the kinds they are reported as.
constexpr ElementKind shapeElements[] = {
    {"p:sp", "Shape"},        {"p:pic", "Picture"},
    {"p:grpSp", "Group"},     {"p:graphicFrame", "Graphic Frame"},
    {"p:cxnSp", "Connector"}, {"p:contentPart", "Content Part"},
};

// Looks the name up in a fixed list and compares it with its prefix; null means the element is not
// a shape, and readShape then skips it.
const char* kindOf(pugi::xml_node element) {
    for (const ElementKind& entry : shapeElements)
        if (std::strcmp(element.name(), entry.element) == 0)
            return entry.kind;
    return nullptr;
}

bool named(pugi::xml_node node, const char* name) {
    return std::strcmp(node.name(), name) == 0;
}

// p:sp, p:pic and p:cxnSp keep their transform under p:spPr/a:xfrm; the other kinds each have
// their own place, and a content part prefers p14:xfrm over p:xfrm.
pugi::xml_node transformElementOf(pugi::xml_node element) {
    if (named(element, "p:graphicFrame"))
        return element.child("p:xfrm");
    if (named(element, "p:grpSp"))
        return element.child("p:grpSpPr").child("a:xfrm");
    if (named(element, "p:contentPart")) {
        if (pugi::xml_node xfrm = element.child("p14:xfrm"))
            return xfrm;
        return element.child("p:xfrm");
    }
    return element.child("p:spPr").child("a:xfrm");
}

// Falls back to p14:cNvPr for elements that keep their common properties in that namespace.
pugi::xml_node commonProperties(pugi::xml_node nonVisual) {
    if (pugi::xml_node found = nonVisual.child("p:cNvPr"))
        return found;
    return nonVisual.child("p14:cNvPr");
}

// A name made only of blanks counts as missing. An unnamed Picture with id "7" becomes "Picture
// 7", and with no id it is just "Picture"; a real name is returned untrimmed.
QString shapeName(pugi::xml_node element, const QString& kind) {
    const pugi::xml_node properties = commonProperties(nonVisualProperties(element));
    const QString name = QString::fromUtf8(properties.attribute("name").value());
    if (!name.trimmed().isEmpty())
        return name;
    // Unnamed shapes get the name a program would give them: kind and id.
    const QString id = QString::fromUtf8(properties.attribute("id").value()).trimmed();
    return id.isEmpty() ? kind : kind + QLatin1Char(' ') + id;
}

bool drawable(const std::shared_ptr<const PictureData>& picture) {
    // A picture whose format is None counts as one the engine cannot draw.
    return picture && picture->format != PictureFormat::None;
}

// A picture, or a shape that refers to one, with nothing the engine can draw (no data, or data
// of a kind it does not know); for a group, any member that is one.
bool lacksPicture(const Shape& shape) {
    if (shape.isGroup)
        return std::any_of(shape.children.begin(), shape.children.end(), lacksPicture);
    // A plain shape with no picture fill and no recorded problem refers to no picture, so it
    // neither lacks nor holds one.
    const bool refersToPicture =
        shape.kind == QLatin1String("Picture") || shape.picture || !shape.pictureProblem.isEmpty();
    return refersToPicture && !drawable(shape.picture);
}

// A shape with a picture the engine can draw; for a group, any member that has one.
bool holdsPicture(const Shape& shape) {
    if (shape.isGroup)
        return std::any_of(shape.children.begin(), shape.children.end(), holdsPicture);
    return drawable(shape.picture);
}

void applyTransform(const Transform& transform, Shape& shape) {
    // Only the transform's own fields are copied; a group's child space is set separately by
    // readShape.
    shape.hasBounds = transform.hasBounds;
    shape.bounds = transform.bounds;
    shape.rotationDegrees = transform.rotationDegrees;
    shape.flipHorizontal = transform.flipHorizontal;
    shape.flipVertical = transform.flipVertical;
}

} // namespace

ShapeTreeReader::ShapeTreeReader(const SlideContext& context) : context_(context) {}

Result<std::vector<Shape>> ShapeTreeReader::read(pugi::xml_node spTree) {
    // The counter restarts for each read, so the limit applies per slide even when one reader is
    // used again.
    shapeCount_ = 0;
    return readMembers(spTree, 0);
}

Result<std::vector<Shape>> ShapeTreeReader::readMembers(pugi::xml_node container, int depth) {
    std::vector<Shape> shapes;
    // alternateDepth starts again at zero for each container, so the limit on alternate nesting
    // counts within a single group level.
    if (Status status = readContent(container, depth, 0, shapes); !status)
        return status.error();
    return shapes;
}

Status ShapeTreeReader::readContent(pugi::xml_node parent, int depth, int alternateDepth,
                                    std::vector<Shape>& shapes) {
    for (pugi::xml_node element : parent.children()) {
        // Text, comments and other non-element nodes are skipped.
        if (element.type() != pugi::node_element)
            continue;
        if (isAlternateContent(element)) {
            // Alternate content nested beyond the limit is dropped silently, both branches,
            // without an error.
            if (alternateDepth >= maxAlternateDepth)
                continue;
            if (Status status = readAlternate(element, depth, alternateDepth + 1, shapes); !status)
                return status;
            continue;
        }
        Shape shape;
        // Inside a group this also sees p:nvGrpSpPr and p:grpSpPr; they are not shapes, return
        // false and are skipped.
        auto isShape = readShape(element, depth, shape);
        if (!isShape.ok())
            return isShape.error();
        if (*isShape)
            shapes.push_back(std::move(shape));
    }
    return Nothing{};
}

Status ShapeTreeReader::readAlternate(pugi::xml_node alternate, int depth, int alternateDepth,
                                      std::vector<Shape>& shapes) {
    const pugi::xml_node chosen = chosenBranch(alternate);
    // Alternate content with no branch to take adds no shapes.
    if (!chosen)
        return Nothing{};
    // The count is saved so that, if the fallback is used, it replaces the chosen branch in the
    // shape count instead of adding to it.
    const int countBefore = shapeCount_;
    std::vector<Shape> chosenShapes;
    if (Status status = readContent(chosen, depth, alternateDepth, chosenShapes); !status)
        return status;
    const pugi::xml_node fallback = fallbackBranch(alternate);
    // The fallback is tried only when it is a different branch and a shape of the chosen branch
    // refers to a picture it cannot draw.
    if (fallback && fallback != chosen &&
        std::any_of(chosenShapes.begin(), chosenShapes.end(), lacksPicture)) {
        const int countAfterChosen = shapeCount_;
        shapeCount_ = countBefore;
        std::vector<Shape> fallbackShapes;
        if (Status status = readContent(fallback, depth, alternateDepth, fallbackShapes); !status)
            return status;
        // The fallback is kept only if it has a picture that can be drawn. For example, if the
        // chosen branch gives two shapes, one an unknown picture format, and the fallback gives
        // one PNG picture, the one fallback shape is appended and the count rises by one.
        // Otherwise the count returns to its value after the chosen branch and the fallback is
        // discarded.
        if (std::any_of(fallbackShapes.begin(), fallbackShapes.end(), holdsPicture)) {
            std::move(fallbackShapes.begin(), fallbackShapes.end(), std::back_inserter(shapes));
            return Nothing{};
        }
        shapeCount_ = countAfterChosen;
    }
    std::move(chosenShapes.begin(), chosenShapes.end(), std::back_inserter(shapes));
    return Nothing{};
}

Result<bool> ShapeTreeReader::readShape(pugi::xml_node element, int depth, Shape& shape) {
    const char* kind = kindOf(element);
    if (!kind)
        return false;
    // The counter is increased before the check and also counts group members, so with a limit of
    // N the (N+1)th shape anywhere on the slide fails.
    if (++shapeCount_ > limits::maxShapesPerSlide)
        return makeError(
            ErrorCause::LimitExceeded,
            QStringLiteral("the slide has more than %1 shapes").arg(limits::maxShapesPerSlide));
    shape.kind = QString::fromLatin1(kind);
    shape.name = shapeName(element, shape.kind);

    Transform transform = readTransform(transformElementOf(element));
    // Inheritance applies only when the shape's own bounds are missing or out of range, and then
    // rotation and flips come from the inherited transform too.
    if (!transform.hasBounds) {
        if (const auto placeholder = placeholderOf(element)) {
            if (auto inherited =
                    inheritedTransform(*placeholder, context_.layout, context_.master)) {
                // The layout's transform stands in for the whole missing one.
                transform = *inherited;
                // Clearing the child space makes an inheriting group place its members in its
                // inherited bounds.
                transform.hasChildSpace = false;
            }
        }
    }
    applyTransform(transform, shape);

    if (named(element, "p:grpSp")) {
        // Top-level shapes are at depth 0, so the k-th nested group checks k against the limit:
        // groups N deep are allowed and N+1 fails.
        if (depth + 1 > limits::maxNestingDepth)
            return makeError(
                ErrorCause::LimitExceeded,
                QStringLiteral("groups are nested more than %1 deep").arg(limits::maxNestingDepth));
        shape.isGroup = true;
        // Without a child space the members are placed in the group's own box.
        shape.childSpace = transform.hasChildSpace ? transform.childSpace : transform.bounds;
        auto members = readMembers(element, depth + 1);
        if (!members.ok())
            return members.error();
        shape.children = std::move(*members);
    } else if (named(element, "p:pic")) {
        const pugi::xml_node properties = element.child("p:spPr");
        shape.shapeFill = readShapeFill(properties, context_.colours);
        shape.geometry = readGeometry(properties);
        readBlipFill(element.child("p:blipFill"), shape);
        // This default problem is set only when readBlipFill found neither a picture nor a
        // problem, for example when p:blipFill is absent.
        if (!shape.picture && shape.pictureProblem.isEmpty())
            shape.pictureProblem = QStringLiteral("the picture has no picture data");
        readLineAndEffects(properties, element.child("p:style"), context_.theme, context_.colours,
                           shape);
    } else if (named(element, "p:graphicFrame")) {
        // A graphic frame gets only its picture; no fill, geometry, line or effects are read for
        // it.
        readGraphicFramePicture(element, shape);
    } else if (!named(element, "p:contentPart")) {
        // The picture is the shape's fill: the geometry clips it.
        const pugi::xml_node properties = element.child("p:spPr");
        // Any other kind, such as p:sp or p:cxnSp, takes its geometry only when it has a picture
        // fill; otherwise the geometry stays at its default.
        readBlipFill(properties.child("a:blipFill"), shape);
        if (shape.picture)
            shape.geometry = readGeometry(properties);
        readLineAndEffects(properties, element.child("p:style"), context_.theme, context_.colours,
                           shape);
    }
    return true;
}

void ShapeTreeReader::readBlipFill(pugi::xml_node blipFill, Shape& shape) {
    // An absent fill leaves the shape as it was, while a fill without a:blip records a problem.
    if (!blipFill)
        return;
    const pugi::xml_node blip = blipFill.child("a:blip");
    if (!blip) {
        shape.pictureProblem = QStringLiteral("the picture fill has no picture");
        return;
    }
    BlipPicture found = context_.pictures.fromBlip(blip, context_.relationships);
    // The picture and the problem are both overwritten with what the store found, so a second call
    // replaces the first call's result.
    shape.picture = std::move(found.picture);
    shape.pictureProblem = std::move(found.problem);
    shape.pictureLinked = found.linked;
    // A missing a:srcRect or a:fillRect gives a default Crop.
    shape.crop = readRelativeRect(blipFill.child("a:srcRect"));
    shape.fill = readRelativeRect(blipFill.child("a:stretch").child("a:fillRect"));
    shape.colourEffects = readBlipEffects(blip, context_.colours);
    shape.tile = readTile(blipFill);
}

// A graphic frame shows a picture when it holds an OLE object with its preview picture or a
// DrawingML picture. Where the chosen branch of alternate content keeps the OLE preview in a VML
// drawing (mc:Choice Requires="v"), the same preview is taken from the other branch.
void ShapeTreeReader::readGraphicFramePicture(pugi::xml_node frame, Shape& shape) {
    const pugi::xml_node data = frame.child("a:graphic").child("a:graphicData");
    // An OLE object's picture is its p:pic child, found through contentChild; a DrawingML picture
    // keeps its fill as pic:blipFill.
    const auto pictureIn = [](pugi::xml_node content) -> pugi::xml_node {
        if (named(content, "p:oleObj"))
            return contentChild(content, "p:pic").child("p:blipFill");
        if (named(content, "pic:pic"))
            return content.child("pic:blipFill");
        return {};
    };
    // Direct content is searched first, and the first picture found ends the search.
    for (pugi::xml_node content : contentChildren(data)) {
        if (pugi::xml_node blipFill = pictureIn(content)) {
            readBlipFill(blipFill, shape);
            return;
        }
    }
    // Every branch of each alternate content is searched in document order, Choice and Fallback
    // alike, whichever branch would be chosen.
    for (pugi::xml_node alternate : data.children("mc:AlternateContent")) {
        for (pugi::xml_node branch : alternate.children()) {
            for (pugi::xml_node content : branch.children()) {
                if (pugi::xml_node blipFill = pictureIn(content)) {
                    readBlipFill(blipFill, shape);
                    return;
                }
            }
        }
    }
}

} // namespace deck::pptx
