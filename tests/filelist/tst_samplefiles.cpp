// The sample files: the scramblers, the stored record, and the button that loads them.
#include "FilelistFixtures.h"
#include "app/Form1.h"
#include "filelist/FileListView.h"
#include "filelist/SampleFiles.h"
#include "platform/SettingsBackend.h"
#include "services/Constants.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

namespace {

// The key every test here scrambles and unscrambles with; the record that Form_Load and
// SaveSampleList store is read back with it, so it has to stay the program's own key.
const QByteArray sampleKey = QByteArrayLiteral("marblite");

// The exact text the sample button asks with; questions() matches it character for character, so
// any change to the wording in the program leaves questions() empty.
const QString question =
    QStringLiteral("Would you like this software to open the folder where these sample files are "
                   "stored (so that you can view them before working with them)?");

// Holds the 255 codes from 1 to 255 in order and leaves out 0, because a scrambled 0 unscrambles
// to 255 rather than back to 0.
QByteArray everyByteFrom1To255() {
    QByteArray bytes;
    for (int code = 1; code <= 255; ++code)
        bytes.append(char(code));
    return bytes;
}

} // namespace

class SampleFilesTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void scramble_data();
    void scramble();
    void everyByteComesBackAtEveryKeyPosition();
    void codeZeroComesBackAs255();
    void utf8PathScramblesAndUnscramblesToItself();
    void recordSurvivesTheSettingsFile_data();
    void recordSurvivesTheSettingsFile();

    void firstStartRecordsTheSamplesAndTheButtonAppendsThemOnce();
    void deletedSampleIsSkipped();
    void emptyOrMissingRecordAddsNothingButStillAsks_data();
    void emptyOrMissingRecordAddsNothingButStillAsks();
    void yesOpensTheSampleFolder();
    void folderTheDesktopCannotOpenIsToldWhy_data();
    void folderTheDesktopCannotOpenIsToldWhy();
    void samplesInAFolderWithAUtf8NameComeBackThroughTheSettingsFile();

private:
    // Builds a path inside the environment's sample folder with a single '/', the same form the
    // list and the stored record hold, so paths compare as plain strings.
    QString sample(const QString& name) const {
        return env_->services.samplesFolder + QLatin1Char('/') + name;
    }
    QList<ScriptedDialogs::Shown> questions() const;

    // init() gives each test function, and each data row, fresh ones; form_ is built on
    // env_->services and so must go before env_.
    std::unique_ptr<FilelistEnvironment> env_;
    std::unique_ptr<Form1> form_;
};

void SampleFilesTest::init() {
    env_ = std::make_unique<FilelistEnvironment>();
    form_ = std::make_unique<Form1>(env_->services);
}

void SampleFilesTest::cleanup() {
    // form_ is reset first because it was made from env_'s services.
    form_.reset();
    env_.reset();
}

// Keeps only the shown messages whose text is the sample question, so warnings and other messages
// are counted apart through messages().
QList<ScriptedDialogs::Shown> SampleFilesTest::questions() const {
    QList<ScriptedDialogs::Shown> asked;
    for (const auto& shown : env_->dialogs().messages())
        if (shown.text == question)
            asked.append(shown);
    return asked;
}

// Each output byte is the text byte plus the key byte at the same position, with the key
// repeating, and sums are kept in 1 to 255. So 0x9e + 'a' (0x61) = 255 stays 0xff, 0x9f + 0x61 =
// 256 becomes 0x01, 0xff + 0xff = 510 becomes 0xff, and no output byte is 0. For example, 'a' +
// 'b' = 0x61 + 0x62 gives 0xc3.
void SampleFilesTest::scramble_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("scrambled");
    QTest::newRow("empty") << QByteArray() << sampleKey << QByteArray();
    QTest::newRow("one byte") << QByteArray("a") << QByteArray("b") << QByteArray("\xc3");
    // The third text byte goes with the key's first byte again.
    QTest::newRow("wraps around the key")
        << QByteArray("AAA") << QByteArray("ab") << QByteArray("\xa2\xa3\xa2");
    QTest::newRow("key longer than the text") << QByteArray("A") << sampleKey << QByteArray("\xae");
    QTest::newRow("sum of 255") << QByteArray("\x9e") << QByteArray("a") << QByteArray("\xff");
    QTest::newRow("sum of 256") << QByteArray("\x9f") << QByteArray("a") << QByteArray("\x01");
    QTest::newRow("sum of 510") << QByteArray("\xff") << QByteArray("\xff") << QByteArray("\xff");
    // Pins the result for the real key, so a change to the key or to the arithmetic fails this
    // row; the '|' that separates paths in a record is scrambled like any other byte.
    QTest::newRow("path with the program's key")
        << QByteArray("/s|") << sampleKey << QByteArray("\x9c\xd4\xee");
}

