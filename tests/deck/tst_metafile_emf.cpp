// Drawing EMF pictures: mapping, bitmaps, figures, paths, state, clipping, text, and damaged
// input refused with a named cause.
#include "deck/Limits.h"
#include "deck/metafile/MetafileRenderer.h"
#include "fixtures/MetafileBuilder.h"

#include <QtTest>

// Registers ErrorCause so that refusesDamagedInput_data can carry it as a column.
Q_DECLARE_METATYPE(deck::ErrorCause)

using fixtures::Dib;
using fixtures::EmfBuilder;
using fixtures::LeFields;

namespace {

// Given to selectObject to take the pen away, so filled shapes get no outline and colour checks
// see only the brush.
constexpr quint32 nullPen = 0x80000008;
const QColor red(255, 0, 0);
const QColor green(0, 160, 0);
const QColor blue(0, 0, 255);
const QColor yellow(255, 255, 0);
// Fully transparent: what untouched pixels are expected to read as, since every image starts
// empty.
const QColor transparent(0, 0, 0, 0);

// The frame most cases use: 0..10 mm, which the builder's reference device (10 pixels a
// millimetre) makes 100 x 100 device pixels; drawn at 200 x 200 image pixels.
const QRect frame(0, 0, 1000, 1000);
// Twice the frame's 100 x 100 device pixels, so each device unit is 2 image pixels in all the
// worked numbers below.
const QSize imageSize(200, 200);

// Wraps the bytes as an EMF picture and draws them at the given size; every test here goes through
// this one entry point.
deck::Result<QImage> draw(const QByteArray& bytes, QSize size = imageSize) {
    deck::PictureData picture;
    picture.format = deck::PictureFormat::Emf;
    picture.bytes = bytes;
    return deck::renderVectorPicture(picture, size);
}

// Makes brush 1 red, selects it and takes the pen away. It returns the builder so that a drawing
// record can follow in the same chain.
EmfBuilder& redBrushNoPen(EmfBuilder& emf) {
    return emf.createBrush(1, red).selectObject(1).selectObject(nullPen);
}

// The image's quadrant centres hold these colours: top-left, top-right, bottom-left,
// bottom-right.
void checkQuadrants(const QImage& image, const QList<QColor>& colors) {
    // On the 200 x 200 image the probes are (50,50), (150,50), (50,150) and (150,150), each well
    // away from the borders between quadrants.
    const int w = image.width(), h = image.height();
    const QList<QPoint> centres{
        {w / 4, h / 4}, {3 * w / 4, h / 4}, {w / 4, 3 * h / 4}, {3 * w / 4, 3 * h / 4}};
    // colors must hold at least four entries. On failure the message gives the colour found and
    // the one expected, both as #AARRGGBB.
    for (int i = 0; i < 4; ++i)
        QVERIFY2(fixtures::pixelIs(image, centres[i], colors[i]),
                 qPrintable(QStringLiteral("quadrant %1 is %2, expected %3")
                                .arg(i)
                                .arg(image.pixelColor(centres[i]).name(QColor::HexArgb))
                                .arg(colors[i].name(QColor::HexArgb))));
}

} // namespace

class MetafileEmfTest : public QObject {
    Q_OBJECT

private slots:
    void mapsLogicalUnitsOntoTheImage_data();
    void mapsLogicalUnitsOntoTheImage();
    void drawsBitmapRecords_data();
    void drawsBitmapRecords();
    void movesBitmapsOntoParallelograms_data();
    void movesBitmapsOntoParallelograms();
    void mixesColourBitsByRasterOperation_data();
    void mixesColourBitsByRasterOperation();
    void blendsWithConstantAlpha();
    void fillsPolygonsByFillMode_data();
    void fillsPolygonsByFillMode();
    void strokesWithThePenWidth();
    void drawsPiesInTheArcDirection_data();
    void drawsPiesInTheArcDirection();
    void fillsAndStrokesPaths();
    void restoresSavedState();
    void clipsDrawing_data();
    void clipsDrawing();
    void alignsText_data();
    void alignsText();
    void spacesTextByItsAdvances();
    void drawsNothingAsTransparent();
    void refusesDamagedInput_data();
    void refusesDamagedInput();
    void endsOnHostileDrawing_data();
    void endsOnHostileDrawing();
};

