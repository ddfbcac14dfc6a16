/*
 * Turns the shape records of one drawing into model shapes. readDrawingShapes builds a
 * DrawingReader for the drawing, and readTopLevel finds the canvas group and hands its members to
 * readMembers. readMembers sends each shape container to readSingleShape and each group container
 * to readGroup, which recurses into readMembers with a scale for the group's child coordinate
 * space. readShapeRecords first gathers a container's records into a ShapeRecords. makeShape then
 * derives name, flips, rotation and pixel bounds, and for shapes that are not groups takes the
 * picture from the shared BlipStore and reads line and shadow. One shape count, kept across the
 * whole drawing, caps its size.
 */
#include "DrawingReader.h"

#include "LineAndShadow.h"
#include "PictureLook.h"
#include "ShapeNames.h"
#include "ShapeProperties.h"
#include "deck/Limits.h"
#include "deck/cfb/LittleEndian.h"

#include <cmath>

namespace deck::ppt {

namespace {

constexpr double masterUnitsPerPixel = 6.0; // 576 master units to the inch, 96 pixels
// Compared with the fillType property in attachPicture; only with this value is fillBlip
// consulted.
constexpr quint32 fillTypePicture = 3;
constexpr int fillFilledBit = 4;
// When no picture could be had, either of these bits in pibFlags marks the picture as linked
// rather than embedded.
constexpr quint32 blipFlagDoNotSave = 0x4;
constexpr quint32 blipFlagLinkToFile = 0x8;

// Flags of an OfficeArtFSP record.
namespace fsp {
// The canvas's first shape is skipped on patriarch or group, a single shape is dropped on
// patriarch or deleted, and a group is dropped on deleted alone.
constexpr quint32 group = 0x001;
constexpr quint32 patriarch = 0x004;
constexpr quint32 deleted = 0x008;
constexpr quint32 oleShape = 0x010;
constexpr quint32 flipH = 0x040;
constexpr quint32 flipV = 0x080;
} // namespace fsp

// How a length in a shape's coordinate space is scaled on the slide.
struct Scale {
    // Both start at 1 for top-level shapes, and readGroup multiplies them for each nested group,
    // so a member of two groups that each double the width has x = 4.
    double x = 1;
    double y = 1;
};

// What the records of one OfficeArtSpContainer say.
struct ShapeRecords {
    bool hasShape = false;
    quint16 type = 0;
    quint32 shapeId = 0;
    quint32 flags = 0;
    std::optional<QRectF> anchor;     // master units (or the parent group's units)
    std::optional<QRectF> childSpace; // of a group: its OfficeArtFSPGR rectangle
    ShapeProperties properties;
    // The first non-zero placement byte of a placeholder atom in the client data; absent means the
    // shape is not a placeholder.
    std::optional<quint8> placeholder;
    // Set by an external object reference atom; makeShape treats it like the OLE shape flag.
    bool refersToObject = false;
};

// Edges may come in either order; normalized() swaps them so width and height are never negative,
// e.g. left 100 and right 40 give x 40, width 60.
QRectF rectFromEdges(double left, double top, double right, double bottom) {
    return QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
}

// Position and size are divided alike, with no rounding.
QRectF toPixels(const QRectF& rect) {
    return QRectF(rect.x() / masterUnitsPerPixel, rect.y() / masterUnitsPerPixel,
                  rect.width() / masterUnitsPerPixel, rect.height() / masterUnitsPerPixel);
}

// Maps any finite angle into [0, 360): -90 becomes 270 and 720 becomes 0, while NaN or infinity
// becomes 0.
double normalizedDegrees(double degrees) {
    if (!std::isfinite(degrees))
        return 0;
    double d = std::fmod(degrees, 360.0);
    if (d < 0)
        d += 360.0;
    return d;
}

// A shape turned by 45..135 or 225..315 degrees stores the box it covers when turned, with
// width and height exchanged on the slide. The box before turning has the same centre.
QRectF unrotatedBox(const QRectF& stored, double storedDegrees, Scale scale) {
    // Rounds the angle to its nearest quarter turn: 44 gives quadrant 0, 45 and 90 give 1, and 315
    // gives (360 / 90) % 4 = 0.
    const int quadrant = (int(storedDegrees) + 45) / 90 % 4;
    if (quadrant != 1 && quadrant != 3)
        return stored;
    // Enclosing groups may scale x and y differently, so sizes are exchanged through the ratio of
    // the two scales, with 1 when either is not positive. Example: stored 100 by 50 with scale x
    // 2, y 1 gives ratio 0.5, width 25 (50 on the slide, the stored height there) and height 200
    // (the stored width, 200 on the slide).
    const double ratio = scale.x > 0 && scale.y > 0 ? scale.y / scale.x : 1.0;
    const double width = stored.height() * ratio;
    const double height = stored.width() / ratio;
    // Keeping the centre makes the box turn about the same point.
    const QPointF centre = stored.center();
    return QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height);
}

// Lives for one readDrawingShapes call, holding references to the record reader and blip store,
// which must outlive it, plus that drawing's shape count.
class DrawingReader {
public:
    DrawingReader(const RecordReader& records, BlipStore& blips)
        : records_(records), blips_(blips) {}