// Each row is checked both ways, so Unscramble must undo Scramble exactly for these inputs.
void SampleFilesTest::scramble() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, scrambled);
    QCOMPARE(Scramble(text, key), scrambled);
    QCOMPARE(Unscramble(scrambled, key), text);
}

// Rotating the 255 codes by 0 up to the key's length minus one puts every byte value under every
// position of the key. Each pass checks that the length is kept, that no 0 appears and that the
// round trip returns the text.
void SampleFilesTest::everyByteComesBackAtEveryKeyPosition() {
    const QByteArray bytes = everyByteFrom1To255();
    for (int shift = 0; shift < sampleKey.size(); ++shift) {
        const QByteArray text = bytes.mid(shift) + bytes.left(shift);
        const QByteArray scrambled = Scramble(text, sampleKey);
        QCOMPARE(scrambled.size(), text.size());
        QVERIFY2(!scrambled.contains('\0'), "a stored record never holds code 0");
        QCOMPARE(Unscramble(scrambled, sampleKey), text);
    }
}

// 0 plus a key byte scrambles to that key byte, and Unscramble gives its results in 1 to 255 with
// 0 written as 255, so a text holding code 0 does not come back unchanged.
void SampleFilesTest::codeZeroComesBackAs255() {
    QCOMPARE(Unscramble(Scramble(QByteArray(1, '\0'), sampleKey), sampleKey), QByteArray("\xff"));
}

// Accented, CJK and four-byte emoji characters give multi-byte UTF-8; the second compare shows the
// round-tripped bytes still decode to the same string.
void SampleFilesTest::utf8PathScramblesAndUnscramblesToItself() {
    const QByteArray path =
        QStringLiteral("/home/\u00e9l\u00e8ve/\u8cc7\u6599/\U0001F600 deck.pptx").toUtf8();
    QCOMPARE(Unscramble(Scramble(path, sampleKey), sampleKey), path);
    QCOMPARE(QString::fromUtf8(Unscramble(Scramble(path, sampleKey), sampleKey)),
             QStringLiteral("/home/\u00e9l\u00e8ve/\u8cc7\u6599/\U0001F600 deck.pptx"));
}

// Rows cover every code from 1 to 255 in three orders. They also cover texts with characters that
// mean something in a QSettings INI file: a leading @, commas, semicolons, quotes, '=', '#', outer
// spaces, line breaks and backslashes.
void SampleFilesTest::recordSurvivesTheSettingsFile_data() {
    QTest::addColumn<QByteArray>("record");
    const QByteArray bytes = everyByteFrom1To255();
    QTest::newRow("every byte") << bytes;
    QTest::newRow("every byte, scrambled") << Scramble(bytes, sampleKey);
    QByteArray backwards = bytes;
    std::reverse(backwards.begin(), backwards.end());
    QTest::newRow("every byte, backwards") << backwards;
    QTest::newRow("starts with @") << QByteArray("@Variant(x)");
    QTest::newRow("commas and quotes") << QByteArray("a,b;\"c\"=d#e");
    QTest::newRow("surrounding spaces") << QByteArray("  padded  ");
    QTest::newRow("line breaks") << QByteArray("a\r\nb\rc\nd");
    QTest::newRow("backslashes") << QByteArray("\\x41\\\\");
    QTest::newRow("a real record")
        << Scramble(QByteArray("/opt/app/Samples/a.ppt|/opt/app/Samples/b.pptx"), sampleKey);
}

// recordToSetting must turn any of these byte strings into a value that survives the INI file, and
// settingToRecord must give the same bytes back.
void SampleFilesTest::recordSurvivesTheSettingsFile() {
    QFETCH(QByteArray, record);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("settings.ini"));
    {
        // The first backend and store live only in this block, so they are gone before the second
        // pair opens the same file, as after a restart.
        IniSettingsBackend backend(product::settingsOrganisation, file);
        SettingsStore store(backend);
        store.save(settingkey::Snapshot, recordToSetting(record));
    }
    IniSettingsBackend backend(product::settingsOrganisation, file);
    SettingsStore store(backend);
    const QByteArray back = settingToRecord(store.get(settingkey::Snapshot));
    // The sizes are compared first so that lost or added bytes show up as a length difference.
    QCOMPARE(back.size(), record.size());
    QCOMPARE(back, record);
}