// Each row gives the image rectangle that must be red. At 2 image pixels a device unit, the
// "device units" row's (10,20) 50 x 30 becomes (20,40) 100 x 60.
void MetafileEmfTest::mapsLogicalUnitsOntoTheImage_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QRect>("expected"); // image pixels painted red

    {
        EmfBuilder emf(frame);
        redBrushNoPen(emf).rectangle(QRect(10, 20, 50, 30));
        QTest::newRow("device units") << emf.build() << QRect(20, 40, 100, 60);
    }
    {
        // The frame starts at 5 mm, which is 50 device pixels. So the rectangle at (50,50) lands
        // on the image origin, and its 50 x 50 device units become 100 x 100 pixels.
        EmfBuilder emf(QRect(500, 500, 1000, 1000));
        redBrushNoPen(emf).rectangle(QRect(50, 50, 50, 50));
        QTest::newRow("frame away from the origin") << emf.build() << QRect(0, 0, 100, 100);
    }
    {
        EmfBuilder emf(frame);
        // A window of 2000 x 4000 on a viewport of 100 x 100 scales x by 1/20 and y by 1/40. The
        // rectangle starts at the window origin, so it maps to device 0; 1000 wide gives 50 device
        // units and 2000 high also gives 50, each 100 image pixels.
        emf.setMapMode(8)
            .setWindowOrg(1000, 1000)
            .setWindowExt(2000, 4000)
            .setViewportOrg(0, 0)
            .setViewportExt(100, 100);
        redBrushNoPen(emf).rectangle(QRect(1000, 1000, 1000, 2000));
        QTest::newRow("anisotropic window and viewport") << emf.build() << QRect(0, 0, 100, 100);
    }
    {
        EmfBuilder emf(frame);
        // Isotropic mapping uses the smaller of the two scales on both axes: 1 from 100/100, not 2
        // from 100/50. The 50 x 50 rectangle stays 50 x 50 device units; the anisotropic scale
        // would have doubled its height.
        emf.setMapMode(7).setWindowExt(100, 50).setViewportExt(100, 100);
        redBrushNoPen(emf).rectangle(QRect(0, 0, 50, 50));
        QTest::newRow("isotropic keeps proportions") << emf.build() << QRect(0, 0, 100, 100);
    }
    {
        EmfBuilder emf(frame);
        // The negative window height flips y. Logical y 0 maps to device (0 - 100) * 100 / -100 =
        // 100, and y 50 maps to 50. So the rectangle covers device rows 50 to 100, which are image
        // rows 100 to 200.
        emf.setMapMode(8).setWindowOrg(0, 100).setWindowExt(100, -100).setViewportExt(100, 100);
        redBrushNoPen(emf).rectangle(QRect(0, 0, 50, 50));
        QTest::newRow("window with y upwards") << emf.build() << QRect(0, 100, 100, 100);
    }
    {
        EmfBuilder emf(frame);
        // In this mode one logical unit, a tenth of a millimetre, is one pixel of the reference
        // device. Going 0..50 upward from the viewport origin at 100 gives device rows 50..100,
        // image rows 100..200.
        emf.setMapMode(2).setViewportOrg(0, 100); // tenths of a millimetre, y upwards
        redBrushNoPen(emf).rectangle(QRect(0, 0, 50, 50));
        QTest::newRow("metric mapping") << emf.build() << QRect(0, 100, 100, 100);
    }
    {
        EmfBuilder emf(frame);
        // The transform gives x' = 2x + 10, so logical 0..20 becomes device 10..50 and image
        // 20..100.
        emf.setWorldTransform(2, 0, 0, 2, 10, 10);
        redBrushNoPen(emf).rectangle(QRect(0, 0, 20, 20));
        QTest::newRow("world transform") << emf.build() << QRect(20, 20, 80, 80);
    }
    {
        EmfBuilder emf(frame);
        // Record 200 carries one word of data and draws nothing. The rectangle after it must still
        // appear, so an unknown record has to be stepped over by its size rather than refused.
        redBrushNoPen(emf).record(200, LeFields().u32(7)).rectangle(QRect(0, 0, 50, 100));
        QTest::newRow("unknown record skipped") << emf.build() << QRect(0, 0, 100, 200);
    }
    {
        // The same drawing twice, the window moved in between: the second lands beside it.
        EmfBuilder emf(frame);
        // With window and viewport both 100 the scale is 1. Moving the window origin to -50 puts
        // logical 0 at device 50, so the second rectangle covers device 50..100, beside the first,
        // and the two fill image 0..200 across and 0..100 down.
        emf.setMapMode(8).setWindowExt(100, 100).setViewportExt(100, 100);
        redBrushNoPen(emf).rectangle(QRect(0, 0, 50, 50));
        emf.setWindowOrg(-50, 0).rectangle(QRect(0, 0, 50, 50));
        QTest::newRow("window moved between drawings") << emf.build() << QRect(0, 0, 200, 100);
    }
    {
        EmfBuilder emf(frame);
        // Scaling the window extent by 1/2 on each axis turns 200 into 100, a scale of 1. The 50 x
        // 100 logical rectangle becomes 100 x 200 image pixels; without the scaling it would be
        // half that.
        emf.setMapMode(8).setWindowExt(200, 200).setViewportExt(100, 100).scaleWindowExt(1, 2, 1,
                                                                                         2);
        redBrushNoPen(emf).rectangle(QRect(0, 0, 50, 100));
        QTest::newRow("window extent scaled by half") << emf.build() << QRect(0, 0, 100, 200);
    }
    {
        // World transform first, then window and viewport: 100 logical units are 50 device
        // units are 100 image pixels.
        EmfBuilder emf(frame);
        emf.setMapMode(8).setWindowExt(200, 200).setViewportExt(100, 100);
        // The world translation of 100 applies before the window. Logical 100..200 across, halved
        // by the 200-onto-100 window, gives device 50..100, image 100..200.
        emf.setWorldTransform(1, 0, 0, 1, 100, 0);
        redBrushNoPen(emf).rectangle(QRect(0, 0, 100, 200));
        QTest::newRow("world transform within the window")
            << emf.build() << QRect(100, 0, 100, 200);
    }
}

void MetafileEmfTest::mapsLogicalUnitsOntoTheImage() {
    QFETCH(QByteArray, bytes);
    QFETCH(QRect, expected);
    const auto image = draw(bytes);
    QVERIFY2(image.ok(), qPrintable(image.ok() ? QString() : image.error().detail));
    QCOMPARE(image->size(), imageSize);
    // The result is premultiplied ARGB32 at the requested size, whatever the frame.
    QCOMPARE(image->format(), QImage::Format_ARGB32_Premultiplied);
    // Probes sit 3 pixels inside and 3 outside the expected rectangle, so anti-aliased edges don't
    // decide the result. Outer probes that fall off the image, as for rectangles touching its
    // border, are skipped.
    const QRect inside = expected.adjusted(3, 3, -3, -3);
    for (QPoint p : {inside.topLeft(), inside.topRight(), inside.bottomLeft(), inside.bottomRight(),
                     inside.center()})
        QVERIFY2(fixtures::pixelIs(*image, p, red),
                 qPrintable(QStringLiteral("(%1,%2) not red").arg(p.x()).arg(p.y())));
    const QRect outside = expected.adjusted(-3, -3, 3, 3);
    for (QPoint p :
         {outside.topLeft(), outside.topRight(), outside.bottomLeft(), outside.bottomRight()})
        if (image->rect().contains(p))
            QVERIFY2(fixtures::pixelIs(*image, p, transparent),
                     qPrintable(QStringLiteral("(%1,%2) not transparent").arg(p.x()).arg(p.y())));
}