    // A drawing with no shape group gives an empty list; errors reading the container's children
    // are passed up. depth rises by one with each container level entered.
    Result<std::vector<Shape>> readTopLevel(const Record& dgContainer, int depth) {
        std::vector<Shape> shapes;
        auto parts = records_.children(dgContainer, depth);
        if (!parts)
            return parts.error();
        const auto canvas = RecordReader::find(parts.value(), rt::spgrContainer);
        if (!canvas)
            return shapes;
        auto members = records_.children(*canvas, depth + 1);
        if (!members)
            return members.error();
        // The first shape of the canvas group stands for the canvas itself.
        std::size_t first = 0;
        // Only a leading shape container flagged as patriarch or group is skipped; otherwise every
        // member, the first included, is read as a shape.
        if (!members->empty() && members->front().type == rt::spContainer) {
            auto canvasShape = readShapeRecords(members->front(), depth + 2);
            if (!canvasShape)
                return canvasShape.error();
            if (canvasShape->flags & (fsp::patriarch | fsp::group))
                first = 1;
        }
        if (auto status = readMembers(members.value(), first, depth + 2, Scale{}, shapes); !status)
            return status.error();
        return shapes;
    }

private:
    // Appends in order the shapes that survive from index first on; records other than shape and
    // group containers are ignored, and the first error stops the walk.
    Status readMembers(const std::vector<Record>& members, std::size_t first, int depth,
                       Scale scale, std::vector<Shape>& out) {
        for (std::size_t i = first; i < members.size(); ++i) {
            const Record& member = members[i];
            Result<std::optional<Shape>> shape = std::optional<Shape>();
            if (member.type == rt::spContainer)
                shape = readSingleShape(member, depth, scale);
            else if (member.type == rt::spgrContainer)
                shape = readGroup(member, depth, scale);
            else
                continue;
            if (!shape)
                return shape.error();
            // An empty optional is a dropped shape (deleted, patriarch or without an
            // OfficeArtFSP), which is left out without error.
            if (shape->has_value())
                out.push_back(std::move(**shape));
        }
        return Nothing{};
    }

