// slidelifter-cli --list run as a program: the lines it prints, its exit status and its
// messages for bad arguments and files that do not open.

#include "CliRun.h"
#include "deck/Open.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Every corpus path in these tests is built on this folder, which comes from the build's
// SLIDELIFTER_CORPUS setting.
const QString corpus = QStringLiteral(SLIDELIFTER_CORPUS);

using clirun::Run;
using clirun::runCli;

// Only joins the name to the corpus folder with a slash. Whether the file exists is checked only
// in initTestCase, and only for one file.
QString corpusFile(const QString& name) {
    return corpus + QLatin1Char('/') + name;
}

} // namespace

// Each slot runs slidelifter-cli through runCli and checks the Run it gets back: the exit status,
// the standard output split into lines, and the text on standard error.
class CliListTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void listsKnownShapes();
    void everyLineHasTheFields_data();
    void everyLineHasTheFields();
    void failedFilesAreToldAndListingGoesOn();
    void headerNamesTheFields();
    void listingOnSeveralThreadsPrintsWhatOneDoes();
    void optionsMayFollowTheFiles();
    void badArgumentsGiveOneLineAndAHint_data();
    void badArgumentsGiveOneLineAndAHint();
    void helpGoesToStandardOutput();
    void versionGoesToStandardOutput();
};

// A QSKIP here skips the whole test case, including the argument, help and version tests that read
// no corpus file. One known file stands for the presence of the whole corpus.
void CliListTest::initTestCase() {
    if (!QFileInfo::exists(corpusFile(QStringLiteral("pptx/54542_cropped_bitmap.pptx"))))
        QSKIP("the corpus is not at " SLIDELIFTER_CORPUS);
}

// Each listed line has eight tab-separated fields: file, slide, shape, name, picture, width,
// height, format. This test pins four of them exactly.
void CliListTest::listsKnownShapes() {
    const QString path = corpusFile(QStringLiteral("pptx/54542_cropped_bitmap.pptx"));
    const Run run = runCli({QStringLiteral("--list"), path});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.errors, QString());
    // Lines start with the path exactly as it was passed, so the prefix uses the same string.
    const QString prefix = path + QLatin1Char('\t');
    // A picture at 2735263 x 1170782 EMU, a cropped one, a text rectangle and the rotated group.
    // The rectangle's box is 320 x 157; its theme line (one pixel, half outside) and theme
    // shadow (blurred 4.2 pixels, 2.4 pixels down) grow its copy to 332 x 168.
    QVERIFY(run.lines.contains(prefix + QStringLiteral("1\t2\tPicture 4\tpicture\t287\t123\tpng")));
    // Shape numbers follow the order of the shapes on the slide, not the order of the lines
    // checked here, so Picture 7 is shape 4.
    QVERIFY(run.lines.contains(prefix + QStringLiteral("1\t4\tPicture 7\tpicture\t371\t103\tpng")));
    QVERIFY(run.lines.contains(prefix + QStringLiteral("1\t1\tRectangle 5\t-\t332\t168\t-")));
    // A group has "-" in its picture and format fields but still gets a size: 307 x 327 here.
    QVERIFY(run.lines.contains(prefix + QStringLiteral("1\t9\tGruppieren 3\t-\t307\t327\t-")));
    // The slide has nine shapes, so five lines are left unpinned. The count still catches a
    // missing or extra line.
    QCOMPARE(run.lines.size(), 9);
}

// The rows mix three .pptx files and two .ppt files, and each row is named by its path inside the
// corpus.
void CliListTest::everyLineHasTheFields_data() {
    QTest::addColumn<QString>("path");
    for (const QString& name :
         {QStringLiteral("pptx/shp-picture.pptx"), QStringLiteral("pptx/shp-groupshape.pptx"),
          QStringLiteral("pptx/aptia.pptx"), QStringLiteral("ppt/pictures.ppt"),
          QStringLiteral("ppt/42486.ppt")})
        QTest::newRow(qPrintable(name)) << corpusFile(name);
}

