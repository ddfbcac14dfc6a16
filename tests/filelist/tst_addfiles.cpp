// "Add PowerPoint File(s)": the open-file dialog and what it appends.
#include "FilelistFixtures.h"
#include "app/Form1.h"
#include "filelist/AddFiles.h"
#include "filelist/FileListView.h"
#include "platform/OpenFilesDialog.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using Parts = QStringList;

class AddFilesTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void dialogIsAskedWithTitleAndFilters();
    void cancelAddsNothing();
    void pickedFilesAreAppended_data();
    void pickedFilesAreAppended();
    void sameFileTwiceIsListedTwice();
    void selectionTooLargeForTheDialogAddsNothing_data();
    void selectionTooLargeForTheDialogAddsNothing();
    void allFilesShowsNamesWithoutADot();

private:
    std::unique_ptr<FilelistEnvironment> env_;
    std::unique_ptr<Form1> form_;
};

// Each test gets a fresh environment and a form built on its services, so scripted answers and
// recorded dialogs never carry over between tests.
void AddFilesTest::init() {
    env_ = std::make_unique<FilelistEnvironment>();
    form_ = std::make_unique<Form1>(env_->services);
}

// The form goes first because it was built from env_->services.
void AddFilesTest::cleanup() {
    form_.reset();
    env_.reset();
}

// With no scripted answer the open-file dialog returns an empty result, so the only trace of the
// click is the recorded request.
void AddFilesTest::dialogIsAskedWithTitleAndFilters() {
    form_->PushButton1_Click();
    const auto& shown = env_->dialogs().shown;
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, ScriptedDialogs::Shown::Kind::OpenFiles);
    QCOMPARE(shown[0].text,
             QStringLiteral("Add File(s) - Use Ctrl & Shift to select multiple files"));
    QCOMPARE(shown[0].filters, QStringList({"PowerPoint Files (*.p*)", "All Files (*.*)"}));
}

// The empty dialog result leaves the existing entry alone and shows no message.
void AddFilesTest::cancelAddsNothing() {
    form_->ListView1->append(QStringLiteral("/kept.ppt"));
    form_->PushButton1_Click();
    QCOMPARE(form_->ListView1->paths(), QStringList{"/kept.ppt"});
    QVERIFY(env_->dialogs().messages().isEmpty());
}

// Each row's parts is the dialog's answer. A single entry is a full path kept exactly, doubled
// slash included. Several entries are a folder followed by names, joined with one slash unless the
// folder already ends in one, as in "/" or "/data/".
void AddFilesTest::pickedFilesAreAppended_data() {
    QTest::addColumn<Parts>("parts");
    QTest::addColumn<QStringList>("appended");
    QTest::newRow("one file, as given")
        << Parts{"/home/u/My Decks//talk.pptx"} << QStringList{"/home/u/My Decks//talk.pptx"};
    QTest::newRow("three files, dialog order")
        << Parts{"/home/u/Decks", "b.ppt", "a.pptx", "C.PPT"}
        << QStringList{"/home/u/Decks/b.ppt", "/home/u/Decks/a.pptx", "/home/u/Decks/C.PPT"};
    QTest::newRow("two files in the root")
        << Parts{"/", "a.ppt", "b.ppt"} << QStringList{"/a.ppt", "/b.ppt"};
    QTest::newRow("folder with trailing separator")
        << Parts{"/data/", "x.ppt", "y.txt"} << QStringList{"/data/x.ppt", "/data/y.txt"};
    QTest::newRow("non-ASCII names")
        << Parts{QStringLiteral("/d/\u00e9t\u00e9"), "a.ppt", QStringLiteral("\u8cc7\u6599.pptx")}
        << QStringList{QStringLiteral("/d/\u00e9t\u00e9/a.ppt"),
                       QStringLiteral("/d/\u00e9t\u00e9/\u8cc7\u6599.pptx")};
}

// The existing entry shows that picks are appended after it and do not replace it.
void AddFilesTest::pickedFilesAreAppended() {
    QFETCH(Parts, parts);
    QFETCH(QStringList, appended);
    form_->ListView1->append(QStringLiteral("/first.ppt"));
    env_->dialogs().openFileAnswers.push_back(Dialogs::OpenFileResult{parts});
    form_->PushButton1_Click();
    QCOMPARE(form_->ListView1->paths(), QStringList{"/first.ppt"} + appended);
    QVERIFY(env_->dialogs().messages().isEmpty());
}

