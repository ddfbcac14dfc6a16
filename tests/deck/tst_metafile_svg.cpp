// The vector renderer's entry: SVG stretched onto the image whatever its proportions, the
// size bounds, pictures whose format is told from their bytes, and formats it does not draw.
#include "deck/Limits.h"
#include "deck/metafile/MetafileFormats.h"
#include "deck/metafile/MetafileRenderer.h"
#include "fixtures/MetafileBuilder.h"

#include <QSvgRenderer>
#include <QtTest>

// Both enums are QTest data columns, so QFETCH needs them registered.
Q_DECLARE_METATYPE(deck::ErrorCause)
Q_DECLARE_METATYPE(deck::PictureFormat)

namespace {

const QColor red(255, 0, 0);
const QColor blue(0, 0, 255);
const QColor transparent(0, 0, 0, 0);

// The format is a parameter here. Rows can pass None to make the renderer tell the format from the
// bytes, or pass a raster format it refuses.
deck::Result<QImage> draw(deck::PictureFormat format, const QByteArray& bytes, QSize size) {
    deck::PictureData picture;
    picture.format = format;
    picture.bytes = bytes;
    return deck::renderVectorPicture(picture, size);
}

// Left half red, right half blue, in a view box twice as wide as high.
const QByteArray halves = "<?xml version=\"1.0\"?>\n"
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\" "
                          "viewBox=\"0 0 100 50\">\n"
                          "  <rect x=\"0\" y=\"0\" width=\"50\" height=\"50\" fill=\"#ff0000\"/>\n"
                          "  <rect x=\"50\" y=\"0\" width=\"50\" height=\"50\" fill=\"#0000ff\"/>\n"
                          "</svg>\n";

// `count` copies of `element` in a 1000 x 1000 view box.
QByteArray repeated(const QByteArray& element, int count) {
    // The view box is 1000 x 1000 with no width or height attributes, so the size is left to the
    // caller's image.
    QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1000 1000\">";
    for (int i = 0; i < count; ++i)
        svg += element;
    return svg + "</svg>";
}

// One full-area red fill; each repeat paints the whole view box again.
const QByteArray fullSquare = "<rect width=\"1000\" height=\"1000\" fill=\"red\"/>";

} // namespace

class MetafileSvgTest : public QObject {
    Q_OBJECT

private slots:
    void stretchesTheViewBox_data();
    void stretchesTheViewBox();
    void leavesUndrawnAreasTransparent();
    void refusesWhatItCannotDraw_data();
    void refusesWhatItCannotDraw();
    void drawsOverpaintingSmaller_data();
    void drawsOverpaintingSmaller();
    void overpaintingDrawingStillFillsTheImage();
};

void MetafileSvgTest::stretchesTheViewBox_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("square") << QSize(100, 100);
    QTest::newRow("tall") << QSize(40, 300);
    QTest::newRow("wide") << QSize(400, 20);
}

void MetafileSvgTest::stretchesTheViewBox() {
    QFETCH(QSize, size);
    // The 100 x 50 view box is stretched to any size, so red always ends at half the width. For
    // the 40 x 300 row, x = 18 must be red and x = 22 blue.
    const auto image = draw(deck::PictureFormat::Svg, halves, size);
    QVERIFY2(image.ok(), qPrintable(image.ok() ? QString() : image.error().detail));
    // The result is exactly the size asked for, whatever the view box's proportions, and in
    // premultiplied ARGB.
    QCOMPARE(image->size(), size);
    QCOMPARE(image->format(), QImage::Format_ARGB32_Premultiplied);
    const int w = size.width(), h = size.height();
    // Samples rows one pixel from the top, at the middle and two from the bottom. The columns sit
    // two pixels from the centre line and from the edges.
    for (int y : {1, h / 2, h - 2}) {
        QVERIFY(fixtures::pixelIs(*image, {1, y}, red));
        QVERIFY(fixtures::pixelIs(*image, {w / 2 - 2, y}, red));
        QVERIFY(fixtures::pixelIs(*image, {w / 2 + 2, y}, blue));
        QVERIFY(fixtures::pixelIs(*image, {w - 2, y}, blue));
    }
}

void MetafileSvgTest::leavesUndrawnAreasTransparent() {
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">"
                           "<circle cx=\"5\" cy=\"5\" r=\"2\" fill=\"red\"/></svg>";
    // Told apart from its bytes when the format is not given.
    const auto image = draw(deck::PictureFormat::None, svg, {100, 100});
    QVERIFY(image.ok());
    // The circle of radius 2 in a 10-unit box becomes a 20-pixel radius around (50, 50), so the
    // corners at (5, 5) and (95, 95) lie outside it and stay transparent.
    QVERIFY(fixtures::pixelIs(*image, {50, 50}, red));
    QVERIFY(fixtures::pixelIs(*image, {5, 5}, transparent));
    QVERIFY(fixtures::pixelIs(*image, {95, 95}, transparent));
}

