// The plain pictures that slidelifter-cli copies without the toolkit's painter: which shapes
// count as plain, and that their copies are the very files the full drawer writes, on built
// pictures and on every plain picture of the corpus.

#include "cli/PictureShapes.h"
#include "cli/PlainPictureWriter.h"
#include "cli/PlainPictures.h"
#include "cli/PresentationExtraction.h"
#include "cli/ToolkitPictureWriter.h"
#include "deck/Open.h"
#include "fixtures/Photographs.h"
#include "fixtures/RenderFixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

using namespace renderfixtures;

namespace {

// Root folder of the sample presentations; the SLIDELIFTER_CORPUS macro comes from the build.
const QString corpus = QStringLiteral(SLIDELIFTER_CORPUS);

// An empty array is returned when the file cannot be opened.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A 64 x 48 photograph-like JPEG.
std::shared_ptr<const deck::PictureData> jpegPicture() {
    // Static, so the JPEG is encoded once, at quality 90, and every call shares the same bytes.
    static const QByteArray bytes = photographs::jpegOfRows(
        QSize(64, 48),
        [](int y, quint32* row) { photographs::photographRow(QSize(64, 48), 7, y, row); }, 90);
    return pictureOf(bytes);
}

// A 40 x 30 PNG whose alpha runs from clear at the left to opaque at the right, over colours
// that change across and down: laying it over white takes every level of blending.
std::shared_ptr<const deck::PictureData> fadingPng() {
    // Across the 40 columns, red runs 0 to 234 (x*6), blue runs 255 to 138, and alpha runs
    // x*255/39 from 0 at x=0 to 255 at x=39. Green steps 8 per row, up to 232.
    QImage image(40, 30, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor(x * 6, y * 8, 255 - x * 3, x * 255 / 39));
    // Static: only the first call's encoding is kept, and later calls reuse those bytes.
    static const QByteArray bytes = encoded(image, "png");
    return pictureOf(bytes);
}

using ShapeChange = std::function<void(deck::Shape&)>;

} // namespace

class PlainPicturesTest : public QObject {
    Q_OBJECT

private slots:
    void whatIsPlain_data();
    void whatIsPlain();
    void copiesAreTheDrawersFiles_data();
    void copiesAreTheDrawersFiles();
    void corpusCopiesAreTheDrawersFiles();

private:
    // Writes the shape with both writers in `output`; fails the test, naming `what`, when the
    // files or sizes differ.
    static void compareWriters(const deck::Shape& shape, cli::OutputKind output,
                               const QString& what);
};

