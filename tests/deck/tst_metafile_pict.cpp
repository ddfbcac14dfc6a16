// Drawing QuickDraw pictures: packed and direct bitmaps with and without the 512-byte file
// header, painted shapes, and damaged input refused with a named cause.
#include "deck/Limits.h"
#include "deck/metafile/MetafileRenderer.h"
#include "fixtures/MetafileBuilder.h"

#include <QBuffer>
#include <QtTest>

// The cause enum is a QTest data column, so QFETCH needs it registered.
Q_DECLARE_METATYPE(deck::ErrorCause)

using fixtures::PictBuilder;

namespace {

const QColor red(255, 0, 0);
const QColor green(0, 160, 0);
const QColor blue(0, 0, 255);
const QColor yellow(255, 255, 0);
const QColor transparent(0, 0, 0, 0);
const QRect frame(0, 0, 100, 100);

// Wraps the bytes as a PICT picture and renders them at 200 x 200 unless told otherwise, so the
// 100 x 100 frame most rows use maps each frame unit to two pixels.
deck::Result<QImage> draw(const QByteArray& bytes, QSize size = {200, 200}) {
    deck::PictureData picture;
    picture.format = deck::PictureFormat::Pict;
    picture.bytes = bytes;
    return deck::renderVectorPicture(picture, size);
}

// Big-endian words for hand-made opcode data.
QByteArray words(const QList<int>& values) {
    QByteArray out;
    for (int value : values) {
        // Only the low 16 bits of each value survive, high byte first: 30000 becomes 0x75 0x30,
        // and 0x8000 | 30000 keeps its top bit.
        out.append(char((value >> 8) & 0xFF));
        out.append(char(value & 0xFF));
    }
    return out;
}

} // namespace

class MetafilePictTest : public QObject {
    Q_OBJECT

private slots:
    void drawsBitmaps_data();
    void drawsBitmaps();
    void paintsShapesInTheForegroundColour();
    void drawsQuickTimeJpeg();
    void refusesDamagedInput_data();
    void refusesDamagedInput();
};

void MetafilePictTest::drawsBitmaps_data() {
    QTest::addColumn<QByteArray>("bytes");
    // A 16 x 16 source with red, green, blue and yellow quadrants. Stretched over the frame, each
    // quadrant covers a 100 x 100 pixel quarter of the image, which drawsBitmaps samples at its
    // centre.
    const QImage image = fixtures::quadrantImage(16, 16, {red, green, blue, yellow});
    // build(true) puts the 512-byte file header in front of the opcodes and build(false) leaves it
    // out; both must draw the same image.
    QTest::newRow("PackBitsRect in a file")
        << PictBuilder(frame).packBitsRect(image, frame).build(true);
    QTest::newRow("PackBitsRect without the file header")
        << PictBuilder(frame).packBitsRect(image, frame).build(false);
    QTest::newRow("DirectBitsRect") << PictBuilder(frame).directBitsRect(image, frame).build(false);
    // The picture frame need not start at the origin.
    QTest::newRow("frame away from the origin")
        << PictBuilder(QRect(-50, 200, 100, 100))
               .packBitsRect(image, QRect(-50, 200, 100, 100))
               .build(false);
}

void MetafilePictTest::drawsBitmaps() {
    QFETCH(QByteArray, bytes);
    const auto image = draw(bytes);
    // The refusal's detail becomes the failure message, so a failing row says why it was refused.
    QVERIFY2(image.ok(), qPrintable(image.ok() ? QString() : image.error().detail));
    QVERIFY(fixtures::pixelIs(*image, {50, 50}, red));
    QVERIFY(fixtures::pixelIs(*image, {150, 50}, green));
    QVERIFY(fixtures::pixelIs(*image, {50, 150}, blue));
    QVERIFY(fixtures::pixelIs(*image, {150, 150}, yellow));
}

void MetafilePictTest::paintsShapesInTheForegroundColour() {
    PictBuilder pict(frame);
    pict.rgbForeground(blue)
        .paintRect(QRect(0, 0, 50, 50))
        .rgbForeground(red)
        .fillPolygon({{50, 50}, {100, 50}, {100, 100}, {50, 100}});
    const auto image = draw(pict.build(false));
    QVERIFY(image.ok());
    // Blue covers frame units 0..50, which is pixels 0..100 on each axis, and red covers units
    // 50..100, pixels 100..200. The other two quarters get no paint and must stay transparent.
    QVERIFY(fixtures::pixelIs(*image, {50, 50}, blue));
    QVERIFY(fixtures::pixelIs(*image, {150, 150}, red));
    QVERIFY(fixtures::pixelIs(*image, {150, 50}, transparent));
    QVERIFY(fixtures::pixelIs(*image, {50, 150}, transparent));
}

