// Drawing EMF+ records: which records draw the picture (EMF+ only, dual files, GetDC sections,
// dual files falling back to their EMF records), objects, transforms, embedded bitmaps, and
// damaged EMF+ data refused with a named cause.
#include "deck/metafile/MetafileRenderer.h"
#include "fixtures/MetafileBuilder.h"

#include <QtTest>

// Registers ErrorCause with Qt's meta-type system so refusesDamagedRecords_data can use it as a
// QTest data column.
Q_DECLARE_METATYPE(deck::ErrorCause)

using fixtures::EmfBuilder;
using fixtures::emfPlusFillRect;
using fixtures::emfPlusHeader;
using fixtures::emfPlusRecord;
using fixtures::LeFields;

namespace {

const QColor red(255, 0, 0);
const QColor blue(0, 0, 255);
const QColor green(0, 160, 0);
const QColor yellow(255, 255, 0);
// Fully transparent black, the colour of any pixel no record painted; checks against it show that
// drawing stayed inside its shape.
const QColor transparent(0, 0, 0, 0);
// 100 x 100 reference-device pixels, drawn at 200 x 200.
const QRect frame(0, 0, 1000, 1000);

// Renders the bytes as an EMF picture into a 200 x 200 image. Because frame spans 100 device
// pixels, each device pixel becomes 2 x 2 image pixels: device (30, 30) is checked at image (60,
// 60).
deck::Result<QImage> draw(const QByteArray& bytes) {
    deck::PictureData picture;
    picture.format = deck::PictureFormat::Emf;
    picture.bytes = bytes;
    return deck::renderVectorPicture(picture, QSize(200, 200));
}

// EMF+ records carry colours as one little-endian 32-bit value; QColor::rgba gives the 0xAARRGGBB
// form that the fixtures write.
quint32 argb(QColor color) {
    return color.rgba();
}

// Writes an object record whose flags hold the object id in the low byte. The later drawing
// records refer to the object by that id, as the FillPath flags 0x0003 refer to path object
// 0x0303.
QByteArray solidBrushObject(int id, QColor color) {
    return emfPlusRecord(0x4008, quint16(0x0100 | id),
                         LeFields().u32(0xDBC01002).u32(0).u32(argb(color)));
}

// Builds a pen object the same way, but with 0x0200 in the high byte of the flags. The width is in
// device pixels, and a solid colour record follows it, laid out like the one solidBrushObject
// writes.
QByteArray penObject(int id, float width, QColor color) {
    return emfPlusRecord(0x4008, quint16(0x0200 | id),
                         LeFields()
                             .u32(0xDBC01002)
                             .u32(0)
                             .u32(0)
                             .u32(0)
                             .f32(width)
                             .u32(0xDBC01002)
                             .u32(0)
                             .u32(argb(color)));
}

// An EMF rectangle in red over the whole picture, drawn by the EMF records.
EmfBuilder& redEmfRectangle(EmfBuilder& emf) {
    // Paints brush 1 over the whole frame, so the centre pixel comes out red only when the
    // renderer played the EMF records.
    return emf.createBrush(1, red)
        .selectObject(1)
        .selectObject(0x80000008)
        .rectangle(QRect(0, 0, 100, 100));
}

} // namespace

// Each slot builds a metafile in memory with the fixtures and checks pixels or errors from draw.
// No files are read.
class MetafileEmfPlusTest : public QObject {
    Q_OBJECT

private slots:
    void choosesTheRecordsThatDraw_data();
    void choosesTheRecordsThatDraw();
    void drawsWithObjects();
    void drawsArrowheadsAtLineEnds_data();
    void drawsArrowheadsAtLineEnds();
    void appliesTheWorldTransform();
    void drawsEmbeddedBitmaps();
    void drawsStringsInTheirLayoutBox();
    void refusesDamagedRecords_data();
    void refusesDamagedRecords();
};