void MetafileSvgTest::refusesWhatItCannotDraw_data() {
    QTest::addColumn<deck::PictureFormat>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<deck::ErrorCause>("cause");
    QTest::newRow("unreadable SVG") << deck::PictureFormat::Svg << QByteArray("<svg><rect")
                                    << QSize(10, 10) << deck::ErrorCause::PictureUndecodable;
    QTest::newRow("not SVG at all") << deck::PictureFormat::Svg << QByteArray("\x89PNG\r\n\x1a\n")
                                    << QSize(10, 10) << deck::ErrorCause::PictureUndecodable;
    // Both rows carry the PNG signature, yet the given format decides the cause: marked as SVG the
    // bytes are undecodable, and marked as PNG they are a format the vector renderer does not
    // draw.
    QTest::newRow("raster format") << deck::PictureFormat::Png << QByteArray("\x89PNG\r\n\x1a\n")
                                   << QSize(10, 10) << deck::ErrorCause::UnsupportedFormat;
    QTest::newRow("no pixels") << deck::PictureFormat::Svg << halves << QSize(0, 10)
                               << deck::ErrorCause::NothingToDraw;
    // 20000 x 20000 is 400 million pixels, over the limit, while a zero width leaves nothing to
    // draw.
    QTest::newRow("too many pixels") << deck::PictureFormat::Svg << halves << QSize(20000, 20000)
                                     << deck::ErrorCause::LimitExceeded;
}

void MetafileSvgTest::refusesWhatItCannotDraw() {
    QFETCH(deck::PictureFormat, format);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    QFETCH(deck::ErrorCause, cause);
    const auto image = draw(format, bytes, size);
    QVERIFY(!image.ok());
    QCOMPARE(int(image.error().cause), int(cause));
    // Only the cause and a non-empty detail are checked here, not the detail's wording.
    QVERIFY(!image.error().detail.isEmpty());
}

void MetafileSvgTest::drawsOverpaintingSmaller_data() {
    QTest::addColumn<QByteArray>("svg");
    QTest::addColumn<bool>("fullSize");
    QTest::newRow("40 fills of the whole area") << repeated(fullSquare, 40) << true;
    QTest::newRow("3000 fills of the whole area") << repeated(fullSquare, 3000) << false;
    QTest::newRow("3000 small squares")
        << repeated("<rect x=\"500\" y=\"500\" width=\"10\" height=\"10\"/>", 3000) << true;
    // A thin diagonal's box is the whole area, but it covers little of it.
    QTest::newRow("3000 thin diagonals")
        << repeated("<line x1=\"0\" y1=\"0\" x2=\"1000\" y2=\"1000\" stroke=\"blue\"/>", 3000)
        << true;
    QTest::newRow("3000 thick diagonals")
        << repeated("<line x1=\"0\" y1=\"0\" x2=\"1000\" y2=\"1000\" stroke=\"blue\" "
                    "stroke-width=\"400\"/>",
                    3000)
        << false;
}

void MetafileSvgTest::drawsOverpaintingSmaller() {
    QFETCH(QByteArray, svg);
    QFETCH(bool, fullSize);
    QSvgRenderer renderer(svg);
    QVERIFY(renderer.isValid());
    renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
    const QSize size(3000, 3000);
    // svgDrawSize takes the renderer and the wanted size and answers how large to actually draw.
    const QSize drawn = deck::metafile::svgDrawSize(renderer, size);
    // 40 whole-area fills keep the full 3000 x 3000 while 3000 do not, so the cut-off lies between
    // them. Small squares and thin lines stay full size however many there are; thick lines that
    // cover much of the area do not.
    QCOMPARE(drawn == size, fullSize);
    QVERIFY(drawn.width() <= size.width() && drawn.height() <= size.height());
    QVERIFY(!drawn.isEmpty());
    // Smaller by the same factor both ways.
    QVERIFY(std::abs(double(drawn.width()) / drawn.height() - 1.0) < 0.01);
}

void MetafileSvgTest::overpaintingDrawingStillFillsTheImage() {
    const auto image = draw(deck::PictureFormat::Svg, repeated(fullSquare, 3000), {3000, 3000});
    QVERIFY2(image.ok(), qPrintable(image.ok() ? QString() : image.error().detail));
    QCOMPARE(image->size(), QSize(3000, 3000));
    // Even though svgDrawSize shrinks this drawing, the image is still 3000 x 3000 and red out to
    // its far corner, so the smaller drawing is scaled up to fill it.
    for (QPoint at : {QPoint(1, 1), QPoint(1500, 1500), QPoint(2998, 2998)})
        QVERIFY(fixtures::pixelIs(*image, at, red));
}

QTEST_MAIN(MetafileSvgTest)
#include "tst_metafile_svg.moc"