// Two answers are queued because each click takes one; nothing removes duplicates.
void AddFilesTest::sameFileTwiceIsListedTwice() {
    env_->dialogs().openFileAnswers.push_back(Dialogs::OpenFileResult{{"/d/a.ppt"}});
    env_->dialogs().openFileAnswers.push_back(Dialogs::OpenFileResult{{"/d/a.ppt"}});
    form_->PushButton1_Click();
    form_->PushButton1_Click();
    QCOMPARE(form_->ListView1->paths(), QStringList({"/d/a.ppt", "/d/a.ppt"}));
}

void AddFilesTest::selectionTooLargeForTheDialogAddsNothing_data() {
    QTest::addColumn<Parts>("parts");
    QTest::addColumn<bool>("tooMany");
    // Folder "/d" (2), then 297 names of 100 characters, each with its NUL before it: 29999.
    Parts fits{"/d"};
    for (int i = 0; i < 297; ++i)
        fits.append(QString(96, QLatin1Char('a' + i % 26)) + QStringLiteral(".ppt"));
    Parts exactly = fits;
    exactly.last().prepend(QLatin1Char('x'));
    Parts over = exactly;
    over.last().prepend(QLatin1Char('y'));
    QTest::newRow("29999 characters") << fits << false;
    QTest::newRow("30000 characters") << exactly << false;
    QTest::newRow("30001 characters") << over << true;
    QTest::newRow("one path of 30001 characters")
        << Parts{QStringLiteral("/") + QString(30000, QLatin1Char('p'))} << true;
}

void AddFilesTest::selectionTooLargeForTheDialogAddsNothing() {
    QFETCH(Parts, parts);
    QFETCH(bool, tooMany);
    env_->dialogs().openFileAnswers.push_back(Dialogs::OpenFileResult{parts});
    form_->PushButton1_Click();
    if (!tooMany) {
        // With several parts the first is the folder and adds no entry, so the count is one less
        // than parts; a single part is one file.
        QCOMPARE(form_->ListView1->count(), parts.size() == 1 ? 1 : parts.size() - 1);
        QVERIFY(env_->dialogs().messages().isEmpty());
        return;
    }
    // A refused selection adds nothing at all, not even the part that would fit.
    QCOMPARE(form_->ListView1->count(), 0);
    const auto messages = env_->dialogs().messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text,
             QStringLiteral("You've selected too many files to add.\r\rPlease try "
                            "adding via the \"Add All\" button."));
    QCOMPARE(messages[0].title, env_->services.applicationTitle);
    QCOMPARE(messages[0].buttons, Dialogs::Buttons::Ok);
    QCOMPARE(messages[0].icon, Dialogs::Icon::None);
}

// A real QFileDialog is set up by setUpOpenFilesDialog with the same filters the form uses. The
// first filter must show only deck.ppt, and "*.*" must still show README, whose name has no dot.
void AddFilesTest::allFilesShowsNamesWithoutADot() {
    QTemporaryDir dir;
    for (const char* name : {"README", "deck.ppt", "notes.txt"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QFileDialog dialog;
    dialog.setDirectory(dir.path());
    setUpOpenFilesDialog(dialog, addfilestext::filters);
    auto* model = dialog.findChild<QFileSystemModel*>();
    QVERIFY(model);
    // QFileSystemModel fills its rows asynchronously, so the checks below poll with QTRY_COMPARE
    // until the rows arrive.
    const auto shown = [&] {
        QStringList names;
        const QModelIndex folder = model->index(dir.path());
        for (int row = 0; row < model->rowCount(folder); ++row)
            names.append(model->index(row, 0, folder).data().toString());
        names.sort();
        return names;
    };
    QTRY_COMPARE(shown(), QStringList{"deck.ppt"});
    // The user picks the second filter in the dialog's list.
    auto* filterList = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(filterList);
    // Down moves the filter box from the first filter to the second.
    QTest::keyClick(filterList, Qt::Key_Down);
    QCOMPARE(filterList->currentText(), QStringLiteral("All Files (*.*)"));
    QTRY_COMPARE(shown(), (QStringList{"README", "deck.ppt", "notes.txt"}));
}

QTEST_MAIN(AddFilesTest)
#include "tst_addfiles.moc"
