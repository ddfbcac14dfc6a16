// Every binary presentation of the shared corpus: the readable ones give their slides and
// picture shapes with pictures that decode; the damaged, protected and old ones are refused
// with the right cause, and none of them crashes or hangs the reader.
#include "deck/Open.h"

#include <QDir>
#include <QImage>
#include <QTest>

using deck::ErrorCause;
using deck::PictureFormat;

namespace {

// Resolves a file under the corpus root, which comes from the build-time SLIDELIFTER_CORPUS macro,
// as root/folder/name.
QString corpusFile(const QString& folder, const QString& name) {
    return QDir(QStringLiteral(SLIDELIFTER_CORPUS)).filePath(folder + QLatin1Char('/') + name);
}

// Formats whose bytes the test expects QImage to load; the metafiles and every other format are
// checked in other ways in readsEveryPresentation.
bool isRaster(PictureFormat format) {
    return format == PictureFormat::Png || format == PictureFormat::Jpeg ||
           format == PictureFormat::Gif || format == PictureFormat::Bmp ||
           format == PictureFormat::Tiff;
}

// The pointer refers into a slide's shape vector, so it stays valid only while the opened document
// that owns those shapes is alive and unchanged.
struct PictureShape {
    const deck::Shape* shape;
    QSizeF sizeOnSlide;
};

// The shapes whose name says "picture", with their size on the slide (members of groups are
// scaled by their groups).
void collectPictureShapes(const std::vector<deck::Shape>& shapes, QSizeF scale,
                          std::vector<PictureShape>& out) {
    for (const deck::Shape& shape : shapes) {
        // The match ignores case, so "Picture 3" counts. A group whose own name contains "picture"
        // is counted itself, and its children are still searched below.
        if (shape.name.toLower().contains(QStringLiteral("picture")))
            out.push_back({&shape, QSizeF(shape.bounds.width() * scale.width(),
                                          shape.bounds.height() * scale.height())});
        // Groups with an empty child space are skipped, so no division by zero happens, but their
        // children are then never collected. Example: a group 200 wide whose child space is 400
        // wide gives the inner scale 0.5, so a child 100 wide measures 50 on the slide.
        if (shape.isGroup && shape.childSpace.width() > 0 && shape.childSpace.height() > 0) {
            const QSizeF inner(scale.width() * shape.bounds.width() / shape.childSpace.width(),
                               scale.height() * shape.bounds.height() / shape.childSpace.height());
            collectPictureShapes(shape.children, inner, out);
        }
    }
}

} // namespace

class TestPptCorpus : public QObject {
    Q_OBJECT

    int totalSlides_ = 0;
    // These totals build up across every data row of readsEveryPresentation and are only reported
    // by cleanupTestCase.
    int totalPictures_ = 0;
    int namedPictures_ = 0;

private slots:
    // Skipping here skips every test in the class, so a checkout without the corpus still passes.
    void initTestCase() {
        if (!QDir(QStringLiteral(SLIDELIFTER_CORPUS "/ppt")).exists())
            QSKIP("the corpus is not here");
    }