    // Collects the facts of a shape container's child records in one pass; record types not listed
    // are passed over.
    Result<ShapeRecords> readShapeRecords(const Record& container, int depth) {
        auto parts = records_.children(container, depth);
        if (!parts)
            return parts.error();
        ShapeRecords shape;
        const QByteArray& bytes = records_.bytes();
        for (const Record& part : parts.value()) {
            cfb::LittleEndianReader reader(bytes, part.bodyOffset(), part.end());
            switch (part.type) {
            case rt::fsp:
                // Only the first OfficeArtFSP counts; later ones are ignored.
                if (shape.hasShape)
                    break;
                shape.hasShape = true;
                // The shape type comes from the record's instance field, not from its body.
                shape.type = part.instance;
                shape.shapeId = reader.u32();
                shape.flags = reader.u32();
                break;
            case rt::fspgr: {
                const qint32 left = reader.i32();
                const qint32 top = reader.i32();
                const qint32 right = reader.i32();
                const qint32 bottom = reader.i32();
                // A short body leaves childSpace unset, and the check after the switch then
                // reports the record as truncated.
                if (reader.ok())
                    shape.childSpace = rectFromEdges(left, top, right, bottom);
                break;
            }
            // A child anchor always wins: it overwrites a client anchor read earlier, and a client
            // anchor read later is ignored because anchor is already set.
            case rt::childAnchor: {
                const qint32 left = reader.i32();
                const qint32 top = reader.i32();
                const qint32 right = reader.i32();
                const qint32 bottom = reader.i32();
                if (reader.ok())
                    shape.anchor = rectFromEdges(left, top, right, bottom);
                break;
            }
            case rt::clientAnchor:
                if (!shape.anchor)
                    shape.anchor = readClientAnchor(part);
                break;
            case rt::fopt:
            case rt::secondaryFopt:
            case rt::tertiaryFopt:
                // ShapeProperties merges the three property tables; a failure there ends the whole
                // shape with that error.
                if (auto status = shape.properties.add(records_, part); !status)
                    return status.error();
                break;
            case rt::clientData:
                // Client data is a container of its own, so it is read one level deeper.
                if (auto status = readClientData(part, depth + 1, shape); !status)
                    return status.error();
                break;
            default:
                break;
            }
            // Only the fsp, fspgr and childAnchor cases read through this reader, so only those
            // can fail here; a client anchor that is too short instead leaves anchor unset.
            if (!reader.ok())
                return makeError(
                    ErrorCause::Damaged,
                    QStringLiteral("%1 of a shape is truncated").arg(recordName(part.type)));
        }
        return shape;
    }

    // A top-level shape's position: four 16-bit or four 32-bit edges, top, left, right, bottom.
    std::optional<QRectF> readClientAnchor(const Record& part) const {
        cfb::LittleEndianReader reader(records_.bytes(), part.bodyOffset(), part.end());
        double top = 0, left = 0, right = 0, bottom = 0;
        // Sixteen or more bytes select 32-bit edges and a shorter body is read as 16-bit edges;
        // one under eight bytes yields no anchor rather than an error.
        if (part.length >= 16) {
            top = reader.i32();
            left = reader.i32();
            right = reader.i32();
            bottom = reader.i32();
        } else {
            top = reader.i16();
            left = reader.i16();
            right = reader.i16();
            bottom = reader.i16();
        }
        if (!reader.ok())
            return std::nullopt;
        // Reordered into rectFromEdges' left, top, right, bottom.
        return rectFromEdges(left, top, right, bottom);
    }

    // A client data atom rather than a container contributes nothing.
    Status readClientData(const Record& part, int depth, ShapeRecords& shape) {
        if (!part.isContainer())
            return Nothing{};
        auto atoms = records_.children(part, depth);
        if (!atoms)
            return atoms.error();
        for (const Record& atom : atoms.value()) {
            // A length of at least five keeps the placement byte at body offset 4 within the atom;
            // a zero placement, or one from a later atom, does not replace the first non-zero one.
            if (atom.type == rt::placeholderAtom && atom.length >= 5) {
                const quint8 placement = quint8(records_.bytes().at(atom.bodyOffset() + 4));
                if (placement != 0 && !shape.placeholder)
                    shape.placeholder = placement;
            } else if (atom.type == rt::externalObjectRefAtom) {
                shape.refersToObject = true;
            }
        }
        return Nothing{};
    }

