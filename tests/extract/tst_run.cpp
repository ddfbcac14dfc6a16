// "Start Extracting" through the window's handler, over a scripted presentation application.
#include "ExtractionFixture.h"
#include "FakeAutomation.h"
#include "WindowFixture.h"
#include "extract/ApplicationChecks.h"
#include "extract/ExtractionRun.h"
#include "filelist/FileListView.h"
#include "services/ErrorReport.h"

#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

using fixture::errorReports;
using fixture::filesUnder;
using fixture::pictureDeck;
using Window = fixture::Window<FakeAutomation>;

namespace {

// Drives the window's Start Extracting button over FakeAutomation, which acts out a presentation
// application from a scripted set of decks, records each call and fails the calls it is told to
// fail. Each test fills the file list and the output folder, presses the button, then checks the
// messages the dialogs recorded, the files written under the output folder and the recorded
// automation calls. onCall hooks run during a call, which lets a test act in the middle of a run:
// press again, add to the list, switch the picture format, or note what is shown. The Extracting
// flag and the busy pointer must both be cleared once the run ends, whether it succeeded, failed
// or was cancelled.
const QString runLocation = QStringLiteral("in SlideLifter2021/08/31.Form1.PushButton2_Click ");

// PushButton2 is the Start Extracting button, and clicking it runs its handler to the end before
// click returns.
void press(Window& window) {
    window.form.PushButton2->click();
}

} // namespace

class RunTest : public QObject {
    Q_OBJECT
private slots:
    void anEmptyListSaysSoAndStartsNothing() {
        Window window;
        press(window);
        // One message and nothing else is shown, with the application's title, an OK button and no
        // icon.
        QCOMPARE(window.env.dialogs.messageTexts(), QStringList{ExtractionRun::noFilesText});
        const auto shown = window.env.dialogs.messages().first();
        QCOMPARE(shown.title, window.env.services.applicationTitle);
        QCOMPARE(shown.buttons, Dialogs::Buttons::Ok);
        QCOMPARE(shown.icon, Dialogs::Icon::None);
        QVERIFY(!window.form.Extracting);
        // No automation call at all, so the list is checked before the application is touched.
        QVERIFY(window.automation.calls.isEmpty());
    }

