#include "ShapeTreeReader.h"

#include "AlternateContent.h"
#include "LineAndEffectsReader.h"
#include "deck/Limits.h"

#include <cstring>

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

const char* kindOf(pugi::xml_node element) {
    for (const ElementKind& entry : shapeElements)
        if (std::strcmp(element.name(), entry.element) == 0)
            return entry.kind;
    return nullptr;
}

bool named(pugi::xml_node node, const char* name) {
    return std::strcmp(node.name(), name) == 0;
}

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

pugi::xml_node commonProperties(pugi::xml_node nonVisual) {
    if (pugi::xml_node found = nonVisual.child("p:cNvPr"))
        return found;
    return nonVisual.child("p14:cNvPr");
}

QString shapeName(pugi::xml_node element, const QString& kind) {
    const pugi::xml_node properties = commonProperties(nonVisualProperties(element));
    const QString name = QString::fromUtf8(properties.attribute("name").value());
    if (!name.trimmed().isEmpty())
        return name;
    // Unnamed shapes get the name a program would give them: kind and id.
    const QString id = QString::fromUtf8(properties.attribute("id").value()).trimmed();
    return id.isEmpty() ? kind : kind + QLatin1Char(' ') + id;
}

void applyTransform(const Transform& transform, Shape& shape) {
    shape.hasBounds = transform.hasBounds;
    shape.bounds = transform.bounds;
    shape.rotationDegrees = transform.rotationDegrees;
    shape.flipHorizontal = transform.flipHorizontal;
    shape.flipVertical = transform.flipVertical;
}

} // namespace

ShapeTreeReader::ShapeTreeReader(const SlideContext& context) : context_(context) {}

Result<std::vector<Shape>> ShapeTreeReader::read(pugi::xml_node spTree) {
    shapeCount_ = 0;
    return readMembers(spTree, 0);
}

Result<std::vector<Shape>> ShapeTreeReader::readMembers(pugi::xml_node container, int depth) {
    std::vector<Shape> shapes;
    for (pugi::xml_node element : contentChildren(container)) {
        Shape shape;
        auto isShape = readShape(element, depth, shape);
        if (!isShape.ok())
            return isShape.error();
        if (*isShape)
            shapes.push_back(std::move(shape));
    }
    return shapes;
}

Result<bool> ShapeTreeReader::readShape(pugi::xml_node element, int depth, Shape& shape) {
    const char* kind = kindOf(element);
    if (!kind)
        return false;
    if (++shapeCount_ > limits::maxShapesPerSlide)
        return makeError(
            ErrorCause::LimitExceeded,
            QStringLiteral("the slide has more than %1 shapes").arg(limits::maxShapesPerSlide));
    shape.kind = QString::fromLatin1(kind);
    shape.name = shapeName(element, shape.kind);

    Transform transform = readTransform(transformElementOf(element));
    if (!transform.hasBounds) {
        if (const auto placeholder = placeholderOf(element)) {
            if (auto inherited =
                    inheritedTransform(*placeholder, context_.layout, context_.master)) {
                // The layout's transform stands in for the whole missing one.
                transform = *inherited;
                transform.hasChildSpace = false;
            }
        }
    }
    applyTransform(transform, shape);

    if (named(element, "p:grpSp")) {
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
        readBlipFill(element.child("p:blipFill"), shape);
        if (!shape.picture && shape.pictureProblem.isEmpty())
            shape.pictureProblem = QStringLiteral("the picture has no picture data");
        readLineAndEffects(element.child("p:spPr"), element.child("p:style"), context_.theme,
                           shape);
    } else if (named(element, "p:graphicFrame")) {
        readGraphicFramePicture(element, shape);
    } else if (!named(element, "p:contentPart")) {
        readBlipFill(element.child("p:spPr").child("a:blipFill"), shape);
        readLineAndEffects(element.child("p:spPr"), element.child("p:style"), context_.theme,
                           shape);
    }
    return true;
}

void ShapeTreeReader::readBlipFill(pugi::xml_node blipFill, Shape& shape) {
    if (!blipFill)
        return;
    const pugi::xml_node blip = blipFill.child("a:blip");
    if (!blip) {
        shape.pictureProblem = QStringLiteral("the picture fill has no picture");
        return;
    }
    BlipPicture found = context_.pictures.fromBlip(blip, context_.relationships);
    shape.picture = std::move(found.picture);
    shape.pictureProblem = std::move(found.problem);
    shape.pictureLinked = found.linked;
    shape.crop = readRelativeRect(blipFill.child("a:srcRect"));
    shape.fill = readRelativeRect(blipFill.child("a:stretch").child("a:fillRect"));
}

// A graphic frame shows a picture when it holds an OLE object with its preview picture or a
// DrawingML picture. Where the chosen branch of alternate content keeps the OLE preview in a VML
// drawing (mc:Choice Requires="v"), the same preview is taken from the other branch.
void ShapeTreeReader::readGraphicFramePicture(pugi::xml_node frame, Shape& shape) {
    const pugi::xml_node data = frame.child("a:graphic").child("a:graphicData");
    const auto pictureIn = [](pugi::xml_node content) -> pugi::xml_node {
        if (named(content, "p:oleObj"))
            return contentChild(content, "p:pic").child("p:blipFill");
        if (named(content, "pic:pic"))
            return content.child("pic:blipFill");
        return {};
    };
    for (pugi::xml_node content : contentChildren(data)) {
        if (pugi::xml_node blipFill = pictureIn(content)) {
            readBlipFill(blipFill, shape);
            return;
        }
    }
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
