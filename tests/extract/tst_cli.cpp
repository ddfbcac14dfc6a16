// slidelifter-cli extracting: the built program run on corpus presentations.
#include "BuiltDecks.h"
#include "ExtractionFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

using fixture::filesUnder;

namespace {

// SLIDELIFTER_CORPUS is a compile-time definition giving the corpus root, and every corpus path in
// this file is joined onto it.
const QString corpus = QStringLiteral(SLIDELIFTER_CORPUS);
const QString picturesPptx = corpus + QStringLiteral("/pptx/shp-picture.pptx");
// Pictures of this presentation are named after its stem "41384" followed by the picture number,
// so picture 1 becomes "413841.bmp" and picture 2 becomes "413842.bmp".
const QString jpegPpt = corpus + QStringLiteral("/ppt/41384.ppt");
// The program cannot read this file, so the tests expect an error line naming it and no pictures
// from it.
const QString damaged = corpus + QStringLiteral("/damaged/Password_Protected-hello.ppt");

// exitCode keeps -1 when the program timed out or did not exit normally. out holds standard output
// split into non-empty lines, and errors holds standard error as one string.
struct Outcome {
    int exitCode = -1;
    QStringList out;
    QString errors;
};

// A platform name no GUI application can start with.
const QString missingPlatform = QStringLiteral("no-such-platform");

// `platform`: empty keeps the environment; otherwise there is no display and QT_QPA_PLATFORM is
// this name (or unset when it is "-"). `maxFileBytes` above 0 keeps every file the program
// writes below that size, as on a disk that fills up.
Outcome runCli(const QStringList& arguments, const QString& platform = {},
               rlim_t maxFileBytes = 0) {
    QProcess process;
    // The file-size limit is applied only when a positive size is given, so by default the child
    // inherits the test's own limits.
    if (maxFileBytes > 0)
        process.setChildProcessModifier([maxFileBytes] {
            // The child ignores SIGXFSZ so that going past RLIMIT_FSIZE makes the write fail with
            // EFBIG instead of killing the process. The full-disk test looks for the
            // strerror(EFBIG) text in the program's error output.
            std::signal(SIGXFSZ, SIG_IGN);
            // The soft and hard limits are equal, so the child cannot raise the limit again.
            const rlimit limit{maxFileBytes, maxFileBytes};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    // An empty platform leaves the inherited environment untouched, including any display the test
    // itself has.
    if (!platform.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // All three variables are removed so that neither an X11 nor a Wayland display is
        // reachable. With "-" no platform is named at all, and with any other name that name is
        // forced.
        environment.remove("QT_QPA_PLATFORM");
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        if (platform != QLatin1String("-"))
            environment.insert("QT_QPA_PLATFORM", platform);
        process.setProcessEnvironment(environment);
    }
    // SLIDELIFTER_CLI is a compile-time definition holding the path of the built program.
    process.start(QStringLiteral(SLIDELIFTER_CLI), arguments);
    Outcome outcome;
    // The wait is 60 seconds. A timeout or crash returns the default Outcome, and its exitCode of
    // -1 then fails every exit-code comparison.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return outcome;
    outcome.exitCode = process.exitCode();
    // SkipEmptyParts drops the empty piece after the final newline, so each printed path is one
    // list element.
    outcome.out =
        QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    outcome.errors = QString::fromUtf8(process.readAllStandardError());
    return outcome;
}

} // namespace

// Runs the built command-line program as a child process and checks its exit code, its standard
// output, its standard error and the files it leaves in temporary folders.
class CliTest : public QObject {
    Q_OBJECT
private slots:
    // The pptx gives 4 pictures and the ppt gives 2, which makes the 6 in the summary line.
    void writesBmpFilesAndPrintsEachPath() {
        QTemporaryDir out;
        const Outcome outcome = runCli({"--output", out.path(), picturesPptx, jpegPpt});
        QCOMPARE(outcome.exitCode, 0);
        // No progress bar (stderr is no terminal here), only the summary.
        QCOMPARE(outcome.errors, QStringLiteral("slidelifter-cli: 2 presentations, 6 pictures "
                                                "written, 0 shapes skipped, 0 presentations not "
                                                "read\n"));
        QStringList expected;
        // Paths are printed in command-line order, each one the stem followed by the picture
        // number, with no padding.
        for (int k = 1; k <= 4; ++k)
            expected.append(out.path() + QStringLiteral("/shp-picture%1.bmp").arg(k));
        expected << out.path() + "/413841.bmp" << out.path() + "/413842.bmp";
        QCOMPARE(outcome.out, expected);
        // The count proves no stray or temporary file is left beside the six pictures.
        QCOMPARE(filesUnder(out.path()).size(), 6);
        QCOMPARE(QImage(out.filePath("shp-picture3.bmp")).size(), QSize(200, 285));
        QCOMPARE(QImage(out.filePath("413841.bmp")).size(), QSize(430, 323));
    }

    void writesJpegFilesAtTheQuality() {
        QTemporaryDir high;
        QTemporaryDir low;
        // This run and the next use both the "--option value" and the "--option=value" forms, in
        // different orders, and the second one ends the options with "--".
        const Outcome highOutcome = runCli(
            {"--format", "jpg", "--quality", "95", "--output=" + high.path() + "/", jpegPpt});
        const Outcome lowOutcome =
            runCli({"--quality=5", "--format=jpg", "--output", low.path(), "--", jpegPpt});
        QCOMPARE(highOutcome.exitCode, 0);
        QCOMPARE(lowOutcome.exitCode, 0);
        // The folder's own slash and the one added are made one.
        QCOMPARE(highOutcome.out,
                 (QStringList{high.path() + "/413841.jpg", high.path() + "/413842.jpg"}));
        QCOMPARE(filesUnder(high.path()), (QStringList{"413841.jpg", "413842.jpg"}));
        QCOMPARE(filesUnder(low.path()), (QStringList{"413841.jpg", "413842.jpg"}));
        QCOMPARE(QImage(high.filePath("413842.jpg")).size(), QSize(370, 277));
        // Quality 5 must give less than half the bytes of quality 95 for the same picture.
        QVERIFY(QFileInfo(low.filePath("413841.jpg")).size() <
                QFileInfo(high.filePath("413841.jpg")).size() / 2);
    }

    void drawsMetafilePicturesWithTextWithoutADisplay() {
        // A picture whose drawing needs fonts, run the way a script on a server would.
        QTemporaryDir out;
        const Outcome outcome =
            runCli({"-q", "--output", out.path(), corpus + "/ppt/54332a.ppt"}, QStringLiteral("-"));
        // -q leaves standard error empty on success, with no summary line.
        QCOMPARE(outcome.exitCode, 0);
        QCOMPARE(outcome.errors, QString());
        QCOMPARE(outcome.out, QStringList{out.path() + "/54332a1.bmp"});
        QCOMPARE(QImage(out.filePath("54332a1.bmp")).size(), QSize(832, 590));
    }

    void aFailingPresentationIsToldAndTheOthersGoOn() {
        QTemporaryDir out;
        // The path points into an empty temporary folder, so this file does not exist.
        const QString missing = out.filePath("missing.pptx");
        const Outcome outcome = runCli({"--output", out.path(), damaged, jpegPpt, missing});
        // Exit code 1 reports that at least one presentation failed while the others were still
        // processed.
        QCOMPARE(outcome.exitCode, 1);
        QCOMPARE(outcome.out,
                 (QStringList{out.path() + "/413841.bmp", out.path() + "/413842.bmp"}));
        // Each failed presentation gets one line, in command-line order, and the summary comes
        // last.
        const QStringList lines = outcome.errors.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines[0].startsWith("slidelifter-cli: " + damaged + ": "), qPrintable(lines[0]));
        QVERIFY2(lines[1].startsWith("slidelifter-cli: " + missing + ": "), qPrintable(lines[1]));
        QCOMPARE(lines[2], QStringLiteral("slidelifter-cli: 3 presentations, 2 pictures written, "
                                          "0 shapes skipped, 2 presentations not read"));
        QCOMPARE(filesUnder(out.path()), (QStringList{"413841.bmp", "413842.bmp"}));
    }

    void presentationsOfOneNameKeepAllTheirPictures() {
        // One presentation under one name in two folders: the second one's pictures get names
        // of their own, and the names printed are those written.
        QTemporaryDir in;
        QTemporaryDir out;
        // Two folders hold copies of one presentation under the same file name, so both copies
        // have the stem "talk".
        QVERIFY(QDir(in.path()).mkpath("a") && QDir(in.path()).mkpath("b"));
        QVERIFY(QFile::copy(jpegPpt, in.filePath("a/talk.ppt")));
        QVERIFY(QFile::copy(jpegPpt, in.filePath("b/talk.ppt")));
        const Outcome outcome =
            runCli({"--output", out.path(), in.filePath("a/talk.ppt"), in.filePath("b/talk.ppt")});
        QCOMPARE(outcome.exitCode, 0);
        // The second copy's pictures get " (2)" before the extension and are printed after all of
        // the first copy's pictures.
        QCOMPARE(outcome.out,
                 (QStringList{out.path() + "/talk1.bmp", out.path() + "/talk2.bmp",
                              out.path() + "/talk1 (2).bmp", out.path() + "/talk2 (2).bmp"}));
        // filesUnder returns names in sorted order, and a space sorts before ".", so "talk1
        // (2).bmp" comes before "talk1.bmp".
        QCOMPARE(filesUnder(out.path()),
                 (QStringList{"talk1 (2).bmp", "talk1.bmp", "talk2 (2).bmp", "talk2.bmp"}));
        QCOMPARE(QImage(out.filePath("talk1 (2).bmp")).size(), QSize(430, 323));
    }

    void aFullDiskLeavesNoPartialFileAndSaysWhy() {
        QTemporaryDir out;
        // The 64 KiB limit is below the size of the BMP files this presentation gives, so the
        // first write already fails.
        const Outcome outcome = runCli({"--output", out.path(), jpegPpt}, {}, 64 * 1024);
        QCOMPARE(outcome.exitCode, 1);
        // Nothing is printed, because no picture file was completed.
        QVERIFY(outcome.out.isEmpty());
        QVERIFY2(outcome.errors.contains(QString::fromLocal8Bit(std::strerror(EFBIG))),
                 qPrintable(outcome.errors));
        // The partly written file must be removed, leaving the output folder empty.
        QCOMPARE(filesUnder(out.path()), QStringList());
    }

    void aShapeThatCannotBeCopiedIsOneLineAndTheRestIsWritten() {
        QTemporaryDir in;
        // The name holds "%1" so that a path used as a format string would show up in the output.
        const QString deck = in.filePath("50%1 deck.pptx");
        // The final true adds a picture placeholder with no picture. As the expected names show,
        // it takes picture number 1, and the two pictures that follow are written as numbers 2 and
        // 3.
        fixture::writeDeck(deck, {{120, 80}, {64, 64}}, true);
        QTemporaryDir out;
        const Outcome outcome = runCli({"-q", "--output", out.path(), deck, jpegPpt});
        // One skipped shape is enough to give exit code 1, even though every other picture was
        // written.
        QCOMPARE(outcome.exitCode, 1);
        QCOMPARE(outcome.out,
                 (QStringList{out.path() + "/50%1 deck2.bmp", out.path() + "/50%1 deck3.bmp",
                              out.path() + "/413841.bmp", out.path() + "/413842.bmp"}));
        const QStringList lines = outcome.errors.split('\n', Qt::SkipEmptyParts);
        // Under -q the only line on standard error is the skipped shape; there is no summary line.
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith("slidelifter-cli: " + deck +
                                     ": slide 1, shape 2 (\"Picture Placeholder %4\") skipped: "),
                 qPrintable(lines[0]));
        QCOMPARE(QImage(out.filePath("50%1 deck3.bmp")).size(), QSize(64, 64));
    }

