// Reading slidelifter-cli's command line: options anywhere, short and long forms, "--", the
// defaults, and the one-line problems of wrong command lines.

#include "cli/CommandLine.h"

#include <QDir>
#include <QtTest>

using cli::CommandLine;
using cli::OutputKind;
using cli::Selection;

namespace {

// The system temporary folder, which exists, so any -o given it passes the check that the output
// is a folder; the "output not a folder" row relies on a subfolder of it that does not.
const QString folder = QDir::tempPath();
// The processor count handed to the parser; defaults() expects it as the job count when -j is
// absent, and it differs from the 3 and 2 that the other tests ask for.
constexpr int processors = 6;

// Parses with the fixed processor count; on a wrong command line it returns no value and leaves
// the message in `problem`, which wrongCommandLines then inspects.
std::optional<CommandLine> parsed(const QStringList& arguments, QString& problem) {
    return cli::parseCommandLine(arguments, processors, problem);
}

} // namespace

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    // Every row spells one command line differently: long options with separate values, long with
    // "=", short options, short with joined values, and options after or among the files; "PNG" in
    // upper case must still mean PNG.
    void sameMeaningInEveryForm_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("long, options first") << QStringList{
            "--format", "png", "--jobs", "3", "--output", folder, "--by-content", "a", "b"};
        QTest::newRow("long with =") << QStringList{
            "--format=png", "--jobs=3", "--output=" + folder, "--by-content", "a", "b"};
        QTest::newRow("short") << QStringList{"-f",   "png",          "-j", "3", "-o",
                                              folder, "--by-content", "a",  "b"};
        QTest::newRow("short joined")
            << QStringList{"-fpng", "-j3", "-o" + folder, "--by-content", "a", "b"};
        QTest::newRow("options after files")
            << QStringList{"a", "b", "--by-content", "-j", "3", "-f", "PNG", "-o", folder};
        QTest::newRow("options between files")
            << QStringList{"a", "-o", folder, "-j3", "b", "--by-content", "--format", "png"};
    }
    // Whatever the spelling, each row must give the same result, and the files must keep their
    // order "a", "b" however the options are interleaved.
    void sameMeaningInEveryForm() {
        QFETCH(QStringList, arguments);
        QString problem;
        const std::optional<CommandLine> line = parsed(arguments, problem);
        QVERIFY2(line, qPrintable(problem));
        QCOMPARE(line->action, CommandLine::Action::Extract);
        QCOMPARE(line->output, OutputKind::Png);
        QCOMPARE(line->jobs, 3);
        QCOMPARE(line->outputFolder, folder);
        QCOMPARE(line->selection, Selection::ByContent);
        QCOMPARE(line->inputs, (QStringList{"a", "b"}));
    }

    // With only -o and one file: BMP, quality 85, choice by name, as many jobs as processors, no
    // name pattern, no manifest, not quiet.
    void defaults() {
        QString problem;
        const std::optional<CommandLine> line = parsed({"-o", folder, "a"}, problem);
        QVERIFY(line);
        QCOMPARE(line->output, OutputKind::Bmp);
        QCOMPARE(line->quality, 85);
        QCOMPARE(line->selection, Selection::ByName);
        QCOMPARE(line->jobs, processors);
        QVERIFY(!line->name);
        QVERIFY(line->manifest.isEmpty());
        QVERIFY(!line->quiet);
    }

    void flagsJoinAndDashesEndOptions() {
        QString problem;
        // "-qlj" joins -q, -l and -j, and -j takes its value from the next argument "2"; after
        // "--" even "-o", "-" and "--help" are files. Listing needs no -o.
        const std::optional<CommandLine> listing =
            parsed({"-qlj", "2", "--", "-o", "-", "--help"}, problem);
        QVERIFY2(listing, qPrintable(problem));
        QCOMPARE(listing->action, CommandLine::Action::List);
        QVERIFY(listing->quiet);
        QCOMPARE(listing->jobs, 2);
        QCOMPARE(listing->inputs, (QStringList{"-o", "-", "--help"}));
    }

    void helpAndVersionWin() {
        QString problem;
        // The result is dereferenced directly because help and version must parse: they win over
        // an earlier unknown option and over the missing -o.
        QCOMPARE(parsed({"--bogus", "a", "-h"}, problem)->action, CommandLine::Action::Help);
        QCOMPARE(parsed({"a", "--version"}, problem)->action, CommandLine::Action::Version);
        // A file named --help after "--" is a file.
        QVERIFY(!parsed({"-o", "/nonexistent-folder", "--", "--help"}, problem));
    }

    void originalAndQuality() {
        QString problem;
        // --original alone selects the stored bytes; the next line shows "jpeg" naming the Jpg
        // output and --quality taking 40.
        const std::optional<CommandLine> original =
            parsed({"--original", "-o", folder, "a"}, problem);
        QVERIFY(original);
        QCOMPARE(original->output, OutputKind::Original);
        const std::optional<CommandLine> jpeg =
            parsed({"-f", "jpeg", "--quality", "40", "-o", folder, "a"}, problem);
        QVERIFY(jpeg);
        QCOMPARE(jpeg->output, OutputKind::Jpg);
        QCOMPARE(jpeg->quality, 40);
    }

    // Each row is a command line that must be refused, together with a piece of text its problem
    // must contain.
    void wrongCommandLines_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("mentioned");
        // With nothing at all, the message names the missing output.
        QTest::newRow("nothing") << QStringList{} << "no output";
        QTest::newRow("unknown long") << QStringList{"-o", folder, "--size", "a"} << "'--size'";
        // An unknown long option is named without its "=value".
        QTest::newRow("unknown long with value")
            << QStringList{"-o", folder, "--size=3", "a"} << "'--size'";
        QTest::newRow("unknown short") << QStringList{"-o", folder, "-x", "a"} << "'-x'";
        QTest::newRow("flag with value")
            << QStringList{"-o", folder, "--quiet=yes", "a"} << "takes no value";
        // -o as the last argument has no value to take.
        QTest::newRow("value missing") << QStringList{"a", "-o"} << "needs a value";
        QTest::newRow("no output") << QStringList{"a"} << "--output";
        QTest::newRow("output not a folder")
            << QStringList{"-o", folder + "/no-such-folder-4711", "a"} << "not a folder";
        QTest::newRow("no file") << QStringList{"-o", folder} << "no presentation";
        QTest::newRow("unknown format") << QStringList{"-f", "gif", "-o", folder, "a"} << "gif";
        QTest::newRow("quality") << QStringList{"--quality", "101", "-o", folder, "a"} << "101";
        // Jobs must be a number of at least 1, so 0 and "all" are both refused.
        QTest::newRow("jobs zero") << QStringList{"-j0", "-o", folder, "a"} << "--jobs";
        QTest::newRow("jobs not a number")
            << QStringList{"-j", "all", "-o", folder, "a"} << "--jobs";
        // --original writes stored bytes, so asking for a format with it is refused.
        QTest::newRow("original with format")
            << QStringList{"--original", "-f", "png", "-o", folder, "a"} << "--format";
        // "{deck}" alone gives every picture of a presentation the same name.
        QTest::newRow("colliding name")
            << QStringList{"--name", "{deck}", "-o", folder, "a"} << "same name";
        QTest::newRow("manifest folder missing")
            << QStringList{"--manifest", folder + "/no-such-folder-4711/m.tsv", "-o", folder, "a"}
            << "manifest";
        // --header is refused without --list, and -o is refused with -l.
        QTest::newRow("header without list")
            << QStringList{"--header", "-o", folder, "a"} << "--list";
        QTest::newRow("output with list") << QStringList{"-l", "-o", folder, "a"} << "--output";
    }
    // A refused line gives no value and one problem mentioning the row's text, never spanning more
    // than one line.
    void wrongCommandLines() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, mentioned);
        QString problem;
        QVERIFY(!parsed(arguments, problem));
        QVERIFY2(problem.contains(mentioned), qPrintable(problem));
        QVERIFY(!problem.contains(QLatin1Char('\n')));
    }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
