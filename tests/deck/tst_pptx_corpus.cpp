// The .pptx reader on presentations that people made: every file opens, every shape is named,
// and a few facts checked by hand against the XML of the files hold.
#include "deck/Open.h"

#include <QDir>
#include <QRegularExpression>
#include <QtTest>
#include <zip.h>

using deck::Document;
using deck::ErrorCause;
using deck::PictureFormat;
using deck::Shape;

namespace {

const QString corpus = QStringLiteral(SLIDELIFTER_CORPUS);
// Offsets copied by hand from the slide XML are divided by this before being compared with the
// reader's bounds; for example 1778000 / 9525 is about 186.67.
constexpr double emu = 9525.0;

QString pptxFile(const QString& name) {
    return corpus + QStringLiteral("/pptx/") + name;
}

// Slide parts in the zip, counted without the reader.
int slidePartsIn(const QString& path) {
    int error = 0;
    // On failure libzip writes its code into error; it is not reported, and -1 is returned
    // instead, which no slide count can equal.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return -1;
    // Both ends are anchored, so only numbered slide parts directly under ppt/slides count, not
    // their relationship parts under ppt/slides/_rels.
    static const QRegularExpression slidePart(QStringLiteral("^ppt/slides/slide\\d+\\.xml$"));
    int count = 0;
    const zip_int64_t entries = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < entries; ++i)
        if (slidePart.match(QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), 0)))
                .hasMatch())
            ++count;
    // The archive was opened read-only, so it is discarded without writing anything back.
    zip_discard(archive);
    return count;
}

// Checks each shape and every nested child: the name is not blank, a kind is set, isGroup holds
// exactly when the kind is Group, and a Picture has either image data or a stated problem. The
// where prefix grows by each group's name and " / ", so a failure shows the path down to the
// shape. A failed check returns only from the current call level.
void checkNamed(const std::vector<Shape>& shapes, const QString& where) {
    for (const Shape& shape : shapes) {
        QVERIFY2(!shape.name.trimmed().isEmpty(), qPrintable(where));
        QVERIFY2(!shape.kind.isEmpty(), qPrintable(where + shape.name));
        QCOMPARE(shape.isGroup, shape.kind == QLatin1String("Group"));
        if (shape.kind == QLatin1String("Picture"))
            QVERIFY2(shape.picture || !shape.pictureProblem.isEmpty(),
                     qPrintable(where + shape.name));
        checkNamed(shape.children, where + shape.name + QStringLiteral(" / "));
    }
}

QStringList namesOf(const std::vector<Shape>& shapes) {
    QStringList names;
    for (const Shape& shape : shapes)
        names.append(shape.name);
    return names;
}

bool near(double a, double b) {
    // The tolerance is far below the five decimals of the expected literals, so the reader must
    // produce those values, not something close to them.
    return std::abs(a - b) < 1e-9;
}

// A file that does not open is recorded as a failure naming the file and the reader's detail, and
// an empty Document is returned.
Document open(const QString& name) {
    auto document = deck::openPresentation(pptxFile(name));
    if (!document.ok()) {
        QTest::qFail(qPrintable(name + QStringLiteral(": ") + document.error().detail), __FILE__,
                     __LINE__);
        return {};
    }
    return std::move(document).value();
}

// Returns the first shape with that name at this level only, without looking into groups, or
// nullptr if there is none; the pointer stays valid while the document does.
const Shape* findShape(const std::vector<Shape>& shapes, const QString& name) {
    for (const Shape& shape : shapes)
        if (shape.name == name)
            return &shape;
    return nullptr;
}

} // namespace

class PptxCorpusTest : public QObject {
    Q_OBJECT

private slots:
    void everyFileOpens_data();
    void everyFileOpens();
    void picturesOfShpPicture();
    void groupOfShpGroupshape();
    void linkedPictureOf56812();
    void negativeCropOf54542();
    void olePreviewOfBug62513();
    void damagedFileIsRefused();
};

void PptxCorpusTest::everyFileOpens_data() {
    QTest::addColumn<QString>("path");
    // Each .pptx directly in the corpus folder becomes one row named after the file, so a failure
    // names the file.
    const QStringList files =
        QDir(corpus + QStringLiteral("/pptx")).entryList({QStringLiteral("*.pptx")}, QDir::Files);
    QVERIFY2(!files.isEmpty(), "the corpus is missing");
    for (const QString& file : files)
        QTest::newRow(qPrintable(file)) << pptxFile(file);
}

void PptxCorpusTest::everyFileOpens() {
    QFETCH(QString, path);
    auto document = deck::openPresentation(path);
    // The error detail is read only when opening failed.
    QVERIFY2(document.ok(), qPrintable(document.ok() ? QString() : document.error().detail));
    // Two of the files are masters without slides.
    QCOMPARE(int(document->slides.size()), slidePartsIn(path));
    for (std::size_t i = 0; i < document->slides.size(); ++i)
        checkNamed(document->slides[i].shapes, QStringLiteral("slide %1: ").arg(i + 1));
}