    void badArgumentsExitWithTwoAndWriteNothing_data() {
        QTest::addColumn<QStringList>("arguments"); // "@" stands for the output folder
        QTest::newRow("no output") << QStringList{jpegPpt};
        QTest::newRow("output without value") << QStringList{jpegPpt, "--output"};
        QTest::newRow("quality above 100")
            << QStringList{"--quality", "101", "--output", "@", jpegPpt};
        QTest::newRow("negative quality")
            << QStringList{"--quality", "-1", "--output", "@", jpegPpt};
        QTest::newRow("quality not a number")
            << QStringList{"--quality", "high", "--output", "@", jpegPpt};
        QTest::newRow("unknown format") << QStringList{"--format", "gif", "--output", "@", jpegPpt};
        QTest::newRow("output is a file") << QStringList{"--output", jpegPpt, jpegPpt};
        // The output value names a subfolder that does not exist under the temporary folder.
        QTest::newRow("output is missing") << QStringList{"--output", "@/missing", jpegPpt};
        QTest::newRow("no file") << QStringList{"--output", "@"};
        QTest::newRow("unknown option") << QStringList{"--output", "@", "--size", "3", jpegPpt};
    }
    void badArgumentsExitWithTwoAndWriteNothing() {
        QFETCH(QStringList, arguments);
        QTemporaryDir out;
        // Every "@" inside an argument is replaced, so "@/missing" becomes a path under the output
        // folder.
        arguments.replaceInStrings("@", out.path());
        const Outcome outcome = runCli(arguments);
        QCOMPARE(outcome.exitCode, 2);
        QVERIFY(outcome.out.isEmpty());
        QVERIFY2(outcome.errors.startsWith("slidelifter-cli: "), qPrintable(outcome.errors));
        QCOMPARE(outcome.errors.count('\n'), 1); // one line, no usage text
        // A rejected command line must not create anything in the output folder.
        QCOMPARE(filesUnder(out.path()), QStringList());
    }