void MetafileEmfPlusTest::choosesTheRecordsThatDraw_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QColor>("centre");
    {
        // A header built with false gives an EMF+-only picture, so the red EMF rectangle that
        // follows must not show through the blue fill.
        EmfBuilder emf(frame);
        emf.emfPlus(emfPlusHeader(false) + emfPlusFillRect(blue, QRectF(0, 0, 100, 100)));
        redEmfRectangle(emf);
        QTest::newRow("EMF+ only: EMF records ignored") << emf.build() << blue;
    }
    {
        EmfBuilder emf(frame);
        emf.emfPlus(emfPlusHeader(true) + emfPlusFillRect(blue, QRectF(0, 0, 100, 100)));
        redEmfRectangle(emf);
        QTest::newRow("dual: EMF+ records draw") << emf.build() << blue;
    }
    {
        // Record 0x4004 follows the fill, so the EMF records after it are drawn over the blue. The
        // red rectangle then covers the centre.
        EmfBuilder emf(frame);
        emf.emfPlus(emfPlusHeader(false) + emfPlusFillRect(blue, QRectF(0, 0, 100, 100)) +
                    emfPlusRecord(0x4004, 0, {}));
        redEmfRectangle(emf);
        QTest::newRow("EMF records after GetDC") << emf.build() << red;
    }
    {
        // A dual header with record type 0x40F0, which the player does not handle, must make the
        // renderer drop the EMF+ records and draw the EMF ones instead.
        EmfBuilder emf(frame);
        emf.emfPlus(emfPlusHeader(true) + emfPlusFillRect(blue, QRectF(0, 0, 100, 100)) +
                    emfPlusRecord(0x40F0, 0, LeFields().u32(0)));
        redEmfRectangle(emf);
        QTest::newRow("dual with a record beyond the player: EMF records") << emf.build() << red;
    }
    {
        // Clear fills the whole picture with the given colour, with no brush object needed. This
        // row has no EMF rectangle behind it.
        EmfBuilder emf(frame);
        emf.emfPlus(emfPlusHeader(false) + emfPlusRecord(0x4009, 0, LeFields().u32(argb(green))));
        QTest::newRow("Clear") << emf.build() << green;
    }
}

void MetafileEmfPlusTest::choosesTheRecordsThatDraw() {
    QFETCH(QByteArray, bytes);
    QFETCH(QColor, centre);
    const auto image = draw(bytes);
    // The error is read only when rendering failed, and its detail becomes the failure message.
    QVERIFY2(image.ok(), qPrintable(image.ok() ? QString() : image.error().detail));
    // The centre (100, 100) is device pixel (50, 50). On a mismatch, the colour actually drawn is
    // printed as #AARRGGBB.
    QVERIFY2(fixtures::pixelIs(*image, {100, 100}, centre),
             qPrintable(image->pixelColor(100, 100).name(QColor::HexArgb)));
}

void MetafileEmfPlusTest::drawsWithObjects() {
    // A path (square 10..50) filled with brush object 1, and a line drawn with pen object 2.
    LeFields path;
    // The fields after the version value are the point count (4) and a zero flags word. Two floats
    // per point follow.
    path.u32(0xDBC01002).u32(4).u32(0);
    for (QPointF p : {QPointF(10, 10), QPointF(50, 10), QPointF(50, 50), QPointF(10, 50)})
        path.f32(float(p.x())).f32(float(p.y()));
    // One type byte per point comes after all the coordinates, in the same order as the points.
    path.u8(0).u8(1).u8(1).u8(0x81);
    QByteArray records = emfPlusHeader(false) + solidBrushObject(1, red) + penObject(2, 4, blue);
    records += emfPlusRecord(0x4008, 0x0303, path);
    // This record has no 0x8000 flag, so its field is a brush id (1) rather than a colour;
    // FillEllipse below sets the flag and passes argb(green) directly.
    records += emfPlusRecord(0x4014, 0x0003, LeFields().u32(1)); // FillPath 3 with brush 1
    records += emfPlusRecord(0x400D, 0x0002,
                             LeFields().u32(2).f32(60).f32(80).f32(95).f32(80)); // DrawLines
    records += emfPlusRecord(
        0x400E, 0x8000, LeFields().u32(argb(green)).f32(60).f32(10).f32(30).f32(30)); // FillEllipse
    const auto image = draw(EmfBuilder(frame).emfPlus(records).build());
    QVERIFY(image.ok());
    // Image (60, 60) and (22, 22) are device (30, 30) and (11, 11), both inside the 10..50 square.
    QVERIFY(fixtures::pixelIs(*image, {60, 60}, red));
    QVERIFY(fixtures::pixelIs(*image, {22, 22}, red));
    // Device (52, 52) lies just past the square's edge and clear of the line and the ellipse.
    QVERIFY(fixtures::pixelIs(*image, {104, 104}, transparent));
    // 4 device pixels wide, 8 image pixels: y 156..164.
    QVERIFY(fixtures::pixelIs(*image, {150, 160}, blue));
    QVERIFY(fixtures::pixelIs(*image, {150, 162}, blue));
    QVERIFY(fixtures::pixelIs(*image, {150, 168}, transparent));
    // The ellipse box spans device x 60..90 and y 10..40, which is image x 120..180 and y 20..80.
    // Its centre at image (150, 50) must be green.
    QVERIFY(fixtures::pixelIs(*image, {150, 50}, green));
    // Image (124, 24) is device (62, 12), near the box's top-left corner but outside the circle it
    // bounds.
    QVERIFY(
        fixtures::pixelIs(*image, {124, 24}, transparent)); // outside the circle, inside its box
}

