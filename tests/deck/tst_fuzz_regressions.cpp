// Inputs on which a fuzz target once found a crash, a hang, a leak or a memory blow-up, kept in
// fuzz-regressions/<target>/ and run through the same entry point as that target: each must
// give an error or a sane result, in good time. (The sanitizer build of the tests catches the
// memory errors in them.)
#include "fuzz/FuzzEntries.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <functional>
#include <map>

namespace {

using Entry = std::function<fuzzentries::Findings(const QByteArray&)>;

// The fuzz targets by their folder names (fuzz/CMakeLists.txt).
const std::map<QString, Entry>& entries() {
    static const std::map<QString, Entry> byTarget{
        {QStringLiteral("cfb"), fuzzentries::runCompoundFile},
        {QStringLiteral("ppt"), fuzzentries::runPpt},
        {QStringLiteral("pptx"), fuzzentries::runPptx},
        {QStringLiteral("pptx_parts"), fuzzentries::runPptxParts},
        {QStringLiteral("picture"), fuzzentries::runPicture},
        {QStringLiteral("metafile"), fuzzentries::runVectorPicture},
        {QStringLiteral("open"), fuzzentries::runOpenAndCopy},
    };
    return byTarget;
}

const QString regressionsFolder =
    QStringLiteral(SLIDELIFTER_SOURCE_DIR "/tests/deck/fuzz-regressions");

// Well under the fuzzers' 10 seconds, which they measure with sanitizers on.
constexpr qint64 timeBoundMs = 10000;

} // namespace

class FuzzRegressionsTest : public QObject {
    Q_OBJECT

private slots:
    void everyFolderIsATarget();
    void givesErrorOrSaneResult_data();
    void givesErrorOrSaneResult();
    void cleanupTestCase();
};

void FuzzRegressionsTest::everyFolderIsATarget() {
    const QStringList folders =
        QDir(regressionsFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    QVERIFY2(!folders.isEmpty(), qPrintable(regressionsFolder));
    for (const QString& folder : folders)
        QVERIFY2(entries().count(folder), qPrintable(folder + QStringLiteral(" is no target")));
}

void FuzzRegressionsTest::givesErrorOrSaneResult_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("path");
    for (const auto& [target, entry] : entries()) {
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
    QElapsedTimer timer;
    timer.start();
    const fuzzentries::Findings findings = entries().at(target)(bytes);
    QVERIFY2(findings.isEmpty(), qPrintable(findings.join(QStringLiteral("; "))));
    QVERIFY2(timer.elapsed() < timeBoundMs,
             qPrintable(QStringLiteral("took %1 ms").arg(timer.elapsed())));
}

void FuzzRegressionsTest::cleanupTestCase() {
    for (const QString& suffix : {QStringLiteral(".pptx"), QStringLiteral("-parts.pptx"),
                                  QStringLiteral(".presentation")})
        QFile::remove(fuzzentries::scratchPath(suffix));
}

QTEST_MAIN(FuzzRegressionsTest)
#include "tst_fuzz_regressions.moc"