    // Counts every shape kept, groups included, across all nesting levels of the drawing; one past
    // limits::maxShapesPerSlide fails the whole drawing with LimitExceeded.
    Status countShape() {
        if (++shapeCount_ > limits::maxShapesPerSlide)
            return makeError(
                ErrorCause::LimitExceeded,
                QStringLiteral("a slide has more than %1 shapes").arg(limits::maxShapesPerSlide));
        return Nothing{};
    }

    Result<std::optional<Shape>> readSingleShape(const Record& container, int depth, Scale scale) {
        auto records = readShapeRecords(container, depth);
        if (!records)
            return records.error();
        const ShapeRecords& parts = records.value();
        // Such shapes return no shape and are not counted.
        if (!parts.hasShape || (parts.flags & (fsp::patriarch | fsp::deleted)))
            return std::optional<Shape>();
        if (auto status = countShape(); !status)
            return status.error();
        return std::optional<Shape>(makeShape(parts, false, scale));
    }

    Result<std::optional<Shape>> readGroup(const Record& container, int depth, Scale scale) {
        auto members = records_.children(container, depth);
        if (!members)
            return members.error();
        // A group's first member is its own shape; without it the group is an error, not skipped.
        if (members->empty() || members->front().type != rt::spContainer)
            return makeError(ErrorCause::Damaged,
                             QStringLiteral("a group of shapes starts without its own shape"));
        auto records = readShapeRecords(members->front(), depth + 1);
        if (!records)
            return records.error();
        const ShapeRecords& parts = records.value();
        // A deleted group drops all its members unread, and none of them is counted.
        if (parts.flags & fsp::deleted)
            return std::optional<Shape>();
        if (auto status = countShape(); !status)
            return status.error();
        Shape group = makeShape(parts, true, scale);

        // With no anchor the own box is empty, which leaves both scale factors unchanged; with no
        // OfficeArtFSPGR the child space equals the own box, giving scale 1.
        const QRectF ownBox = parts.anchor.value_or(QRectF());
        const QRectF childSpace = parts.childSpace.value_or(ownBox);
        group.childSpace = toPixels(childSpace);
        Scale memberScale = scale;
        // Example: an own box 2000 wide over a child space 1000 wide doubles x for all members.
        // The factors reach members only through unrotatedBox; member bounds stay in child-space
        // units, converted by toPixels alone.
        if (childSpace.width() > 0 && ownBox.width() > 0)
            memberScale.x *= ownBox.width() / childSpace.width();
        if (childSpace.height() > 0 && ownBox.height() > 0)
            memberScale.y *= ownBox.height() / childSpace.height();
        // Members start at index 1, past the group's own shape.
        if (auto status = readMembers(members.value(), 1, depth + 1, memberScale, group.children);
            !status)
            return status.error();
        return std::optional<Shape>(std::move(group));
    }

    Shape makeShape(const ShapeRecords& parts, bool isGroup, Scale scale) {
        const ShapeProperties& properties = parts.properties;
        ShapeFacts facts;
        facts.shapeType = parts.type;
        facts.shapeId = parts.shapeId;
        facts.isGroup = isGroup;
        facts.isOleObject = (parts.flags & fsp::oleShape) || parts.refersToObject;
        facts.placeholder = parts.placeholder;

        Shape shape;
        shape.isGroup = isGroup;
        shape.kind = shapeKindName(facts);
        const QString storedName = properties.text(pid::shapeName).value_or(QString());
        // A name of only whitespace counts as missing and is replaced by a generated one, with
        // nameGenerated telling the two apart.
        shape.nameGenerated = storedName.trimmed().isEmpty();
        shape.name = shape.nameGenerated ? generatedShapeName(facts) : storedName;

        shape.flipHorizontal = parts.flags & fsp::flipH;
        shape.flipVertical = parts.flags & fsp::flipV;
        // Example of the adjustment below: 30 degrees with only flipH set becomes 330, and with
        // both flips or neither it stays 30.
        const double storedDegrees = normalizedDegrees(properties.fixed(pid::rotation).value_or(0));
        // The stored turn applies before the flips; the model flips first, then turns.
        shape.rotationDegrees = shape.flipHorizontal != shape.flipVertical && storedDegrees != 0
                                    ? 360.0 - storedDegrees
                                    : storedDegrees;
        // A shape without an anchor keeps default bounds with hasBounds false; the unrotated box
        // uses the stored angle, not the adjusted one.
        if (parts.anchor) {
            shape.bounds = toPixels(unrotatedBox(*parts.anchor, storedDegrees, scale));
            shape.hasBounds = true;
        }
        // Groups get neither picture nor line and shadow.
        if (!isGroup) {
            attachPicture(parts, shape);
            readLineAndShadow(properties, shape);
        }
        return shape;
    }

