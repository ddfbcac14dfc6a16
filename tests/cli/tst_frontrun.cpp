// Which program makes an extraction: slidelifter-cli makes the ones that need no drawing
// toolkit itself (stored files, plain pictures) and hands the others to the extraction program
// beside it. Whichever program makes it, the run tells the same lines and writes the same files.

#include "CliRun.h"
#include "ExtractionFixture.h"
#include "fixtures/Photographs.h"
#include "fixtures/PptxBuilder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using clirun::Run;
using clirun::runProgram;
using fixture::filesUnder;

namespace {

const QString corpus = QStringLiteral(SLIDELIFTER_CORPUS);
constexpr qint64 emuPerPixel = 9525;

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

pptxfixtures::Xfrm pixels(int x, int y, int width, int height) {
    return pptxfixtures::Xfrm(x * emuPerPixel, y * emuPerPixel, width * emuPerPixel,
                              height * emuPerPixel);
}

// One slide with a 120 x 90 photograph shown at 50 x 40 and again at 120 x 90; `turned` turns
// the second a quarter, which only the full drawer draws.
bool writeDeck(const QString& path, bool turned) {
    using namespace pptxfixtures;
    const QSize size(120, 90);
    const QByteArray jpeg = photographs::jpegOfRows(
        size, [&](int y, quint32* row) { photographs::photographRow(size, 3, y, row); }, 85);
    PptxBuilder builder;
    const int slide = builder.addSlide();
    const QString media = builder.linkMedia(slide, builder.addMedia(jpeg, QStringLiteral("jpeg")));
    PictureDescription small(QStringLiteral("Picture 1"), pixels(10, 10, 50, 40), media);
    PictureDescription whole(
        QStringLiteral("Picture 2"),
        turned ? pixels(100, 10, 120, 90).rotated(90 * 60000) : pixels(100, 10, 120, 90), media);
    whole.id = 3;
    builder.add(slide, picture(small));
    builder.add(slide, picture(whole));
    return builder.write(path);
}

// The program alone in a folder of its own, with no extraction program beside it.
QString aloneCopy(const QTemporaryDir& folder) {
    const QString copy = folder.filePath(QStringLiteral("slidelifter-cli"));
    QFile::copy(QStringLiteral(SLIDELIFTER_CLI), copy);
    QFile::setPermissions(copy, QFile::permissions(copy) | QFile::ExeOwner);
    return copy;
}

// A folder holding a presentation whose second picture is turned, and an empty output folder.
struct TurnedDeck {
    QTemporaryDir folder;
    QString deck = folder.filePath(QStringLiteral("turned.pptx"));
    QString out = folder.filePath(QStringLiteral("out"));
    bool ready = folder.isValid() && writeDeck(deck, true) && QDir().mkpath(out);
};

// The same files, bytes, lines and messages from two runs that wrote to `out` and
// `reference`; fails the test, naming `what`, where they differ.
void compareRuns(Run& made, const QString& out, const Run& expected, const QString& reference,
                 const QString& what) {
    const QStringList files = filesUnder(out);
    QVERIFY2(files == filesUnder(reference), qPrintable(what));
    for (const QString& name : files)
        QVERIFY2(fileBytes(out + QLatin1Char('/') + name) ==
                     fileBytes(reference + QLatin1Char('/') + name),
                 qPrintable(what + QStringLiteral(": ") + name));
    QCOMPARE(made.lines.replaceInStrings(out, reference), expected.lines);
    QCOMPARE(made.errors, expected.errors);
}

} // namespace

class FrontRunTest : public QObject {
    Q_OBJECT

private slots:
    void plainPicturesNeedNoExtractionProgram();
    void storedFilesNeedNoExtractionProgram();
    void aTurnedPictureGoesToTheExtractionProgram();
    void bothProgramsMakeTheSameRunOfTheCorpus_data();
    void bothProgramsMakeTheSameRunOfTheCorpus();
};