void MetafileEmfTest::drawsBitmapRecords_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QColor>>("quadrants");

    // Source quadrants in order: top-left red, top-right green, bottom-left blue, bottom-right
    // yellow. two is a black-and-white checker for the 1-bit row.
    const QList<QColor> four{red, green, blue, yellow};
    const QList<QColor> two{Qt::black, Qt::white, Qt::white, Qt::black};
    const QImage small = fixtures::quadrantImage(8, 8, four);
    const QImage mono = fixtures::quadrantImage(8, 8, two);
    const QRect whole(0, 0, 100, 100);

    // Stretches the whole 8 x 8 source over the whole frame, so each image quadrant takes the
    // colour of the matching source quadrant.
    auto stretch = [&](const Dib& dib) {
        return EmfBuilder(frame).stretchDiBits(whole, dib, QRect(0, 0, 8, 8)).build();
    };
    QTest::newRow("StretchDIBits 1 bit") << stretch(fixtures::makeDib(mono, 1)) << two;
    QTest::newRow("StretchDIBits 4 bits") << stretch(fixtures::makeDib(small, 4)) << four;
    QTest::newRow("StretchDIBits 8 bits") << stretch(fixtures::makeDib(small, 8)) << four;
    QTest::newRow("StretchDIBits 16 bits") << stretch(fixtures::makeDib(small, 16)) << four;
    QTest::newRow("StretchDIBits 24 bits") << stretch(fixtures::makeDib(small, 24)) << four;
    QTest::newRow("StretchDIBits 32 bits") << stretch(fixtures::makeDib(small, 32)) << four;
    // The row names say what makeDib's extra arguments select: rows stored top-down, or the RLE8
    // and RLE4 compressions.
    QTest::newRow("StretchDIBits top-down") << stretch(fixtures::makeDib(small, 24, true)) << four;
    QTest::newRow("StretchDIBits RLE8") << stretch(fixtures::makeDib(small, 8, false, 1)) << four;
    QTest::newRow("StretchDIBits RLE4") << stretch(fixtures::makeDib(small, 4, false, 2)) << four;
    // The source rectangle of a bottom-up bitmap counts rows from the bottom.
    QTest::newRow("StretchDIBits source part")
        << EmfBuilder(frame)
               .stretchDiBits(whole, fixtures::makeDib(small, 24), QRect(4, 0, 4, 4))
               .build()
        << QList<QColor>{yellow, yellow, yellow, yellow};

    // 100 x 100 pixels, the size of the frame in device units. The records below that take no
    // source size then still cover the image one source pixel per device unit.
    const QImage large = fixtures::quadrantImage(100, 100, four);
    QTest::newRow("BitBlt")
        << EmfBuilder(frame).bitBlt(whole, fixtures::makeDib(large, 24), QPoint(0, 0)).build()
        << four;
    QTest::newRow("StretchBlt") << EmfBuilder(frame)
                                       .stretchBlt(whole, fixtures::makeDib(small, 8),
                                                   QRect(0, 0, 8, 8))
                                       .build()
                                << four;
    QTest::newRow("SetDIBitsToDevice")
        << EmfBuilder(frame)
               .setDiBitsToDevice(QPoint(0, 0), fixtures::makeDib(large, 24), QRect(0, 0, 100, 100))
               .build()
        << four;
    // Constant alpha 255 over opaque source pixels, so the plain quadrant colours come through
    // unchanged.
    QTest::newRow("AlphaBlend") << EmfBuilder(frame)
                                       .alphaBlend(whole, fixtures::makeDib(small, 32),
                                                   QRect(0, 0, 8, 8), 255, true)
                                       .build()
                                << four;
}

void MetafileEmfTest::drawsBitmapRecords() {
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QColor>, quadrants);
    const auto image = draw(bytes);
    QVERIFY2(image.ok(), qPrintable(image.ok() ? QString() : image.error().detail));
    checkQuadrants(*image, quadrants);
}

void MetafileEmfTest::movesBitmapsOntoParallelograms_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QPoint>>("points"); // image pixels
    QTest::addColumn<QList<QColor>>("colors");
    const QImage small = fixtures::quadrantImage(2, 2, {red, green, blue, yellow});
    const Dib dib = fixtures::makeDib(small, 24);
    const QList<QPoint> quadrants{{50, 50}, {150, 50}, {50, 150}, {150, 150}};
    // A quarter turn clockwise: the source's top edge runs down the right side.
    const QList<QPoint> turned{{100, 0}, {100, 100}, {0, 0}};
    // The three points are where the source's top-left, top-right and bottom-left corners land, in
    // device units. Image (50,50) is device (25,25), a quarter along the top edge's direction and
    // three quarters along the left edge's, so it shows the source's bottom-left, blue.
    QTest::newRow("quarter turn")
        << EmfBuilder(frame).plgBlt(turned, dib, QRect(0, 0, 2, 2)).build() << quadrants
        << QList<QColor>{blue, red, yellow, green};
    // Sheared: the bottom edge is moved right by half the width.
    const QList<QPoint> sheared{{0, 0}, {50, 0}, {50, 100}};
    // The top-left corner goes to (0,0), top-right to (50,0) and bottom-left to (50,100), making a
    // picture 100 image pixels wide that leans right. (40,180) is device (20,90), left of the
    // slanted edge at x 45; (180,20) is device (90,10), right of the edge at 55. Both stay empty.
    QTest::newRow("sheared") << EmfBuilder(frame).plgBlt(sheared, dib, QRect(0, 0, 2, 2)).build()
                             << QList<QPoint>{{50, 50},   {100, 50}, {100, 150},
                                              {150, 150}, {40, 180}, {180, 20}}
                             << QList<QColor>{red, green, blue, yellow, transparent, transparent};
    // The mask keeps the source's left column; the right one leaves the destination.
    QImage mask(2, 2, QImage::Format_RGB32);
    // Black where the source is dropped, white where it is kept.
    mask.fill(Qt::black);
    mask.setPixelColor(0, 0, Qt::white);
    mask.setPixelColor(0, 1, Qt::white);
    // The source's left column, red and blue, lands at image top-right and top-left. The masked
    // right column, green and yellow, would have filled the lower quadrants, which therefore stay
    // empty.
    QTest::newRow("with a mask") << EmfBuilder(frame)
                                        .plgBlt(turned, dib, QRect(0, 0, 2, 2),
                                                fixtures::makeDib(mask, 1))
                                        .build()
                                 << quadrants << QList<QColor>{blue, red, transparent, transparent};
}

