// --name patterns: the names they give, the patterns refused, and shape names made safe.

#include "cli/NamePattern.h"

#include <QtTest>

using cli::NameFields;
using cli::NamePattern;

class NamePatternTest : public QObject {
    Q_OBJECT

private slots:
    // Each row expands `pattern` against NameFields{"talk", 7, shape, "Grafik 3", 12}, which fills
    // {deck}, {slide}, {shape}, {name} and {n} in that order. For the first row, slide 7 padded to
    // two digits gives "07" and n 12 padded to three gives "012", so the result is "talk-s07-012".
    void expandsFields_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("expected");
        QTest::newRow("padded slide and number") << "{deck}-s{slide:02}-{n:03}"
                                                 << "3"
                                                 << "talk-s07-012";
        // A width smaller than the value never cuts digits. 7 at width 1 stays "7", and 12 at
        // width 2 stays "12".
        QTest::newRow("wider than the width") << "{slide:1}-{n:02}"
                                              << "3"
                                              << "7-12";
        // A dotted shape number is padded one part at a time: "4.2" at width 2 becomes "04.02",
        // not "04.2".
        QTest::newRow("member padded part by part") << "{slide}_{shape:02}"
                                                    << "4.2"
                                                    << "7_04.02";
        QTest::newRow("shape name") << "{n} {name}"
                                    << "3"
                                    << "12 Grafik 3";
        // An empty expected name marks a pattern that must be refused. Doubled braces are not read
        // as an escaped brace.
        QTest::newRow("doubled braces") << "pic{{n}}"
                                        << "3"
                                        << "";
    }
    void expandsFields() {
        QFETCH(QString, pattern);
        QFETCH(QString, shape);
        QFETCH(QString, expected);
        QString problem;
        const std::optional<NamePattern> parsed = NamePattern::parse(pattern, problem);
        // Because an empty `expected` means "must be refused", no row can test for an empty
        // expanded name.
        if (expected.isEmpty()) {
            QVERIFY(!parsed);
            return;
        }
        QVERIFY2(parsed, qPrintable(problem));
        // The fields are positional: deck, slide, shape, name, n. Reordering the NameFields
        // members would silently change every row.
        QCOMPARE(parsed->expand(NameFields{"talk", 7, shape, "Grafik 3", 12}), expected);
    }

    // Each row pairs a refused pattern with a fragment that the problem text must contain. {deck}
    // alone, {slide} with {name}, and {shape} alone all report "same name". Every pattern accepted
    // above carries {n}.
    void refusesPatterns_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("mentioned");
        QTest::newRow("empty") << ""
                               << "empty";
        QTest::newRow("deck only") << "{deck}"
                                   << "same name";
        QTest::newRow("slide only") << "{slide}-{name}"
                                    << "same name";
        QTest::newRow("shape only") << "{shape}"
                                    << "same name";
        // A '/' in the literal text is refused, so a pattern cannot place files in a subfolder.
        QTest::newRow("folder") << "a/{n}"
                                << "'/'";
        QTest::newRow("unknown field") << "{page}{n}"
                                       << "{page}";
        QTest::newRow("missing close") << "{n"
                                       << "'{'";
        QTest::newRow("stray close") << "n}{n}"
                                     << "'}'";
        QTest::newRow("padded text") << "{name:03}{n}"
                                     << "text field";
        QTest::newRow("width not a number") << "{n:x}"
                                            << "width";
        QTest::newRow("negative width") << "{n:-2}"
                                        << "width";
        // Widths 01 to 03 are accepted above, while 99 is refused, so some upper bound on width
        // lies between them.
        QTest::newRow("width too large") << "{n:99}"
                                         << "width";
    }
    void refusesPatterns() {
        QFETCH(QString, pattern);
        QFETCH(QString, mentioned);
        QString problem;
        QVERIFY(!NamePattern::parse(pattern, problem));
        QVERIFY2(problem.contains(mentioned), qPrintable(problem));
        // The problem must fit on one line. A newline in it fails the test even when the expected
        // fragment is present.
        QVERIFY(!problem.contains(QLatin1Char('\n')));
    }

    // Rows for cli::safeNamePart. Replacing each '/' in "../../etc/passwd" gives
    // ".._.._etc_passwd", and dropping the leading dots then leaves "_.._etc_passwd".
    void makesShapeNamesSafe_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Рисунок 1"
                               << "Рисунок 1";
        QTest::newRow("slashes") << "../../etc/passwd"
                                 << "_.._etc_passwd";
        QTest::newRow("backslash") << "a\\b"
                                   << "a_b";
        QTest::newRow("leading dots") << "..hidden"
                                      << "hidden";
        // The tab, the newline, DEL (0x7f) and U+0085 are all dropped rather than replaced, so
        // "a\nb\tc\x7fd" plus U+0085 becomes "abcd".
        QTest::newRow("control characters") << QString("a\nb\tc\x7f"
                                                       "d") +
                                                   QChar(0x85)
                                            << "abcd";
        // When only spaces and dots are given, nothing usable remains and the fallback "shape" is
        // returned. The same fallback covers the empty row below.
        QTest::newRow("nothing left") << " ... "
                                      << "shape";
        QTest::newRow("empty") << ""
                               << "shape";
        // Long names are cut to 64 UTF-16 units.
        QTest::newRow("long") << QString(300, QLatin1Char('x')) << QString(64, QLatin1Char('x'));
        // A character outside the basic plane is never cut in half.
        QTest::newRow("cut before a pair")
            << QString(63, QLatin1Char('x')) + QString::fromUtf8("\xF0\x9F\x98\x80") + "y"
            << QString(63, QLatin1Char('x'));
    }
    void makesShapeNamesSafe() {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(cli::safeNamePart(name), expected);
    }

    // Checks the whole path from pattern to name: a shape called "/../../x" expanded through
    // {name} must give a name with no '/' and no leading dot.
    void nameFieldNeverLeavesTheFolder() {
        QString problem;
        const std::optional<NamePattern> parsed = NamePattern::parse("{name}-{n}", problem);
        QVERIFY(parsed);
        const QString name = parsed->expand(NameFields{"d", 1, "1", "/../../x", 1});
        QVERIFY(!name.contains(QLatin1Char('/')));
        QVERIFY(!name.startsWith(QLatin1Char('.')));
    }
};

// The GUI-less main runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(NamePatternTest)
#include "tst_namepattern.moc"