// Checks the program's lines against the engine's own reading of the same file. Files the engine
// cannot open are skipped rather than failed.
void CliListTest::everyLineHasTheFields() {
    QFETCH(QString, path);
    const deck::Result<deck::Document> document = deck::openPresentation(path);
    if (!document.ok())
        QSKIP("the engine does not read this file");

    const Run run = runCli({QStringLiteral("--list"), path});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.errors, QString());

    // Only top-level shapes get a line, so group members are not counted.
    int expectedLines = 0;
    for (const deck::Slide& slide : document->slides)
        expectedLines += int(slide.shapes.size());
    QCOMPARE(run.lines.size(), expectedLines);

    // A size is a positive whole number without leading zeros, or "-". A zero width or height does
    // not match.
    const QRegularExpression size(QStringLiteral("^([1-9][0-9]*|-)$"));
    const QStringList formats{"png", "jpeg", "gif",  "bmp", "tiff",
                              "emf", "wmf",  "pict", "svg", "-"};
    // A slide with no shapes prints no lines, so slide numbers may jump (1, then 3). That is why a
    // new slide only has to be greater than the last one.
    int slide = 1;
    int shape = 0;
    for (const QString& line : run.lines) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        QCOMPARE(fields.size(), 8);
        QCOMPARE(fields[0], path);
        // Numbers count from 1: the next shape on this slide, or the first on a later one.
        if (fields[1].toInt() == slide) {
            QCOMPARE(fields[2].toInt(), ++shape);
        } else {
            QVERIFY(fields[1].toInt() > slide);
            slide = fields[1].toInt();
            shape = 1;
            QCOMPARE(fields[2], QStringLiteral("1"));
        }
        // The slide field counts every slide of the document, empty ones included, so slide - 1
        // indexes document->slides directly.
        const deck::Shape& listed =
            document->slides[std::size_t(slide - 1)].shapes[std::size_t(shape - 1)];
        QCOMPARE(fields[3], listed.name);
        // The picture field is "picture" exactly when the shape's name contains "picture" in any
        // case, and "-" otherwise.
        QCOMPARE(fields[4], fields[3].toLower().contains(QStringLiteral("picture"))
                                ? QStringLiteral("picture")
                                : QStringLiteral("-"));
        QVERIFY2(size.match(fields[5]).hasMatch() && size.match(fields[6]).hasMatch(),
                 qPrintable(line));
        // Width and height are either both numbers or both "-".
        QCOMPARE(fields[5] == QStringLiteral("-"), fields[6] == QStringLiteral("-"));
        QVERIFY2(formats.contains(fields[7]), qPrintable(line));
        if (listed.isGroup)
            QCOMPARE(fields[7], QStringLiteral("-"));
    }
}

// The missing file comes first and the damaged one last, so listing must go past a failure to
// reach the good file. The status is 1 because at least one file fails.
void CliListTest::failedFilesAreToldAndListingGoesOn() {
    const QString good = corpusFile(QStringLiteral("pptx/shp-picture.pptx"));
    // Placed in the temporary folder under a name expected not to exist there.
    const QString missing = QDir::temp().filePath(QStringLiteral("no-such-deck-4711.pptx"));
    const QString damaged =
        corpusFile(QStringLiteral("damaged/clusterfuzz-testcase-minimized-POIXSLFFuzzer-"
                                  "5463285576892416.pptx"));
    const Run run = runCli({QStringLiteral("--list"), missing, good, damaged});
    QCOMPARE(run.status, 1);
    QVERIFY(!run.lines.isEmpty());
    for (const QString& line : run.lines)
        QVERIFY(line.startsWith(good + QLatin1Char('\t')));

    const QStringList told = run.errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The damaged file may still open, so one message (the missing file) or two are accepted. The
    // messages come in the order of the arguments.
    QVERIFY2(told.size() >= 1 && told.size() <= 2, qPrintable(run.errors));
    QVERIFY2(told[0].startsWith(QStringLiteral("slidelifter-cli: %1: ").arg(missing)),
             qPrintable(told[0]));
    QVERIFY(told[0].contains(deck::causeText(deck::ErrorCause::FileNotFound)));
    if (told.size() == 2)
        QVERIFY(told[1].startsWith(QStringLiteral("slidelifter-cli: %1: ").arg(damaged)));
}

// With --header, the first line names the eight fields and the rest is identical to the plain
// listing.
void CliListTest::headerNamesTheFields() {
    const QString path = corpusFile(QStringLiteral("pptx/shp-picture.pptx"));
    const Run plain = runCli({QStringLiteral("--list"), path});
    const Run headed = runCli({QStringLiteral("--list"), QStringLiteral("--header"), path});
    QCOMPARE(headed.status, 0);
    QCOMPARE(headed.lines.value(0), QStringLiteral("file\tslide\tshape\tname\tpicture\twidth\t"
                                                   "height\tformat"));
    QCOMPARE(headed.lines.mid(1), plain.lines);
}