void MetafileEmfTest::movesBitmapsOntoParallelograms() {
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QPoint>, points);
    QFETCH(QList<QColor>, colors);
    const auto image = draw(bytes);
    QVERIFY2(image.ok(), qPrintable(image.ok() ? QString() : image.error().detail));
    // points and colors pair up by index.
    for (qsizetype i = 0; i < points.size(); ++i)
        QVERIFY2(fixtures::pixelIs(*image, points[i], colors[i]),
                 qPrintable(QStringLiteral("(%1,%2) is %3, expected %4")
                                .arg(points[i].x())
                                .arg(points[i].y())
                                .arg(image->pixelColor(points[i]).name(QColor::HexArgb))
                                .arg(colors[i].name(QColor::HexArgb))));
}

void MetafileEmfTest::mixesColourBitsByRasterOperation_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QColor>("centre"); // what the raster operations leave in the middle
    // Red (255,0,0) XOR blue (0,0,255) gives (255,0,255).
    const QColor magenta(255, 0, 255);
    const QRect middle(25, 25, 50, 50);
    // A blue picture, then a red brush and no pen selected.
    const auto onBlue = [](EmfBuilder emf) {
        emf.createBrush(2, blue).selectObject(2).selectObject(nullPen);
        emf.rectangle(QRect(0, 0, 101, 101)).createBrush(1, red).selectObject(1);
        return emf;
    };
    constexpr int xorPen = 7, notPen = 6, notXorPen = 10;
    QTest::newRow("XOR pen once")
        << onBlue(EmfBuilder(frame)).setRop2(xorPen).rectangle(middle).build() << magenta;
    // The second XOR undoes the first, leaving the blue background.
    QTest::newRow("XOR pen twice gives the background back")
        << onBlue(EmfBuilder(frame)).setRop2(xorPen).rectangle(middle).rectangle(middle).build()
        << blue;
    {
        EmfBuilder emf(frame);
        redBrushNoPen(emf).setRop2(xorPen).rectangle(middle).rectangle(middle);
        // With no background the two XORs cancel back to the empty image.
        QTest::newRow("XOR pen twice on nothing leaves nothing") << emf.build() << transparent;
    }
    // This mode ignores the brush colour: inverted blue (0,0,255) is (255,255,0), yellow.
    QTest::newRow("NOT inverts what is below")
        << onBlue(EmfBuilder(frame)).setRop2(notPen).rectangle(middle).build() << yellow;
    // The inverse of red XOR blue, (255,0,255), is (0,255,0).
    QTest::newRow("NOTXOR pen")
        << onBlue(EmfBuilder(frame)).setRop2(notXorPen).rectangle(middle).build()
        << QColor(0, 255, 0);
    // A solid red 2 x 2 source for the blit rows, stretched over middle.
    const Dib redDib = fixtures::makeDib(fixtures::quadrantImage(2, 2, {red, red, red, red}), 24);
    constexpr quint32 srcInvert = 0x00660046, patInvert = 0x005A0049, dstInvert = 0x00550009;
    // SRCINVERT XORs the source onto the destination, so red on blue gives magenta again, and a
    // second pass brings back blue.
    QTest::newRow("BitBlt SRCINVERT")
        << onBlue(EmfBuilder(frame))
               .stretchBlt(middle, redDib, QRect(0, 0, 2, 2), srcInvert)
               .build()
        << magenta;
    QTest::newRow("BitBlt SRCINVERT twice")
        << onBlue(EmfBuilder(frame))
               .stretchBlt(middle, redDib, QRect(0, 0, 2, 2), srcInvert)
               .stretchBlt(middle, redDib, QRect(0, 0, 2, 2), srcInvert)
               .build()
        << blue;
    // A bitmap masked the old way: exclusive or, and with the mask, exclusive or again. Where
    // the mask is white the picture keeps what was below: here nothing.
    const Dib white = fixtures::makeDib(
        fixtures::quadrantImage(2, 2, {Qt::white, Qt::white, Qt::white, Qt::white}), 24);
    const Dib black = fixtures::makeDib(
        fixtures::quadrantImage(2, 2, {Qt::black, Qt::black, Qt::black, Qt::black}), 24);
    constexpr quint32 srcAnd = 0x008800C6;
    // Destination XOR source, AND mask, XOR source. An all-white mask keeps every bit, so the
    // second XOR undoes the first and leaves the destination, here transparent. An all-black mask
    // clears to zero, so the last XOR leaves the source, red.
    for (const auto& [row, mask, expected] :
         {std::tuple{"masked bitmap, mask white", white, transparent},
          std::tuple{"masked bitmap, mask black", black, red}})
        QTest::newRow(row) << EmfBuilder(frame)
                                  .stretchBlt(middle, redDib, QRect(0, 0, 2, 2), srcInvert)
                                  .stretchBlt(middle, mask, QRect(0, 0, 2, 2), srcAnd)
                                  .stretchBlt(middle, redDib, QRect(0, 0, 2, 2), srcInvert)
                                  .build()
                           << expected;
    // The empty Dib carries no source: PATINVERT XORs the selected red brush into the blue, giving
    // magenta, and DSTINVERT inverts the blue, giving yellow.
    QTest::newRow("PatBlt PATINVERT")
        << onBlue(EmfBuilder(frame)).bitBlt(middle, Dib{}, QPoint(), patInvert).build() << magenta;
    QTest::newRow("PatBlt DSTINVERT")
        << onBlue(EmfBuilder(frame)).bitBlt(middle, Dib{}, QPoint(), dstInvert).build() << yellow;
}

