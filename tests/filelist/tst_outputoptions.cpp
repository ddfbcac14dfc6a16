// The output folder, the format options, the quality slider and the folder picker.
#include "FilelistFixtures.h"
#include "app/Form1.h"
#include "services/Constants.h"
#include "services/FolderPicker.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <memory>

// init does not show the form here. Tests that send real key or mouse events show it themselves,
// while the others call slots or read widget state directly.
class OutputOptionsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void everyChangeOfTheFolderTextIsStored();
    void formatOptionsAreStoredAndDriveTheSlider();
    void sliderRunsFrom0To100From85InSteps1();
    void sliderFollowsTheRestoredFormatAtStartUp_data();
    void sliderFollowsTheRestoredFormatAtStartUp();
    void browseButtonSetsTheFolderText_data();
    void browseButtonSetsTheFolderText();
    void pickFolderTrimsTheTrailingSeparator_data();
    void pickFolderTrimsTheTrailingSeparator();

private:
    std::unique_ptr<FilelistEnvironment> env_;
    std::unique_ptr<Form1> form_;
};

void OutputOptionsTest::init() {
    env_ = std::make_unique<FilelistEnvironment>();
    form_ = std::make_unique<Form1>(env_->services);
}

void OutputOptionsTest::cleanup() {
    form_.reset();
    env_.reset();
}

void OutputOptionsTest::everyChangeOfTheFolderTextIsStored() {
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    QTest::keyClicks(form_->Text1, QStringLiteral("/o "));
    QTest::keyClick(form_->Text1, Qt::Key_Backspace);
    // Each keystroke stores the whole text under "Output Folder". Typing "/o " and then Backspace
    // therefore records four writes, and the trailing space is stored as typed, not trimmed.
    QCOMPARE(env_->settings().writes, QStringList({"Output Folder=/", "Output Folder=/o",
                                                   "Output Folder=/o ", "Output Folder=/o"}));
    // Clearing the text stores an empty value rather than dropping the key, which has() confirms.
    form_->Text1->setText(QString());
    QCOMPARE(env_->settings().value(settingkey::OutputFolder), QString());
    QVERIFY(env_->settings().has(settingkey::OutputFolder));
}

// Choosing JPG (Option2) writes both options, Option1=False first, and enables the slider.
// Choosing BMP flips both values and disables it. The 40 set beforehand survives both switches, so
// a format change never resets the quality.
void OutputOptionsTest::formatOptionsAreStoredAndDriveTheSlider() {
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    form_->Slider1->setValue(40);
    QTest::mouseClick(form_->Option2, Qt::LeftButton);
    QCOMPARE(env_->settings().writes, QStringList({"Option1=False", "Option2=True"}));
    QVERIFY(form_->Slider1->isEnabled());
    QTest::mouseClick(form_->Option1, Qt::LeftButton);
    QCOMPARE(env_->settings().value(settingkey::Option1), QStringLiteral("True"));
    QCOMPARE(env_->settings().value(settingkey::Option2), QStringLiteral("False"));
    QVERIFY(!form_->Slider1->isEnabled());
    QCOMPARE(form_->Slider1->value(), 40);
    // setChecked without a click must enable the slider too, so the slider follows the option's
    // state and not the mouse event.
    form_->Option2->setChecked(true);
    QVERIFY(form_->Slider1->isEnabled());
    QCOMPARE(form_->Slider1->value(), 40);
}

// These checks run without showing the form: range 0..100, start value 85, step 1. One single-step
// add from 0 gives 1.
void OutputOptionsTest::sliderRunsFrom0To100From85InSteps1() {
    QCOMPARE(form_->Slider1->minimum(), 0);
    QCOMPARE(form_->Slider1->maximum(), 100);
    QCOMPARE(form_->Slider1->value(), 85);
    QCOMPARE(form_->Slider1->singleStep(), 1);
    form_->Slider1->setValue(0);
    form_->Slider1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(form_->Slider1->value(), 1);
}

// An empty string means that option is not stored before Form_Load runs.
void OutputOptionsTest::sliderFollowsTheRestoredFormatAtStartUp_data() {
    QTest::addColumn<QString>("option1"); // empty: not stored
    QTest::addColumn<QString>("option2");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("nothing stored: BMP") << ""
                                         << "" << false;
    QTest::newRow("JPG stored") << "False"
                                << "True" << true;
    QTest::newRow("BMP stored") << "True"
                                << "False" << false;
    QTest::newRow("neither chosen") << "False"
                                    << "False" << false;
}