void MetafileEmfPlusTest::drawsArrowheadsAtLineEnds_data() {
    // A pen 2 device pixels wide whose anchor caps (0x14) end the line in a head 3 pen widths
    // long and wide, drawing a line from `from` to `to` (device pixels, image = 2 x device).
    QTest::addColumn<bool>("startArrow");
    QTest::addColumn<bool>("endArrow");
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<QList<QPoint>>("inHeads");
    QTest::addColumn<QList<QPoint>>("outsideHeads");
    // The line runs along device y 50 and is 1 device pixel either side of it, so image y 98..102.
    // Points at image y 97 and 103 (device 48.5 and 51.5) are covered only by a head, which is 3
    // device pixels either side. Image x 30 is device 15, 5 pixels inside the 6-pixel head at the
    // start; image x 150 is device 75, 5 pixels before the end at 80.
    const QList<QPoint> startHead{{30, 103}, {30, 97}};
    const QList<QPoint> endHead{{150, 103}, {150, 97}};
    QTest::newRow("end") << false << true << QPointF(10, 50) << QPointF(80, 50) << endHead
                         << startHead;
    QTest::newRow("start") << true << false << QPointF(10, 50) << QPointF(80, 50) << startHead
                           << endHead;
    QTest::newRow("both") << true << true << QPointF(10, 50) << QPointF(80, 50)
                          << startHead + endHead << QList<QPoint>{{90, 103}};
    // The same line turned vertical, with x and y swapped in the points checked.
    QTest::newRow("downwards") << false << true << QPointF(50, 10) << QPointF(50, 80)
                               << QList<QPoint>{{103, 150}, {97, 150}}
                               << QList<QPoint>{{103, 30}, {97, 30}};
}

void MetafileEmfPlusTest::drawsArrowheadsAtLineEnds() {
    QFETCH(bool, startArrow);
    QFETCH(bool, endArrow);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(QList<QPoint>, inHeads);
    QFETCH(QList<QPoint>, outsideHeads);
    LeFields pen;
    // The third field gets bit 0x02 for a start cap and 0x04 for an end cap. Each bit set is
    // matched by one cap field after the width, written in start-then-end order.
    pen.u32(0xDBC01002).u32(0).u32((startArrow ? 0x02 : 0) | (endArrow ? 0x04 : 0)).u32(0).f32(2);
    if (startArrow)
        pen.i32(0x14);
    if (endArrow)
        pen.i32(0x14);
    pen.u32(0xDBC01002).u32(0).u32(argb(blue));
    // The pen is object 1, which the DrawLines flags 0x0001 name. That record's first field is the
    // number of points, 2.
    QByteArray records = emfPlusHeader(false) + emfPlusRecord(0x4008, 0x0201, pen);
    records += emfPlusRecord(0x400D, 0x0001,
                             LeFields()
                                 .u32(2)
                                 .f32(float(from.x()))
                                 .f32(float(from.y()))
                                 .f32(float(to.x()))
                                 .f32(float(to.y())));
    const auto image = draw(EmfBuilder(frame).emfPlus(records).build());
    QVERIFY2(image.ok(), qPrintable(image.ok() ? QString() : image.error().detail));
    for (QPoint at : inHeads)
        QVERIFY2(fixtures::pixelIs(*image, at, blue),
                 qPrintable(QStringLiteral("no head at %1,%2").arg(at.x()).arg(at.y())));
    for (QPoint at : outsideHeads)
        QVERIFY2(fixtures::pixelIs(*image, at, transparent),
                 qPrintable(QStringLiteral("drawn at %1,%2").arg(at.x()).arg(at.y())));
}

