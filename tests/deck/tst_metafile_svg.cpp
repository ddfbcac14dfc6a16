// The vector renderer's entry: SVG stretched onto the image whatever its proportions, the
// size bounds, pictures whose format is told from their bytes, and formats it does not draw.
#include "deck/Limits.h"
#include "deck/metafile/MetafileRenderer.h"
#include "fixtures/MetafileBuilder.h"

#include <QtTest>

Q_DECLARE_METATYPE(deck::ErrorCause)
Q_DECLARE_METATYPE(deck::PictureFormat)

namespace {

const QColor red(255, 0, 0);
const QColor blue(0, 0, 255);
const QColor transparent(0, 0, 0, 0);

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

} // namespace

class MetafileSvgTest : public QObject {
    Q_OBJECT

private slots:
    void stretchesTheViewBox_data();
    void stretchesTheViewBox();
    void leavesUndrawnAreasTransparent();
    void refusesWhatItCannotDraw_data();
    void refusesWhatItCannotDraw();
};

void MetafileSvgTest::stretchesTheViewBox_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("square") << QSize(100, 100);
    QTest::newRow("tall") << QSize(40, 300);
    QTest::newRow("wide") << QSize(400, 20);
}

void MetafileSvgTest::stretchesTheViewBox() {
    QFETCH(QSize, size);
    const auto image = draw(deck::PictureFormat::Svg, halves, size);
    QVERIFY2(image.ok(), qPrintable(image.ok() ? QString() : image.error().detail));
    QCOMPARE(image->size(), size);
    QCOMPARE(image->format(), QImage::Format_ARGB32_Premultiplied);
    const int w = size.width(), h = size.height();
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
    QTest::newRow("raster format") << deck::PictureFormat::Png << QByteArray("\x89PNG\r\n\x1a\n")
                                   << QSize(10, 10) << deck::ErrorCause::UnsupportedFormat;
    QTest::newRow("no pixels") << deck::PictureFormat::Svg << halves << QSize(0, 10)
                               << deck::ErrorCause::NothingToDraw;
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
    QVERIFY(!image.error().detail.isEmpty());
}

QTEST_MAIN(MetafileSvgTest)
#include "tst_metafile_svg.moc"
