// Drag and drop onto the file list: what the view takes, and what a drop adds.
#include "FilelistFixtures.h"
#include "app/Form1.h"
#include "filelist/FileListView.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>

class DropTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void dragsWithoutLocalFilesAreRefused_data();
    void dragsWithoutLocalFilesAreRefused();
    void dropEventOnTheViewAddsTheLocalPathsInOrder();
    void filesAreAddedAsGiven();
    void filesThenFolderInDropOrder();
    void folderTreeAddsEveryAcceptedFile();
    void twoFoldersEachTheirOwnTree();
    void sameFolderDroppedAgainAddsItsFilesAgain();
    void folderWithOnlyLockFilesOrNothingAddsNothing();
    void folderThatCannotBeListedIsDroppedWithEverythingBelow();
    void droppedLinkToAFolderIsExpanded();

private:
    QString at(const QString& relative) const { return root_ + QLatin1Char('/') + relative; }
    QStringList absolute(const QStringList& relative, const QString& base) const;
    QStringList drop(const QStringList& paths);

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<FilelistEnvironment> env_;
    std::unique_ptr<Form1> form_;
    QString root_;
};

// Each test gets its own temporary folder holding a fresh scan tree, so the entries one test adds
// never affect another.
void DropTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    root_ = dir_->path() + QStringLiteral("/tree");
    env_ = std::make_unique<FilelistEnvironment>();
    buildScanTree(root_, env_->fileSystem);
    form_ = std::make_unique<Form1>(env_->services);
}

// The form goes before the environment it was built on, and the tree's folder goes last.
void DropTest::cleanup() {
    form_.reset();
    env_.reset();
    dir_.reset();
}

QStringList DropTest::absolute(const QStringList& relative, const QString& base) const {
    QStringList paths;
    for (const QString& path : relative)
        paths.append(base + QLatin1Char('/') + path);
    return paths;
}

// Drives the form's drop handler directly with paths and returns the whole list so far. Any dialog
// shown during a drop fails the test.
QStringList DropTest::drop(const QStringList& paths) {
    form_->ListView1_OLEDragDrop(paths);
    if (!env_->dialogs().shown.isEmpty())
        QTest::qFail("a drop shows nothing", __FILE__, __LINE__);
    return form_->ListView1->paths();
}

// None of these rows carries a file URL: plain text that looks like a path, a web address, or
// empty data.
void DropTest::dragsWithoutLocalFilesAreRefused_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("urls");
    QTest::newRow("text only") << "/home/u/a.ppt" << QStringList{};
    QTest::newRow("web address") << "" << QStringList{"https://example.com/a.ppt"};
    QTest::newRow("nothing") << "" << QStringList{};
}

// carriesLocalFiles and the view must agree: the view refuses the drag on entry, and a drop sent
// anyway adds nothing.
void DropTest::dragsWithoutLocalFilesAreRefused() {
    QFETCH(QString, text);
    QFETCH(QStringList, urls);
    QMimeData data;
    if (!text.isEmpty())
        data.setText(text);
    QList<QUrl> urlList;
    for (const QString& url : urls)
        urlList.append(QUrl(url));
    if (!urlList.isEmpty())
        data.setUrls(urlList);
    QVERIFY(!carriesLocalFiles(&data));

    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form_->ListView1->viewport(), &enter);
    QVERIFY(!enter.isAccepted());
    QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form_->ListView1->viewport(), &dropped);
    QCOMPARE(form_->ListView1->count(), 0);
}

// The web address is skipped, the local entries keep their drop order, and the folder sub1 is
// expanded into its files in place.
void DropTest::dropEventOnTheViewAddsTheLocalPathsInOrder() {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(at("notes.txt")), QUrl(QStringLiteral("https://x.org/y")),
                  QUrl::fromLocalFile(at("sub1"))});
    QVERIFY(carriesLocalFiles(&data));
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form_->ListView1->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form_->ListView1->viewport(), &dropped);
    QCOMPARE(form_->ListView1->paths(),
             QStringList({at("notes.txt"), at("sub1/c.ppt"), at("sub1/deep/d.ppt")}));
}

void DropTest::filesAreAddedAsGiven() {
    // No clean-up, no existence test, no filter: a file entry goes in as it came.
    const QStringList files = {at("a.ppt"),       at("notes.txt"),         at("~$a.ppt"),
                               at(".hidden.ppt"), root_ + "//sub1//c.ppt", at("gone.pptx"),
                               at("a.ppt")};
    // The duplicate a.ppt is listed twice, and the missing gone.pptx and the doubled slashes are
    // kept as they were given.
    QCOMPARE(drop(files), files);
}

// Files stay where they were dropped, and the folder's files follow them in scan order.
void DropTest::filesThenFolderInDropOrder() {
    QCOMPARE(drop({at("b.PPT"), at("e.pptx"), at("sub1")}),
             QStringList({at("b.PPT"), at("e.pptx"), at("sub1/c.ppt"), at("sub1/deep/d.ppt")}));
}

// Dropping the root adds the same files, in the same order, as a scan for every extension.
void DropTest::folderTreeAddsEveryAcceptedFile() {
    QCOMPARE(drop({root_}), absolute(scantree::everyAcceptedFile, root_));
}

void DropTest::twoFoldersEachTheirOwnTree() {
    // sub2 reaches sub1 through its link, and sub1 is dropped too: each tree is walked whole.
    QCOMPARE(drop({at("sub2"), at("sub1")}),
             absolute({"sub2/f.ppt", "sub2/link.ppt", "sub2/side/c.ppt", "sub2/side/deep/d.ppt",
                       "sub1/c.ppt", "sub1/deep/d.ppt"},
                      root_));
}

// Nothing removes duplicates between drops, so the second drop appends the same two files again.
void DropTest::sameFolderDroppedAgainAddsItsFilesAgain() {
    drop({at("sub1")});
    QCOMPARE(drop({at("sub1")}),
             absolute({"sub1/c.ppt", "sub1/deep/d.ppt", "sub1/c.ppt", "sub1/deep/d.ppt"}, root_));
}

// Lock and tilde files are not accepted, and an empty folder adds nothing; neither case shows a
// dialog.
void DropTest::folderWithOnlyLockFilesOrNothingAddsNothing() {
    tree::file(at("locks/.~lock.deck.pptx#"));
    tree::file(at("locks/~$deck.pptx"));
    tree::folder(at("empty"));
    QCOMPARE(drop({at("locks"), at("empty")}), QStringList());
}

// sub2 refuses its listing, so it and everything below it add nothing, while the later sub1 adds
// its files.
void DropTest::folderThatCannotBeListedIsDroppedWithEverythingBelow() {
    env_->fileSystem.failingListings[at("sub2")] = FileSystem::ListStatus::PermissionDenied;
    QCOMPARE(drop({at("sub2"), at("sub1")}), absolute({"sub1/c.ppt", "sub1/deep/d.ppt"}, root_));
}

void DropTest::droppedLinkToAFolderIsExpanded() {
    // The link's own path stays the base of what it adds; its loop back to sub1 stops there.
    QCOMPARE(drop({at("sub2/side")}), absolute({"sub2/side/c.ppt", "sub2/side/deep/d.ppt"}, root_));
}

QTEST_MAIN(DropTest)
#include "tst_drop.moc"
