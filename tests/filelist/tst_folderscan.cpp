// "Add All File(s) In Folder" and the folder walk under it, over a real temporary tree.
#include "FilelistFixtures.h"
#include "app/Form1.h"
#include "filelist/AddFolder.h"
#include "filelist/FileListView.h"
#include "filelist/FolderScan.h"
#include "services/Constants.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// The location prefixes at the start of the step lines in error reports; each test appends the
// line part it expects.
const QString scanLocation = QStringLiteral("in SlideLifter2021/08/31.Form1.PushButton4_Click ");
const QString walkLocation =
    QStringLiteral("in PlinthTitle2021/08/31.AddFolder.GetSubDirectories2016 ");

// list is taken by value; every occurrence of each removed item goes, and the rest keep their
// order.
QStringList without(QStringList list, const QStringList& removed) {
    for (const QString& item : removed)
        list.removeAll(item);
    return list;
}

} // namespace

class FolderScanTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void scanAddsAcceptedFilesLevelByLevel_data();
    void scanAddsAcceptedFilesLevelByLevel();
    void scanShowsTheBusyPointerAndRefusesEdits();
    void scanOfTheSameFolderTwiceListsEveryFileTwice();
    void questionsAndStoredSettings_data();
    void questionsAndStoredSettings();
    void folderThatCannotBeListedIsDroppedSilently_data();
    void folderThatCannotBeListedIsDroppedSilently();
    void pickedFolderThatCannotBeListedAddsNothing();
    void hiddenSystemFolderIsLeftOut_data();
    void hiddenSystemFolderIsLeftOut();
    void failingStepsAreReportedAndTheScanGoesOn();
    void unreadableAttributesOfAFileAreReportedAndTheFileAdded();
    void unusableSubfolderNamesAreLeftOut();
    void crossLinkedFoldersAreEachWalkedOnce();
    void siblingsLinkedToEachOtherAreEachListedOnce();
    void deepTreesAreWalkedWhole();
    void namesThatAreNotUtf8AreLeftOut();
    void walkWithoutRecursionStopsAtTheFirstLevel();
    void folderTests_data();
    void folderTests();

private:
    QString at(const QString& relative) const { return root_ + QLatin1Char('/') + relative; }
    QStringList absolute(const QStringList& relative) const;
    QStringList scan(const QString& answer, const QString& folder);
    QStringList walk(const QString& folder, bool recurse = true);

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<FilelistEnvironment> env_;
    std::unique_ptr<Form1> form_;
    QString root_;
};

// The tree is built through env_->fileSystem, so the attribute override of the read-only dot-file
// is set before the form exists.
void FolderScanTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    root_ = dir_->path() + QStringLiteral("/tree");
    env_ = std::make_unique<FilelistEnvironment>();
    buildScanTree(root_, env_->fileSystem);

    form_ = std::make_unique<Form1>(env_->services);
}

// removeAll runs before the temporary folder is destroyed, because some tests create names that Qt
// cannot reach.
void FolderScanTest::cleanup() {
    form_.reset();
    env_.reset();
    tree::removeAll(root_);
    dir_.reset();
}

QStringList FolderScanTest::absolute(const QStringList& relative) const {
    QStringList paths;
    for (const QString& path : relative)
        paths.append(at(path));
    return paths;
}

// Scripts the extension answer and the picked folder, then clicks. An empty folder string is the
// picker's cancel answer, and an empty extension is the input's cancel answer.
QStringList FolderScanTest::scan(const QString& answer, const QString& folder) {
    env_->dialogs().inputAnswers.push_back(answer);
    env_->dialogs().folderAnswers.push_back(folder);
    form_->PushButton4_Click();
    return form_->ListView1->paths();
}

// Calls the walk directly. The start folder is passed with a trailing slash, and the collected
// paths, each ending in one, are returned in collection order.
QStringList FolderScanTest::walk(const QString& folder, bool recurse) {
    FolderCollection folders = StartFolderCollection(env_->fileSystem, folder + QLatin1Char('/'));
    GetSubDirectories2016(env_->fileSystem, env_->fake.errors, folders, recurse);
    QStringList paths;
    for (const ScanFolder& entry : folders)
        paths.append(entry.path);
    return paths;
}

