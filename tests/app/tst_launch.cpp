// Starting the window program with files and folders on its command line, as a file manager
// does when a user opens presentations with it.
#include "FakeServices.h"
#include "app/Form1.h"
#include "app/WindowStart.h"
#include "filelist/FileListView.h"

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Makes the parent folders and an empty file at the path; a failed QVERIFY here returns from this
// helper only, with the test already marked as failed.
void writeFile(const QString& path) {
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    // Opening for writing creates the file; it is closed when `file` leaves scope, so it stays
    // zero bytes long.
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

class LaunchTest : public QObject {
    Q_OBJECT
private slots:
    // Test mode points QStandardPaths at test-only locations, so nothing the form stores reaches
    // the user's own settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The first argument is the program name and is never a path; the rest resolve against the
    // base folder /home/u/talks, so "../x/./b.pps" goes up to /home/u and comes out as
    // /home/u/x/b.pps, a trailing slash is dropped and an empty argument yields no entry.
    void launchPathsAreAbsoluteInTheirOrder_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("paths");
        const QString program = QStringLiteral("slidelifter");
        QTest::newRow("no file") << QStringList{program} << QStringList{};
        QTest::newRow("relative file")
            << QStringList{program, "deck.pptx"} << QStringList{"/home/u/talks/deck.pptx"};
        QTest::newRow("absolute file")
            << QStringList{program, "/srv/a.ppt"} << QStringList{"/srv/a.ppt"};
        QTest::newRow("folder with a trailing slash")
            << QStringList{program, "old/"} << QStringList{"/home/u/talks/old"};
        QTest::newRow("dot segments")
            << QStringList{program, "../x/./b.pps"} << QStringList{"/home/u/x/b.pps"};
        QTest::newRow("spaces in the name")
            << QStringList{program, "My Talk.pptx"} << QStringList{"/home/u/talks/My Talk.pptx"};
        QTest::newRow("several, empty passed over")
            << QStringList{program, "b.ppt", "", "/srv/a.pptx"}
            << QStringList{"/home/u/talks/b.ppt", "/srv/a.pptx"};
    }

    void launchPathsAreAbsoluteInTheirOrder() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, paths);
        QCOMPARE(launchPaths(arguments, QStringLiteral("/home/u/talks")), paths);
    }

    // `slidelifter deck.pptx` started in the presentation's folder.
    void fileOnTheCommandLineIsListedAfterStartUp() {
        QTemporaryDir folder;
        writeFile(folder.path() + "/deck.pptx");
        IdleAutomation automation;
        FakeEnvironment env(&automation);
        Form1 form(env.services);
        // The working folder is switched only around launchPaths, so the relative deck.pptx
        // resolves inside the temporary folder, and it is restored before start-up so nothing
        // later depends on it.
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder.path()));
        const QStringList paths = launchPaths({"slidelifter", "deck.pptx"}, QDir::currentPath());
        QVERIFY(QDir::setCurrent(before));

        startWindow(form, paths);
        QCOMPARE(form.ListView1->paths(), QStringList{folder.path() + "/deck.pptx"});
        QVERIFY(form.isVisible());
        QVERIFY(!form.Text1->text().isEmpty()); // the start-up sequence ran
        // Start-up creates exactly one automation object and shows no message, so the listed file
        // did not interrupt it.
        QCOMPARE(automation.created, 1);
        QVERIFY(env.dialogs.messages().isEmpty());
    }

    // The same two paths, a folder and a loose file, go once through startWindow and once through
    // a drop on a second form; both lists must match, the folder's nested b.pps is included and
    // the loose file, given last, comes last.
    void filesAndFoldersAreListedAsTheirDropWould() {
        QTemporaryDir folder;
        for (const char* file : {"loose.ppt", "talks/a.pptx", "talks/old/b.pps", "talks/notes.txt"})
            writeFile(folder.path() + '/' + file);
        const QStringList paths{folder.path() + "/talks", folder.path() + "/loose.ppt"};

        IdleAutomation automation;
        FakeEnvironment launched(&automation);
        Form1 launchedForm(launched.services);
        startWindow(launchedForm, paths);
        FakeEnvironment dropped(&automation);
        Form1 droppedForm(dropped.services);
        droppedForm.ListView1_OLEDragDrop(paths);

        QCOMPARE(launchedForm.ListView1->paths(), droppedForm.ListView1->paths());
        QVERIFY(launchedForm.ListView1->paths().contains(folder.path() + "/talks/old/b.pps"));
        QCOMPARE(launchedForm.ListView1->paths().last(), folder.path() + "/loose.ppt");
    }

    void startUpThatEndsTheProgramListsNothing() {
        QTemporaryDir folder;
        writeFile(folder.path() + "/deck.pptx");
        FakeEnvironment env; // the presentation application is missing: start-up ends
        Form1 form(env.services);
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, startWindow(form, {folder.path() + "/deck.pptx"}));
        // Paths are listed only after start-up completes, so a start-up that throws leaves the
        // list empty.
        QVERIFY(form.ListView1->paths().isEmpty());
    }

    void withoutArgumentsTheListStaysEmpty() {
        IdleAutomation automation;
        FakeEnvironment env(&automation);
        Form1 form(env.services);
        // Only the program name yields no paths, and the window still shows with an empty list.
        startWindow(form, launchPaths({"slidelifter"}, QDir::currentPath()));
        QVERIFY(form.ListView1->paths().isEmpty());
        QVERIFY(form.isVisible());
    }
};

QTEST_MAIN(LaunchTest)
#include "tst_launch.moc"
