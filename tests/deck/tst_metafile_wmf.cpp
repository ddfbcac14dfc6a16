// Drawing WMF pictures: the frame from the placeable header, the window records or what is
// drawn; bitmap records; object slots; text; damaged input refused with a named cause.
#include "deck/Limits.h"
#include "deck/metafile/MetafileRenderer.h"
#include "fixtures/MetafileBuilder.h"

#include <QtTest>
#include <functional>

// The cause enum is a QTest data column, so QFETCH needs it registered.
Q_DECLARE_METATYPE(deck::ErrorCause)

using fixtures::LeFields;
using fixtures::WmfBuilder;

namespace {

const QColor red(255, 0, 0);
const QColor green(0, 160, 0);
const QColor blue(0, 0, 255);
const QColor yellow(255, 255, 0);
const QColor transparent(0, 0, 0, 0);
// The default output size. Most frames are 1000 x 1000 or 100 x 100, giving 0.2 or 2 pixels per
// unit.
const QSize imageSize(200, 200);

// Wraps the bytes as a WMF picture and renders them, by default at 200 x 200.
deck::Result<QImage> draw(const QByteArray& bytes, QSize size = imageSize) {
    deck::PictureData picture;
    picture.format = deck::PictureFormat::Wmf;
    picture.bytes = bytes;
    return deck::renderVectorPicture(picture, size);
}

WmfBuilder& redBrushNoPen(WmfBuilder& wmf) {
    // The brush is the first object and takes slot 0; the pen is the second and takes slot 1. Both
    // are selected, so later rectangles show the red fill with the pen the slot comment further
    // down calls null.
    return wmf.createBrush(red).selectObject(0).createPen(5, 0, Qt::black).selectObject(1);
}

QString where(QPoint p) {
    return QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y());
}

} // namespace

class MetafileWmfTest : public QObject {
    Q_OBJECT

private slots:
    void findsTheFrame_data();
    void findsTheFrame();
    void placesDrawingsByWindowAndViewport_data();
    void placesDrawingsByWindowAndViewport();
    void drawsBitmapRecords_data();
    void drawsBitmapRecords();
    void fillsWithPatBlt();
    void reusesFreedObjectSlots();
    void fillsPolyPolygonsWithHoles();
    void drawsText_data();
    void drawsText();
    void refusesDamagedInput_data();
    void refusesDamagedInput();
};

void MetafileWmfTest::findsTheFrame_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QRect>("expected"); // image pixels painted red

    {
        WmfBuilder wmf(QRect(0, 0, 1000, 1000));
        redBrushNoPen(wmf).rectangle(QRect(0, 0, 500, 500));
        // The 1000 x 1000 placeable box maps onto 200 x 200, so the 500 x 500 rectangle covers
        // pixels 0..100.
        QTest::newRow("placeable header") << wmf.build() << QRect(0, 0, 100, 100);
    }
    {
        WmfBuilder wmf;
        // There is no placeable header here; the window origin and extent records alone give the
        // 1000 x 1000 frame.
        redBrushNoPen(wmf.setWindowOrg(0, 0).setWindowExt(1000, 1000))
            .rectangle(QRect(0, 0, 500, 500));
        QTest::newRow("window records without placeable header")
            << wmf.build() << QRect(0, 0, 100, 100);
    }
    {
        WmfBuilder wmf(QRect(-500, -500, 1000, 1000));
        redBrushNoPen(wmf).rectangle(QRect(0, 0, 500, 500));
        // The box starts at -500, so logical 0 lands at (0 + 500) x 0.2 = 100 pixels.
        QTest::newRow("placeable box away from the origin")
            << wmf.build() << QRect(100, 100, 100, 100);
    }
    {
        // The records' window wins over the placeable box, as when Windows plays the file.
        WmfBuilder wmf(QRect(0, 0, 1000, 1000));
        redBrushNoPen(wmf.setWindowOrg(0, 1000).setWindowExt(1000, -1000))
            .rectangle(QRect(0, 0, 500, 500));
        // Origin y 1000 with extent -1000 flips the axis: logical y 0 maps to pixel 200 and y 500
        // to pixel 100, so the rectangle fills rows 100..200.
        QTest::newRow("window with y upwards") << wmf.build() << QRect(0, 100, 100, 100);
    }
    {
        WmfBuilder wmf;
        // With no frame, the union of the two rectangles (200 x 200 units from (100, 100)) fills
        // the image at one pixel per unit. The first rectangle becomes pixels (0, 0) to (200,
        // 100).
        redBrushNoPen(wmf)
            .rectangle(QRect(100, 100, 200, 100))
            .rectangle(QRect(100, 200, 100, 100));
        QTest::newRow("no frame: what is drawn") << wmf.build() << QRect(0, 0, 200, 100);
    }
}

