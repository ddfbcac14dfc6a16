/*
 * Parses DrawingML attribute text into numbers, and an a:xfrm into a Transform in pixels. Offsets
 * and extents are divided by emuPerPixel and rejected when out of range, and extents also when
 * negative. Rotation is normalised into the range from 0 up to 360 degrees. Missing or malformed
 * parts leave defaults instead of failing.
 */
#include "Transform.h"

#include <QByteArray>
#include <cmath>

namespace deck::pptx {

namespace {

// The largest coordinate DrawingML allows; beyond it a value is damage, not a position.
constexpr qint64 maxCoordinate = 27273042316900LL;

std::optional<QPointF> readPoint(pugi::xml_node node, const char* xName, const char* yName,
                                 bool nonNegative) {
    // For example, x="952500" and y="-9525" give the point (100, -1). With nonNegative set, as it
    // is for extents, the negative y would reject the point.
    const auto x = integerAttribute(node, xName);
    const auto y = integerAttribute(node, yName);
    if (!x || !y || *x > maxCoordinate || *x < -maxCoordinate || *y > maxCoordinate ||
        *y < -maxCoordinate)
        return std::nullopt;
    if (nonNegative && (*x < 0 || *y < 0))
        return std::nullopt;
    return QPointF(double(*x) / emuPerPixel, double(*y) / emuPerPixel);
}

std::optional<QRectF> readRect(pugi::xml_node offset, pugi::xml_node extent, const char* xName,
                               const char* yName, const char* cxName, const char* cyName) {
    // Both elements must be present and valid; otherwise there is no rect and the transform keeps
    // hasBounds false.
    if (!offset || !extent)
        return std::nullopt;
    const auto topLeft = readPoint(offset, xName, yName, false);
    const auto size = readPoint(extent, cxName, cyName, true);
    if (!topLeft || !size)
        return std::nullopt;
    return QRectF(*topLeft, QSizeF(size->x(), size->y()));
}

} // namespace

std::optional<qint64> integerAttribute(pugi::xml_node node, const char* name) {
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        return std::nullopt;
    bool ok = false;
    // The number must be a whole decimal value: text such as "1.5", or a value that overflows
    // qint64, makes ok false.
    const qint64 value = QByteArray(attribute.value()).trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

double fractionAttribute(pugi::xml_node node, const char* name) {
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        return 0;
    QByteArray text = QByteArray(attribute.value()).trimmed();
    const bool percent = text.endsWith('%');
    if (percent)
        text.chop(1);
    bool ok = false;
    const double value = text.toDouble(&ok);
    // Text such as "inf" or "nan" parses but is not finite, so it gives 0.
    if (!ok || !std::isfinite(value))
        return 0;
    return percent ? value / 100.0 : value / 100000.0;
}

bool booleanAttribute(pugi::xml_node node, const char* name) {
    const QByteArray text = QByteArray(node.attribute(name).value()).trimmed();
    // The match is case-sensitive and covers only "1", "true" and "on", so "True" and a missing
    // attribute are false.
    return text == "1" || text == "true" || text == "on";
}

Crop readRelativeRect(pugi::xml_node rect) {
    Crop crop;
    if (!rect)
        return crop;
    crop.left = fractionAttribute(rect, "l");
    crop.top = fractionAttribute(rect, "t");
    crop.right = fractionAttribute(rect, "r");
    crop.bottom = fractionAttribute(rect, "b");
    return crop;
}

Transform readTransform(pugi::xml_node xfrm) {
    Transform transform;
    if (!xfrm)
        return transform;
    // Bounds and child space are read independently, so either can be present without the other.
    if (const auto bounds =
            readRect(xfrm.child("a:off"), xfrm.child("a:ext"), "x", "y", "cx", "cy")) {
        transform.hasBounds = true;
        transform.bounds = *bounds;
    }
    if (const auto childSpace =
            readRect(xfrm.child("a:chOff"), xfrm.child("a:chExt"), "x", "y", "cx", "cy")) {
        transform.hasChildSpace = true;
        transform.childSpace = *childSpace;
    }
    if (const auto rotation = integerAttribute(xfrm, "rot")) {
        // For example, rot="5400000" gives 90, rot="-5400000" gives -90 and then 270, and
        // rot="22200000" gives 370 and then 10.
        double degrees = std::fmod(double(*rotation) / 60000.0, 360.0);
        if (degrees < 0)
            degrees += 360.0;
        transform.rotationDegrees = degrees;
    }
    transform.flipHorizontal = booleanAttribute(xfrm, "flipH");
    transform.flipVertical = booleanAttribute(xfrm, "flipV");
    return transform;
}

} // namespace deck::pptx
