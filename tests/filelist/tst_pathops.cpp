// The small path operations every way of filling the list shares.
#include "filelist/AddFolder.h"
#include "platform/FileSystem.h"
#include "services/PathOps.h"

#include <QTest>

// Everything tested here is a free function or a value type, so the suite runs GUI-less with no
// fixture, init or cleanup.
class PathOpsTest : public QObject {
    Q_OBJECT
private slots:
    void fixPathCollapsesEveryRun_data();
    void fixPathCollapsesEveryRun();
    void listContainsComparesExactly_data();
    void listContainsComparesExactly();
    void unsafeCharacters_data();
    void unsafeCharacters();
    void wildcardMatching_data();
    void wildcardMatching();
    void linkLeadsBackOntoItsChain_data();
    void linkLeadsBackOntoItsChain();
    void hiddenArchiveOnlyIsExactlyThirtyFour_data();
    void hiddenArchiveOnlyIsExactlyThirtyFour();
};

// FixPath collapses every run of two or more '/' into one, whether the run is leading, inside or
// trailing. A trailing separator is kept ("/a//" becomes "/a/"), relative paths stay relative, and
// empty stays empty.
void PathOpsTest::fixPathCollapsesEveryRun_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("fixed");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("clean") << "/home/u/a.ppt"
                           << "/home/u/a.ppt";
    QTest::newRow("root joined to a name") << "//a.ppt"
                                           << "/a.ppt";
    QTest::newRow("doubled inside") << "/home//u//a.ppt"
                                    << "/home/u/a.ppt";
    QTest::newRow("run of three") << "/a///b"
                                  << "/a/b";
    QTest::newRow("run of four") << "/a////b"
                                 << "/a/b";
    QTest::newRow("leading run") << "///srv/x//y.ppt"
                                 << "/srv/x/y.ppt";
    QTest::newRow("only separators") << "////"
                                     << "/";
    QTest::newRow("single separator") << "/"
                                      << "/";
    QTest::newRow("trailing run kept as one") << "/a//"
                                              << "/a/";
    QTest::newRow("relative") << "a//b"
                              << "a/b";
    // The literal holds two backslashes, which count as name characters and are not collapsed.
    QTest::newRow("backslash is a name character") << "/a\\\\b"
                                                   << "/a\\\\b";
    QTest::newRow("non-ASCII") << QStringLiteral("/caf\u00e9//d\u00e9ck.pptx")
                               << QStringLiteral("/caf\u00e9/d\u00e9ck.pptx");
}

void PathOpsTest::fixPathCollapsesEveryRun() {
    QFETCH(QString, path);
    QFETCH(QString, fixed);
    QCOMPARE(FixPath(path), fixed);
}

// ListContains is exact string equality against each item: no case folding, path cleaning,
// trimming or prefix match. A path listed twice is still found, and an empty path matches an empty
// item.
void PathOpsTest::listContainsComparesExactly_data() {
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("contained");
    const QStringList one{"/d/A.ppt"};
    QTest::newRow("empty list") << QStringList() << "/d/A.ppt" << false;
    QTest::newRow("same text") << one << "/d/A.ppt" << true;
    QTest::newRow("other case") << one << "/d/a.ppt" << false;
    QTest::newRow("not cleaned") << one << "/d//A.ppt" << false;
    QTest::newRow("trailing space") << one << "/d/A.ppt " << false;
    QTest::newRow("prefix of an item") << one << "/d/A.pp" << false;
    QTest::newRow("last of several") << QStringList{"/x", "/y", "/d/A.ppt"} << "/d/A.ppt" << true;
    QTest::newRow("listed twice") << QStringList{"/d/A.ppt", "/d/A.ppt"} << "/d/A.ppt" << true;
    QTest::newRow("empty path, empty item") << QStringList{""} << "" << true;
}

void PathOpsTest::listContainsComparesExactly() {
    QFETCH(QStringList, items);
    QFETCH(QString, path);
    QFETCH(bool, contained);
    QCOMPARE(ListContains(items, path), contained);
}