// Each row edits one property of a base shape (the 64 x 48 JPEG in a 50 x 40 box) and states
// whether cli::isPlainPicture must accept it. Nearby rows mark limits. A turn of 360 degrees is
// plain but 90 is not. A negative crop is plain, but crops that leave no picture are not. Fill
// insets of 0.2 are plain, but -300 are not.
void PlainPicturesTest::whatIsPlain_data() {
    QTest::addColumn<ShapeChange>("change");
    QTest::addColumn<bool>("plain");
    // Moving the std::function into the row avoids copying its captured state.
    auto row = [](const char* name, ShapeChange change, bool plain) {
        QTest::newRow(name) << std::move(change) << plain;
    };
    // clang-format off
    row("a photograph shown smaller", [](deck::Shape&) {}, true);
    row("shown at its own size", [](deck::Shape& s) { s.bounds = QRectF(3, 4, 64, 48); }, true);
    row("a fractional box within the picture",
        [](deck::Shape& s) { s.bounds = QRectF(0.4, 0.7, 63.6, 47.2); }, true);
    row("shown larger across", [](deck::Shape& s) { s.bounds.setWidth(65); }, true);
    // Enlarging alone does not make a shape unplain, even at 490 units down. The 5000 x 4000 row
    // below does.
    row("shown larger down", [](deck::Shape& s) { s.bounds.setHeight(490); }, true);
    row("turned a quarter", [](deck::Shape& s) { s.rotationDegrees = 90; }, false);
    row("turned a full turn", [](deck::Shape& s) { s.rotationDegrees = 360; }, true);
    row("flipped", [](deck::Shape& s) { s.flipHorizontal = true; }, false);
    row("cropped", [](deck::Shape& s) { s.crop.left = 0.1; }, true);
    // Left and right crops of 0.5 each remove the whole width, leaving nothing to copy.
    row("cropped away entirely", [](deck::Shape& s) { s.crop.left = s.crop.right = 0.5; }, false);
    row("widened by a negative crop", [](deck::Shape& s) { s.crop.top = -0.25; }, true);
    row("stretched into part of the box", [](deck::Shape& s) { s.fill.bottom = 0.2; }, true);
    row("stretched far past the box", [](deck::Shape& s) { s.fill.left = s.fill.top = -300; }, false);
    row("large enough to be drawn straight",
        [](deck::Shape& s) { s.bounds.setSize(QSizeF(5000, 4000)); }, false);
    row("a colour effect",
        [](deck::Shape& s) { s.colourEffects.push_back(deck::ColourEffect{}); }, false);
    row("a fill behind", [](deck::Shape& s) { s.shapeFill.kind = deck::ShapeFill::Kind::Solid; }, false);
    row("tiled", [](deck::Shape& s) { s.tile = deck::TileFill{}; }, false);
    row("an ellipse", [](deck::Shape& s) { s.geometry.preset = QStringLiteral("ellipse"); }, false);
    // Of the preset rows, only "rect" stays plain; "ellipse" does not.
    row("a rectangle by name", [](deck::Shape& s) { s.geometry.preset = QStringLiteral("rect"); }, true);
    row("an outline", [](deck::Shape& s) {
        s.outline = deck::ShapeOutline();
        s.outline->width = 2;
    }, false);
    row("a glow", [](deck::Shape& s) { s.effects.glow = deck::GlowEffect{}; }, false);
    row("no box", [](deck::Shape& s) { s.hasBounds = false; }, false);
    row("no picture", [](deck::Shape& s) { s.picture.reset(); }, false);
    row("a PNG", [](deck::Shape& s) { s.picture = fadingPng(); s.bounds.setSize({40, 30}); }, true);
    // Of the formats tried, only JPEG and PNG count as plain. BMP and EMF do not.
    row("a BMP", [](deck::Shape& s) { s.picture = pictureOf(encoded(quadrantImage(), "bmp")); }, false);
    row("an EMF", [](deck::Shape& s) {
        auto emf = std::make_shared<deck::PictureData>();
        emf->format = deck::PictureFormat::Emf;
        emf->bytes = QByteArray(64, '\0');
        s.picture = emf;
    }, false);
    // A JPEG cut to its first 20 bytes is not plain.
    row("a JPEG header cut short",
        [](deck::Shape& s) { s.picture = pictureOf(jpegPicture()->bytes.left(20)); }, false);
    // clang-format on
}

void PlainPicturesTest::whatIsPlain() {
    QFETCH(ShapeChange, change);
    QFETCH(bool, plain);
    // Every row starts from this box and picture before its change is applied.
    deck::Shape shape =
        pictureShape(QStringLiteral("Picture 1"), QRectF(10, 20, 50, 40), jpegPicture());
    change(shape);
    QCOMPARE(cli::isPlainPicture(shape), plain);
}

// Both writers get identical settings: the same output kind and quality 85. Any difference in size
// or bytes therefore comes from the writers themselves.
void PlainPicturesTest::compareWriters(const deck::Shape& shape, cli::OutputKind output,
                                       const QString& what) {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    cli::ExtractionSettings settings;
    settings.output = output;
    settings.quality = 85;
    const QString drawnFile = folder.filePath(QStringLiteral("drawn"));
    const QString plainFile = folder.filePath(QStringLiteral("plain"));
    const deck::Result<QSize> drawn = cli::toolkitPictureWriter(settings)->write(shape, drawnFile);
    const deck::Result<QSize> plain = cli::plainPictureWriter(settings)->write(shape, plainFile);
    QVERIFY2(drawn.ok(), qPrintable(what));
    // The error detail is read only when the plain write failed. The ternary keeps error() from
    // being called on a successful result.
    QVERIFY2(plain.ok(), qPrintable(what + QStringLiteral(": ") +
                                    (plain.ok() ? QString() : plain.error().detail)));
    // Reported sizes are compared before the files, so a size mismatch fails with both values
    // shown.
    QCOMPARE(*plain, *drawn);
    QVERIFY2(fileBytes(plainFile) == fileBytes(drawnFile),
             qPrintable(what + QStringLiteral(": the files differ")));
}

