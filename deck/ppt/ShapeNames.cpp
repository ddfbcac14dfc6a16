#include "ShapeNames.h"

namespace deck::ppt {

namespace {

// Placeholders carry the name of their role rather than of their outline.
std::optional<QString> placeholderKind(quint8 placement) {
    switch (placement) {
    case 0x01: // master title
    case 0x0D: // title
    case 0x0F: // centred title
    case 0x03: // master centred title
        return QStringLiteral("Title");
    case 0x02: // master body
    case 0x0E: // body
        return QStringLiteral("Text Placeholder");
    case 0x04: // master subtitle
    case 0x10: // subtitle
        return QStringLiteral("Subtitle");
    case 0x05: // master notes slide image
    case 0x0B: // notes slide image
        return QStringLiteral("Slide Image Placeholder");
    case 0x06: // master notes body
    case 0x0C: // notes body
        return QStringLiteral("Notes Placeholder");
    case 0x07:
        return QStringLiteral("Date Placeholder");
    case 0x08:
        return QStringLiteral("Slide Number Placeholder");
    case 0x09:
        return QStringLiteral("Footer Placeholder");
    case 0x0A:
        return QStringLiteral("Header Placeholder");
    case 0x11:
        return QStringLiteral("Vertical Title");
    case 0x12:
        return QStringLiteral("Vertical Text Placeholder");
    case 0x13:
        return QStringLiteral("Content Placeholder");
    case 0x14:
        return QStringLiteral("Chart Placeholder");
    case 0x15:
        return QStringLiteral("Table Placeholder");
    case 0x16:
        return QStringLiteral("Clip Art Placeholder");
    case 0x17:
        return QStringLiteral("SmartArt Placeholder");
    case 0x18:
        return QStringLiteral("Media Placeholder");
    case 0x19:
        return QStringLiteral("Vertical Content Placeholder");
    case 0x1A:
        return QStringLiteral("Picture Placeholder");
    default:
        return std::nullopt;
    }
}

// Kinds by outline. Only the basic outlines have names of their own; every other preset
// outline and every connector is an "AutoShape" (the names the program stored for a
// pentagon arrow and other presets in the corpus say so).
QString presetKind(quint16 type) {
    switch (type) {
    case spt::notPrimitive:
        return QStringLiteral("Freeform");
    case spt::rectangle:
        return QStringLiteral("Rectangle");
    case spt::ellipse:
        return QStringLiteral("Oval");
    case spt::line:
        return QStringLiteral("Line");
    case spt::pictureFrame:
        return QStringLiteral("Picture");
    case spt::hostControl:
        return QStringLiteral("Control");
    case spt::textBox:
        return QStringLiteral("Text Box");
    default:
        if (type >= spt::firstWordArt && type <= spt::lastWordArt)
            return QStringLiteral("WordArt");
        return QStringLiteral("AutoShape");
    }
}

} // namespace

QString shapeKindName(const ShapeFacts& facts) {
    if (facts.isGroup)
        return QStringLiteral("Group");
    if (facts.placeholder) {
        if (auto kind = placeholderKind(*facts.placeholder))
            return *kind;
    }
    if (facts.isOleObject)
        return QStringLiteral("Object");
    return presetKind(facts.shapeType);
}

quint32 shapeNameNumber(quint32 shapeId) {
    const quint32 number = shapeId % 1024;
    return number == 0 ? 1024 : number;
}

QString generatedShapeName(const ShapeFacts& facts) {
    return shapeKindName(facts) + QLatin1Char(' ') +
           QString::number(shapeNameNumber(facts.shapeId));
}

} // namespace deck::ppt