void MetafileEmfTest::mixesColourBitsByRasterOperation() {
    QFETCH(QByteArray, bytes);
    QFETCH(QColor, centre);
    const auto image = draw(bytes);
    QVERIFY2(image.ok(), qPrintable(image.ok() ? QString() : image.error().detail));
    // Image (100,100) is device (50,50), inside middle's device 25..75. The last argument of
    // pixelIs allows a difference of 2.
    QVERIFY2(fixtures::pixelIs(*image, QPoint(100, 100), centre, 2),
             qPrintable(image->pixelColor(100, 100).name(QColor::HexArgb)));
    // Outside the mixed part the picture is as it was: blue or nothing.
    const QColor corner = image->pixelColor(10, 10);
    // (10,10) is device (5,5), outside middle: blue for rows drawn on the blue background,
    // transparent for the others.
    QVERIFY2(fixtures::pixelIs(*image, QPoint(10, 10), blue, 2) ||
                 fixtures::pixelIs(*image, QPoint(10, 10), transparent, 2),
             qPrintable(corner.name(QColor::HexArgb)));
}

void MetafileEmfTest::blendsWithConstantAlpha() {
    const QImage solid = fixtures::quadrantImage(8, 8, {red, red, red, red});
    // Constant alpha 128 without the source's own alpha, over an empty image: solid red at about
    // half opacity.
    const auto image = draw(EmfBuilder(frame)
                                .alphaBlend(QRect(0, 0, 100, 100), fixtures::makeDib(solid, 32),
                                            QRect(0, 0, 8, 8), 128, false)
                                .build());
    QVERIFY(image.ok());
    const QColor pixel = image->pixelColor(100, 100);
    // pixelColor gives the colour back unpremultiplied, so red reads 255 while alpha is near 128;
    // 3 either way allows for rounding.
    QVERIFY2(std::abs(pixel.alpha() - 128) <= 3, qPrintable(pixel.name(QColor::HexArgb)));
    QCOMPARE(pixel.red(), 255);
}

// The row names give the meaning of the mode values passed to setPolyFillMode.
void MetafileEmfTest::fillsPolygonsByFillMode_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("holeFilled");
    QTest::newRow("alternate") << 1 << false;
    QTest::newRow("winding") << 2 << true;
}

void MetafileEmfTest::fillsPolygonsByFillMode() {
    QFETCH(int, mode);
    QFETCH(bool, holeFilled);
    EmfBuilder emf(frame);
    redBrushNoPen(emf).setPolyFillMode(mode);
    // Both squares run in the same direction, so inside the inner one the winding count is 2.
    // Alternate filling (odd-even) leaves it empty; winding (nonzero) fills it.
    emf.polyPolygon16(
        {{{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {{25, 25}, {75, 25}, {75, 75}, {25, 75}}});
    const auto image = draw(emf.build());
    QVERIFY(image.ok());
    // (20,20) is device (10,10), in the band between the squares, so it is red in both modes;
    // (100,100) is device (50,50), inside the inner square.
    QVERIFY(fixtures::pixelIs(*image, {20, 20}, red));
    QVERIFY(fixtures::pixelIs(*image, {100, 100}, holeFilled ? red : transparent));
}

void MetafileEmfTest::strokesWithThePenWidth() {
    EmfBuilder emf(frame);
    // Pen 1 is 10 device units wide. The line runs at device y 50, image y 100, from device x 10
    // to 90, image 20 to 180.
    emf.createPen(1, 0x10000 | 0x200, 10, blue).selectObject(1).polyline16({{10, 50}, {90, 50}});
    const auto image = draw(emf.build());
    QVERIFY(image.ok());
    // 10 device pixels are 20 image pixels across the line at y = 100.
    QVERIFY(fixtures::pixelIs(*image, {100, 100}, blue));
    // The stroke covers image rows 90 to 110, so row 92 is inside it and rows 86 and 114 are 4
    // pixels outside.
    QVERIFY(fixtures::pixelIs(*image, {100, 92}, blue));
    QVERIFY(fixtures::pixelIs(*image, {100, 114}, transparent));
    QVERIFY(fixtures::pixelIs(*image, {100, 86}, transparent));
    // Flat ends: nothing beyond the last point.
    QVERIFY(fixtures::pixelIs(*image, {186, 100}, transparent));
}

void MetafileEmfTest::drawsPiesInTheArcDirection_data() {
    QTest::addColumn<int>("direction"); // AD_COUNTERCLOCKWISE 1, AD_CLOCKWISE 2
    QTest::addColumn<QList<QPoint>>("painted");
    QTest::addColumn<QList<QPoint>>("clear");
    // From three o'clock to twelve o'clock: a quarter one way, three quarters the other.
    QTest::newRow("counter-clockwise")
        << 1 << QList<QPoint>{{140, 60}} << QList<QPoint>{{60, 60}, {60, 140}, {140, 140}};
    // (140,60) is device (70,30), above and to the right of the centre (50,50). It lies in the
    // quarter the counter-clockwise way covers from three to twelve o'clock; the other three
    // probes lie in the three quarters the clockwise way covers.
    QTest::newRow("clockwise") << 2 << QList<QPoint>{{60, 60}, {60, 140}, {140, 140}}
                               << QList<QPoint>{{140, 60}};
}

void MetafileEmfTest::drawsPiesInTheArcDirection() {
    QFETCH(int, direction);
    QFETCH(QList<QPoint>, painted);
    QFETCH(QList<QPoint>, clear);
    EmfBuilder emf(frame);
    // Record 57 carries the row's direction value, and it comes before the drawing record so that
    // the direction is in force when the figure is drawn.
    redBrushNoPen(emf).record(57, LeFields().u32(quint32(direction)));
    // Record 47 takes the bounding box 0..100, then the points (100,50) and (50,0): three o'clock
    // and twelve o'clock on that box.
    emf.record(47, LeFields().rect(QRect(0, 0, 100, 100)).i32(100).i32(50).i32(50).i32(0));
    const auto image = draw(emf.build());
    QVERIFY(image.ok());
    for (QPoint p : painted)
        QVERIFY2(fixtures::pixelIs(*image, p, red),
                 qPrintable(QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y())));
    for (QPoint p : clear)
        QVERIFY2(fixtures::pixelIs(*image, p, transparent),
                 qPrintable(QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y())));
}