// On first start Form_Load records every file of the sample folder, sorted by name and joined with
// '|', whatever its extension and including the "~$" file. Because '~' sorts after the letters,
// "~$a.ppt" comes last. Loading shows no dialog.
void SampleFilesTest::firstStartRecordsTheSamplesAndTheButtonAppendsThemOnce() {
    tree::file(sample("b.pptx"));
    tree::file(sample("a.ppt"));
    tree::file(sample("~$a.ppt"));
    tree::file(sample("notes.txt"));
    form_->Form_Load();
    const QString stored = env_->settings().value(settingkey::Snapshot);
    QVERIFY(!stored.isEmpty());
    QCOMPARE(
        QString::fromUtf8(Unscramble(settingToRecord(stored), sampleKey)),
        QStringList({sample("a.ppt"), sample("b.pptx"), sample("notes.txt"), sample("~$a.ppt")})
            .join(QLatin1Char('|')));
    QVERIFY(env_->dialogs().messages().isEmpty());

    // An entry the user already has stays first and the samples follow it; the second click adds
    // nothing, since every recorded path is already in the list.
    form_->ListView1->append(QStringLiteral("/mine.ppt"));
    form_->PushButton6_Click();
    const QStringList once = {"/mine.ppt", sample("a.ppt"), sample("b.pptx"), sample("notes.txt"),
                              sample("~$a.ppt")};
    QCOMPARE(form_->ListView1->paths(), once);
    form_->PushButton6_Click();
    QCOMPARE(form_->ListView1->paths(), once);

    // Each click asks once, titled with the application title, with Yes and No buttons and no
    // icon; no answer is queued, and the shell is never asked to open the folder.
    const auto asked = questions();
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked[0].title, env_->services.applicationTitle);
    QCOMPARE(asked[0].buttons, Dialogs::Buttons::YesNo);
    QCOMPARE(asked[0].icon, Dialogs::Icon::None);
    QVERIFY(env_->fake.shell.opened.isEmpty());
    // The two questions are the only messages shown.
    QCOMPARE(env_->dialogs().messages().size(), 2);
}

// The button reads the stored record, not the folder: a recorded file that was deleted is left
// out, and a file added after the record is not listed.
void SampleFilesTest::deletedSampleIsSkipped() {
    tree::file(sample("a.ppt"));
    tree::file(sample("b.pptx"));
    tree::file(sample("c.ppt"));
    SaveSampleList(env_->services);
    QVERIFY(QFile::remove(sample("b.pptx")));
    form_->PushButton6_Click();
    QCOMPARE(form_->ListView1->paths(), QStringList({sample("a.ppt"), sample("c.ppt")}));
    // The record is not refreshed by a later listing of the folder.
    tree::file(sample("d.ppt"));
    // The list is emptied so that the second click's result is not hidden by its skipping of paths
    // already listed.
    form_->ListView1->clearItems();
    form_->PushButton6_Click();
    QCOMPARE(form_->ListView1->paths(), QStringList({sample("a.ppt"), sample("c.ppt")}));
}

// Rows: the folder exists but nothing was recorded; the folder exists and is empty when recorded;
// the folder was never made when recorded.
void SampleFilesTest::emptyOrMissingRecordAddsNothingButStillAsks_data() {
    QTest::addColumn<bool>("folderExists");
    QTest::addColumn<bool>("recorded");
    QTest::newRow("no record at all") << true << false;
    QTest::newRow("empty sample folder") << true << true;
    QTest::newRow("no sample folder") << false << true;
}

// In both recorded rows SaveSampleList still writes the key, with an empty value. In every row the
// click adds nothing, yet it asks the question once and shows nothing else.
void SampleFilesTest::emptyOrMissingRecordAddsNothingButStillAsks() {
    QFETCH(bool, folderExists);
    QFETCH(bool, recorded);
    if (folderExists)
        tree::folder(env_->services.samplesFolder);
    if (recorded) {
        SaveSampleList(env_->services);
        QVERIFY(env_->settings().has(settingkey::Snapshot));
        QCOMPARE(env_->settings().value(settingkey::Snapshot), QString());
    }
    form_->PushButton6_Click();
    QCOMPARE(form_->ListView1->count(), 0);
    QCOMPARE(questions().size(), 1);
    QCOMPARE(env_->dialogs().messages().size(), 1);
}