    void attachPicture(const ShapeRecords& parts, Shape& shape) {
        const ShapeProperties& properties = parts.properties;
        // pib names the shape's own picture and wins over a picture fill; both are 1-based BStore
        // indexes, with 0 meaning none.
        const quint32 pib = properties.value(pid::pib).value_or(0);
        // The filled flag counts as set when absent, so a picture fill type alone is enough.
        const bool filled = properties.flag(pid::fillBooleans, fillFilledBit).value_or(true);
        const quint32 fillBlip = filled && properties.value(pid::fillType) == fillTypePicture
                                     ? properties.value(pid::fillBlip).value_or(0)
                                     : 0;
        QString problem;
        if (pib != 0) {
            shape.picture = blips_.picture(pib, problem);
            // Crop values are read only for a pib picture, even when the picture itself could not
            // be had.
            shape.crop.top = properties.fixed(pid::cropFromTop).value_or(0);
            shape.crop.bottom = properties.fixed(pid::cropFromBottom).value_or(0);
            shape.crop.left = properties.fixed(pid::cropFromLeft).value_or(0);
            shape.crop.right = properties.fixed(pid::cropFromRight).value_or(0);
        } else if (fillBlip != 0) {
            shape.picture = blips_.picture(fillBlip, problem);
        } else if (parts.type == spt::pictureFrame) {
            problem = QStringLiteral("the picture frame holds no picture");
        }
        // With a picture, geometry follows the shape type and the linked checks below are skipped;
        // colour effects and shape fill come only with pib.
        if (shape.picture) {
            shape.geometry = geometryOfShapeType(parts.type);
            if (pib != 0) {
                shape.colourEffects = pictureEffects(properties);
                shape.shapeFill = pictureShapeFill(properties);
            }
            return;
        }
        // Reached when no picture was had: either flag bit, or a linked file name on a picture
        // frame, marks the picture linked and replaces any problem the blip store gave.
        const quint32 flags = properties.value(pid::pibFlags).value_or(0);
        const QString linkedTo = properties.text(pid::pibName).value_or(QString());
        if ((flags & (blipFlagDoNotSave | blipFlagLinkToFile)) ||
            (!linkedTo.isEmpty() && parts.type == spt::pictureFrame)) {
            shape.pictureLinked = true;
            problem = linkedTo.isEmpty()
                          ? QStringLiteral("the picture is linked, not embedded")
                          : QStringLiteral("the picture is linked to %1").arg(linkedTo);
        }
        // Stored even when empty, so a shape with no picture reference carries no problem.
        shape.pictureProblem = problem;
    }

    const RecordReader& records_;
    BlipStore& blips_;
    int shapeCount_ = 0;
};

} // namespace

// Each call starts a fresh reader, so the shape limit applies per drawing.
Result<std::vector<Shape>> readDrawingShapes(const RecordReader& records, const Record& dgContainer,
                                             BlipStore& blips, int depth) {
    DrawingReader reader(records, blips);
    return reader.readTopLevel(dgContainer, depth);
}

} // namespace deck::ppt