void MetafileEmfTest::fillsAndStrokesPaths() {
    // Writes the square at device 10..90, image 20..180, as a path between the builder's simple
    // records.
    auto square = [](EmfBuilder& emf) {
        emf.simple(59)
            .moveTo(10, 10)
            .lineTo(90, 10)
            .lineTo(90, 90)
            .lineTo(10, 90)
            .simple(61)
            .simple(60);
    };
    {
        EmfBuilder emf(frame);
        // Pen 2 is selected, but the fill record draws no outline with it.
        emf.createBrush(1, red).selectObject(1).createPen(2, 0, 0, blue).selectObject(2);
        square(emf);
        emf.simple(62); // FillPath: the interior, no outline
        const auto image = draw(emf.build());
        QVERIFY(image.ok());
        QVERIFY(fixtures::pixelIs(*image, {100, 100}, red));
        QVERIFY(fixtures::pixelIs(*image, {30, 30}, red));
        // Image (10,10) is device (5,5), outside the square.
        QVERIFY(fixtures::pixelIs(*image, {10, 10}, transparent));
    }
    {
        EmfBuilder emf(frame);
        // A pen 4 device units wide gives 8 image pixels. (100,20) lies on the top edge at device
        // y 10 and (180,100) on the right edge at device x 90; the centre stays empty because
        // nothing is filled.
        emf.createBrush(1, red).selectObject(1).createPen(2, 0x10000, 4, blue).selectObject(2);
        square(emf);
        emf.simple(64); // StrokePath: the outline only
        const auto image = draw(emf.build());
        QVERIFY(image.ok());
        QVERIFY(fixtures::pixelIs(*image, {100, 100}, transparent));
        QVERIFY(fixtures::pixelIs(*image, {100, 20}, blue));
        QVERIFY(fixtures::pixelIs(*image, {180, 100}, blue));
    }
}

void MetafileEmfTest::restoresSavedState() {
    EmfBuilder emf(frame);
    // restoreDc(-1) goes back to the last saved state, so the red brush and the default
    // 2-pixels-a-unit mapping return. The 0..50 rectangle covers image 0..100, leaving (150,150)
    // empty; had the tenfold mapping and green brush survived, the whole image would be green.
    redBrushNoPen(emf)
        .saveDc()
        .createBrush(2, green)
        .selectObject(2)
        .setMapMode(8)
        .setWindowExt(10, 10)
        .setViewportExt(100, 100);
    emf.restoreDc(-1).rectangle(QRect(0, 0, 50, 50));
    const auto image = draw(emf.build());
    QVERIFY(image.ok());
    QVERIFY(fixtures::pixelIs(*image, {50, 50}, red));
    QVERIFY(fixtures::pixelIs(*image, {150, 150}, transparent));
}

void MetafileEmfTest::clipsDrawing_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QPoint>>("painted");
    QTest::addColumn<QList<QPoint>>("clear");
    {
        EmfBuilder emf(frame);
        // The clip is the device left half, 0..50, which is image 0..100 across.
        redBrushNoPen(emf).intersectClipRect(QRect(0, 0, 50, 100)).rectangle(QRect(0, 0, 100, 100));
        QTest::newRow("intersect")
            << emf.build() << QList<QPoint>{{50, 100}} << QList<QPoint>{{150, 100}};
    }
    {
        EmfBuilder emf(frame);
        // The excluded hole is device 25..75, image 50..150: (100,100) stays clear while the
        // corners are red.
        redBrushNoPen(emf).excludeClipRect(QRect(25, 25, 50, 50)).rectangle(QRect(0, 0, 100, 100));
        QTest::newRow("exclude") << emf.build() << QList<QPoint>{{20, 20}, {180, 180}}
                                 << QList<QPoint>{{100, 100}};
    }
    {
        EmfBuilder emf(frame);
        // The clip set after saving is dropped on restore, so the whole rectangle is drawn.
        redBrushNoPen(emf)
            .saveDc()
            .intersectClipRect(QRect(0, 0, 10, 10))
            .restoreDc(-1)
            .rectangle(QRect(0, 0, 100, 100));
        QTest::newRow("restored with the state")
            << emf.build() << QList<QPoint>{{150, 150}} << QList<QPoint>{};
    }
    {
        // A clip rectangle of region data (device units): left half.
        EmfBuilder emf(frame);
        // Region data in device units holding one rectangle, the left half, so the result must
        // match the intersect row.
        LeFields region;
        region.u32(32).u32(1).u32(1).u32(16).rect(QRect(0, 0, 50, 100)).rect(QRect(0, 0, 50, 100));
        // Record 75 carries the region data built above; the rectangle drawn after it is clipped
        // by it.
        redBrushNoPen(emf)
            .record(75, LeFields().u32(48).u32(5).bytes(region))
            .rectangle(QRect(0, 0, 100, 100));
        QTest::newRow("region") << emf.build() << QList<QPoint>{{50, 100}}
                                << QList<QPoint>{{150, 100}};
    }
}

void MetafileEmfTest::clipsDrawing() {
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QPoint>, painted);
    QFETCH(QList<QPoint>, clear);
    const auto image = draw(bytes);
    QVERIFY(image.ok());
    for (QPoint p : painted)
        QVERIFY2(fixtures::pixelIs(*image, p, red),
                 qPrintable(QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y())));
    for (QPoint p : clear)
        QVERIFY2(fixtures::pixelIs(*image, p, transparent),
                 qPrintable(QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y())));
}

void MetafileEmfTest::alignsText_data() {
    QTest::addColumn<quint32>("align");
    QTest::addColumn<QPoint>("reference"); // device units
    QTest::addColumn<QString>("edge");     // which edge of the text lies at the reference
    // The reference (10,10) device units is image (20,20); the row names give the meaning of the
    // flag values.
    QTest::newRow("left top") << quint32(0) << QPoint(10, 10) << QStringLiteral("left top");
    // The text is centred at image x 100, with its baseline at image y 120.
    QTest::newRow("centre baseline")
        << quint32(6 | 24) << QPoint(50, 60) << QStringLiteral("centre bottom");
    QTest::newRow("right bottom") << quint32(2 | 8) << QPoint(90, 90)
                                  << QStringLiteral("right bottom");
}