// Only Option2 stored as True enables the slider. Nothing stored, BMP, or both False leave it
// disabled, and the value stays at 85 in every case.
void OutputOptionsTest::sliderFollowsTheRestoredFormatAtStartUp() {
    QFETCH(QString, option1);
    QFETCH(QString, option2);
    QFETCH(bool, enabled);
    if (!option1.isEmpty())
        env_->settings().set(settingkey::Option1, option1);
    if (!option2.isEmpty())
        env_->settings().set(settingkey::Option2, option2);
    form_->Form_Load();
    QCOMPARE(form_->Slider1->isEnabled(), enabled);
    QCOMPARE(form_->Slider1->value(), 85);
}

// picked is the scripted picker answer and text is the expected Text1 afterwards. A chosen folder
// gains one trailing separator unless it already ends in one, so "/" stays "/". An empty answer
// counts as cancel and keeps "/kept/".
void OutputOptionsTest::browseButtonSetsTheFolderText_data() {
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QString>("text");
    QTest::newRow("folder") << "/data/Pictures"
                            << "/data/Pictures/";
    QTest::newRow("root") << "/"
                          << "/";
    QTest::newRow("picker gave a trailing separator") << "/data/out/"
                                                      << "/data/out/";
    QTest::newRow("cancelled") << ""
                               << "/kept/";
}

void OutputOptionsTest::browseButtonSetsTheFolderText() {
    QFETCH(QString, picked);
    QFETCH(QString, text);
    form_->Text1->setText(QStringLiteral("/kept/"));
    env_->settings().set(settingkey::LastFolder, QStringLiteral("/last/scanned"));
    // The setup writes are cleared so the comparison below sees only what the Browse click stores.
    env_->settings().writes.clear();
    env_->dialogs().folderAnswers.push_back(picked);

    // The picker should open once, with its prompt and the last scanned folder as the default
    // answer. A pick writes Output Folder once with the new text, a cancel writes nothing, and
    // LastFolder is never changed by browsing.
    form_->PushButton7_Click();

    const auto& shown = env_->dialogs().shown;
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, ScriptedDialogs::Shown::Kind::PickFolder);
    QCOMPARE(shown[0].text, QStringLiteral("Please select folder:"));
    QCOMPARE(shown[0].defaultAnswer, QStringLiteral("/last/scanned"));
    QCOMPARE(form_->Text1->text(), text);
    const QStringList expectedWrites =
        picked.isEmpty() ? QStringList() : QStringList{QStringLiteral("Output Folder=") + text};
    QCOMPARE(env_->settings().writes, expectedWrites);
    QCOMPARE(env_->settings().value(settingkey::LastFolder), QStringLiteral("/last/scanned"));
}

// PickFolder returns the answer with a trailing separator removed, but a bare root stays "/" and
// "//" becomes "/". Cancel returns empty. initial is passed through as the dialog default even
// when it names a folder that does not exist.
void OutputOptionsTest::pickFolderTrimsTheTrailingSeparator_data() {
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("result");
    QTest::newRow("cancelled") << "/a"
                               << ""
                               << "";
    QTest::newRow("root") << "/a"
                          << "/"
                          << "/";
    QTest::newRow("root given doubled") << ""
                                        << "//"
                                        << "/";
    QTest::newRow("folder") << "/no/such/folder"
                            << "/a/b"
                            << "/a/b";
    QTest::newRow("folder with separator") << ""
                                           << "/a/b/"
                                           << "/a/b";
    // A 4001-character answer must come back whole.
    QTest::newRow("long path") << "/x" << QStringLiteral("/") + QString(4000, QLatin1Char('n'))
                               << QStringLiteral("/") + QString(4000, QLatin1Char('n'));
}

// The scripted dialog records what it was shown. The test checks both the returned string and that
// the prompt and initial reached the dialog unchanged.
void OutputOptionsTest::pickFolderTrimsTheTrailingSeparator() {
    QFETCH(QString, initial);
    QFETCH(QString, answer);
    QFETCH(QString, result);
    env_->dialogs().folderAnswers.push_back(answer);
    QCOMPARE(PickFolder(env_->dialogs(), form_.get(), QStringLiteral("Prompt:"), initial), result);
    QCOMPARE(env_->dialogs().shown.size(), 1);
    QCOMPARE(env_->dialogs().shown[0].text, QStringLiteral("Prompt:"));
    QCOMPARE(env_->dialogs().shown[0].defaultAnswer, initial);
}

QTEST_MAIN(OutputOptionsTest)
#include "tst_outputoptions.moc"
