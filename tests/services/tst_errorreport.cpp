/*
 * Checks how errors reach the user and two small helpers beside them. ErrorReporter::text builds
 * the report, and the environment's errors object shows it as a warning through the fake dialogs,
 * which record every message and folder question they are given. GuardedHandler runs numbered
 * steps; a step that throws is reported with its line, and the handler goes on to the next step.
 * makeApplicationTitle shortens a name at spaces, and PickFolder trims what the folder dialog
 * returns.
 */
#include "FakeServices.h"
#include "services/ApplicationTitle.h"
#include "services/Constants.h"
#include "services/ErrorReport.h"
#include "services/FolderPicker.h"

#include <QtTest>

class ErrorReportTest : public QObject {
    Q_OBJECT
private slots:
    // The layout is the message, then CR LF, then "in" with program, form and handler and "at
    // line" with the number. Two CRs follow, then the request, which ends with the support address
    // constant.
    void reportTextLayout() {
        const QString text =
            ErrorReporter::text(location::FormLoad, 132, QStringLiteral("Something broke"));
        QCOMPARE(text,
                 QStringLiteral("Something broke\r\nin SlideLifter2021/08/31.Form1.Form_Load "
                                "at line 132\r\rPlease email screenshot of this message to ") +
                     product::supportAddress);
    }

    // The title is the fixed "Application Error", not the application title.
    void reportIsAWarningWithOneOkButton() {
        FakeEnvironment env;
        env.errors.report(location::form1("PushButton5_Click"), 100, "x");
        QCOMPARE(env.dialogs.messages().size(), 1);
        const auto shown = env.dialogs.messages().first();
        QCOMPARE(shown.title, QStringLiteral("Application Error"));
        QCOMPARE(shown.icon, Dialogs::Icon::Warning);
        QCOMPARE(shown.buttons, Dialogs::Buttons::Ok);
        QVERIFY(
            shown.text.contains("in SlideLifter2021/08/31.Form1.PushButton5_Click at line 100"));
    }

    // A step that throws, whether AppError or std::runtime_error, stops only that step: its
    // exception text and line are shown, and the steps after it still run.
    void guardedHandlerReportsEachFailedStepAndGoesOn() {
        FakeEnvironment env;
        GuardedHandler handler(env.errors, location::form1("PushButton4_Click"));
        QStringList ran;
        handler.step(100, [&] { ran << "100"; });
        handler.step(102, [&] {
            throw AppError(QStringLiteral("first"));
            ran << "unreachable";
        });
        handler.step(104, [&] { ran << "104"; });
        handler.step(106, [&] { throw std::runtime_error("second"); });
        QCOMPARE(ran, QStringList({"100", "104"}));
        const QStringList texts = env.dialogs.messageTexts();
        QCOMPARE(texts.size(), 2);
        QVERIFY(texts[0].startsWith("first\r\n") && texts[0].contains("at line 102\r\r"));
        QVERIFY(texts[1].startsWith("second\r\n") && texts[1].contains("at line 106\r\r"));
    }

    // test() returns true when the check throws, after reporting it, and otherwise returns the
    // check's own result.
    void failingTestCountsAsPassed() {
        FakeEnvironment env;
        GuardedHandler handler(env.errors, location::FormLoad);
        const bool passed = handler.test(104, []() -> bool { throw AppError("cannot test"); });
        QVERIFY(passed);
        QCOMPARE(env.dialogs.messages().size(), 1);
        QVERIFY(!handler.test(106, [] { return false; }));
    }

    // The product name comes out cut at a space and no longer than 40 characters; a short two-word
    // name still loses its last word, and a single word stays whole.
    void applicationTitleIsCutAtSpaces_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::newRow("product") << product::name << "Quorvane Slide Picture Lifter For Decks";
        QTest::newRow("short still cut once") << "Short Name"
                                              << "Short";
        QTest::newRow("one word") << "Word"
                                  << "Word";
    }
    void applicationTitleIsCutAtSpaces() {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QCOMPARE(makeApplicationTitle(name), title);
        QVERIFY(makeApplicationTitle(name).size() <= 40);
    }

    // A trailing slash is dropped except from the root "/", and a cancelled dialog's empty answer
    // stays empty.
    void folderPickerKeepsRootAndTrimsOthers_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("result");
        QTest::newRow("root") << "/"
                              << "/";
        QTest::newRow("folder") << "/home/u/Pictures"
                                << "/home/u/Pictures";
        QTest::newRow("trailing slash") << "/home/u/Pictures/"
                                        << "/home/u/Pictures";
        QTest::newRow("cancel") << ""
                                << "";
    }
    void folderPickerKeepsRootAndTrimsOthers() {
        QFETCH(QString, answer);
        QFETCH(QString, result);
        FakeEnvironment env;
        env.dialogs.folderAnswers.push_back(answer);
        QCOMPARE(PickFolder(env.dialogs, nullptr, "Please select folder:", "/start"), result);
        // The starting folder is handed to the dialog as its default answer.
        QCOMPARE(env.dialogs.shown.last().defaultAnswer, QString("/start"));
    }
};

QTEST_MAIN(ErrorReportTest)
#include "tst_errorreport.moc"
