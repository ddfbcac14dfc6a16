/*
 * Tests the main form's start-up (Form_Load) over the fake services: the output folder and picture
 * format it restores or defaults and writes back, the hand pointer it loads from the program
 * folder, the skin style sheet it applies, and the program end when the automation object cannot
 * be created. Failures during start-up show as "Application Error" boxes whose text names the
 * procedure and a step number. reportedLines and reportedSteps pull those out of the recorded
 * messages so the tests can check which steps failed and in what order. UnwritableSettingsWindow
 * swaps the fake store for an INI store whose writes cannot succeed.
 */
#include "FakeServices.h"
#include "app/DesktopFolder.h"
#include "app/Form1.h"
#include "app/HandCursor.h"
#include "extract/ApplicationChecks.h"
#include "filelist/FileListView.h"
#include "platform/SettingsBackend.h"
#include "services/Constants.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QtTest>

namespace {

// A cursor file: one 32x32 32-bit entry with the given hot spot.
QByteArray makeCursorFile(int hotX, int hotY) {
    // The bitmap part is built first because the directory entry must carry its byte size.
    QByteArray dib;
    QDataStream out(&dib, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // BITMAPINFOHEADER: header size 40, width 32, height 64 because a cursor bitmap counts the
    // colour rows and the AND-mask rows together, one plane, 32 bits per pixel, no compression,
    // 32*32*4 = 4096 image bytes, then four zero fields.
    out << quint32(40) << qint32(32) << qint32(64) << quint16(1) << quint16(32) << quint32(0)
        << quint32(32 * 32 * 4) << qint32(0) << qint32(0) << quint32(0) << quint32(0);
    for (int i = 0; i < 32 * 32; ++i)
        out << quint32(0xFF2050A0);
    // The AND mask holds one bit per pixel: 32 bits make 4 bytes a row, already 4-byte aligned, so
    // 128 bytes; all zero lets every colour pixel show.
    for (int i = 0; i < 32 * 4; ++i) // AND mask: 32 rows of 4 bytes
        out << quint8(0);
    QByteArray file;
    QDataStream header(&file, QIODevice::WriteOnly);
    header.setByteOrder(QDataStream::LittleEndian);
    // Icon directory: reserved 0, type 2 for a cursor, one image.
    header << quint16(0) << quint16(2) << quint16(1);
    // The 16-byte entry: width, height, no palette, reserved, then the hot spot in the slots an
    // icon uses for planes and bit count, the bitmap's size, and its offset 6 + 16 = 22, just past
    // this header and entry.
    header << quint8(32) << quint8(32) << quint8(0) << quint8(0) << quint16(hotX) << quint16(hotY)
           << quint32(dib.size()) << quint32(6 + 16);
    // Total length 22 + 40 + 4096 + 128 = 4286 bytes.
    return file + dib;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QList<int> reportedLines(const ScriptedDialogs& dialogs) {
    QList<int> lines;
    for (const auto& shown : dialogs.messages()) {
        if (shown.title != QStringLiteral("Application Error"))
            continue;
        const qsizetype at = shown.text.indexOf(QStringLiteral("at line "));
        lines.append(shown.text.mid(at + 8, shown.text.indexOf('\r', at) - at - 8).toInt());
    }
    return lines;
}

// The window over the fake environment, but with its settings in an INI file that cannot be
// written: the file's folder is a file.
struct UnwritableSettingsWindow {
    // The body runs after every member is built, so the file named blocker exists before a test
    // touches the form; because it is a file, its path cannot serve as the folder that s.ini
    // needs.
    UnwritableSettingsWindow() {
        QFile blocker(folder.filePath("blocker"));
        blocker.open(QIODevice::WriteOnly);
    }

    IdleAutomation automation;
    FakeEnvironment env{&automation};
    // Declared before backend, which is built from its path; member order is construction order.
    QTemporaryDir folder;
    IniSettingsBackend backend{product::settingsOrganisation, folder.filePath("blocker/s.ini")};
    SettingsStore settings{backend};
    Services services{servicesWith(env, automation, &settings)};
    Form1 form{services};
};

// "procedure at line N" of every error report shown.
QStringList reportedSteps(const ScriptedDialogs& dialogs) {
    QStringList steps;
    for (const auto& shown : dialogs.messages()) {
        if (shown.title != QStringLiteral("Application Error"))
            continue;
        const QString where = shown.text.section(QStringLiteral("\r\n"), 1).section('\r', 0, 0);
        steps.append(where.mid(where.lastIndexOf('.') + 1));
    }
    return steps;
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    // Keeps QStandardPaths lookups in test locations for every test in the class.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // With an empty store the output folder defaults to the desktop with a trailing slash and is
    // written back, BMP is chosen, the slider stays disabled at 85, and start-up reports nothing.
    void firstStartShowsDesktopAndBmp() {
        IdleAutomation automation;
        FakeEnvironment env(&automation);
        Form1 form(env.services);
        form.Form_Load();
        QCOMPARE(form.Text1->text(), GetDesktopFolder());
        QVERIFY(form.Text1->text().endsWith('/'));
        QVERIFY(form.Option1->isChecked());
        QVERIFY(!form.Option2->isChecked());
        QVERIFY(!form.Slider1->isEnabled());
        QCOMPARE(form.Slider1->value(), 85);
        QCOMPARE(env.settingsBackend.value(settingkey::OutputFolder), GetDesktopFolder());
        QVERIFY(env.dialogs.messages().isEmpty());
        QCOMPARE(form.windowTitle(), product::name);
        QCOMPARE(env.services.applicationTitle,
                 QStringLiteral("Quorvane Slide Picture Lifter For Decks"));
        QCOMPARE(form.ListView1->headerItem()->text(0), QStringLiteral("PowerPoint File(s)"));
        QCOMPARE(form.ListView1->header()->sectionSize(0), 400);
        QCOMPARE(automation.created, 1);
    }

    // Stored values win over the defaults; the options are kept as the strings "True" and "False",
    // and Form_Load leaves them as they were.
    void secondStartRestoresFolderAndFormat() {
        IdleAutomation automation;
        FakeEnvironment env(&automation);
        env.settingsBackend.set(settingkey::OutputFolder, "/srv/pictures/");
        env.settingsBackend.set(settingkey::Option1, "False");
        env.settingsBackend.set(settingkey::Option2, "True");
        Form1 form(env.services);
        form.Form_Load();
        QCOMPARE(form.Text1->text(), QString("/srv/pictures/"));
        QVERIFY(!form.Option1->isChecked());
        QVERIFY(form.Option2->isChecked());
        QVERIFY(form.Slider1->isEnabled());
        QCOMPARE(env.settingsBackend.value(settingkey::Option1), QString("False"));
        QCOMPARE(env.settingsBackend.value(settingkey::Option2), QString("True"));
    }

    void storedFormatOptionsChooseTheFormat_data() {
        QTest::addColumn<QString>("option1");
        QTest::addColumn<QString>("option2");
        QTest::addColumn<bool>("bmp");
        QTest::addColumn<bool>("jpg");
        QTest::addColumn<QList<int>>("reported");
        // "false" and "0" both read as false, so neither format is chosen and the slider stays
        // disabled.
        QTest::newRow("both false leave no format chosen") << "false"
                                                           << "0" << false << false << QList<int>{};
        // Unreadable values are reported in step order; the options keep their design state.
        QTest::newRow("both unreadable") << "maybe"
                                         << "perhaps" << true << false << QList<int>{134, 136};
    }

    void storedFormatOptionsChooseTheFormat() {
        QFETCH(QString, option1);
        QFETCH(QString, option2);
        QFETCH(bool, bmp);
        QFETCH(bool, jpg);
        QFETCH(QList<int>, reported);
        IdleAutomation automation;
        FakeEnvironment env(&automation);
        env.settingsBackend.set(settingkey::Option1, option1);
        env.settingsBackend.set(settingkey::Option2, option2);
        Form1 form(env.services);
        form.Form_Load();
        QCOMPARE(form.Option1->isChecked(), bmp);
        QCOMPARE(form.Option2->isChecked(), jpg);
        QCOMPARE(form.Slider1->isEnabled(), jpg);
        QCOMPARE(reportedLines(env.dialogs), reported);
        // The first report also names the procedure and its step.
        if (!reported.isEmpty())
            QVERIFY(env.dialogs.messages().first().text.contains(
                QStringLiteral("in SlideLifter2021/08/31.Form1.Form_Load at line %1")
                    .arg(reported.first())));
    }

    void failingSettingsWriteDuringStartupIsReportedAndStartupGoesOn() {
        IdleAutomation automation;
        FakeEnvironment env(&automation);
        // Writes of the snapshot key are made to fail.
        env.settingsBackend.failingKeys.insert(settingkey::Snapshot);
        Form1 form(env.services);
        form.Form_Load();
        // The sample record cannot be stored: reported at 108, tried again and reported at 124.
        QCOMPARE(reportedLines(env.dialogs), QList<int>({108, 124}));
        // The title is still set, so start-up ran past both failures.
        QCOMPARE(form.windowTitle(), product::name);
    }

    void startUpAgainstAnUnwritableIniStoreReportsAndGoesOn() {
        UnwritableSettingsWindow window;
        window.form.Form_Load();
        // The sample record is tried again at 124 because the failed write at 108 left nothing
        // to read; the folder text cannot be stored either.
        QCOMPARE(reportedSteps(window.env.dialogs),
                 QStringList({"Form_Load at line 108", "Form_Load at line 124",
                              "Text1_Change at line 100"}));
        // The folder text still shows the desktop default although it could not be stored.
        QCOMPARE(window.form.Text1->text(), GetDesktopFolder());
        QCOMPARE(window.form.windowTitle(), product::name);
    }

    void typingAndChoosingWithAnUnwritableIniStoreAreReported() {
        UnwritableSettingsWindow window;
        window.form.show();
        // Two key clicks change the text twice, and each change is reported at step 100; the
        // Option2 click fails at steps 100 and 102, yet every widget keeps the user's input.
        QTest::keyClicks(window.form.Text1, "/o");
        window.form.Option2->click();
        QCOMPARE(reportedSteps(window.env.dialogs),
                 QStringList({"Text1_Change at line 100", "Text1_Change at line 100",
                              "Option2_Click at line 100", "Option2_Click at line 102"}));
        QVERIFY(window.form.isVisible());
        QCOMPARE(window.form.Text1->text(), QString("/o"));
        QVERIFY(window.form.Option2->isChecked());
        QVERIFY(window.form.Slider1->isEnabled());
    }

    // Three cases: with a Desktop folder it is offered, with only the home folder that is offered,
    // and with neither the root "/"; each answer ends in a slash.
    void defaultOutputFolder_data() {
        QTest::addColumn<bool>("desktopExists");
        QTest::addColumn<bool>("homeExists");
        QTest::addColumn<QString>("expected"); // relative to the test's home, or absolute
        QTest::newRow("desktop") << true << true << "home/Desktop/";
        QTest::newRow("no desktop") << false << true << "home/";
        QTest::newRow("neither") << false << false << "/";
    }
    void defaultOutputFolder() {
        QFETCH(bool, desktopExists);
        QFETCH(bool, homeExists);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString home = dir.filePath("home");
        if (homeExists)
            QVERIFY(QDir().mkpath(home));
        if (desktopExists)
            QVERIFY(QDir().mkpath(home + "/Desktop"));
        // Relative expectations are taken inside the temporary folder, whose path changes each
        // run.
        const QString wanted = expected.startsWith('/') ? expected : dir.filePath(expected);
        QCOMPARE(::defaultOutputFolder(home + "/Desktop", home), wanted);
        // Doubled trailing slashes must give the same answer, so the result carries exactly one.
        QCOMPARE(::defaultOutputFolder(home + "/Desktop//", home + "//"), wanted);
    }

    void firstStartWithoutADesktopFolderOffersTheHomeFolder() {
        QTemporaryDir home;
        // HOME points at an empty temporary folder with no Desktop inside, and is put back
        // straight after Form_Load, before any comparison can return early.
        const QByteArray savedHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        IdleAutomation automation;
        FakeEnvironment env(&automation);
        Form1 form(env.services);
        form.Form_Load();
        qputenv("HOME", savedHome);
        QCOMPARE(form.Text1->text(), home.path() + "/");
        QVERIFY(env.dialogs.messages().isEmpty());
    }

    void missingApplicationEndsTheProgramWithItsMessage() {
        FakeEnvironment env; // creating the application fails
        Form1 form(env.services);
        // With no automation object start-up throws ProgramEnded; the end code is 0 and the last
        // message is the not-installed text under the program title without an icon.
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, form.Form_Load());
        QCOMPARE(env.endedWith, 0);
        const auto shown = env.dialogs.messages().last();
        QCOMPARE(shown.text, checktext::notInstalled);
        QCOMPARE(shown.title, env.services.applicationTitle);
        QCOMPARE(shown.icon, Dialogs::Icon::None);
    }

    void handPointerIsLoadedWithItsHotSpot() {
        IdleAutomation automation;
        FakeEnvironment env(&automation);
        // The cursor is written to the program folder before Form_Load, which loads it from there;
        // the hot spot 7,3 set in its directory entry must reach the loaded pointer.
        writeFile(env.services.programFolder + "/HAND-M.CUR", makeCursorFile(7, 3));
        Form1 form(env.services);
        form.Form_Load();
        QVERIFY(form.handPointer().has_value());
        QCOMPARE(form.handPointer()->hotSpot(), QPoint(7, 3));
        QCOMPARE(form.handPointer()->pixmap().size(), QSize(32, 32));
    }

    void brokenHandPointerIsReportedAtStep106() {
        IdleAutomation automation;
        FakeEnvironment env(&automation);
        // Bytes that are no cursor are reported at step 106 and leave no hand pointer, while
        // start-up goes on.
        writeFile(env.services.programFolder + "/HAND-M.CUR", "not a cursor at all");
        Form1 form(env.services);
        form.Form_Load();
        QCOMPARE(reportedLines(env.dialogs), QList<int>({106}));
        QVERIFY(!form.handPointer().has_value());
    }

    void skinPaintsWithTheSystemButtonFaceAndAppliesStyleSheet() {
        IdleAutomation automation;
        FakeEnvironment env(&automation);
        // The skin is a Qt style sheet at x/o.cjs in the program folder.
        writeFile(env.services.programFolder + "/x/o.cjs", "QLabel { color: rgb(1, 2, 3); }");
        Form1 form(env.services);
        // Before Form_Load the frames are white as designed; afterwards frames, option buttons,
        // the form and the push buttons take the application's button colour.
        QCOMPARE(form.Frame1->palette().color(QPalette::Window), QColor(Qt::white));
        const QColor face = QApplication::palette().color(QPalette::Button);
        QVERIFY(face != QColor(Qt::white)); // or the test could not tell them apart
        form.Form_Load();
        QCOMPARE(form.Frame1->palette().color(QPalette::Window), face);
        QCOMPARE(form.Option2->palette().color(QPalette::Window), face);
        QCOMPARE(form.palette().color(QPalette::Window), face);
        QCOMPARE(form.PushButton4->palette().color(QPalette::Button), face);
        QVERIFY(qApp->styleSheet().contains("rgb(1, 2, 3)"));
        // The style sheet is set on the whole application, so it is cleared for the tests that
        // follow.
        qApp->setStyleSheet(QString());
    }

    void theSkinsButtonFacesReachTheButtons() {
        IdleAutomation automation;
        FakeEnvironment env(&automation);
        const QColor skinFace(10, 120, 30);
        writeFile(env.services.programFolder + "/x/o.cjs",
                  "QPushButton { background-color: rgb(10, 120, 30); border: none; }");
        Form1 form(env.services);
        form.Form_Load();
        for (QPushButton* button : {form.PushButton1, form.PushButton7}) {
            // With no border, the pixel two columns in and halfway down lies on the button's
            // painted background.
            const QImage face = button->grab().toImage();
            QCOMPARE(face.pixelColor(2, face.height() / 2), skinFace);
        }
        qApp->setStyleSheet(QString());
    }

    void withoutSkinFramesStayWhite() {
        IdleAutomation automation;
        FakeEnvironment env(&automation);
        Form1 form(env.services);
        form.Form_Load();
        // Without a skin file the frames keep their white and no style sheet is set.
        QCOMPARE(form.Frame2->palette().color(QPalette::Window), QColor(Qt::white));
        QVERIFY(qApp->styleSheet().isEmpty());
    }
};

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