// The flagged characters are codes 1..31 (tab and newline among them), 127, 128..159, '?' and
// U+FFFD. Space, the punctuation in the row below, 160, accented letters, East Asian text and
// characters outside the basic plane all pass.
void PathOpsTest::unsafeCharacters_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("unsafe");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("plain") << "Decks 2021" << false;
    QTest::newRow("space and punctuation") << "a b-c_d.(e)[f]{g}!#$%&'+,;=@^`~" << false;
    QTest::newRow("tab") << "a\tb" << true;
    QTest::newRow("newline") << "a\nb" << true;
    QTest::newRow("code 1") << QString(QChar(1)) << true;
    QTest::newRow("code 31") << QString(QChar(31)) << true;
    QTest::newRow("code 32") << " " << false;
    QTest::newRow("code 126") << "~" << false;
    QTest::newRow("code 127") << QString(QChar(127)) << true;
    QTest::newRow("code 128") << QString(QChar(128)) << true;
    QTest::newRow("code 159") << QString(QChar(159)) << true;
    QTest::newRow("code 160") << QString(QChar(160)) << false;
    QTest::newRow("question mark") << "what?" << true;
    QTest::newRow("accented letters") << QStringLiteral("caf\u00e9 \u00fcber") << false;
    QTest::newRow("east Asian") << QStringLiteral("\u8cc7\u6599") << false;
    QTest::newRow("outside the basic plane") << QStringLiteral("\U0001F600 deck") << false;
    // fromUtf8 turns the invalid byte into U+FFFD, so this row meets the same rule as the next
    // one.
    QTest::newRow("not valid UTF-8") << QString::fromUtf8("bad\xff name") << true;
    QTest::newRow("replacement character") << QStringLiteral("a\ufffdb") << true;
}

void PathOpsTest::unsafeCharacters() {
    QFETCH(QString, name);
    QFETCH(bool, unsafe);
    QCOMPARE(HasUnsafeChars(name), unsafe);
}

// Matching is case-insensitive and covers the whole name: '*' matches any run including none, and
// '?' exactly one character. "*.ppt" rejects "a.pptx" and a bare "ppt", and a leading dot is not
// special. "*.*" is also expected to match "noext", which has no dot at all.
void PathOpsTest::wildcardMatching_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("matches");
    QTest::newRow("*.ppt, upper case") << "*.ppt"
                                       << "A.PPT" << true;
    QTest::newRow("*.ppt, lower case") << "*.ppt"
                                       << "a.ppt" << true;
    QTest::newRow("*.ppt, longer extension") << "*.ppt"
                                             << "a.pptx" << false;
    QTest::newRow("*.ppt, dot-file") << "*.ppt"
                                     << ".hidden.ppt" << true;
    QTest::newRow("*.ppt, no extension") << "*.ppt"
                                         << "ppt" << false;
    QTest::newRow("*.PPT vs mixed") << "*.PPT"
                                    << "b.PpT" << true;
    QTest::newRow("*.*, no extension") << "*.*"
                                       << "noext" << true;
    QTest::newRow("*.*, with extension") << "*.*"
                                         << "a.txt" << true;
    QTest::newRow("*.*, dot-file") << "*.*"
                                   << ".profile" << true;
    QTest::newRow("*.p*, pptx") << "*.p*"
                                << "x.PPTX" << true;
    QTest::newRow("*.p*, pdf") << "*.p*"
                               << "x.pdf" << true;
    QTest::newRow("*.p*, doc") << "*.p*"
                               << "x.doc" << false;
    QTest::newRow("? one character") << "?.ppt"
                                     << "a.ppt" << true;
    QTest::newRow("? not two") << "?.ppt"
                               << "ab.ppt" << false;
    QTest::newRow("? not none") << "?.ppt"
                                << ".ppt" << false;
    QTest::newRow("?? in extension") << "*.pp?"
                                     << "a.ppt" << true;
    QTest::newRow("?? in extension, too long") << "*.pp?"
                                               << "a.pptx" << false;
    QTest::newRow("* then text") << "*deck*"
                                 << "MyDeck2.ppt" << true;
    QTest::newRow("literal") << "a.ppt"
                             << "a.ppt" << true;
    QTest::newRow("literal differs") << "a.ppt"
                                     << "b.ppt" << false;
    QTest::newRow("*.doc vs ppt") << "*.doc"
                                  << "a.ppt" << false;
    // The accented letters fall inside the '*' part, while the upper-case extension still matches
    // "txt".
    QTest::newRow("*.txt, accented") << "*.TXT" << QStringLiteral("\u00e9t\u00e9.txt") << true;
}