void MetafileEmfTest::alignsText() {
    QFETCH(quint32, align);
    QFETCH(QPoint, reference);
    QFETCH(QString, edge);
    EmfBuilder emf(frame);
    emf.createFont(1, -20, QStringLiteral("Liberation Sans"))
        .selectObject(1)
        .setTextColor(blue)
        .setBkMode(1)
        .setTextAlign(align);
    emf.extTextOutW(reference, QStringLiteral("HHH"));
    const auto image = draw(emf.build());
    QVERIFY(image.ok());
    const QRect box = fixtures::drawnBounds(*image);
    QVERIFY(!box.isNull());
    // 20 device pixels of em are 40 image pixels; a capital H is about 70 % of that.
    QVERIFY2(box.height() > 22 && box.height() < 36, qPrintable(QString::number(box.height())));
    // Device reference scaled to image pixels at 2 a unit.
    const QPoint at = reference * 2;
    if (edge.contains(QLatin1String("left")))
        QVERIFY2(std::abs(box.left() - at.x()) <= 6, qPrintable(QString::number(box.left())));
    if (edge.contains(QLatin1String("right")))
        QVERIFY2(std::abs(box.right() - at.x()) <= 6, qPrintable(QString::number(box.right())));
    if (edge.contains(QLatin1String("centre")))
        QVERIFY2(std::abs(box.center().x() - at.x()) <= 4,
                 qPrintable(QString::number(box.center().x())));
    // With top alignment the text cell starts at the reference, and the H begins a little lower,
    // by the space above capitals. Hence the top must be strictly below the reference, but by less
    // than 14 pixels.
    if (edge.contains(QLatin1String("top")))
        QVERIFY2(box.top() > at.y() && box.top() < at.y() + 14,
                 qPrintable(QString::number(box.top())));
    // A capital H sits on the baseline, so for both baseline and bottom alignment its lowest row
    // is expected within 12 pixels of the reference.
    if (edge.contains(QLatin1String("bottom")))
        QVERIFY2(std::abs(box.bottom() - at.y()) <= 12, qPrintable(QString::number(box.bottom())));
    // Drawn in the text colour.
    bool sawBlue = false;
    // Searches the drawn box row by row and stops at the first pixel close to blue; anti-aliasing
    // means not every pixel is pure blue.
    for (int y = box.top(); y <= box.bottom() && !sawBlue; ++y)
        for (int x = box.left(); x <= box.right() && !sawBlue; ++x)
            sawBlue = fixtures::pixelIs(*image, {x, y}, blue, 30);
    QVERIFY(sawBlue);
}

void MetafileEmfTest::spacesTextByItsAdvances() {
    // Returns -1 when drawing fails, so the checks below also catch a failed draw.
    auto width = [](const QList<int>& dx) {
        EmfBuilder emf(frame);
        emf.createFont(1, -20, QStringLiteral("Liberation Sans")).selectObject(1).setBkMode(1);
        emf.extTextOutW(QPoint(5, 10), QStringLiteral("III"), dx);
        const auto image = draw(emf.build());
        return image.ok() ? fixtures::drawnBounds(*image).width() : -1;
    };
    // An empty dx list leaves the font's own advances in use.
    const int natural = width({});
    const int spread = width({40, 40, 40});
    QVERIFY(natural > 0);
    // The third I starts 80 device pixels (160 image pixels) after the first.
    QVERIFY2(spread > 160 && spread < 175, qPrintable(QString::number(spread)));
    // Three I's at their own advances stay under 60 pixels, so the width in the spread case can
    // only come from the given advances.
    QVERIFY(natural < 60);
}

void MetafileEmfTest::drawsNothingAsTransparent() {
    // The builder with no drawing records: only header and end. It must succeed with nothing
    // drawn, not fail.
    const auto image = draw(EmfBuilder(frame).build());
    QVERIFY(image.ok());
    QVERIFY(fixtures::drawnBounds(*image).isNull());
}