void MetafileEmfPlusTest::appliesTheWorldTransform() {
    QByteArray records = emfPlusHeader(false);
    records += emfPlusRecord(
        0x402A, 0, LeFields().f32(2).f32(0).f32(0).f32(2).f32(10).f32(0)); // scale 2, move 10
    // The expected box shows this move is applied after the scale. Applied before it, the move
    // would be doubled to 40 device pixels and the top would land at image 80.
    records += emfPlusRecord(0x402D, 0x2000, LeFields().f32(0).f32(20));   // then move down 20
    records += emfPlusFillRect(blue, QRectF(0, 0, 20, 10));
    const auto image = draw(EmfBuilder(frame).emfPlus(records).build());
    QVERIFY(image.ok());
    // World (0,0)-(20,10) lands on device (10,20)-(50,40), image (20,40)-(100,80).
    const QRect box = fixtures::drawnBounds(*image);
    // QRect right and bottom are the last covered pixels, so the image spans 20..99 and 40..79.
    // Each edge may be off by one pixel for antialiasing.
    QVERIFY2(std::abs(box.left() - 20) <= 1 && std::abs(box.top() - 40) <= 1 &&
                 std::abs(box.right() - 99) <= 1 && std::abs(box.bottom() - 79) <= 1,
             qPrintable(QStringLiteral("%1,%2 %3,%4")
                            .arg(box.left())
                            .arg(box.top())
                            .arg(box.right())
                            .arg(box.bottom())));
}

void MetafileEmfPlusTest::drawsEmbeddedBitmaps() {
    const QImage quadrants = fixtures::quadrantImage(4, 4, {red, green, blue, yellow});
    LeFields image;
    // A 4 x 4 bitmap whose stride, 16, is 4 bytes per pixel times 4 pixels. The 16 pixel values
    // follow row by row from the top, copied from quadrants.
    image.u32(0xDBC01002).u32(1).i32(4).i32(4).i32(16).u32(0x0026200A).u32(0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            image.u32(quadrants.pixel(x, y));
    // Object 5, named by the DrawImage flags 0x0005 below. The source rectangle (0, 0, 4, 4) maps
    // onto device (0, 0, 100, 100).
    QByteArray records = emfPlusHeader(false) + emfPlusRecord(0x4008, 0x0505, image);
    // DrawImage 5: the whole bitmap onto the whole picture.
    records += emfPlusRecord(0x401A, 0x0005,
                             LeFields()
                                 .u32(0xFFFFFFFF)
                                 .u32(2)
                                 .f32(0)
                                 .f32(0)
                                 .f32(4)
                                 .f32(4)
                                 .f32(0)
                                 .f32(0)
                                 .f32(100)
                                 .f32(100));
    const auto drawn = draw(EmfBuilder(frame).emfPlus(records).build());
    QVERIFY2(drawn.ok(), qPrintable(drawn.ok() ? QString() : drawn.error().detail));
    // Each check is at the middle of a 100 x 100 image quadrant, so a little scaling blur at the
    // quadrant borders cannot change the result.
    QVERIFY(fixtures::pixelIs(*drawn, {40, 40}, red));
    QVERIFY(fixtures::pixelIs(*drawn, {160, 40}, green));
    QVERIFY(fixtures::pixelIs(*drawn, {40, 160}, blue));
    QVERIFY(fixtures::pixelIs(*drawn, {160, 160}, yellow));
}

void MetafileEmfPlusTest::drawsStringsInTheirLayoutBox() {
    LeFields font;
    // A font of em size 20 whose name is the three UTF-16 characters written after the length
    // field 3.
    font.u32(0xDBC01002).f32(20).u32(2).u32(0).u32(0).u32(3);
    for (QChar c : QStringLiteral("HHH"))
        font.u16(c.unicode());
    LeFields text;
    // Blue text of 3 characters, laid out in the device box (10, 10, 80, 40), which is image (20,
    // 20) to (180, 100). The flags 0x8007 give the colour directly and use font 7.
    text.u32(argb(blue)).u32(0xFFFFFFFF).u32(3).f32(10).f32(10).f32(80).f32(40);
    for (QChar c : QStringLiteral("HHH"))
        text.u16(c.unicode());
    QByteArray records = emfPlusHeader(false) + emfPlusRecord(0x4008, 0x0607, font) +
                         emfPlusRecord(0x401C, 0x8007, text);
    const auto image = draw(EmfBuilder(frame).emfPlus(records).build());
    QVERIFY(image.ok());
    const QRect box = fixtures::drawnBounds(*image);
    // 20 device pixels of em are 40 image pixels; the box starts at (20, 20).
    QVERIFY2(!box.isNull() && box.left() >= 20 && box.left() < 30 && box.top() >= 20 &&
                 box.top() < 40 && box.bottom() < 100,
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(box.left())
                            .arg(box.top())
                            .arg(box.width())
                            .arg(box.height())));
    // A capital H is shorter than the 40-pixel em, so its ink height must fall well under 40 and
    // still above 22.
    QVERIFY2(box.height() > 22 && box.height() < 36, qPrintable(QString::number(box.height())));
}