void MetafileWmfTest::findsTheFrame() {
    QFETCH(QByteArray, bytes);
    QFETCH(QRect, expected);
    const auto image = draw(bytes);
    QVERIFY2(image.ok(), qPrintable(image.ok() ? QString() : image.error().detail));
    QCOMPARE(image->size(), imageSize);
    // Three pixels in from each side keeps antialiased edges out of the red checks. For (0, 0,
    // 100, 100), the points checked are (3, 3), (96, 96) and (49, 49).
    const QRect inside = expected.adjusted(3, 3, -3, -3);
    for (QPoint p : {inside.topLeft(), inside.bottomRight(), inside.center()})
        QVERIFY2(fixtures::pixelIs(*image, p, red), qPrintable(where(p)));
    const QRect outside = expected.adjusted(-3, -3, 3, 3);
    // Corners three pixels outside the expected box must be transparent. Corners that fall off the
    // image are not checked, as happens to all four for the 200 x 100 row at the top edge.
    for (QPoint p :
         {outside.topLeft(), outside.topRight(), outside.bottomLeft(), outside.bottomRight()})
        if (image->rect().contains(p))
            QVERIFY2(fixtures::pixelIs(*image, p, transparent), qPrintable(where(p)));
}

void MetafileWmfTest::placesDrawingsByWindowAndViewport_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QPoint>>("points"); // pixels of a 200 x 100 image
    QTest::addColumn<QList<QColor>>("colors");
    // Two drawings, each in its own units of 0..100 each way, placed side by side in a
    // picture of 2000 x 1000: red on the left, blue on the right.
    const QList<QPoint> sideBySide{{50, 50}, {150, 50}, {100, 50}, {5, 5}, {195, 95}};
    // With the 200 x 100 window filling the 200 x 100 image, one unit is one pixel. The square
    // (10, 10, 80, 80) lands on pixels 10..90 for the first drawing, and on 110..190 once the
    // origin moves to -100, leaving x = 100 clear between them.
    const QList<QColor> redThenBlue{red, blue, transparent, transparent, transparent};
    const QRect square(10, 10, 80, 80);
    // The pen takes slot 0 and the two brushes slots 1 and 2. Each callback sets the mapping
    // before its drawing, so each rectangle is placed by whatever mapping is current when it is
    // drawn.
    const auto twoDrawings = [&](const std::function<void(WmfBuilder&)>& first,
                                 const std::function<void(WmfBuilder&)>& second) {
        WmfBuilder wmf(QRect(0, 0, 2000, 1000));
        wmf.createPen(5, 0, Qt::black).selectObject(0).createBrush(red).createBrush(blue);
        first(wmf);
        wmf.selectObject(1).rectangle(square);
        second(wmf);
        wmf.selectObject(2).rectangle(square);
        return wmf.build();
    };
    QTest::newRow("window origin and extent changed between drawings")
        << twoDrawings([](WmfBuilder& w) { w.setWindowOrg(0, 0).setWindowExt(200, 100); },
                       [](WmfBuilder& w) { w.setWindowOrg(-100, 0).setWindowExt(200, 100); })
        << sideBySide << redThenBlue;
    QTest::newRow("window origin offset between drawings")
        << twoDrawings([](WmfBuilder& w) { w.setWindowOrg(0, 0).setWindowExt(200, 100); },
                       [](WmfBuilder& w) { w.offsetWindowOrg(-100, 0); })
        << sideBySide << redThenBlue;
    // A 100 x 100 window on a 1000 x 1000 viewport of frame units makes each logical unit 10
    // units, which is 1 pixel, so the square again spans 10..90. Moving the viewport origin to
    // 1000 shifts the second drawing by 100 pixels.
    QTest::newRow("viewport changed between drawings")
        << twoDrawings(
               [](WmfBuilder& w) {
                   w.setMapMode(8).setWindowExt(100, 100).setViewportOrg(0, 0).setViewportExt(1000,
                                                                                              1000);
               },
               [](WmfBuilder& w) { w.setViewportOrg(1000, 0); })
        << sideBySide << redThenBlue;
    QTest::newRow("viewport origin offset between drawings")
        << twoDrawings(
               [](WmfBuilder& w) {
                   // No viewport origin is set first, so the offset of 1000 starts from the
                   // initial origin, which gives the same placement as setting it to 1000.
                   w.setMapMode(8).setWindowExt(100, 100).setViewportExt(1000, 1000);
               },
               [](WmfBuilder& w) { w.offsetViewportOrg(1000, 0); })
        << sideBySide << redThenBlue;
    {
        // Isotropic: a square stays square, in the left half of the wide picture.
        WmfBuilder wmf(QRect(0, 0, 2000, 1000));
        // Isotropic mapping takes the smaller of the two scales, 1000 / 100 = 10 units per logical
        // unit, for both axes. The 100 x 100 square becomes 1000 x 1000 units, pixels 0..100 of
        // the left half, instead of being stretched to the full width.
        redBrushNoPen(wmf.setMapMode(7).setWindowExt(100, 100).setViewportExt(2000, 1000))
            .rectangle(QRect(0, 0, 100, 100));
        QTest::newRow("isotropic keeps the aspect")
            << wmf.build() << QList<QPoint>{{50, 50}, {95, 95}, {150, 50}}
            << QList<QColor>{red, red, transparent};
    }
    {
        WmfBuilder wmf(QRect(0, 0, 2000, 1000));
        // Scaling 200 x 100 by 1/2 each way gives 100 x 50 over the 200 x 100 image, two pixels
        // per unit, so the 50 x 50 rectangle fills pixels 0..100.
        redBrushNoPen(wmf.setWindowExt(200, 100).scaleWindowExt(1, 2, 1, 2))
            .rectangle(QRect(0, 0, 50, 50));
        QTest::newRow("window extent scaled by half")
            << wmf.build() << QList<QPoint>{{25, 25}, {75, 75}, {150, 50}}
            << QList<QColor>{red, red, transparent};
    }
    {
        // Text mapping: logical units are those of the placeable box, whatever window
        // extent came before.
        WmfBuilder wmf(QRect(0, 0, 2000, 1000));
        // Had the 4000 x 2000 window applied, the rectangle from x = 1000 would land on pixels
        // 50..100. In frame units it lands on 100..200, so (50, 50) is transparent and (150, 50)
        // red.
        redBrushNoPen(wmf.setWindowExt(4000, 2000).setMapMode(1))
            .rectangle(QRect(1000, 0, 1000, 1000));
        QTest::newRow("text mapping")
            << wmf.build() << QList<QPoint>{{50, 50}, {150, 50}} << QList<QColor>{transparent, red};
    }
    {
        // Without a placeable header, a viewport set before drawing is the frame: the window
        // fills the picture whatever units the viewport is in.
        WmfBuilder wmf;
        // The 1000 x 1000 window fills the 200 x 100 image, so the 500 x 1000 rectangle covers
        // pixels 0..100 in x over the full height.
        redBrushNoPen(
            wmf.setMapMode(8).setWindowExt(1000, 1000).setViewportOrg(0, 0).setViewportExt(100, 50))
            .rectangle(QRect(0, 0, 500, 1000));
        QTest::newRow("viewport before drawing is the frame")
            << wmf.build() << QList<QPoint>{{50, 50}, {95, 95}, {150, 50}}
            << QList<QColor>{red, red, transparent};
    }
}