// Expected lists are relative to the root. The match ignores letter case, and "*" takes every
// accepted file.
void FolderScanTest::scanAddsAcceptedFilesLevelByLevel_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("ppt, any letter case") << "ppt" << scantree::acceptedPpt;
    QTest::newRow("PPT typed in capitals") << "PPT" << scantree::acceptedPpt;
    QTest::newRow("* for every file") << "*" << scantree::everyAcceptedFile;
    QTest::newRow("pptx") << "pptx" << QStringList{"e.pptx"};
    QTest::newRow("txt") << "txt" << QStringList{"notes.txt"};
    QTest::newRow("no match") << "doc" << QStringList{};
}

// A clean scan shows no message and leaves the form no longer busy.
void FolderScanTest::scanAddsAcceptedFilesLevelByLevel() {
    QFETCH(QString, answer);
    QFETCH(QStringList, expected);
    QCOMPARE(scan(answer, root_), absolute(expected));
    QVERIFY(env_->dialogs().messages().isEmpty());
    QVERIFY(!form_->isBusy());
}

// The hook runs inside every file listing. It samples isBusy there and tries a button, a
// double-click and Delete on the selected entry. The unchanged entry at the end shows that each of
// them was refused during the scan.
void FolderScanTest::scanShowsTheBusyPointerAndRefusesEdits() {
    form_->ListView1->append(QStringLiteral("/before/x.ppt"));
    form_->ListView1->setCurrentItem(form_->ListView1->topLevelItem(0));
    QList<bool> busyWhileListing;
    env_->fileSystem.onListFiles = [&](const QString&) {
        busyWhileListing.append(form_->isBusy());
        form_->PushButton5_Click();
        form_->ListView1_DblClick();
        form_->ListView1_KeyDown(Qt::Key_Delete);
    };
    const QStringList listed = scan(QStringLiteral("ppt"), root_);
    QCOMPARE(listed, QStringList{"/before/x.ppt"} + absolute(scantree::acceptedPpt));
    QVERIFY(!busyWhileListing.isEmpty());
    QVERIFY(!busyWhileListing.contains(false));
    QVERIFY(!form_->isBusy());
}

// Nothing removes duplicates between scans, so the only pptx file is listed twice.
void FolderScanTest::scanOfTheSameFolderTwiceListsEveryFileTwice() {
    scan(QStringLiteral("pptx"), root_);
    QCOMPARE(scan(QStringLiteral("pptx"), root_), absolute({"e.pptx", "e.pptx"}));
}

// pick false scripts a cancelled picker. defaultAnswer is the text the input box offers: the
// stored extension, or ppt when none is stored. writes is the log of stored settings. The
// extension is stored once the input is answered, and LastFolder only after a folder is picked, so
// a cancelled input stores nothing and never asks for a folder.
void FolderScanTest::questionsAndStoredSettings_data() {
    QTest::addColumn<QString>("storedExtension"); // empty: none stored
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("pick");
    QTest::addColumn<QString>("defaultAnswer");
    QTest::addColumn<bool>("pickerAsked");
    QTest::addColumn<QStringList>("writes");
    QTest::newRow("input cancelled") << ""
                                     << "" << true << "ppt" << false << QStringList{};
    QTest::newRow("input cancelled, doc stored") << "doc"
                                                 << "" << true << "doc" << false << QStringList{};
    QTest::newRow("picker cancelled")
        << ""
        << "doc" << false << "ppt" << true << QStringList{"Extension=doc"};
    QTest::newRow("both answered")
        << "txt"
        << "pptx" << true << "txt" << true << QStringList{"Extension=pptx", "LastFolder=<tree>"};
}

