/*
 * Renders one shape, or a group with all its members, into a transparent ARGB image sized by
 * copyLayout. renderShape checks the box and the pixel limit, allocates the canvas and hands a
 * ShapeDrawer the box centred in it. The drawer composes each shape's flips and rotation onto its
 * parent's transform, recurses into groups by mapping their child space onto their box, and paints
 * pictures and outlines. Within a group, members without a picture or a box are skipped, while any
 * other failure stops the render. Effects are applied last, to the finished content, in a copy
 * enlarged by the effect margins.
 */
#include "ShapeRenderer.h"

#include "../Limits.h"
#include "CopySize.h"
#include "GeometryOutline.h"
#include "PictureCache.h"
#include "PictureShapePainter.h"
#include "ShapeEffects.h"
#include "ShapeOutline.h"

#include <QMargins>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace deck {

namespace {

constexpr double epsilon = 1e-9;

// The shape's flips and rotation about its box's centre, in the space the box lies in.
QTransform ownTransform(const Shape& shape, const QRectF& box) {
    const QPointF centre = box.center();
    QTransform transform;
    // Applied to points, the flip happens first and the rotation second, both about the box's
    // centre.
    transform.translate(centre.x(), centre.y());
    transform.rotate(normalisedDegrees(shape.rotationDegrees));
    transform.scale(shape.flipHorizontal ? -1 : 1, shape.flipVertical ? -1 : 1);
    transform.translate(-centre.x(), -centre.y());
    return transform;
}

// Prefixes the member's name to the error's detail but keeps its cause, so groups can still sort
// the error by cause.
Error withMember(const Shape& member, const Error& error) {
    return makeError(
        error.cause,
        QStringLiteral("member \"%1\" of the group: %2").arg(member.name, error.detail));
}

// Walks the shape tree, painting into one painter with a picture cache shared by every member; the
// painter and cache are references that must outlive the drawer.
class ShapeDrawer {
public:
    ShapeDrawer(QPainter& painter, PictureCache& cache) : painter_(painter), cache_(cache) {}

    // Draws the shape whose box, in its parent's space, is `box`; `parentToDevice` maps the
    // parent's space onto the image.
    Status draw(const Shape& shape, const QRectF& box, const QTransform& parentToDevice,
                int depth) {
        // ownTransform acts in the parent's space and parentToDevice then maps onto the image, so
        // nested groups accumulate their turns and flips.
        const QTransform toDevice = ownTransform(shape, box) * parentToDevice;
        if (shape.isGroup)
            return drawGroup(shape, box, toDevice, depth);
        // A linked picture that also has an embedded copy is drawn from that copy.
        if (!shape.picture && shape.pictureLinked)
            return makeError(ErrorCause::LinkedPicture,
                             shape.pictureProblem.isEmpty()
                                 ? QStringLiteral("the picture lives in another file")
                                 : shape.pictureProblem);
        // Anything other than a group needs a picture; whyNoPicture supplies the reason.
        if (!shape.picture)
            return makeError(ErrorCause::NothingToDraw, whyNoPicture(shape));
        Status painted = paintPictureShape(painter_, shape, box, toDevice, cache_);
        // The outline is added only after the picture paints successfully. It follows the
        // geometry's path when geometryOutline yields one, and the box otherwise.
        if (painted.ok() && shape.outline)
            drawOutline(painter_, *shape.outline, box, toDevice,
                        geometryOutline(shape.geometry, box).value_or(QPainterPath()));
        return painted;
    }

private:
    // Prefers the recorded picture problem, then names the shape's kind, then falls back to a
    // generic message.
    static QString whyNoPicture(const Shape& shape) {
        if (!shape.pictureProblem.isEmpty())
            return shape.pictureProblem;
        if (!shape.kind.isEmpty())
            return QStringLiteral("the %1 shape shows no picture").arg(shape.kind);
        return QStringLiteral("the shape shows no picture");
    }