void MetafileWmfTest::placesDrawingsByWindowAndViewport() {
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QPoint>, points);
    QFETCH(QList<QColor>, colors);
    const auto image = draw(bytes, QSize(200, 100));
    QVERIFY2(image.ok(), qPrintable(image.ok() ? QString() : image.error().detail));
    // Each point is checked against the colour at the same index, and the failure message adds the
    // actual colour as hex ARGB.
    for (qsizetype i = 0; i < points.size(); ++i)
        QVERIFY2(fixtures::pixelIs(*image, points[i], colors[i]),
                 qPrintable(where(points[i]) + QStringLiteral(" is ") +
                            image->pixelColor(points[i]).name(QColor::HexArgb)));
}

void MetafileWmfTest::drawsBitmapRecords_data() {
    QTest::addColumn<QByteArray>("bytes");
    // The 8 x 8 source goes to the records given a source rectangle to stretch. The 100 x 100 one
    // already matches the 100-unit frame and goes to META_DIBBITBLT and META_SETDIBTODEV.
    const QImage small = fixtures::quadrantImage(8, 8, {red, green, blue, yellow});
    const QImage large = fixtures::quadrantImage(100, 100, {red, green, blue, yellow});
    const QRect whole(0, 0, 100, 100);
    const QRect box(0, 0, 100, 100);
    QTest::newRow("META_STRETCHDIB 24 bits")
        << WmfBuilder(box)
               .stretchDib(whole, fixtures::makeDib(small, 24), QRect(0, 0, 8, 8))
               .build();
    QTest::newRow("META_STRETCHDIB 8 bits")
        << WmfBuilder(box)
               .stretchDib(whole, fixtures::makeDib(small, 8), QRect(0, 0, 8, 8))
               .build();
    QTest::newRow("META_STRETCHDIB 4 bits RLE")
        << WmfBuilder(box)
               .stretchDib(whole, fixtures::makeDib(small, 4, false, 2), QRect(0, 0, 8, 8))
               .build();
    QTest::newRow("META_DIBSTRETCHBLT")
        << WmfBuilder(box)
               .dibStretchBlt(whole, fixtures::makeDib(small, 8), QRect(0, 0, 8, 8))
               .build();
    QTest::newRow("META_DIBBITBLT")
        << WmfBuilder(box).dibBitBlt(whole, fixtures::makeDib(large, 24), QPoint(0, 0)).build();
    QTest::newRow("META_SETDIBTODEV")
        << WmfBuilder(box).setDibToDev(QPoint(0, 0), fixtures::makeDib(large, 24), whole).build();
}