void SampleFilesTest::yesOpensTheSampleFolder() {
    tree::file(sample("a.ppt"));
    SaveSampleList(env_->services);
    // The Yes queued here answers the first click's question; the No queued later answers the
    // second click's.
    env_->dialogs().messageAnswers.push_back(Dialogs::Answer::Yes);
    form_->PushButton6_Click();
    // Answering Yes opens the sample folder itself, the files are still added, and no further
    // message is shown.
    QCOMPARE(env_->fake.shell.opened, QStringList{env_->services.samplesFolder});
    QCOMPARE(form_->ListView1->paths(), QStringList{sample("a.ppt")});
    QCOMPARE(env_->dialogs().messages().size(), 1); // the question only
    env_->dialogs().messageAnswers.push_back(Dialogs::Answer::No);
    form_->PushButton6_Click();
    // Answering No leaves the folder unopened, so the count stays at the one opening from before.
    QCOMPARE(env_->fake.shell.opened.size(), 1);
}

// Each failure the shell can report, paired with a fragment the warning must contain for it.
void SampleFilesTest::folderTheDesktopCannotOpenIsToldWhy_data() {
    QTest::addColumn<Shell::OpenFailure>("failure");
    QTest::addColumn<QString>("why");
    QTest::newRow("no xdg-open") << Shell::OpenFailure::NoOpener << "Install the package xdg-utils";
    QTest::newRow("refused") << Shell::OpenFailure::Refused << "The desktop did not open";
}

// The fake shell records the folder as opened even though it reports the failure. The files are
// still added, and a second message, an OK-only warning, gives the cause and ends with the folder
// path.
void SampleFilesTest::folderTheDesktopCannotOpenIsToldWhy() {
    QFETCH(Shell::OpenFailure, failure);
    QFETCH(QString, why);
    tree::file(sample("a.ppt"));
    SaveSampleList(env_->services);
    env_->fake.shell.failure = failure;
    env_->dialogs().messageAnswers.push_back(Dialogs::Answer::Yes);
    form_->PushButton6_Click();
    QCOMPARE(env_->fake.shell.opened, QStringList{env_->services.samplesFolder});
    QCOMPARE(form_->ListView1->paths(), QStringList{sample("a.ppt")});
    const auto shown = env_->dialogs().messages();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].title, env_->services.applicationTitle);
    QCOMPARE(shown[1].buttons, Dialogs::Buttons::Ok);
    QCOMPARE(shown[1].icon, Dialogs::Icon::Warning);
    QVERIFY2(shown[1].text.contains(why), qPrintable(shown[1].text));
    QVERIFY2(shown[1].text.endsWith(env_->services.samplesFolder), qPrintable(shown[1].text));
}

// Runs SaveSampleList and LoadSampleFiles through a real INI file, with a sample folder whose name
// has accented and CJK characters. The non-ASCII path must therefore come through scrambling and
// the settings file unchanged.
void SampleFilesTest::samplesInAFolderWithAUtf8NameComeBackThroughTheSettingsFile() {
    QTemporaryDir dir;
    IniSettingsBackend backend(product::settingsOrganisation,
                               dir.filePath(QStringLiteral("settings.ini")));
    SettingsStore store(backend);
    Services services{env_->services};
    // Services is built from its fields in order, so this list must follow the order of its
    // declaration; only the settings store and the sample folder differ from the copy.
    Services withIni{services.dialogs,
                     store,
                     services.fileSystem,
                     services.shell,
                     services.automation,
                     services.clipboard,
                     services.errors,
                     services.programFolder,
                     dir.filePath(QStringLiteral("\u00c9chantillons \u8cc7\u6599")),
                     services.applicationTitle,
                     services.endProgram};
    const QString name = QStringLiteral("d\u00e9mo \U0001F600.pptx");
    tree::file(withIni.samplesFolder + QLatin1Char('/') + name);
    SaveSampleList(withIni);
    FileListView list;
    // Loads into a standalone FileListView, not the form, with nullptr as the last argument.
    LoadSampleFiles(withIni, list, nullptr);
    QCOMPARE(list.paths(), QStringList{withIni.samplesFolder + QLatin1Char('/') + name});
}

QTEST_MAIN(SampleFilesTest)
#include "tst_samplefiles.moc"