void FrontRunTest::plainPicturesNeedNoExtractionProgram() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString deck = folder.filePath(QStringLiteral("plain.pptx"));
    QVERIFY(writeDeck(deck, false));
    const QString alone = aloneCopy(folder);
    for (const QString& format : {QStringLiteral("bmp"), QStringLiteral("jpg")}) {
        const QString out = folder.filePath(format + QStringLiteral("-alone"));
        const QString reference = folder.filePath(format + QStringLiteral("-reference"));
        QVERIFY(QDir().mkpath(out) && QDir().mkpath(reference));
        Run made = runProgram(
            alone, {QStringLiteral("--format"), format, QStringLiteral("--output"), out, deck});
        QCOMPARE(made.status, 0);
        Run expected = runProgram(
            QStringLiteral(SLIDELIFTER_CLI_EXTRACT),
            {QStringLiteral("--format"), format, QStringLiteral("--output"), reference, deck});
        QCOMPARE(expected.status, 0);
        QCOMPARE(filesUnder(out), QStringList({QStringLiteral("plain1.") + format,
                                               QStringLiteral("plain2.") + format}));
        compareRuns(made, out, expected, reference, format);
        if (QTest::currentTestFailed())
            return;
    }
}

void FrontRunTest::storedFilesNeedNoExtractionProgram() {
    TurnedDeck turned;
    QVERIFY(turned.ready);
    const QString& deck = turned.deck;
    const QString& out = turned.out;
    const QTemporaryDir& folder = turned.folder;
    Run made = runProgram(aloneCopy(folder), {QStringLiteral("--original"), QStringLiteral("-q"),
                                              QStringLiteral("--output"), out, deck});
    QCOMPARE(made.status, 0);
    QCOMPARE(filesUnder(out),
             QStringList({QStringLiteral("turned1.jpg"), QStringLiteral("turned2.jpg")}));
}

void FrontRunTest::aTurnedPictureGoesToTheExtractionProgram() {
    TurnedDeck turned;
    QVERIFY(turned.ready);
    const QString& deck = turned.deck;
    const QString& out = turned.out;
    const QTemporaryDir& folder = turned.folder;
    // Alone, the program cannot hand the run on: it says so and writes nothing.
    Run alone = runProgram(aloneCopy(folder), {QStringLiteral("--format"), QStringLiteral("jpg"),
                                               QStringLiteral("--output"), out, deck});
    QCOMPARE(alone.status, 1);
    QVERIFY2(alone.errors.contains(QStringLiteral("cannot start")), qPrintable(alone.errors));
    QVERIFY(filesUnder(out).isEmpty());
    // Beside the extraction program, the run is made.
    Run made = runProgram(
        QStringLiteral(SLIDELIFTER_CLI),
        {QStringLiteral("--format"), QStringLiteral("jpg"), QStringLiteral("--output"), out, deck});
    QCOMPARE(made.status, 0);
    QCOMPARE(filesUnder(out),
             QStringList({QStringLiteral("turned1.jpg"), QStringLiteral("turned2.jpg")}));
}

void FrontRunTest::bothProgramsMakeTheSameRunOfTheCorpus_data() {
    QTest::addColumn<QStringList>("options");
    QTest::newRow("bmp by name") << QStringList{QStringLiteral("--format"), QStringLiteral("bmp")};
    QTest::newRow("jpg by content") << QStringList{
        QStringLiteral("--format"), QStringLiteral("jpg"), QStringLiteral("--by-content")};
    QTest::newRow("stored files by content")
        << QStringList{QStringLiteral("--original"), QStringLiteral("--by-content")};
}

// Each presentation of the corpus on its own, as scripts call the program: slidelifter-cli
// (making the run itself or handing it on) against the extraction program.
void FrontRunTest::bothProgramsMakeTheSameRunOfTheCorpus() {
    QFETCH(QStringList, options);
    QDirIterator files(corpus, {QStringLiteral("*.ppt"), QStringLiteral("*.pptx")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString out = folder.filePath(QStringLiteral("front"));
        const QString reference = folder.filePath(QStringLiteral("extract"));
        QVERIFY(QDir().mkpath(out) && QDir().mkpath(reference));
        Run made = runProgram(QStringLiteral(SLIDELIFTER_CLI),
                              options + QStringList{QStringLiteral("--output"), out, path});
        Run expected =
            runProgram(QStringLiteral(SLIDELIFTER_CLI_EXTRACT),
                       options + QStringList{QStringLiteral("--output"), reference, path});
        QVERIFY2(made.status == expected.status, qPrintable(path));
        compareRuns(made, out, expected, reference, path);
        if (QTest::currentTestFailed())
            return;
    }
}

QTEST_GUILESS_MAIN(FrontRunTest)
#include "tst_frontrun.moc"