void MetafilePictTest::drawsQuickTimeJpeg() {
    QImage picture = fixtures::quadrantImage(32, 32, {red, green, blue, yellow});
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    QVERIFY(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "JPEG", 95));
    // Version, identity matrix, no matte, mode, source rectangle, accuracy, no mask, then the
    // image description (86 bytes) and the compressed data.
    QByteArray data = words({0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0x4000, 0});
    data += words({0, 0, 0, 0, 0, 0, 0}) + words({0, 0, 32, 32}) + words({0, 0, 0, 0});
    // The description starts with its own length, 86, as two words, then the four-character codec
    // name, 24 zero bytes, the 32 x 32 size and 8 more zeros.
    QByteArray description = words({0, 86}) + QByteArray("jpeg") + QByteArray(24, '\0') +
                             words({32, 32}) + QByteArray(8, '\0');
    // The JPEG length as a 32-bit big-endian value: three words are built and mid(2) drops the
    // leading zero word, leaving the high half then the low half.
    description += words({0, int(jpeg.size() >> 16), int(jpeg.size() & 0xFFFF)}).mid(2);
    // The bytes so far are 4 + 4 + 24 + 4 + 8 + 4 = 48, so 38 zeros pad the description to the 86
    // it declares.
    description += QByteArray(86 - description.size(), '\0');
    data += description + jpeg;
    // The opcode's data is prefixed by its own byte count as a 32-bit big-endian length.
    const QByteArray opcode = words({int(data.size() >> 16), int(data.size() & 0xFFFF)}) + data;
    const auto image = draw(PictBuilder(QRect(0, 0, 32, 32)).opcode(0x8200, opcode).build(false));
    QVERIFY2(image.ok(), qPrintable(image.ok() ? QString() : image.error().detail));
    // The extra 40 loosens the colour match, since JPEG at quality 95 does not keep the colours
    // exact.
    QVERIFY(fixtures::pixelIs(*image, {50, 50}, red, 40));
    QVERIFY(fixtures::pixelIs(*image, {150, 50}, green, 40));
    QVERIFY(fixtures::pixelIs(*image, {50, 150}, blue, 40));
    QVERIFY(fixtures::pixelIs(*image, {150, 150}, yellow, 40));
}

void MetafilePictTest::refusesDamagedInput_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<deck::ErrorCause>("cause");
    QTest::addColumn<QString>("detail");

    const QImage image = fixtures::quadrantImage(16, 16, {red, green, blue, yellow});
    {
        QByteArray bytes = PictBuilder(frame).packBitsRect(image, frame).build(false);
        // Cutting 40 bytes off the end removes the tail of the picture, reaching into the packed
        // rows, so reading them runs out of input.
        bytes.chop(40);
        QTest::newRow("bitmap rows cut short")
            << bytes << deck::ErrorCause::Damaged << QStringLiteral("PackBitsRect");
    }
    {
        // A pixel map of 30000 x 30000 pixels in a few bytes.
        QByteArray data = words({0x8000 | 30000,
                                 0,
                                 0,
                                 30000,
                                 30000,
                                 0,
                                 0,
                                 0,
                                 0,
                                 72,
                                 0,
                                 72,
                                 0,
                                 0,
                                 8,
                                 1,
                                 8,
                                 0,
                                 0,
                                 0,
                                 0,
                                 0,
                                 0});
        data += words({0, 0, 0, 0}) + words({0, 0, 0, 0});
        data += words({0, 0, 100, 100, 0, 0, 100, 100, 0});
        // The claimed 30000 x 30000 pixels, 900 million, must be refused as LimitExceeded even
        // though under a hundred bytes describe them.
        QTest::newRow("huge bitmap")
            << PictBuilder(frame).opcode(0x0098, data).build(false)
            << deck::ErrorCause::LimitExceeded << QStringLiteral("PackBitsRect");
    }
    // The opcode's first word claims 30000 while the whole picture is a few dozen bytes, so the
    // polygon cannot fit.
    QTest::newRow("polygon longer than the picture")
        << PictBuilder(frame).opcode(0x0074, words({30000, 0, 0, 10, 10})).build(false)
        << deck::ErrorCause::Damaged << QStringLiteral("polygon");
    // The region claims a size of 4, and the reader must refuse it as Damaged rather than read it.
    QTest::newRow("clip region size impossible")
        << PictBuilder(frame).opcode(0x0001, words({4, 0})).build(false)
        << deck::ErrorCause::Damaged << QStringLiteral("Clip");
    // The comment's second word claims 30000 bytes of data, but the picture ends right after it.
    QTest::newRow("long comment past the end")
        << PictBuilder(frame).opcode(0x00A1, words({100, 30000})).build(false)
        << deck::ErrorCause::Damaged << QStringLiteral("past the end");
    {
        PictBuilder pict(frame);
        // maxMetafileRecords + 1 zero words, one more than the limit, all carried behind a single
        // opcode.
        QByteArray nops((deck::limits::maxMetafileRecords + 1) * 2, '\0');
        pict.opcode(0x0000, nops);
        QTest::newRow("too many opcodes")
            << pict.build(false) << deck::ErrorCause::LimitExceeded << QStringLiteral("opcodes");
    }
    {
        // A zero-width frame leaves no area to scale into, so it is refused as undecodable.
        QByteArray bytes = PictBuilder(QRect(0, 0, 0, 100)).build(false);
        QTest::newRow("empty frame")
            << bytes << deck::ErrorCause::PictureUndecodable << QStringLiteral("frame");
    }
    // 600 filler bytes: long enough to hold a 512-byte file header and more, yet forming no header
    // in either position.
    QTest::newRow("no header") << QByteArray(600, '\x07') << deck::ErrorCause::PictureUndecodable
                               << QStringLiteral("PICT header");
}

void MetafilePictTest::refusesDamagedInput() {
    QFETCH(QByteArray, bytes);
    QFETCH(deck::ErrorCause, cause);
    QFETCH(QString, detail);
    const auto image = draw(bytes);
    // An empty string means the refusal matched its cause and detail; anything else is printed as
    // the failure.
    const QString mismatch = fixtures::refusalMismatch(image, cause, detail);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

QTEST_MAIN(MetafilePictTest)
#include "tst_metafile_pict.moc"