void FolderScanTest::questionsAndStoredSettings() {
    QFETCH(QString, storedExtension);
    QFETCH(QString, answer);
    QFETCH(bool, pick);
    QFETCH(QString, defaultAnswer);
    QFETCH(bool, pickerAsked);
    QFETCH(QStringList, writes);
    if (!storedExtension.isEmpty())
        env_->settings().set(settingkey::Extension, storedExtension);
    env_->settings().set(settingkey::LastFolder, QStringLiteral("/earlier/folder"));

    // A cancelled picker is scripted as an empty folder string.
    const QStringList listed = scan(answer, pick ? root_ : QString());

    const auto& shown = env_->dialogs().shown;
    QVERIFY(!shown.isEmpty());
    QCOMPARE(shown[0].kind, ScriptedDialogs::Shown::Kind::Input);
    QCOMPARE(shown[0].text, QStringLiteral("Enter file extension to load:\r\r(* for all files, txt "
                                           "for all txt files, doc for all doc files, etc.)"));
    QCOMPARE(shown[0].title, env_->services.applicationTitle);
    QCOMPARE(shown[0].defaultAnswer, defaultAnswer);
    QCOMPARE(shown.size(), pickerAsked ? 2 : 1);
    if (pickerAsked) {
        QCOMPARE(shown[1].kind, ScriptedDialogs::Shown::Kind::PickFolder);
        QCOMPARE(shown[1].text, QStringLiteral("Please select folder:"));
        // The picker starts at the stored LastFolder.
        QCOMPARE(shown[1].defaultAnswer, QStringLiteral("/earlier/folder"));
    }
    // "<tree>" stands for the picked root, which is known only at run time.
    writes.replaceInStrings(QStringLiteral("<tree>"), root_);
    QCOMPARE(env_->settings().writes, writes);
    // When nothing was scanned, the list stays empty and LastFolder keeps its earlier value.
    if (!pick || answer.isEmpty()) {
        QVERIFY(listed.isEmpty());
        QCOMPARE(env_->settings().value(settingkey::LastFolder), QStringLiteral("/earlier/folder"));
    }
    QVERIFY(!form_->isBusy());
}

// With PermissionDenied or PathNotFound on sub1, both c.ppt and deep/d.ppt are lost.
void FolderScanTest::folderThatCannotBeListedIsDroppedSilently_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("expected");
    const QStringList belowSub1 = {"sub1/c.ppt", "sub1/deep/d.ppt"};
    QTest::newRow("permission denied") << int(FileSystem::ListStatus::PermissionDenied)
                                       << without(scantree::acceptedPpt, belowSub1);
    QTest::newRow("gone") << int(FileSystem::ListStatus::PathNotFound)
                          << without(scantree::acceptedPpt, belowSub1);
    // Any other failure ends the listing of sub-folders only: the folder's own files stay.
    QTest::newRow("other failure") << int(FileSystem::ListStatus::OtherFailure)
                                   << without(scantree::acceptedPpt, {"sub1/deep/d.ppt"});
}

void FolderScanTest::folderThatCannotBeListedIsDroppedSilently() {
    QFETCH(int, status);
    QFETCH(QStringList, expected);
    // The failure is keyed by the folder path without a trailing slash.
    env_->fileSystem.failingListings[at("sub1")] = FileSystem::ListStatus(status);
    QCOMPARE(scan(QStringLiteral("ppt"), root_), absolute(expected));
    QVERIFY(env_->dialogs().messages().isEmpty());
}

// Even though the root cannot be listed, the picked folder is still stored as LastFolder and no
// message is shown.
void FolderScanTest::pickedFolderThatCannotBeListedAddsNothing() {
    env_->fileSystem.failingListings[root_] = FileSystem::ListStatus::PermissionDenied;
    QCOMPARE(scan(QStringLiteral("*"), root_), QStringList());
    QVERIFY(env_->dialogs().messages().isEmpty());
    QCOMPARE(env_->settings().value(settingkey::LastFolder), root_);
    QVERIFY(!form_->isBusy());
}

// The attribute word replaces sub1's real one. Only the two rows named hidden system folder leave
// sub1 out. Adding read-only or archive, or keeping only one of hidden and system, keeps sub1.
void FolderScanTest::hiddenSystemFolderIsLeftOut_data() {
    QTest::addColumn<uint>("attributes");
    QTest::addColumn<bool>("leftOut");
    QTest::newRow("22 hidden system folder") << 22u << true;
    QTest::newRow("1046 linked hidden system folder") << 1046u << true;
    QTest::newRow("23 also read-only") << 23u << false;
    QTest::newRow("54 also archived") << 54u << false;
    QTest::newRow("18 hidden folder") << 18u << false;
    QTest::newRow("20 system folder") << 20u << false;
}