void PathOpsTest::wildcardMatching() {
    QFETCH(QString, pattern);
    QFETCH(QString, name);
    QFETCH(bool, matches);
    QCOMPARE(wildcardMatch(pattern, name), matches);
}

// isOnOrAbove holds for any folder in the chain and for any ancestor of one, compared by whole
// path components. "/r/ab" is not above "/r/a", and folders below the innermost or beside the
// chain are rejected.
void PathOpsTest::linkLeadsBackOntoItsChain_data() {
    QTest::addColumn<QString>("canonical");
    QTest::addColumn<bool>("backOnto");
    QTest::newRow("the innermost folder") << "/r/a/b" << true;
    QTest::newRow("the start folder") << "/r/a" << true;
    QTest::newRow("above the start") << "/r" << true;
    QTest::newRow("the root") << "/" << true;
    QTest::newRow("a folder reached through a link") << "/s/t" << true;
    QTest::newRow("above a linked folder") << "/s" << true;
    QTest::newRow("a sibling with a common prefix") << "/r/ab" << false;
    QTest::newRow("below the innermost") << "/r/a/b/c" << false;
    QTest::newRow("a sibling") << "/r/c" << false;
    QTest::newRow("elsewhere") << "/x" << false;
}

void PathOpsTest::linkLeadsBackOntoItsChain() {
    QFETCH(QString, canonical);
    QFETCH(bool, backOnto);
    // Started at /r/a, went into b, which is a link to /s/t, then into its folder u.
    auto start = std::make_shared<const FolderChain>(FolderChain{"/r/a", nullptr});
    // Parent pointers run inward to outward: "/s/t/u" → "/s/t" → "/r/a/b" → "/r/a" → null. "/s"
    // counts only because it is above the linked "/s/t", a path never entered by name.
    auto b = std::make_shared<const FolderChain>(FolderChain{"/r/a/b", start});
    auto linked = std::make_shared<const FolderChain>(FolderChain{"/s/t", b});
    const FolderChain inner{"/s/t/u", linked};
    QCOMPARE(inner.isOnOrAbove(canonical), backOnto);
}

// Only exactly 34 qualifies. Every other value here, whether below it (2, 32) or above it (35, 38,
// 1058), must be rejected.
void PathOpsTest::hiddenArchiveOnlyIsExactlyThirtyFour_data() {
    QTest::addColumn<uint>("attributes");
    QTest::addColumn<bool>("lockLike");
    QTest::newRow("34 writable dot-file") << 34u << true;
    QTest::newRow("35 read-only dot-file") << 35u << false;
    QTest::newRow("32 plain file") << 32u << false;
    QTest::newRow("2 hidden other") << 2u << false;
    QTest::newRow("1058 linked dot-file") << 1058u << false;
    QTest::newRow("38 hidden special") << 38u << false;
}

void PathOpsTest::hiddenArchiveOnlyIsExactlyThirtyFour() {
    QFETCH(uint, attributes);
    QFETCH(bool, lockLike);
    QCOMPARE(IsHiddenArchiveOnly(attributes), lockLike);
}

QTEST_GUILESS_MAIN(PathOpsTest)
#include "tst_pathops.moc"