// Crops are fractions of the picture per side. For the first row, 1 - 0.1 - 0.2 keeps 0.7 of 64 =
// 44.8 pixels across, and 1 - 0.05 - 0.3 keeps 0.65 of 48 = 31.2 down, drawn into a 40 x 30 box.
void PlainPicturesTest::copiesAreTheDrawersFiles_data() {
    QTest::addColumn<std::shared_ptr<const deck::PictureData>>("picture");
    QTest::addColumn<QRectF>("box");
    QTest::addColumn<deck::Crop>("crop");
    QTest::addColumn<deck::FillInsets>("fill");
    const deck::Crop none;
    // Crops and insets: left, top, right, bottom.
    QTest::newRow("JPEG cropped") << jpegPicture() << QRectF(0, 0, 40, 30)
                                  << deck::Crop{0.1, 0.05, 0.2, 0.3} << none;
    QTest::newRow("JPEG cropped and enlarged")
        << jpegPicture() << QRectF(0, 0, 70, 41) << deck::Crop{0.25, 0.125, 0.125, 0.5} << none;
    // Negative crops extend the picture outward. Left -0.2 and right -0.1 give 1.3 of the 40-pixel
    // width, so clear margins surround the PNG.
    QTest::newRow("PNG widened by negative crops")
        << fadingPng() << QRectF(0, 0, 37, 29) << deck::Crop{-0.2, 0, -0.1, -0.3} << none;
    QTest::newRow("PNG stretched into part of the box")
        << fadingPng() << QRectF(0, 0, 36, 26) << none << deck::FillInsets{0.1, 0.2, 0.05, 0.15};
    QTest::newRow("JPEG at its own size") << jpegPicture() << QRectF(0, 0, 64, 48) << none << none;
    QTest::newRow("JPEG to half") << jpegPicture() << QRectF(5, 5, 32, 24) << none << none;
    QTest::newRow("JPEG to an awkward size")
        << jpegPicture() << QRectF(1.3, 2.6, 61.4, 29.5) << none << none;
    // Boxes of one pixel and one column test the smallest outputs.
    QTest::newRow("JPEG to one pixel") << jpegPicture() << QRectF(0, 0, 1, 1) << none << none;
    QTest::newRow("JPEG to a column") << jpegPicture() << QRectF(0, 0, 1, 48) << none << none;
    QTest::newRow("fading PNG at its own size")
        << fadingPng() << QRectF(0, 0, 40, 30) << none << none;
    QTest::newRow("fading PNG reduced") << fadingPng() << QRectF(0, 0, 17, 11) << none << none;
    QTest::newRow("quadrant PNG") << quadrantPicture() << QRectF(0, 0, 3, 2) << none << none;
    QTest::newRow("JPEG enlarged") << jpegPicture() << QRectF(0.5, 0, 150.3, 97) << none << none;
    QTest::newRow("JPEG enlarged across, reduced down")
        << jpegPicture() << QRectF(0, 0, 90, 20) << none << none;
    QTest::newRow("fading PNG enlarged") << fadingPng() << QRectF(0, 0, 83, 61) << none << none;
}

void PlainPicturesTest::copiesAreTheDrawersFiles() {
    QFETCH(std::shared_ptr<const deck::PictureData>, picture);
    QFETCH(QRectF, box);
    QFETCH(deck::Crop, crop);
    QFETCH(deck::FillInsets, fill);
    deck::Shape shape = pictureShape(QStringLiteral("Picture 1"), box, picture);
    shape.crop = crop;
    shape.fill = fill;
    // Without this check, a row could leave the plain case, and the comparison would no longer
    // cover the plain writer's intended path.
    QVERIFY(cli::isPlainPicture(shape));
    // Both BMP and JPEG output are compared, so each row writes four files.
    for (const cli::OutputKind output : {cli::OutputKind::Bmp, cli::OutputKind::Jpg}) {
        compareWriters(shape, output, QString::fromLatin1(QTest::currentDataTag()));
        // A failed QVERIFY inside compareWriters only returns from the helper, so the test checks
        // for failure itself and stops at the first one.
        if (QTest::currentTestFailed())
            return;
    }
}

// Walks every .ppt and .pptx under the corpus, including subfolders. Each plain picture the
// content selection yields is compared in both output kinds, and the first mismatch ends the test.
void PlainPicturesTest::corpusCopiesAreTheDrawersFiles() {
    int compared = 0;
    QDirIterator files(corpus, {QStringLiteral("*.ppt"), QStringLiteral("*.pptx")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const deck::Result<deck::Document> document = deck::openPresentation(path);
        // Presentations that fail to open are skipped and do not fail this test.
        if (!document.ok())
            continue;
        for (const cli::PictureShape& shape :
             cli::pictureShapes(*document, cli::Selection::ByContent)) {
            if (!cli::isPlainPicture(shape.shape))
                continue;
            const QString what =
                QStringLiteral("%1 slide %2 shape %3").arg(path).arg(shape.slide).arg(shape.number);
            for (const cli::OutputKind output : {cli::OutputKind::Bmp, cli::OutputKind::Jpg}) {
                compareWriters(shape.shape, output, what);
                if (QTest::currentTestFailed())
                    return;
            }
            // A picture is counted only after both outputs matched.
            ++compared;
        }
    }
    // The corpus has plain pictures; none found means the check above never ran.
    QVERIFY(compared > 0);
}

QTEST_MAIN(PlainPicturesTest)
#include "tst_plainpictures.moc"