// When sub1 is left out, its files and those below it go with it; the rest of the scan is
// unchanged.
void FolderScanTest::hiddenSystemFolderIsLeftOut() {
    QFETCH(uint, attributes);
    QFETCH(bool, leftOut);
    env_->fileSystem.attributeOverrides[at("sub1")] = attributes;
    const QStringList belowSub1 = {"sub1/c.ppt", "sub1/deep/d.ppt"};
    QCOMPARE(scan(QStringLiteral("ppt"), root_),
             absolute(leftOut ? without(scantree::acceptedPpt, belowSub1) : scantree::acceptedPpt));
}

// The throwing root test is keyed by "sub2/", with its slash. Each throw is reported, and the scan
// still adds every file.
void FolderScanTest::failingStepsAreReportedAndTheScanGoesOn() {
    env_->fileSystem.failingRootTests.insert(at("sub2/"));
    QCOMPARE(scan(QStringLiteral("ppt"), root_), absolute(scantree::acceptedPpt));
    // The test of a folder's listability fails when it is listed and when it is collected; a
    // failing test counts as passed.
    QCOMPARE(reportedSteps(env_->dialogs()),
             QStringList({walkLocation + "at line 116", walkLocation + "at line 158"}));
    QVERIFY(!form_->isBusy());
}

// Reading a.ppt's attributes fails, which gives exactly one report naming the file, and a.ppt is
// still added.
void FolderScanTest::unreadableAttributesOfAFileAreReportedAndTheFileAdded() {
    env_->fileSystem.unreadableAttributes.insert(at("a.ppt"));
    QCOMPARE(scan(QStringLiteral("ppt"), root_), absolute(scantree::acceptedPpt));
    QCOMPARE(reportedSteps(env_->dialogs()), QStringList{scanLocation + "at line 132"});
    const QString report = env_->dialogs().messages().first().text;
    QVERIFY2(report.contains(at("a.ppt")), qPrintable(report));
}

// Of the seven folders only plain and café are collected, in name order. The name with "?" and
// those with control bytes or bytes that are not UTF-8 are dropped without any report.
void FolderScanTest::unusableSubfolderNamesAreLeftOut() {
    const QString base = at("names");
    tree::file(base + QStringLiteral("/plain/x.ppt"));
    tree::file(base + QStringLiteral("/caf\u00e9/x.ppt"));
    tree::file(base + QStringLiteral("/what?/x.ppt"));
    tree::rawFolder(base, QByteArray("ctl\x01name"));
    tree::rawFolder(base, QByteArray("del\x7f"));
    tree::rawFolder(base, QByteArray("bad\xff"));
    tree::rawFolder(base, QByteArray("c1\xc2\x85")); // U+0085, a C1 control
    QCOMPARE(walk(base),
             QStringList({base + "/", base + QStringLiteral("/caf\u00e9/"), base + "/plain/"}));
    QVERIFY(env_->dialogs().messages().isEmpty());
}

void FolderScanTest::crossLinkedFoldersAreEachWalkedOnce() {
    const QString base = at("cross");
    tree::file(base + "/a/x.ppt");
    tree::file(base + "/b/y.ppt");
    tree::link(base + "/b", base + "/a/tob");
    tree::link(base + "/a", base + "/b/toa");
    tree::link(base, base + "/a/top");
    // a/tob is b and b/toa is a, both taken already at the first level; a/top loops back.
    QCOMPARE(walk(base), QStringList({base + "/", base + "/a/", base + "/b/"}));
}

// Eight folders with seven links each give 56 links. The expected list is one deck per folder, in
// folder order.
void FolderScanTest::siblingsLinkedToEachOtherAreEachListedOnce() {
    // Eight folders, each holding a link to every other: every path through the links leads to
    // one of the eight, so the scan lists eight files, not a path for every order of visits.
    const QString base = at("siblings");
    constexpr int count = 8;
    for (int i = 0; i < count; ++i)
        tree::file(base + QStringLiteral("/s%1/deck%1.ppt").arg(i));
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < count; ++j)
            if (i != j)
                tree::link(base + QStringLiteral("/s%1").arg(j),
                           base + QStringLiteral("/s%1/to%2").arg(i).arg(j));
    QStringList expected;
    for (int i = 0; i < count; ++i)
        expected.append(base + QStringLiteral("/s%1/deck%1.ppt").arg(i));
    QCOMPARE(scan(QStringLiteral("ppt"), base), expected);
    QVERIFY(env_->dialogs().messages().isEmpty());
}