void MetafileWmfTest::drawsBitmapRecords() {
    QFETCH(QByteArray, bytes);
    const auto image = draw(bytes);
    QVERIFY2(image.ok(), qPrintable(image.ok() ? QString() : image.error().detail));
    // Each quadrant fills a 100 x 100 quarter of the 200 x 200 image and is sampled at its centre.
    QVERIFY(fixtures::pixelIs(*image, {50, 50}, red));
    QVERIFY(fixtures::pixelIs(*image, {150, 50}, green));
    QVERIFY(fixtures::pixelIs(*image, {50, 150}, blue));
    QVERIFY(fixtures::pixelIs(*image, {150, 150}, yellow));
}

void MetafileWmfTest::fillsWithPatBlt() {
    WmfBuilder wmf(QRect(0, 0, 1000, 1000));
    wmf.createBrush(blue).selectObject(0).patBlt(QRect(100, 200, 300, 100), 0x00F00021);
    const auto image = draw(wmf.build());
    QVERIFY(image.ok());
    // At 0.2 pixels per unit, the rectangle (100, 200, 300, 100) should cover left 20, top 40 and
    // 60 x 20 pixels. The one- or two-pixel tolerance allows for edge rounding.
    const QRect box = fixtures::drawnBounds(*image);
    QVERIFY2(std::abs(box.left() - 20) <= 1 && std::abs(box.top() - 40) <= 1 &&
                 std::abs(box.width() - 60) <= 2 && std::abs(box.height() - 20) <= 2,
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(box.left())
                            .arg(box.top())
                            .arg(box.width())
                            .arg(box.height())));
    QVERIFY(fixtures::pixelIs(*image, box.center(), blue));
}