void PptxCorpusTest::picturesOfShpPicture() {
    const Document document = open(QStringLiteral("shp-picture.pptx"));
    QCOMPARE(int(document.slides.size()), 2);
    const auto& shapes = document.slides[0].shapes;
    // The expected order is the order of the shapes in the slide XML.
    QCOMPARE(namesOf(shapes), QStringList({"Picture 2", "Picture 3"}));
    const Shape& whole = shapes[0];
    QCOMPARE(whole.kind, QStringLiteral("Picture"));
    // For example, 2026816 / 9525 is about 212.79 for x.
    QVERIFY(near(whole.bounds.x(), 2026816 / emu) && near(whole.bounds.y(), 3073400 / emu));
    QVERIFY(near(whole.bounds.width(), 1778000 / emu) && near(whole.bounds.height(), 711200 / emu));
    QVERIFY(whole.picture);
    QCOMPARE(whole.picture->format, PictureFormat::Png);
    QCOMPARE(whole.picture->bytes.size(), 6111); // ppt/media/image1.png
    const Shape& cropped = shapes[1];
    // Both shapes must share the one embedded image, so their picture handles compare equal.
    QCOMPARE(cropped.picture, whole.picture);
    // Crops are fractions of the image's size taken off each edge.
    QVERIFY(near(cropped.crop.left, 0.15479) && near(cropped.crop.top, 0.25571));
    QVERIFY(near(cropped.crop.right, 0.10463) && near(cropped.crop.bottom, 0.25572));
    QCOMPARE(document.slides[1].shapes.at(0).picture->bytes.size(), 64276); // image2.png
}

void PptxCorpusTest::groupOfShpGroupshape() {
    const Document document = open(QStringLiteral("shp-groupshape.pptx"));
    QCOMPARE(int(document.slides.size()), 1);
    const auto& shapes = document.slides[0].shapes;
    QCOMPARE(namesOf(shapes), QStringList({"Group 4", "Rectangle 5"}));
    const Shape& group = shapes[0];
    QVERIFY(group.isGroup);
    QCOMPARE(namesOf(group.children),
             QStringList({"Rounded Rectangle 1", "Oval 2", "Isosceles Triangle 3"}));
    // The child space and the child's x are both compared with raw offsets from the XML, so child
    // bounds stay in the group's child coordinates.
    QVERIFY(near(group.childSpace.x(), 3347864 / emu) && near(group.childSpace.y(), 2204864 / emu));
    QVERIFY(near(group.childSpace.width(), 3506688 / emu));
    QVERIFY(near(group.children[2].bounds.x(), 4355976 / emu));
}

void PptxCorpusTest::linkedPictureOf56812() {
    const Document document = open(QStringLiteral("56812.pptx"));
    const auto& shapes = document.slides.at(0).shapes;
    // Only the first three shapes are checked.
    QCOMPARE(namesOf(shapes).mid(0, 3),
             QStringList({"Picture 4", "project-logo.jpg", "project-logo.jpg"}));
    // The first logo is embedded; the second is linked outside the file, so it has no data and its
    // problem names the linked file.
    QVERIFY(shapes[1].picture && !shapes[1].pictureLinked);
    QCOMPARE(shapes[1].picture->format, PictureFormat::Jpeg);
    QVERIFY(!shapes[2].picture && shapes[2].pictureLinked);
    QVERIFY(shapes[2].pictureProblem.contains(QStringLiteral("project-logo.jpg")));
}

void PptxCorpusTest::negativeCropOf54542() {
    const Document document = open(QStringLiteral("54542_cropped_bitmap.pptx"));
    const Shape* shape = findShape(document.slides.at(0).shapes, QStringLiteral("Picture 7"));
    QVERIFY(shape && shape->picture);
    // A negative crop is kept as read rather than clamped to zero.
    QVERIFY(near(shape->crop.top, 0.52941) && near(shape->crop.bottom, -0.17647));
    QVERIFY(near(shape->crop.left, 0) && near(shape->crop.right, 0));
}

void PptxCorpusTest::olePreviewOfBug62513() {
    const Document document = open(QStringLiteral("bug62513.pptx"));
    QCOMPARE(int(document.slides.size()), 19);
    // Index 12 is the thirteenth of the 19 slides.
    const Shape* shape = findShape(document.slides.at(12).shapes, QStringLiteral("Object 5"));
    QVERIFY(shape);
    // The image for this object is its preview, a WMF part.
    QCOMPARE(shape->kind, QStringLiteral("Graphic Frame"));
    QVERIFY(shape->picture);
    QCOMPARE(shape->picture->format, PictureFormat::Wmf);
    QCOMPARE(shape->picture->bytes.size(), 3788); // ppt/media/image4.wmf
}

void PptxCorpusTest::damagedFileIsRefused() {
    // Every .pptx in the damaged folder must be refused, and an empty folder fails the test.
    const QStringList files = QDir(corpus + QStringLiteral("/damaged"))
                                  .entryList({QStringLiteral("*.pptx")}, QDir::Files);
    QVERIFY(!files.isEmpty());
    for (const QString& file : files) {
        auto document = deck::openPresentation(corpus + QStringLiteral("/damaged/") + file);
        QVERIFY2(!document.ok(), qPrintable(file));
        // The cause must be Damaged; a refusal for any other cause fails.
        QCOMPARE(document.error().cause, ErrorCause::Damaged);
    }
}

QTEST_GUILESS_MAIN(PptxCorpusTest)
#include "tst_pptx_corpus.moc"
