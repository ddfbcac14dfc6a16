// The engine over the real presentations of the corpus: every file opens, every shape named as
// a picture is copied at the size the listing promises, and every raster picture succeeds.

#include "deck/Engine.h"
#include "deck/Open.h"
#include "deck/render/ShapeRenderer.h"
#include "platform/AppError.h"

#include <QDir>
#include <QtTest>

namespace {

// The picture formats treated as raster. A picture in any other format may fail to copy without
// failing the test.
bool isRaster(deck::PictureFormat format) {
    return format == deck::PictureFormat::Png || format == deck::PictureFormat::Jpeg ||
           format == deck::PictureFormat::Gif || format == deck::PictureFormat::Bmp ||
           format == deck::PictureFormat::Tiff;
}

// A single shape whose picture the engine must always be able to draw.
bool mustCopy(const deck::Shape& shape) {
    // All five conditions must hold: a single shape with bounds and embedded picture data in a
    // raster format. Any such shape that fails to copy fails the test.
    return !shape.isGroup && shape.hasBounds && shape.picture && !shape.pictureLinked &&
           isRaster(shape.picture->format);
}

// Returns the full paths of the files in a corpus folder that match the patterns, sorted by name.
// The SLIDELIFTER_CORPUS literal is joined to "/" at compile time, and a missing folder gives an
// empty list.
QStringList corpusFiles(const QString& folder, const QStringList& patterns) {
    QStringList files;
    const QDir dir(QStringLiteral(SLIDELIFTER_CORPUS "/") + folder);
    for (const QString& name : dir.entryList(patterns, QDir::Files, QDir::Name))
        files << dir.filePath(name);
    return files;
}

} // namespace

class EngineCorpusTest : public QObject {
    Q_OBJECT

private slots:
    void copiesEveryPictureShape_data();
    void copiesEveryPictureShape();
};

void EngineCorpusTest::copiesEveryPictureShape_data() {
    QTest::addColumn<QString>("path");
    const QStringList pptx = corpusFiles(QStringLiteral("pptx"), {QStringLiteral("*.pptx")});
    // With no .pptx files the whole function is skipped. .ppt files are only added as found, with
    // no such check.
    if (pptx.isEmpty())
        QSKIP("the corpus is not at " SLIDELIFTER_CORPUS);
    for (const QString& path : pptx)
        QTest::newRow(qPrintable(QFileInfo(path).fileName())) << path;
    for (const QString& path : corpusFiles(QStringLiteral("ppt"), {QStringLiteral("*.ppt")}))
        QTest::newRow(qPrintable(QFileInfo(path).fileName())) << path;
}

void EngineCorpusTest::copiesEveryPictureShape() {
    QFETCH(QString, path);

    // The model the engine reads, to know each shape's picture and the size of its copy.
    const deck::Result<deck::Document> document = deck::openPresentation(path);
    // A .ppt file whose format the reader does not support is skipped. Any other failure to open
    // fails the test with the reader's detail.
    if (!document.ok() && path.endsWith(QStringLiteral(".ppt")) &&
        document.error().cause == deck::ErrorCause::UnsupportedFormat)
        QSKIP("binary presentations are not read yet");
    // error() is read only when the result failed.
    QVERIFY2(document.ok(), qPrintable(document.ok() ? QString() : document.error().detail));

    MemoryClipboard clipboard;
    deck::EngineAutomation automation(clipboard);
    const auto application = automation.create();
    application->open(path);
    application->setViewType(9);

    // The engine and the model read the same file, so slide counts, shape counts and names must
    // agree index by index; the engine's numbers start at 1 and the vectors at 0.
    QCOMPARE(application->slideCount(), int(document->slides.size()));
    int copied = 0;
    for (int slide = 1; slide <= application->slideCount(); ++slide) {
        const deck::Slide& slideData = document->slides[std::size_t(slide - 1)];
        QCOMPARE(application->shapeCount(slide), int(slideData.shapes.size()));
        for (int shape = 1; shape <= application->shapeCount(slide); ++shape) {
            const deck::Shape& shapeData = slideData.shapes[std::size_t(shape - 1)];
            const QString name = application->shapeName(slide, shape);
            QCOMPARE(name, shapeData.name);
            // Only shapes with "picture" in their name, in any case, are copied. The others are
            // only counted and named.
            if (!name.toLower().contains(QStringLiteral("picture")))
                continue;
            application->selectSlide(slide);
            application->selectShape(slide, shape);
            try {
                application->copyShape(slide, shape);
            } catch (const AppError& failure) {
                // A failure is allowed only for a shape that mustCopy rejects, and its text must
                // name the shape number, its name, the slide and the path. It is then logged and
                // the walk goes on.
                QVERIFY2(!mustCopy(shapeData), qPrintable(failure.description()));
                const QString where = QStringLiteral("shape %1 (\"%2\") on slide %3 of \"%4\"")
                                          .arg(shape)
                                          .arg(name)
                                          .arg(slide)
                                          .arg(path);
                QVERIFY2(failure.description().contains(where), qPrintable(failure.description()));
                qInfo("%s", qPrintable(failure.description()));
                continue;
            }
            const QImage picture = clipboard.picture();
            // A copy must have the size copySize gives for the shape and premultiplied ARGB32
            // pixels.
            QCOMPARE(picture.size(), deck::copySize(shapeData));
            QCOMPARE(picture.format(), QImage::Format_ARGB32_Premultiplied);
            ++copied;
        }
    }
    application->quit();
    qInfo("%d picture shapes copied", copied);
}

QTEST_MAIN(EngineCorpusTest)
#include "tst_engine_corpus.moc"
