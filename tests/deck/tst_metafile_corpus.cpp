// Every vector picture of the real-world corpus drawn: the EMF, WMF and SVG media parts of the
// .pptx files, and the metafile pictures of the .ppt files' shapes at the shapes' sizes. Each
// must draw without error, and draw something unless the metafile holds no drawing at all.
#include "deck/Open.h"
#include "deck/metafile/MetafileRenderer.h"
#include "fixtures/MetafileBuilder.h"

#include <QDir>
#include <QtTest>
#include <functional>
#include <memory>
#include <zip.h>

// Registers PictureFormat with Qt's meta-type system so that it can be a column of the data tables
// below.
Q_DECLARE_METATYPE(deck::PictureFormat)

namespace {

// Builds paths under the corpus folder that SLIDELIFTER_CORPUS fixes at build time; both data
// functions skip when the pptx or ppt folder there holds no matching files.
QString corpus(const QString& folder) {
    return QStringLiteral(SLIDELIFTER_CORPUS "/") + folder;
}

// Deleter for the unique_ptr that holds an archive. zip_discard closes the archive without writing
// anything back, which fits an archive opened read-only.
struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

// The media parts of a package that hold vector pictures, by name.
QList<QPair<QString, QByteArray>> vectorMedia(const QString& path) {
    // An archive that fails to open gives an empty list, so a damaged package adds no rows. The
    // count check in drawsPackageMedia_data still fails if no package yields any media.
    QList<QPair<QString, QByteArray>> found;
    int error = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(
        zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error));
    if (!archive)
        return found;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const QString name = QString::fromUtf8(zip_get_name(archive.get(), zip_uint64_t(i), 0));
        // The name is lower-cased so that ".EMF" and ".emf" are both taken.
        const QString lower = name.toLower();
        if (!lower.endsWith(QLatin1String(".emf")) && !lower.endsWith(QLatin1String(".wmf")) &&
            !lower.endsWith(QLatin1String(".svg")))
            continue;
        zip_stat_t stat;
        // Entries whose size can't be read, or whose size is above 64 MiB, are skipped before a
        // buffer of that size is allocated.
        if (zip_stat_index(archive.get(), zip_uint64_t(i), 0, &stat) != 0 ||
            stat.size > 64 * 1024 * 1024)
            continue;
        zip_file_t* file = zip_fopen_index(archive.get(), zip_uint64_t(i), 0);
        if (!file)
            continue;
        QByteArray bytes(qsizetype(stat.size), '\0');
        const zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
        zip_fclose(file);
        // On a short read the entry is dropped, not added as a row with zero bytes at its end.
        if (read == zip_int64_t(stat.size))
            found.append({name, bytes});
    }
    return found;
}

// An EMF of nothing but its header and end record legitimately draws nothing.
bool drawsNothingByDesign(const QByteArray& bytes, deck::PictureFormat format) {
    // Reads the 32-bit little-endian word at offset 52 as the record count; 2 or fewer means only
    // the header and the end record. Data shorter than 56 bytes, and every format but EMF, is
    // never exempt.
    if (format != deck::PictureFormat::Emf || bytes.size() < 56)
        return false;
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData() + 52);
    const quint32 records =
        quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
    return records <= 2;
}

// Walks depth first, each parent before its children. Both binary-presentation functions number
// shapes by this walk, so a stored index only finds the same shape again while the order stays the
// same.
void forEachShape(const std::vector<deck::Shape>& shapes,
                  const std::function<void(const deck::Shape&)>& visit) {
    for (const deck::Shape& shape : shapes) {
        visit(shape);
        forEachShape(shape.children, visit);
    }
}

// SVG is left out, so only these three formats are taken from .ppt shapes.
bool isMetafile(deck::PictureFormat format) {
    return format == deck::PictureFormat::Emf || format == deck::PictureFormat::Wmf ||
           format == deck::PictureFormat::Pict;
}

} // namespace

class MetafileCorpusTest : public QObject {
    Q_OBJECT

private slots:
    void drawsPackageMedia_data();
    void drawsPackageMedia();
    void drawsBinaryPresentationPictures_data();
    void drawsBinaryPresentationPictures();
};