    void readsEveryPresentation_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("slides");
        QTest::addColumn<int>("pictureShapes");
        // The expected counts are the slides and the shapes that collectPictureShapes finds,
        // nested group members included.
        QTest::newRow("38256") << "38256.ppt" << 1 << 1;
        QTest::newRow("41246-1") << "41246-1.ppt" << 36 << 4;
        QTest::newRow("41384") << "41384.ppt" << 1 << 2;
        QTest::newRow("42486") << "42486.ppt" << 33 << 6;
        QTest::newRow("44770") << "44770.ppt" << 19 << 11;
        QTest::newRow("47261") << "47261.ppt" << 14 << 1;
        QTest::newRow("54332a") << "54332a.ppt" << 1 << 1;
        QTest::newRow("54541_cropped_bitmap") << "54541_cropped_bitmap.ppt" << 1 << 6;
        QTest::newRow("54541_cropped_bitmap2") << "54541_cropped_bitmap2.ppt" << 1 << 6;
        QTest::newRow("56260") << "56260.ppt" << 13 << 8;
        QTest::newRow("60294") << "60294.ppt" << 1 << 2;
        QTest::newRow("bug53192") << "bug53192.ppt" << 1 << 2;
        QTest::newRow("bug61881") << "bug61881.ppt" << 28 << 1;
        QTest::newRow("missing-moveto") << "missing-moveto.ppt" << 5 << 2;
        QTest::newRow("pictures") << "pictures.ppt" << 5 << 5;
        QTest::newRow("ppt_with_png") << "ppt_with_png.ppt" << 1 << 1;
    }
    void readsEveryPresentation() {
        QFETCH(QString, file);
        QFETCH(int, slides);
        QFETCH(int, pictureShapes);
        const QString path = corpusFile(QStringLiteral("ppt"), file);
        auto document = deck::openPresentation(path);
        QVERIFY2(document.ok(), qPrintable(document ? QString() : document.error().detail));
        QCOMPARE(int(document->slides.size()), slides);

        std::vector<PictureShape> pictures;
        for (const deck::Slide& slide : document->slides)
            collectPictureShapes(slide.shapes, QSizeF(1, 1), pictures);
        QCOMPARE(int(pictures.size()), pictureShapes);
        for (const PictureShape& found : pictures) {
            const deck::Shape& shape = *found.shape;
            const QString who = file + QStringLiteral(": ") + shape.name;
            QVERIFY2(shape.hasBounds, qPrintable(who));
            // The sizes checked are the scaled ones, which must be at least 1 and below 5000 in
            // each direction.
            QVERIFY2(found.sizeOnSlide.width() >= 1 && found.sizeOnSlide.width() < 5000,
                     qPrintable(who));
            QVERIFY2(found.sizeOnSlide.height() >= 1 && found.sizeOnSlide.height() < 5000,
                     qPrintable(who));
            // A failure reports the shape's pictureProblem, the reader's account of why no picture
            // was attached.
            QVERIFY2(shape.picture, qPrintable(who + QStringLiteral(": ") + shape.pictureProblem));
            const PictureFormat format = shape.picture->format;
            if (isRaster(format)) {
                // Raster bytes must load in QImage; for metafiles, sniffing the bytes again must
                // give the format the reader stored.
                QVERIFY2(!QImage::fromData(shape.picture->bytes).isNull(), qPrintable(who));
            } else if (format == PictureFormat::Emf || format == PictureFormat::Wmf) {
                QCOMPARE(deck::sniffPictureFormat(shape.picture->bytes), format);
            } else {
                // Any format that is neither raster nor metafile must be Pict, and only a
                // non-empty payload is checked.
                QCOMPARE(format, PictureFormat::Pict);
                QVERIFY(!shape.picture->bytes.isEmpty());
            }
            if (!shape.nameGenerated)
                ++namedPictures_;
        }
        totalSlides_ += slides;
        totalPictures_ += int(pictures.size());
    }

    void refusesDamagedPresentations_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("cause"); // -1: any error, or a document that makes sense
        QTest::newRow("PowerPoint 95") << "PPT95.ppt" << int(ErrorCause::UnsupportedFormat);
        QTest::newRow("PowerPoint 4 only") << "pp40only.ppt" << int(ErrorCause::UnsupportedFormat);
        QTest::newRow("password") << "Password_Protected-hello.ppt" << int(ErrorCause::Encrypted);
        QTest::newRow("CryptoAPI") << "cryptoapi-proc2356.ppt" << int(ErrorCause::Encrypted);
        QTest::newRow("fuzz 5429732352851968")
            << "clusterfuzz-testcase-minimized-POIFuzzer-5429732352851968.ppt" << -1;
        QTest::newRow("fuzz 5018229722382336")
            << "clusterfuzz-testcase-minimized-POIHSLFFuzzer-5018229722382336.ppt" << -1;
        QTest::newRow("fuzz 6416153805979648")
            << "clusterfuzz-testcase-minimized-POIHSLFFuzzer-6416153805979648.ppt" << -1;
        QTest::newRow("fuzz 6614960949821440")
            << "clusterfuzz-testcase-minimized-POIHSLFFuzzer-6614960949821440.ppt" << -1;
    }
    void refusesDamagedPresentations() {
        QFETCH(QString, file);
        QFETCH(int, cause);
        auto document = deck::openPresentation(corpusFile(QStringLiteral("damaged"), file));
        // A known cause means reading must fail with exactly that cause and a non-empty detail.
        if (cause >= 0) {
            QVERIFY2(!document.ok(), "a damaged presentation was read");
            QCOMPARE(int(document.error().cause), cause);
            QVERIFY(!document.error().detail.isEmpty());
            return;
        }
        // For the fuzz files either outcome passes: a failure only needs a non-empty detail.
        if (!document.ok()) {
            QVERIFY(!document.error().detail.isEmpty());
            return;
        }
        // A fuzz file that does open only has to give a slide count no larger than 32767.
        QVERIFY(int(document->slides.size()) <= 32767);
    }

    void cleanupTestCase() {
        // "Named by kind" counts the picture shapes whose name was generated, which is the total
        // minus those with stored names.
        qInfo("corpus: %d slides, %d picture shapes, %d with stored names, %d named by kind",
              totalSlides_, totalPictures_, namedPictures_, totalPictures_ - namedPictures_);
    }
};

// Qt Test runs initTestCase first and cleanupTestCase last, so the totals are printed once, after
// every data row.
QTEST_MAIN(TestPptCorpus)
#include "tst_ppt_corpus.moc"
