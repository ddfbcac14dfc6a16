// Inputs on which a fuzz target once found a crash, a hang, a leak or a memory blow-up, kept in
// fuzz-regressions/<target>/ and run through the same entry point as that target: each must
// give an error or a sane result. (The sanitizer build of the tests catches the
// memory errors in them.) Beside them, the bounds that fuzzing showed missing and that a small
// kept file cannot show: memory of deep pictures, work of metafiles that paint over and over.
#include "fixtures/MetafileBuilder.h"
#include "fuzz/FuzzEntries.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QtEndian>
#include <functional>
#include <map>
#include <zlib.h>

Q_DECLARE_METATYPE(deck::PictureFormat)

namespace {

const QString regressionsFolder =
    QStringLiteral(SLIDELIFTER_SOURCE_DIR "/tests/deck/fuzz-regressions");

QByteArray pngChunk(const char* type, const QByteArray& data) {
    QByteArray chunk(4, '\0');
    qToBigEndian(quint32(data.size()), chunk.data());
    chunk += QByteArray(type) + data;
    const uLong crc =
        crc32(0, reinterpret_cast<const Bytef*>(chunk.constData() + 4), uInt(chunk.size() - 4));
    QByteArray crcBytes(4, '\0');
    qToBigEndian(quint32(crc), crcBytes.data());
    return chunk + crcBytes;
}

// A PNG of width x height transparent pixels at 16 bits a channel, deflated row by row as it
// is made (the picture itself is never held): a small file that decodes to 8 bytes a pixel.
QByteArray blankDeepPng(int width, int height) {
    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_COMPRESSION) != Z_OK)
        return {};
    const QByteArray row(1 + qsizetype(width) * 8, '\0'); // filter byte, then RGBA 16-bit
    QByteArray compressed;
    QByteArray buffer(1 << 16, '\0');
    for (int y = 0; y < height; ++y) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.constData()));
        stream.avail_in = uInt(row.size());
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
            stream.avail_out = uInt(buffer.size());
            deflate(&stream, flush);
            compressed.append(buffer.constData(), buffer.size() - qsizetype(stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    QByteArray header(13, '\0');
    qToBigEndian(quint32(width), header.data());
    qToBigEndian(quint32(height), header.data() + 4);
    header[8] = 16; // bits a channel
    header[9] = 6;  // RGBA
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) +
           pngChunk("IDAT", compressed) + pngChunk("IEND", {});
}

} // namespace

class FuzzRegressionsTest : public QObject {
    Q_OBJECT

private slots:
    void everyFolderIsATarget();
    void givesErrorOrSaneResult_data();
    void givesErrorOrSaneResult();
    void readsDeepPictureRowByRow();
    void boundsWorkOfOverpaintingMetafiles_data();
    void boundsWorkOfOverpaintingMetafiles();
    void cleanupTestCase();
};

void FuzzRegressionsTest::everyFolderIsATarget() {
    const QStringList folders =
        QDir(regressionsFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    if (folders.isEmpty())
        QSKIP("no finding has been kept yet");
    for (const QString& folder : folders)
        QVERIFY2(fuzzentries::entriesByTarget().count(folder),
                 qPrintable(folder + QStringLiteral(" is no target")));
}

void FuzzRegressionsTest::givesErrorOrSaneResult_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("path");
    for (const auto& [target, entry] : fuzzentries::entriesByTarget()) {
        const QDir folder(regressionsFolder + QLatin1Char('/') + target);
        for (const QString& name : folder.entryList(QDir::Files, QDir::Name))
            QTest::addRow("%s/%s", qPrintable(target), qPrintable(name))
                << target << folder.filePath(name);
    }
}

void FuzzRegressionsTest::givesErrorOrSaneResult() {
    QFETCH(QString, target);
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const fuzzentries::Findings findings = fuzzentries::entriesByTarget().at(target)(bytes);
    QVERIFY2(findings.isEmpty(), qPrintable(findings.join(QStringLiteral("; "))));
}

void FuzzRegressionsTest::readsDeepPictureRowByRow() {
    // 10001 x 10001 pixels at 8 bytes a pixel: a reader that held the picture at its own depth
    // would fill 800 MB. Its rows are brought to 4 bytes a pixel as they are read and reduced to
    // the size the picture is shown at, so it is drawn without being held whole.
    deck::PictureData picture;
    picture.format = deck::PictureFormat::Png;
    picture.bytes = blankDeepPng(10001, 10001);
    QVERIFY(picture.bytes.size() < 2 * 1024 * 1024);
    const auto decoded = deck::decodePicture(picture, deck::PictureSize{QSize(), QSize(100, 80)});
    QVERIFY2(decoded.ok(), qPrintable(decoded.ok() ? QString() : decoded.error().detail));
    QCOMPARE(decoded->size(), QSize(100, 80));
    QCOMPARE(decoded->pixelColor(50, 40).alpha(), 0);
}

void FuzzRegressionsTest::boundsWorkOfOverpaintingMetafiles_data() {
    QTest::addColumn<deck::PictureFormat>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("drawn");
    for (const int fills : {40, 3000})
        for (const auto& picture : fixtures::overpaintingPictures(fills))
            // An SVG is measured before it is drawn, and drawn smaller when it paints too much.
            QTest::addRow("%s filling its area %d times", qPrintable(picture.kind), fills)
                << picture.format << picture.bytes
                << (fills == 40 || picture.format == deck::PictureFormat::Svg);
}

void FuzzRegressionsTest::boundsWorkOfOverpaintingMetafiles() {
    // A small file drawn into a large copy: each record costs the whole copy, so the records
    // that paint over and over are cut off by a bound on the pixels painted.
    QFETCH(deck::PictureFormat, format);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, drawn);
    deck::PictureData picture;
    picture.bytes = bytes;
    picture.format = format;
    const auto image = deck::renderVectorPicture(picture, QSize(3000, 3000));
    QVERIFY2(image.ok() == drawn,
             qPrintable(image.ok() ? QStringLiteral("drawn") : image.error().detail));
    if (!drawn)
        QCOMPARE(image.error().cause, deck::ErrorCause::LimitExceeded);
}

void FuzzRegressionsTest::cleanupTestCase() {
    for (const QString& suffix :
         {QStringLiteral(".pptx"), QStringLiteral("-parts.pptx"), QStringLiteral(".presentation")})
        QFile::remove(fuzzentries::scratchPath(suffix));
}

QTEST_MAIN(FuzzRegressionsTest)
#include "tst_fuzz_regressions.moc"