    void aMissingOutputFolderSaysSoAndStartsNothing_data() {
        QTest::addColumn<QString>("folderText"); // "@" stands for the temporary folder
        QTest::newRow("empty") << "";
        QTest::newRow("a missing folder") << "@/missing/";
        QTest::newRow("a file") << "@/file.txt";
    }
    void aMissingOutputFolderSaysSoAndStartsNothing() {
        QFETCH(QString, folderText);
        Window window;
        // The file is created so that the "a file" row names something that exists but is not a
        // folder.
        QFile file(window.out.filePath("file.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Replaces "@" with the temporary output folder, as the column comment describes.
        window.form.Text1->setText(folderText.replace("@", window.out.path()));
        window.automation.presentations["/in/deck.pptx"] = pictureDeck(1);
        window.form.ListView1->append("/in/deck.pptx");
        press(window);
        QCOMPARE(window.env.dialogs.messageTexts(), QStringList{ExtractionRun::missingFolderText});
        QCOMPARE(window.env.dialogs.messages().first().title, window.env.services.applicationTitle);
        // The folder check comes before any automation call.
        QVERIFY(window.automation.calls.isEmpty());
        QVERIFY(!window.form.Extracting);
    }

    void everyListedFileIsExtractedUnderTheBusyPointer() {
        Window window;
        window.automation.presentations["/in/a.pptx"] = pictureDeck(2);
        window.automation.presentations["/in/b.ppt"] = pictureDeck(1);
        window.form.ListView1->append("/in/a.pptx");
        window.form.ListView1->append("/in/b.ppt");
        QStringList busyAtCopies;
        // Records at each shape copy whether both the busy pointer and the Extracting flag were
        // on.
        window.automation.onCall = [&](const QString& call) {
            if (call.contains("copyShape"))
                busyAtCopies.append(window.form.isBusy() && window.form.Extracting ? "busy"
                                                                                   : "idle");
        };
        press(window);
        // Output names are the presentation's base name plus the picture number: two pictures from
        // a and one from b.
        QCOMPARE(filesUnder(window.out.path()), (QStringList{"a1.bmp", "a2.bmp", "b1.bmp"}));
        QCOMPARE(busyAtCopies, (QStringList{"busy", "busy", "busy"}));
        QVERIFY(!window.form.isBusy());
        QVERIFY(!window.form.Extracting);
        QCOMPARE(window.env.dialogs.messageTexts(), QStringList{ExtractionRun::doneText});
        QCOMPARE(window.env.dialogs.messages().first().icon, Dialogs::Icon::None);
        // One quit for each of the two presentations.
        QCOMPARE(window.automation.callsOf("quit").size(), 2);
    }

    void aFailingPresentationIsReportedOnceAtLine122AndTheRunGoesOn() {
        Window window;
        window.automation.presentations["/in/a.pptx"] = pictureDeck(1);
        window.automation.presentations["/in/c.pptx"] = pictureDeck(1);
        window.automation.presentations["/in/b.pptx"] = pictureDeck(3);
        // Only b has a second picture, so only b fails.
        window.automation.failingCalls.insert("shapeName(1,2)");
        for (const char* path : {"/in/a.pptx", "/in/b.pptx", "/in/c.pptx"})
            window.form.ListView1->append(path);
        press(window);
        // The expected report is built with the same location, the line number the handler
        // reports, and the fake application's error text.
        const QString expectedReport =
            ErrorReporter::text(runLocation, 122, "The fake application failed at shapeName(1,2)");
        QCOMPARE(window.env.dialogs.messageTexts(),
                 (QStringList{expectedReport, ExtractionRun::doneText}));
        // The report appears before the done message and carries a warning icon.
        QCOMPARE(window.env.dialogs.messages().first().icon, Dialogs::Icon::Warning);
        // No file from b appears even though the failure was at its second picture, and c still
        // runs after b fails.
        QCOMPARE(filesUnder(window.out.path()), (QStringList{"a1.bmp", "c1.bmp"}));
        // b ended without quitting; a and c quit.
        QCOMPARE(window.automation.callsOf("quit").size(), 2);
        QVERIFY(!window.form.Extracting);
        QVERIFY(!window.form.isBusy());
    }

    void shapesThatCannotBeCopiedAreOneReportAfterTheirPresentation() {
        Window window;
        window.automation.presentations["/in/a.pptx"] = pictureDeck(4);
        window.automation.presentations["/in/b.pptx"] = pictureDeck(1);
        // Two of a's four copies fail, while the other copies and b go on.
        window.automation.failingCalls.insert("copyShape(1,2)");
        window.automation.failingCalls.insert("copyShape(1,4)");
        window.form.ListView1->append("/in/a.pptx");
        window.form.ListView1->append("/in/b.pptx");
        QStringList shownBeforeB;
        // Snapshots the messages when b is opened, which proves that a's report was shown before b
        // started.
        window.automation.onCall = [&](const QString& call) {
            if (call == "attached.open(/in/b.pptx)")
                shownBeforeB = window.env.dialogs.messageTexts();
        };
        press(window);
        // Both skipped shapes of a are gathered into one report through skippedShapesReport, not
        // shown one by one.
        const QString expectedReport = ErrorReporter::text(
            runLocation, 122,
            skippedShapesReport(
                "/in/a.pptx",
                {{1, 2, "Picture 2", "The fake application failed at copyShape(1,2)"},
                 {1, 4, "Picture 4", "The fake application failed at copyShape(1,4)"}}));
        QCOMPARE(window.env.dialogs.messageTexts(),
                 (QStringList{expectedReport, ExtractionRun::doneText}));
        QCOMPARE(shownBeforeB, QStringList{expectedReport});
        QCOMPARE(window.env.dialogs.messages().first().title, QString("Application Error"));
        QCOMPARE(window.env.dialogs.messages().first().icon, Dialogs::Icon::Warning);
        // The pictures that were copied keep their own numbers, so a2 and a4 are simply missing.
        QCOMPARE(filesUnder(window.out.path()), (QStringList{"a1.bmp", "a3.bmp", "b1.bmp"}));
        QCOMPARE(window.automation.callsOf("quit").size(), 2);
    }

    void aPresentationThatCannotOpenIsOneReportAmongOthers() {
        Window window;
        window.automation.presentations["/in/a.pptx"] = pictureDeck(1);
        window.form.ListView1->append("/in/missing.pptx");
        window.form.ListView1->append("/in/a.pptx");
        window.form.ListView1->append("/in/gone.ppt");
        press(window);
        const QStringList reports = errorReports(window.env.dialogs);
        QCOMPARE(reports.size(), 2);
        // The report begins with the application's message, a CRLF, then the location and the
        // reported line.
        QVERIFY(reports[0].startsWith("The fake application cannot open /in/missing.pptx\r\n" +
                                      runLocation + "at line 122\r\r"));
        // The second report names the other missing file, following the order of the list.
        QVERIFY(reports[1].contains("/in/gone.ppt"));
        QCOMPARE(window.env.dialogs.messageTexts().last(), ExtractionRun::doneText);
        QCOMPARE(filesUnder(window.out.path()), QStringList{"a1.bmp"});
    }

    void aSecondPressDuringARunDoesNothing() {
        Window window;
        window.automation.presentations["/in/a.pptx"] = pictureDeck(2);
        window.form.ListView1->append("/in/a.pptx");
        bool pressedAgain = false;
        window.automation.onCall = [&](const QString& call) {
            // Presses again while the first copy is in progress. pressedAgain keeps the hook from
            // firing a second time.
            if (call == "attached.copyShape(1,1)" && !pressedAgain) {
                pressedAgain = true;
                press(window);
            }
        };
        press(window);
        QVERIFY(pressedAgain);
        // One create call, so the press during the run started nothing.
        QCOMPARE(window.automation.callsOf("create").size(), 1);
        QCOMPARE(window.env.dialogs.messageTexts(), QStringList{ExtractionRun::doneText});

        // After the run a press starts a new one.
        press(window);
        QCOMPARE(window.automation.callsOf("create").size(), 2);
        QCOMPARE(window.env.dialogs.messageTexts(),
                 (QStringList{ExtractionRun::doneText, ExtractionRun::doneText}));
    }

    void itemsAddedDuringTheRunAreNotVisited() {
        Window window;
        window.automation.presentations["/in/a.pptx"] = pictureDeck(1);
        window.automation.presentations["/in/late.pptx"] = pictureDeck(1);
        window.form.ListView1->append("/in/a.pptx");
        window.automation.onCall = [&](const QString& call) {
            // Adds an item while the first presentation is being opened.
            if (call == "attached.open(/in/a.pptx)")
                window.form.ListView1->append("/in/late.pptx");
        };
        press(window);
        // The late item is never opened, so the run visits only what was listed when it started.
        QVERIFY(window.automation.callsOf("open(/in/late.pptx)").isEmpty());
        QCOMPARE(filesUnder(window.out.path()), QStringList{"a1.bmp"});
    }

    void aFormatSwitchTakesEffectFromTheNextPicture_data() {
        QTest::addColumn<bool>("startAsJpeg");
        QTest::addColumn<QStringList>("files");
        // The BMP switch is clicked from a zero-delay timer, which fires only when the run
        // processes events. Here that happens after the first JPEG is written, so pictures 2 and 3
        // are BMP.
        QTest::newRow("to BMP from a timer once the first JPEG is written")
            << true << QStringList{"deck1.jpg", "deck2.bmp", "deck3.bmp"};
        // The click happens during the second copy and already applies to that picture.
        QTest::newRow("to JPEG at the second copy")
            << false << QStringList{"deck1.bmp", "deck2.jpg", "deck3.jpg"};
    }
    void aFormatSwitchTakesEffectFromTheNextPicture() {
        QFETCH(bool, startAsJpeg);
        QFETCH(QStringList, files);
        Window window;
        window.automation.presentations["/in/deck.pptx"] = pictureDeck(3);
        window.form.ListView1->append("/in/deck.pptx");
        if (startAsJpeg) {
            window.form.Option2->setChecked(true);
            // Fires at the first events the run lets through.
            window.automation.onCall = [&](const QString& call) {
                if (call == "attached.copyShape(1,1)")
                    QTimer::singleShot(0, window.form.Option1,
                                       [&] { window.form.Option1->click(); });
            };
        } else {
            window.automation.onCall = [&](const QString& call) {
                if (call == "attached.copyShape(1,2)")
                    window.form.Option2->click();
            };
        }
        press(window);
        QCOMPARE(filesUnder(window.out.path()), files);
        // The radio buttons end in the switched state, so the run did not reset the format.
        QCOMPARE(window.form.Option2->isChecked(), !startAsJpeg);
    }

    void aRunningApplicationIsAskedAboutFirst_data() {
        QTest::addColumn<QString>("applicationName");
        QTest::addColumn<Dialogs::Answer>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("extracted");
        QTest::newRow("answered Yes")
            << "Microsoft PowerPoint" << Dialogs::Answer::Yes << true << true;
        QTest::newRow("answered No")
            << "Microsoft PowerPoint" << Dialogs::Answer::No << true << false;
        // With any other application name, the running flag leads to no question.
        QTest::newRow("another name is no running instance")
            << "Something Else" << Dialogs::Answer::No << false << true;
    }
    void aRunningApplicationIsAskedAboutFirst() {
        QFETCH(QString, applicationName);
        QFETCH(Dialogs::Answer, answer);
        QFETCH(bool, asked);
        QFETCH(bool, extracted);
        Window window;
        window.automation.running = true;
        window.automation.applicationName = applicationName;
        window.automation.presentations["/in/deck.pptx"] = pictureDeck(1);
        window.form.ListView1->append("/in/deck.pptx");
        // Queued answer to the running-application question. No makes the run extract nothing, Yes
        // lets it go on.
        window.env.dialogs.messageAnswers.push_back(answer);
        press(window);
        QStringList expected;
        if (asked)
            expected.append(checktext::runningWarning);
        if (extracted)
            expected.append(ExtractionRun::doneText);
        QCOMPARE(window.env.dialogs.messageTexts(), expected);
        // One picture was extracted, or none when the answer was No.
        QCOMPARE(filesUnder(window.out.path()).size(), extracted ? 1 : 0);
        QVERIFY(!window.form.Extracting);
        QVERIFY(!window.form.isBusy());
    }

    void presentationsWithoutPicturesStillEndInDone() {
        Window window;
        // A deck with no pictures in it.
        window.automation.presentations["/in/text.pptx"] = {{{"Title 1", {}}}};
        window.form.ListView1->append("/in/text.pptx");
        // The same path is listed twice and handled twice: two quits, no files, and still the done
        // message.
        window.form.ListView1->append("/in/text.pptx");
        press(window);
        QCOMPARE(window.env.dialogs.messageTexts(), QStringList{ExtractionRun::doneText});
        QCOMPARE(window.automation.callsOf("quit").size(), 2);
        QVERIFY(filesUnder(window.out.path()).isEmpty());
    }
};

QTEST_MAIN(RunTest)
#include "tst_run.moc"