void MetafileWmfTest::reusesFreedObjectSlots() {
    // Slot 0: red brush, slot 1: null pen; freeing slot 0 lets the green brush take it.
    WmfBuilder wmf(QRect(0, 0, 100, 100));
    wmf.createBrush(red).createPen(5, 0, Qt::black).deleteObject(0).createBrush(green);
    // Both selections come after the deletion, so slot 0 now holds the green brush. The rectangle
    // covers the whole frame, so both the centre and a corner pixel show green.
    wmf.selectObject(0).selectObject(1).rectangle(QRect(0, 0, 100, 100));
    const auto image = draw(wmf.build());
    QVERIFY(image.ok());
    QVERIFY(fixtures::pixelIs(*image, {100, 100}, green));
    QVERIFY(fixtures::pixelIs(*image, {1, 1}, green));
}

void MetafileWmfTest::fillsPolyPolygonsWithHoles() {
    WmfBuilder wmf(QRect(0, 0, 100, 100));
    redBrushNoPen(wmf).polyPolygon(
        {{{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {{25, 25}, {75, 25}, {75, 75}, {25, 75}}});
    const auto image = draw(wmf.build());
    QVERIFY(image.ok());
    QVERIFY(fixtures::pixelIs(*image, {20, 20}, red));
    QVERIFY(fixtures::pixelIs(*image, {100, 100}, transparent));
}

void MetafileWmfTest::drawsText_data() {
    QTest::addColumn<bool>("extended");
    QTest::newRow("META_TEXTOUT") << false;
    QTest::newRow("META_EXTTEXTOUT") << true;
}

void MetafileWmfTest::drawsText() {
    QFETCH(bool, extended);
    WmfBuilder wmf(QRect(0, 0, 100, 100));
    // A height of 20 units at two pixels per unit makes a 40-pixel font, and text at (10, 10)
    // starts at pixel (20, 20).
    wmf.createFont(-20, QStringLiteral("Arial")).selectObject(0).setTextColor(blue).setBkMode(1);
    if (extended)
        wmf.extTextOut(QPoint(10, 10), "H\xe9H");
    else
        wmf.textOut(QPoint(10, 10), "H\xe9H");
    const auto image = draw(wmf.build());
    QVERIFY(image.ok());
    const QRect box = fixtures::drawnBounds(*image);
    QVERIFY(!box.isNull());
    // The bounds allow 6 pixels either way in x and a top between 20 and 34 pixels.
    QVERIFY2(std::abs(box.left() - 20) <= 6 && box.top() > 20 && box.top() < 34,
             qPrintable(where(box.topLeft())));
    // Three glyphs of a 40-pixel font: far wider than one, far narrower than the picture.
    QVERIFY2(box.width() > 60 && box.width() < 120, qPrintable(QString::number(box.width())));
}

void MetafileWmfTest::refusesDamagedInput_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<deck::ErrorCause>("cause");
    QTest::addColumn<QString>("detail");

    const QRect box(0, 0, 100, 100);
    {
        QByteArray bytes = WmfBuilder(box).rectangle(QRect(0, 0, 10, 10)).build();
        bytes.chop(6 + 4); // the end record and half the rectangle
        QTest::newRow("truncated record")
            << bytes << deck::ErrorCause::Damaged << QStringLiteral("past the end");
    }
    // A record's size counts 16-bit words and includes its own 3-word header, so a size of 2
    // cannot be a record.
    QTest::newRow("record size below 3 words")
        << WmfBuilder(box).rawRecord(2, 0x041B, LeFields().u32(0)).build()
        << deck::ErrorCause::Damaged << QStringLiteral("impossible");
    // 0x7FFFFFFF words reach far past the few bytes actually present.
    QTest::newRow("record size past the end")
        << WmfBuilder(box).rawRecord(0x7FFFFFFF, 0x041B, LeFields().u32(0).u32(0)).build()
        << deck::ErrorCause::Damaged << QStringLiteral("past the end");
    // Four words leave one word of parameters, fewer than this record kind needs.
    QTest::newRow("record too short for its kind")
        << WmfBuilder(box).rawRecord(4, 0x041B, LeFields().u16(0)).build()
        << deck::ErrorCause::Damaged << QStringLiteral("too short");
    // The first parameter claims 30000 points while only two more words follow.
    QTest::newRow("more points than the record holds")
        << WmfBuilder(box).record(0x0324, {30000, 0, 0}).build() << deck::ErrorCause::Damaged
        << QStringLiteral("META_POLYGON");
    // Ten bytes, far fewer than a full placeable header holds.
    QTest::newRow("placeable header cut short")
        << QByteArray("\xd7\xcd\xc6\x9a\0\0\0\0\0\0", 10) << deck::ErrorCause::Damaged
        << QStringLiteral("placeable");
    {
        fixtures::Dib dib =
            fixtures::makeDib(fixtures::quadrantImage(8, 8, {red, green, blue, yellow}), 24);
        // Keeping 10 bytes of pixel data for an 8 x 8, 24-bit bitmap leaves the rows short, and
        // this is refused as undecodable rather than damaged.
        dib.bits.truncate(10);
        QTest::newRow("bitmap cut short")
            << WmfBuilder(box).stretchDib(box, dib, QRect(0, 0, 8, 8)).build()
            << deck::ErrorCause::PictureUndecodable << QStringLiteral("META_STRETCHDIB");
    }
    {
        fixtures::Dib dib;
        // A 40-byte info header for 50000 x 50000 pixels at 8 bits with compression 1, the
        // run-length kind the row names: 2.5 billion pixels claimed by two bytes of data.
        dib.info = LeFields()
                       .u32(40)
                       .i32(50000)
                       .i32(50000)
                       .u16(1)
                       .u16(8)
                       .u32(1)
                       .u32(4)
                       .u32(0)
                       .u32(0)
                       .u32(0)
                       .u32(0);
        dib.bits = QByteArray("\0\1", 2);
        QTest::newRow("run-length bitmap of billions of pixels")
            << WmfBuilder(box).stretchDib(box, dib, QRect(0, 0, 8, 8)).build()
            << deck::ErrorCause::LimitExceeded << QStringLiteral("META_STRETCHDIB");
    }
    {
        WmfBuilder wmf(box);
        // The loop runs from 0 to the limit inclusive, so it writes maxMetafileRecords + 1
        // records, one more than allowed.
        for (qint64 i = 0; i <= deck::limits::maxMetafileRecords; ++i)
            wmf.setBkMode(1);
        QTest::newRow("too many records")
            << wmf.build() << deck::ErrorCause::LimitExceeded << QStringLiteral("records");
    }
    QTest::newRow("no header") << QByteArray(100, '\x05') << deck::ErrorCause::PictureUndecodable
                               << QStringLiteral("WMF header");
}

void MetafileWmfTest::refusesDamagedInput() {
    QFETCH(QByteArray, bytes);
    QFETCH(deck::ErrorCause, cause);
    QFETCH(QString, detail);
    const auto image = draw(bytes);
    // An empty string means the refusal matched its cause and detail; anything else is printed as
    // the failure.
    const QString mismatch = fixtures::refusalMismatch(image, cause, detail);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

QTEST_MAIN(MetafileWmfTest)
#include "tst_metafile_wmf.moc"