// Lists the whole corpus with one job and with three. Output must not depend on which file
// finishes first: lines, messages and status must match exactly.
void CliListTest::listingOnSeveralThreadsPrintsWhatOneDoes() {
    QStringList files = QDir(corpus + QStringLiteral("/ppt")).entryList({QStringLiteral("*.ppt")});
    files += QDir(corpus + QStringLiteral("/pptx")).entryList({QStringLiteral("*.pptx")});
    QStringList arguments{QStringLiteral("--list"), QStringLiteral("--header")};
    for (const QString& name : files)
        arguments << corpusFile((name.endsWith(QLatin1String(".ppt")) ? QStringLiteral("ppt/")
                                                                      : QStringLiteral("pptx/")) +
                                name);
    // Files that fail among them, the largest of all among the first to start.
    arguments.insert(3, QDir::temp().filePath(QStringLiteral("no-such-deck-4711.pptx")));
    // Index 3 falls after --list, --header and the first file, so the missing file is the second
    // file listed.
    arguments << corpusFile(QStringLiteral("damaged/clusterfuzz-testcase-minimized-"
                                           "POIXSLFFuzzer-5463285576892416.pptx"));
    const Run one = runCli(arguments + QStringList{QStringLiteral("--jobs"), QStringLiteral("1")});
    const Run three =
        runCli(arguments + QStringList{QStringLiteral("--jobs"), QStringLiteral("3")});
    QCOMPARE(one.status, 1);
    // More lines than files, since there is the header and most files have several shapes.
    QVERIFY(one.lines.size() > files.size());
    QCOMPARE(three.status, one.status);
    QCOMPARE(three.lines, one.lines);
    QCOMPARE(three.errors, one.errors);
}

// -l is given once before the file and once after it. Both runs must print the same listing.
void CliListTest::optionsMayFollowTheFiles() {
    const QString path = corpusFile(QStringLiteral("pptx/shp-picture.pptx"));
    const Run first = runCli({QStringLiteral("-l"), QStringLiteral("--header"), path});
    const Run last = runCli({path, QStringLiteral("--header"), QStringLiteral("-l")});
    QCOMPARE(last.status, 0);
    QVERIFY(!last.lines.isEmpty());
    QCOMPARE(last.lines, first.lines);
}

// Each row is an invalid command line. The last two mix listing with extraction options (-o,
// --by-content) in either direction.
void CliListTest::badArgumentsGiveOneLineAndAHint_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("nothing") << QStringList{};
    QTest::newRow("list without files") << QStringList{QStringLiteral("--list")};
    QTest::newRow("unknown option")
        << QStringList{QStringLiteral("--bogus"), QStringLiteral("a.pptx")};
    QTest::newRow("unknown option after list") << QStringList{
        QStringLiteral("--list"), QStringLiteral("--frobnicate"), QStringLiteral("a.pptx")};
    QTest::newRow("file without command") << QStringList{QStringLiteral("a.pptx")};
    QTest::newRow("unknown short option")
        << QStringList{QStringLiteral("-l"), QStringLiteral("-x"), QStringLiteral("a.pptx")};
    QTest::newRow("header without list") << QStringList{
        QStringLiteral("--header"), QStringLiteral("-o"), QStringLiteral("/"), QStringLiteral("a")};
    QTest::newRow("extraction option with list")
        << QStringList{QStringLiteral("-l"), QStringLiteral("--by-content"), QStringLiteral("a")};
}

// A usage error gives status 2, nothing on standard output, and a single message that names the
// program and points to --help.
void CliListTest::badArgumentsGiveOneLineAndAHint() {
    QFETCH(QStringList, arguments);
    const Run run = runCli(arguments);
    QCOMPARE(run.status, 2);
    QVERIFY(run.lines.isEmpty());
    QVERIFY2(run.errors.startsWith(QStringLiteral("slidelifter-cli: ")), qPrintable(run.errors));
    // Exactly one newline on standard error, so the message is a single line.
    QCOMPARE(run.errors.count(QLatin1Char('\n')), 1);
    QVERIFY2(run.errors.contains(QStringLiteral("slidelifter-cli --help")), qPrintable(run.errors));
}

// Help goes to standard output with status 0. Every long option, the short forms as written in the
// help ("-o," and so on) and the name-pattern placeholders must appear in it.
void CliListTest::helpGoesToStandardOutput() {
    const Run run = runCli({QStringLiteral("--help")});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.errors, QString());
    QVERIFY(!run.lines.isEmpty());
    QVERIFY(run.lines.first().startsWith(QStringLiteral("Usage: slidelifter-cli")));
    const QString help = run.lines.join(QLatin1Char('\n'));
    for (const char* option :
         {"--output",   "--format", "--quality", "--original", "--by-content", "--name",
          "--manifest", "--jobs",   "--quiet",   "--list",     "--header",     "--help",
          "--version",  "-o,",      "-f,",       "-j,",        "-q,",          "-l,",
          "{deck}",     "{slide}",  "{shape}",   "{name}",     "{n}"})
        QVERIFY2(help.contains(QLatin1String(option)), option);
}

// value(0) returns an empty string when nothing was printed, so the match fails instead of reading
// past the end of the list.
void CliListTest::versionGoesToStandardOutput() {
    const Run run = runCli({QStringLiteral("--version")});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.errors, QString());
    QVERIFY(QRegularExpression(QStringLiteral("^slidelifter-cli [0-9]+\\.[0-9]+\\.[0-9]+$"))
                .match(run.lines.value(0))
                .hasMatch());
}

// Builds main() without a GUI application, since the tests only start processes and read files.
QTEST_GUILESS_MAIN(CliListTest)
#include "tst_list.moc"