    // Help, version and the list draw nothing, so they start no GUI application: they work
    // where none could start.
    void commandsThatDrawNothingNeedNoGuiPlatform_data() {
        QTest::addColumn<QStringList>("arguments");
        // firstLine is a prefix of the first output line; the empty prefix for help matches any
        // line.
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("help") << QStringList{"--help"} << QString();
        QTest::newRow("version") << QStringList{"--version"} << QStringLiteral("slidelifter-cli ");
        // Each list line starts with the presentation path followed by a tab.
        QTest::newRow("list") << QStringList{"--list", picturesPptx} << picturesPptx + '\t';
    }
    void commandsThatDrawNothingNeedNoGuiPlatform() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, firstLine);
        // With a platform name no GUI application can start with, exit code 0 and an empty error
        // output show that no GUI application was started.
        const Outcome outcome = runCli(arguments, missingPlatform);
        QCOMPARE(outcome.exitCode, 0);
        QVERIFY2(outcome.errors.isEmpty(), qPrintable(outcome.errors));
        QVERIFY(!outcome.out.isEmpty());
        QVERIFY2(outcome.out.first().startsWith(firstLine), qPrintable(outcome.out.first()));
    }
};

// The test process itself needs no GUI application; it only starts the child process and reads
// image files.
QTEST_GUILESS_MAIN(CliTest)
#include "tst_cli.moc"