void MetafileCorpusTest::drawsPackageMedia_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<deck::PictureFormat>("format");
    const QStringList files = QDir(corpus(QStringLiteral("pptx")))
                                  .entryList({QStringLiteral("*.pptx")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        QSKIP("the corpus is not there");
    int rows = 0;
    for (const QString& file : files) {
        for (const auto& [name, bytes] : vectorMedia(corpus(QStringLiteral("pptx/")) + file)) {
            QTest::newRow(qPrintable(file + QLatin1Char(':') + name))
                << bytes << deck::sniffPictureFormat(bytes);
            ++rows;
        }
    }
    // The corpus holds nine WMF parts and one EMF part; a reader that finds none is broken.
    QVERIFY(rows >= 10);
}

void MetafileCorpusTest::drawsPackageMedia() {
    QFETCH(QByteArray, bytes);
    QFETCH(deck::PictureFormat, format);
    QVERIFY(format == deck::PictureFormat::Emf || format == deck::PictureFormat::Wmf ||
            format == deck::PictureFormat::Svg);
    deck::PictureData picture;
    picture.format = format;
    picture.bytes = bytes;
    const auto image = deck::renderVectorPicture(picture, QSize(320, 240));
    QVERIFY2(image.ok(), qPrintable(image.ok() ? QString() : image.error().detail));
    // A null drawnBounds counts as nothing drawn. The check works both ways: a blank result fails
    // unless the EMF is empty by design, and an empty EMF that draws something fails too.
    const bool blank = fixtures::drawnBounds(*image).isNull();
    QCOMPARE(blank, drawsNothingByDesign(bytes, format));
}

void MetafileCorpusTest::drawsBinaryPresentationPictures_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("shape");
    const QStringList files = QDir(corpus(QStringLiteral("ppt")))
                                  .entryList({QStringLiteral("*.ppt")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        QSKIP("the corpus is not there");
    int rows = 0;
    for (const QString& file : files) {
        // Each file is opened again in the test function, so nothing read here is carried over
        // except the file name and the index.
        const auto document = deck::openPresentation(corpus(QStringLiteral("ppt/")) + file);
        if (!document)
            continue; // reading presentations is tested elsewhere
        // index counts every shape of the file across all its slides, pictures or not. That lets
        // the test function reach the same shape by counting the same walk.
        int index = 0;
        for (const deck::Slide& slide : document->slides) {
            forEachShape(slide.shapes, [&](const deck::Shape& shape) {
                // Shapes without bounds are left out, because the drawing size is taken from the
                // bounds.
                if (shape.picture && isMetafile(shape.picture->format) && shape.hasBounds) {
                    QTest::newRow(qPrintable(
                        QStringLiteral("%1 #%2 %3").arg(file).arg(index).arg(shape.name)))
                        << file << index;
                    ++rows;
                }
                ++index;
            });
        }
    }
    // The corpus's .ppt files show at least ten metafile pictures in their shapes.
    QVERIFY2(rows >= 10, qPrintable(QString::number(rows)));
}

void MetafileCorpusTest::drawsBinaryPresentationPictures() {
    QFETCH(QString, file);
    QFETCH(int, shape);
    const auto document = deck::openPresentation(corpus(QStringLiteral("ppt/")) + file);
    QVERIFY(document.ok());
    const deck::Shape* found = nullptr;
    int index = 0;
    for (const deck::Slide& slide : document->slides)
        forEachShape(slide.shapes, [&](const deck::Shape& candidate) {
            // Post-increment makes the shape at zero-based position shape the match. Later shapes
            // still advance index but never match again.
            if (index++ == shape)
                found = &candidate;
        });
    QVERIFY(found && found->picture);
    // The bounds are rounded to whole pixels, with at least 1 on each side so that a zero-width
    // shape still asks for a drawable image: bounds of 0.4 x 120.6 become 1 x 121.
    const QSize size(std::max(1, qRound(found->bounds.width())),
                     std::max(1, qRound(found->bounds.height())));
    const auto image = deck::renderVectorPicture(*found->picture, size);
    QVERIFY2(image.ok(), qPrintable(image.ok() ? QString() : image.error().detail));
    // The image must come back at exactly the size asked for, whatever the metafile's own frame.
    QCOMPARE(image->size(), size);
    QVERIFY(!fixtures::drawnBounds(*image).isNull());
}

QTEST_MAIN(MetafileCorpusTest)
#include "tst_metafile_corpus.moc"