    Status drawGroup(const Shape& group, const QRectF& box, const QTransform& toDevice, int depth) {
        // depth is 0 for the top-level shape and grows by one per group level, so this check
        // bounds the recursion.
        if (depth >= limits::maxNestingDepth)
            return makeError(
                ErrorCause::LimitExceeded,
                QStringLiteral("groups are nested more than %1 deep").arg(limits::maxNestingDepth));
        const QRectF space = group.childSpace;
        const bool spaceUsable = std::isfinite(space.x()) && std::isfinite(space.y()) &&
                                 std::isfinite(space.width()) && std::isfinite(space.height());
        const QPointF origin = spaceUsable ? space.topLeft() : QPointF();
        // The child space is scaled onto the box. An unusable or near-zero child space leaves the
        // scale at 1 and the origin at zero.
        const double scaleX =
            spaceUsable && space.width() > epsilon ? box.width() / space.width() : 1.0;
        const double scaleY =
            spaceUsable && space.height() > epsilon ? box.height() / space.height() : 1.0;

        int drawn = 0;
        std::optional<Error> firstSkipped;
        for (const Shape& member : group.children) {
            Status status = makeError(ErrorCause::NothingToDraw,
                                      QStringLiteral("the member has no position or size"));
            if (hasUsableBox(member)) {
                const QRectF& bounds = member.bounds;
                // Example: child space (0, 0, 1000, 500) on box (10, 20, 200, 100) scales by 0.2.
                // A member at (500, 250) sized 100 x 50 therefore lands at (110, 70) sized 20 x
                // 10.
                const QRectF memberBox(box.x() + (bounds.x() - origin.x()) * scaleX,
                                       box.y() + (bounds.y() - origin.y()) * scaleY,
                                       bounds.width() * scaleX, bounds.height() * scaleY);
                // The member takes the group's full transform as its parent's and is drawn one
                // level deeper.
                status = draw(member, memberBox, toDevice, depth + 1);
            }
            if (status.ok()) {
                ++drawn;
                continue;
            }
            const ErrorCause cause = status.error().cause;
            // Only NothingToDraw and LinkedPicture are tolerated; any other error aborts the whole
            // group at once.
            if (cause != ErrorCause::NothingToDraw && cause != ErrorCause::LinkedPicture)
                return withMember(member, status.error());
            // Keeps the first skipped member's error, to report it if no member draws.
            if (!firstSkipped)
                firstSkipped = withMember(member, status.error());
        }
        // One drawn member is enough for success, and the skipped ones are then ignored.
        if (drawn > 0)
            return Nothing{};
        if (!firstSkipped)
            return makeError(ErrorCause::NothingToDraw, QStringLiteral("the group is empty"));
        // Reports the first skip's cause, so a group made only of linked pictures still fails as
        // LinkedPicture.
        return makeError(
            firstSkipped->cause,
            QStringLiteral("no member of the group can be drawn; %1").arg(firstSkipped->detail));
    }

    QPainter& painter_;
    PictureCache& cache_;
};

// Error for a copy, effect margins included, that exceeds the pixel limit.
Error tooLarge(QSize size) {
    return makeError(ErrorCause::LimitExceeded,
                     QStringLiteral("a copy of %1 x %2 pixels is larger than the %3 pixels "
                                    "the engine draws")
                         .arg(size.width())
                         .arg(size.height())
                         .arg(limits::maxOutputPixels));
}

Error outOfMemory(QSize size) {
    return makeError(ErrorCause::LimitExceeded,
                     QStringLiteral("there is not enough memory for a copy of %1 x %2 pixels")
                         .arg(size.width())
                         .arg(size.height()));
}

} // namespace

// Uses a throwaway cache, so pictures are decoded afresh on each call.
Result<QImage> renderShape(const Shape& shape) {
    PictureCache cache;
    return renderShape(shape, cache);
}

Result<QImage> renderShape(const Shape& shape, PictureCache& cache) {
    if (!hasUsableBox(shape))
        return makeError(ErrorCause::NothingToDraw,
                         QStringLiteral("the shape has no position or size"));
    const CopyLayout layout = copyLayout(shape);
    const QSize whole = layout.whole();
    // The product is computed in 64 bits so a huge size cannot overflow int. The check covers the
    // whole copy with its effects, not just the content.
    if (std::int64_t(whole.width()) * whole.height() > limits::maxOutputPixels)
        return tooLarge(whole);
    const QSize size = layout.content;

    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    // QImage gives a null image when it cannot allocate, and that is reported as a lack of memory.
    if (canvas.isNull())
        return outOfMemory(size);
    // A new QImage's pixels are uninitialised, so the canvas is cleared before anything draws on
    // it.
    canvas.fill(Qt::transparent);

    // The box is stretched to whole pixels and centred in the copy; rotation turns it about
    // that centre, so a turned box just fits the copy's bounding size.
    const QSize upright = uprightSize(shape);
    const QRectF box(QPointF(0, 0), QSizeF(upright));
    // Example: content 120 x 100 with an upright box of 100 x 60 gives a translation of (10, 20).
    const QTransform toCanvas = QTransform::fromTranslate((size.width() - upright.width()) / 2.0,
                                                          (size.height() - upright.height()) / 2.0);
    Status drawn = Nothing{};
    {
        // The painter lives in its own scope, so it ends before the canvas is returned or handed
        // to withEffects.
        QPainter painter(&canvas);
        ShapeDrawer drawer(painter, cache);
        drawn = drawer.draw(shape, box, toCanvas, 0);
    }
    if (!drawn.ok())
        return drawn.error();
    // With no effects, the content is the whole copy.
    if (!shape.effects.any())
        return canvas;
    QImage withAround = withEffects(canvas, shape.effects, layout.effects);
    // The error names the whole size, because the enlarged effects copy is the allocation that
    // failed.
    if (withAround.isNull())
        return outOfMemory(whole);
    return withAround;
}

} // namespace deck