void MetafileEmfPlusTest::refusesDamagedRecords_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<deck::ErrorCause>("cause");
    QTest::addColumn<QString>("detail");
    {
        QByteArray records = emfPlusHeader(false) + emfPlusFillRect(blue, QRectF(0, 0, 10, 10));
        // The byte changed is in the last record's size field. It then claims far more bytes than
        // the comment holds, and only "EMF+" needs to appear in the detail.
        records[records.size() - 28] = char(0x7F); // FillRects size far past the comment
        QTest::newRow("record past its comment")
            << EmfBuilder(frame).emfPlus(records).build() << deck::ErrorCause::Damaged
            << QStringLiteral("EMF+");
    }
    // The count field claims 100000 rectangles while only one float follows it.
    QTest::newRow("rectangles past the record")
        << EmfBuilder(frame)
               .emfPlus(emfPlusHeader(false) +
                        emfPlusRecord(0x400A, 0x8000, LeFields().u32(0).u32(100000).f32(0)))
               .build()
        << deck::ErrorCause::Damaged << QStringLiteral("EmfPlusFillRects");
    // Flag 0x8000 here marks an object continued over several records. It declares a total of
    // 0x7FFFFFFF bytes, which must be refused as a limit rather than read.
    QTest::newRow("object spread over records, too large")
        << EmfBuilder(frame)
               .emfPlus(emfPlusHeader(false) +
                        emfPlusRecord(0x4008, 0x8501, LeFields().u32(0x7FFFFFFF).u32(0)))
               .build()
        << deck::ErrorCause::LimitExceeded << QStringLiteral("EmfPlusObject");
    {
        LeFields image;
        // A 1000 x 1000 bitmap with stride 4000 needs 4,000,000 bytes of pixels but gets only 4,
        // so it cannot be decoded.
        image.u32(0xDBC01002).u32(1).i32(1000).i32(1000).i32(4000).u32(0x0026200A).u32(0).u32(0);
        QTest::newRow("bitmap pixels missing")
            << EmfBuilder(frame)
                   .emfPlus(emfPlusHeader(false) + emfPlusRecord(0x4008, 0x0501, image))
                   .build()
            << deck::ErrorCause::PictureUndecodable << QStringLiteral("EmfPlusObject");
    }
    {
        LeFields image;
        // The sizes alone, 100000 x 100000 with stride 400000, must be refused before any pixel
        // data is looked for.
        image.u32(0xDBC01002).u32(1).i32(100000).i32(100000).i32(400000).u32(0x0026200A).u32(0);
        QTest::newRow("bitmap too large")
            << EmfBuilder(frame)
                   .emfPlus(emfPlusHeader(false) + emfPlusRecord(0x4008, 0x0501, image))
                   .build()
            << deck::ErrorCause::LimitExceeded << QStringLiteral("EmfPlusObject");
    }
    {
        // A region whose nodes nest without end.
        LeFields region;
        // The region declares 1000 nodes, and all 1000 node fields are the value 1.
        region.u32(0xDBC01002).u32(1000);
        for (int i = 0; i < 1000; ++i)
            region.u32(1);
        QTest::newRow("region nested too deep")
            << EmfBuilder(frame)
                   .emfPlus(emfPlusHeader(false) + emfPlusRecord(0x4008, 0x0401, region))
                   .build()
            << deck::ErrorCause::LimitExceeded << QStringLiteral("region");
    }
}

void MetafileEmfPlusTest::refusesDamagedRecords() {
    QFETCH(QByteArray, bytes);
    QFETCH(deck::ErrorCause, cause);
    QFETCH(QString, detail);
    const auto image = draw(bytes);
    QVERIFY(!image.ok());
    // The causes are compared as ints so that QCOMPARE can compare and print them as plain
    // numbers.
    QCOMPARE(int(image.error().cause), int(cause));
    QVERIFY2(image.error().detail.contains(detail), qPrintable(image.error().detail));
}

QTEST_MAIN(MetafileEmfPlusTest)
#include "tst_metafile_emfplus.moc"