void MetafileEmfTest::refusesDamagedInput_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<deck::ErrorCause>("cause");
    QTest::addColumn<QString>("detail");

    const QImage small = fixtures::quadrantImage(8, 8, {red, green, blue, yellow});
    const QRect whole(0, 0, 100, 100);
    {
        QByteArray bytes = EmfBuilder(frame).rectangle(QRect(0, 0, 10, 10)).build();
        // The file then ends partway through the rectangle record, which claims more bytes than
        // remain.
        bytes.chop(20 + 8); // the end record and half the rectangle
        QTest::newRow("truncated record")
            << bytes << deck::ErrorCause::Damaged << QStringLiteral("EMR_RECTANGLE");
    }
    // rawRecord writes the given size field over data that doesn't match it: 0, a size that isn't
    // a multiple of 4, one far past the data, and one too small for its record kind.
    QTest::newRow("record size zero")
        << EmfBuilder(frame).rawRecord(43, 0, LeFields().rect(whole)).build()
        << deck::ErrorCause::Damaged << QStringLiteral("size 0");
    QTest::newRow("record size not in words")
        << EmfBuilder(frame).rawRecord(43, 22, LeFields().rect(whole)).build()
        << deck::ErrorCause::Damaged << QStringLiteral("size 22");
    QTest::newRow("record size past the end")
        << EmfBuilder(frame).rawRecord(43, 0x7FFFFFF0, LeFields().rect(whole)).build()
        << deck::ErrorCause::Damaged << QStringLiteral("past the end");
    QTest::newRow("record too short for its kind")
        << EmfBuilder(frame).rawRecord(43, 12, LeFields().u32(0)).build()
        << deck::ErrorCause::Damaged << QStringLiteral("too short");
    // Claims 1000000 points while the record holds none after the count; it must be refused as
    // damaged rather than read.
    QTest::newRow("more points than the record holds")
        << EmfBuilder(frame).record(86, LeFields().rect(whole).u32(1000000).u32(0).u32(0)).build()
        << deck::ErrorCause::Damaged << QStringLiteral("EMR_POLYGON16");
    // Two polygons with 3 points in total, counted as 3 and 0x7FFFFFFF: their sum passes both the
    // total and the largest signed 32-bit value.
    QTest::newRow("polygon counts past the total")
        << EmfBuilder(frame)
               .record(
                   91,
                   LeFields().rect(whole).u32(2).u32(3).u32(3).u32(0x7FFFFFFF).u32(0).u32(0).u32(0))
               .build()
        << deck::ErrorCause::Damaged << QStringLiteral("EMR_POLYPOLYGON16");
    {
        Dib dib = fixtures::makeDib(small, 24);
        // 100000 x 100000 pixels at 24 bits would be 30000000000 bytes. This header is refused as
        // over a limit, not as damaged.
        dib.info = LeFields()
                       .u32(40)
                       .i32(100000)
                       .i32(100000)
                       .u16(1)
                       .u16(24)
                       .u32(0)
                       .u32(0)
                       .u32(0)
                       .u32(0)
                       .u32(0)
                       .u32(0);
        QTest::newRow("huge bitmap header")
            << EmfBuilder(frame).stretchDiBits(whole, dib, QRect(0, 0, 8, 8)).build()
            << deck::ErrorCause::LimitExceeded << QStringLiteral("EMR_STRETCHDIBITS");
    }
    {
        Dib dib = fixtures::makeDib(small, 24);
        dib.info[0] = char(0x90); // a header size of 400 in 40 bytes
        dib.info[1] = char(0x01);
        QTest::newRow("bitmap header larger than its field")
            << EmfBuilder(frame).stretchDiBits(whole, dib, QRect(0, 0, 8, 8)).build()
            << deck::ErrorCause::PictureUndecodable << QStringLiteral("header size");
    }
    {
        Dib dib =
            fixtures::makeDib(fixtures::quadrantImage(100, 100, {red, green, blue, yellow}), 24);
        // 100 x 100 at 24 bits needs rows of 300 bytes, 30000 bytes in all; only 100 remain.
        dib.bits.truncate(100);
        QTest::newRow("pixel data shorter than the header says")
            << EmfBuilder(frame).stretchDiBits(whole, dib, QRect(0, 0, 100, 100)).build()
            << deck::ErrorCause::PictureUndecodable << QStringLiteral("pixel data");
    }
    {
        LeFields fields;
        // One of the offset fields holds 0x7FFFFF00, far past the record's own length. The refusal
        // is PictureUndecodable, not Damaged.
        fields.rect(whole).i32(0).i32(0).i32(0).i32(0).i32(8).i32(8);
        fields.u32(80).u32(40).u32(0x7FFFFF00).u32(192).u32(0).u32(0x00CC0020).i32(100).i32(100);
        fields.bytes(fixtures::makeDib(small, 24).info);
        QTest::newRow("bitmap outside the record")
            << EmfBuilder(frame).record(81, fields).build() << deck::ErrorCause::PictureUndecodable
            << QStringLiteral("outside the record");
    }
    // Object index 70000 is refused as over a limit when the brush is created.
    QTest::newRow("object index too large")
        << EmfBuilder(frame).createBrush(70000, red).build() << deck::ErrorCause::LimitExceeded
        << QStringLiteral("EMR_CREATEBRUSHINDIRECT");
    {
        EmfBuilder emf(frame);
        // 5000 nested saves with no restore, deeper than the renderer allows.
        for (int i = 0; i < 5000; ++i)
            emf.saveDc();
        QTest::newRow("states saved too deep")
            << emf.build() << deck::ErrorCause::LimitExceeded << QStringLiteral("EMR_SAVEDC");
    }
    {
        EmfBuilder emf(frame);
        // Runs maxMetafileRecords + 1 times, so the drawing records alone pass the limit whether
        // or not header and end count toward it.
        for (qint64 i = 0; i <= deck::limits::maxMetafileRecords; ++i)
            emf.setBkMode(1);
        QTest::newRow("too many records")
            << emf.build() << deck::ErrorCause::LimitExceeded << QStringLiteral("records");
    }
    {
        // The header is found but claims more bytes than the data holds, which is Damaged. The
        // next row has no header at all, which is PictureUndecodable.
        QByteArray bytes = EmfBuilder(frame).build();
        bytes[4] = char(0x00);
        bytes[5] = char(0x10); // a header of 4096 bytes
        QTest::newRow("header larger than the data")
            << bytes << deck::ErrorCause::Damaged << QStringLiteral("EMF header");
    }
    QTest::newRow("no header") << QByteArray(200, 'x') << deck::ErrorCause::PictureUndecodable
                               << QStringLiteral("EMF header");
}

void MetafileEmfTest::refusesDamagedInput() {
    QFETCH(QByteArray, bytes);
    QFETCH(deck::ErrorCause, cause);
    QFETCH(QString, detail);
    const auto image = draw(bytes);
    // An empty result means the draw failed with the cause and detail the row names; otherwise the
    // result describes the difference.
    const QString mismatch = fixtures::refusalMismatch(image, cause, detail);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void MetafileEmfTest::endsOnHostileDrawing_data() {
    QTest::addColumn<QByteArray>("bytes");
    // Each named drawing from the fixtures becomes its own row.
    for (const auto& [name, bytes] : fixtures::hostileEmfDrawings())
        QTest::newRow(qPrintable(name)) << bytes;
}

void MetafileEmfTest::endsOnHostileDrawing() {
    // What these cost is measured by bench/slidelifter-bench-hostile.
    QFETCH(QByteArray, bytes);
    const auto image = draw(bytes);
    // Only requires the drawing to end: either an image, or an error whose detail is not empty.
    QVERIFY(image.ok() || !image.error().detail.isEmpty());
}

QTEST_MAIN(MetafileEmfTest)
#include "tst_metafile_emf.moc"
