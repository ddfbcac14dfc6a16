// The sample presentations that ship with the program: beside it in the build tree, and made
// of pictures the program finds.
#include "deck/Engine.h"
#include "platform/Clipboard.h"
#include "platform/ProgramFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// SLIDELIFTER_SOURCE_DIR is given at build time as a string literal, which the compiler joins with
// "/Samples".
const QString sourceSamples = QStringLiteral(SLIDELIFTER_SOURCE_DIR "/Samples");

// Returns the SHA-256 of a file's whole contents. A file that cannot be opened gives an empty
// result, which is why the copy's existence is checked before its digest is compared.
QByteArray digest(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Converting to ARGB32 lets each scan line be read as QRgb values. It returns true at the first
// fully transparent pixel, so pixels that are only partly transparent do not count, and an image
// without an alpha channel is never searched.
bool hasTransparentPixels(const QImage& image) {
    if (!image.hasAlphaChannel())
        return false;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(line[x]) == 0)
                return true;
    }
    return false;
}

} // namespace

class ShippedSamplesTest : public QObject {
    Q_OBJECT
private slots:
    void samplesAreBothFormats();
    void samplesLieBesideTheProgramInTheBuildTree();
    void everySampleHoldsPicturesTheProgramFinds_data();
    void everySampleHoldsPicturesTheProgramFinds();
};

// Every file in the source Samples folder is taken for a sample, so the folder needs at least one
// .pptx, at least one .ppt and nothing with any other ending.
void ShippedSamplesTest::samplesAreBothFormats() {
    const QStringList names = QDir(sourceSamples).entryList(QDir::Files);
    QVERIFY(!names.filter(QRegularExpression(QStringLiteral("\\.pptx$"))).isEmpty());
    QVERIFY(!names.filter(QRegularExpression(QStringLiteral("\\.ppt$"))).isEmpty());
    // Every file of the folder counts as a sample: nothing else may lie there.
    for (const QString& name : names)
        QVERIFY2(name.endsWith(QStringLiteral(".ppt")) || name.endsWith(QStringLiteral(".pptx")),
                 qPrintable(name));
}

// In the build tree the program folder is also the data folder, and each source sample must have a
// byte-identical copy in its Samples folder.
void ShippedSamplesTest::samplesLieBesideTheProgramInTheBuildTree() {
    const QString programFolder = QStringLiteral(SLIDELIFTER_BUILD_DIR);
    QCOMPARE(samplesFolderFor(programFolder), programFolder + QStringLiteral("/Samples"));
    for (const QString& name : QDir(sourceSamples).entryList(QDir::Files)) {
        const QString copy = programFolder + QStringLiteral("/Samples/") + name;
        QVERIFY2(QFile::exists(copy), qPrintable(copy));
        QCOMPARE(digest(copy), digest(sourceSamples + QLatin1Char('/') + name));
    }
}

// One row per sample file, named after the file.
void ShippedSamplesTest::everySampleHoldsPicturesTheProgramFinds_data() {
    QTest::addColumn<QString>("path");
    for (const QString& name : QDir(sourceSamples).entryList(QDir::Files))
        QTest::newRow(qPrintable(name)) << sourceSamples + QLatin1Char('/') + name;
}

// Walks every shape of every slide, counting from 1, and treats a shape as a picture when its
// lower-cased name contains "picture", which is the name the sample generator gives. Each picture
// must copy to the clipboard as an image larger than 100 pixels each way. The deck must hold at
// least four pictures, and at least one must have a fully transparent pixel.
void ShippedSamplesTest::everySampleHoldsPicturesTheProgramFinds() {
    QFETCH(QString, path);
    MemoryClipboard clipboard;
    deck::EngineAutomation automation(clipboard);
    const auto application = automation.create();
    application->open(path);
    int pictures = 0;
    bool transparent = false;
    for (int slide = 1; slide <= application->slideCount(); ++slide) {
        for (int shape = 1; shape <= application->shapeCount(slide); ++shape) {
            if (!application->shapeName(slide, shape).toLower().contains(QStringLiteral("picture")))
                continue;
            ++pictures;
            // Cleared before each copy so that a copy which puts nothing on the clipboard cannot
            // pass with the previous picture.
            clipboard.clear();
            application->copyShape(slide, shape);
            const QImage picture = clipboard.picture();
            QVERIFY(!picture.isNull());
            QVERIFY(picture.width() > 100 && picture.height() > 100);
            transparent = transparent || hasTransparentPixels(picture);
        }
    }
    application->quit();
    QVERIFY2(pictures >= 4, qPrintable(QString::number(pictures)));
    QVERIFY2(transparent, "a picture with transparent parts keeps them");
}

QTEST_MAIN(ShippedSamplesTest)
#include "tst_shippedsamples.moc"