void FolderScanTest::deepTreesAreWalkedWhole() {
    // As deep as paths may go: every level is walked, each once.
    const QString base = at("deep");
    QString folder = base;
    int levels = 0;
    const QString bottom = QStringLiteral("/bottom.ppt");
    // The loop adds "/d" levels while the encoded path of bottom.ppt plus 2 stays below
    // maxFolderPathBytes, so the deepest folder is as deep as that bound allows.
    while (QFile::encodeName(folder + bottom).size() + 2 < maxFolderPathBytes) {
        folder += QStringLiteral("/d");
        ++levels;
    }
    QVERIFY(QDir().mkpath(folder));
    tree::file(folder + bottom);
    const QStringList walked = walk(base);
    // levels + 1 counts the base folder as well as each added level.
    QCOMPARE(walked.size(), levels + 1);
    QCOMPARE(walked.last(), folder + QLatin1Char('/'));
    QCOMPARE(scan(QStringLiteral("ppt"), base), QStringList{folder + bottom});
}

void FolderScanTest::namesThatAreNotUtf8AreLeftOut() {
    // "deck\xff.ppt" is no UTF-8; read as text it would look like the real "deck\ufffd.ppt"
    // and bring that file in twice.
    const QString base = at("bytes");
    // The real file whose name holds U+FFFD is the one entry the scan may list.
    tree::file(base + QStringLiteral("/deck\ufffd.ppt"));
    tree::rawFile(base, QByteArray("deck\xff.ppt"));
    tree::rawFile(base, QByteArray("deck\xfe.ppt"));
    QCOMPARE(scan(QStringLiteral("ppt"), base),
             QStringList{base + QStringLiteral("/deck\ufffd.ppt")});
}

// Without recursion only the start folder and its direct subfolders are collected, in name order.
// The root's link loop, which leads back to the start, is not added.
void FolderScanTest::walkWithoutRecursionStopsAtTheFirstLevel() {
    QCOMPARE(walk(root_, false),
             QStringList({root_ + "/", at(".hidden-folder/"), at("sub1/"), at("sub2/")}));
}

// The columns are the expected answers of IsFolder, CanOpenFile and IsSpecialFile. A link to a
// folder counts as a folder, and a dangling link is none of the three. A fifo is openable and
// special, while a socket is special but not openable.
void FolderScanTest::folderTests_data() {
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<bool>("openable");
    QTest::addColumn<bool>("special");
    QTest::newRow("file") << "a.ppt" << false << true << false;
    QTest::newRow("read-only file") << ".readonly.ppt" << false << true << false;
    QTest::newRow("folder") << "sub1" << true << false << false;
    QTest::newRow("folder with slash") << "sub1/" << true << false << false;
    QTest::newRow("link to folder") << "sub2/side" << true << false << false;
    QTest::newRow("link to file") << "sub2/link.ppt" << false << true << false;
    QTest::newRow("dangling link") << "dangling.ppt" << false << false << false;
    QTest::newRow("missing") << "nothing.ppt" << false << false << false;
    QTest::newRow("fifo") << "fifo.ppt" << false << true << true;
    QTest::newRow("socket") << "sock.ppt" << false << false << true;
    QTest::newRow("empty path") << "<empty>" << false << false << false;
}

void FolderScanTest::folderTests() {
    QFETCH(QString, relative);
    QFETCH(bool, folder);
    QFETCH(bool, openable);
    QFETCH(bool, special);
    // "<empty>" maps to an empty QString, so the three tests also get an empty path.
    const QString path = relative == QStringLiteral("<empty>") ? QString() : at(relative);
    QCOMPARE(IsFolder(env_->fileSystem, path), folder);
    QCOMPARE(CanOpenFile(env_->fileSystem, path), openable);
    QCOMPARE(IsSpecialFile(env_->fileSystem, path), special);
}

QTEST_MAIN(FolderScanTest)
#include "tst_folderscan.moc"
