/*
 * Tests SettingsStore over the INI-file backend. Values sit under the product's section of the
 * file and reach disk on each save, since a separate QSettings reader sees them at once. A save
 * that cannot be written throws AppError and leaves reads as they were. settingToBool accepts true
 * and false in any case and numbers such as 1, 0 and -1, and throws on other text. The disk-full
 * case runs in a child process, because it lowers the file size limit and ignores SIGXFSZ for the
 * whole process.
 */
#include "ChildProcess.h"
#include "platform/AppError.h"
#include "platform/SettingsBackend.h"
#include "services/Constants.h"
#include "services/SettingsStore.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>

namespace {

// Lets files grow to `bytes` (or without limit) in this process.
void limitFileSize(rlim_t bytes) {
    // Only the soft limit changes; the hard limit stays unlimited so that a later call can raise
    // the soft limit back.
    const rlimit limit{bytes, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

// What a second reader of the file (a restart) finds under the key.
QString storedValue(const QString& file, const QString& key) {
    // A QSettings of its own, apart from the backend, reads the file from disk inside the
    // product's section, as a restart would.
    QSettings reader(file, QSettings::IniFormat);
    reader.beginGroup(product::settingsSection);
    return reader.value(key).toString();
}

} // namespace

class SettingsTest : public QObject {
    Q_OBJECT
private slots:
    // "true" and "false" are accepted in any case, and numbers count as true unless they are 0, so
    // -1 is true; any other text, including empty, throws AppError.
    void booleanConversion_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("value");
        QTest::newRow("True") << "True" << true << true;
        QTest::newRow("false lower") << "false" << true << false;
        QTest::newRow("TRUE upper") << "TRUE" << true << true;
        QTest::newRow("one") << "1" << true << true;
        QTest::newRow("zero") << "0" << true << false;
        QTest::newRow("minus one") << "-1" << true << true;
        QTest::newRow("maybe") << "maybe" << false << false;
        QTest::newRow("empty") << "" << false << false;
    }
    void booleanConversion() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(bool, value);
        if (!valid) {
            QVERIFY_THROWS_EXCEPTION(AppError, settingToBool(text));
            return;
        }
        QCOMPARE(settingToBool(text), value);
    }

    // An unset key returns the default passed to get. The file holds the keys under their stored
    // names, such as "Output Folder", and a false boolean as "False".
    void storeKeepsKeysUnderTheSectionOfTheIniFile() {
        QTemporaryDir dir;
        const QString file = dir.filePath("Velbrook.ini");
        {
            IniSettingsBackend backend(product::settingsOrganisation, file);
            SettingsStore store(backend);
            QCOMPARE(store.get(settingkey::Extension, "ppt"), QString("ppt"));
            store.save(settingkey::OutputFolder, "/home/user/out/");
            store.save(settingkey::Option1, boolToSetting(false));
            QCOMPARE(store.get(settingkey::OutputFolder), QString("/home/user/out/"));
        }
        // A second reader of the same file (a restart) sees the values, written at once.
        QCOMPARE(storedValue(file, "Output Folder"), QString("/home/user/out/"));
        QCOMPARE(storedValue(file, "Option1"), QString("False"));
    }

    // An empty string that was saved is a stored value, so get returns it and ignores the default.
    void emptyValueIsStoredNotDefaulted() {
        QTemporaryDir dir;
        IniSettingsBackend backend(product::settingsOrganisation, dir.filePath("s.ini"));
        SettingsStore store(backend);
        store.save(settingkey::OutputFolder, "");
        QCOMPARE(store.get(settingkey::OutputFolder, "/default/"), QString(""));
    }

    void failingWriteRaises() {
        QTemporaryDir dir;
        // A settings file inside a folder that is a file cannot be written.
        QFile blocker(dir.filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // "blocker" is a plain file, so a path beneath it cannot be created.
        IniSettingsBackend backend(product::settingsOrganisation, dir.filePath("blocker/s.ini"));
        SettingsStore store(backend);
        QVERIFY_THROWS_EXCEPTION(AppError, store.save(settingkey::Extension, "doc"));
    }

    // With SIGXFSZ ignored, a write past the file size limit fails with an error instead of ending
    // the process. A limit of the file's size plus 16 bytes leaves no room for a 4000-character
    // value.
    void eachWriteIsJudgedOnItsOwn() {
        QTemporaryDir dir;
        const QString file = dir.filePath("Velbrook.ini");
        // A write the disk has no room for fails; the value written before stays what reads
        // see; once there is room again, the next write is stored and not reported.
        const QByteArray outcome = inChildProcess([&] {
            IniSettingsBackend backend(product::settingsOrganisation, file);
            SettingsStore store(backend);
            QByteArray steps;
            store.save(settingkey::Extension, "ppt");
            std::signal(SIGXFSZ, SIG_IGN);
            limitFileSize(rlim_t(QFileInfo(file).size()) + 16);
            try {
                store.save(settingkey::Extension, QString(4000, QLatin1Char('x')));
                steps += "stored";
            } catch (const AppError&) {
                steps += "failed";
            }
            // The value read after the failed save is still "ppt", so the store does not keep the
            // value it failed to write.
            steps += '|' + store.get(settingkey::Extension).toUtf8();
            limitFileSize(RLIM_INFINITY);
            try {
                store.save(settingkey::Option1, "True");
                steps += "|stored";
            } catch (const AppError&) {
                steps += "|failed";
            }
            return steps;
        });
        // "failed|ppt|stored" records, in order, the failed save, the value read after it, and the
        // save once the limit is lifted. The file itself still holds "ppt" and the later Option1.
        QCOMPARE(outcome, QByteArray("failed|ppt|stored"));
        QCOMPARE(storedValue(file, "Option1"), QString("True"));
        QCOMPARE(storedValue(file, "Extension"), QString("ppt"));
    }

    // A failed save leaves get returning the default, and once "blocker" is a folder the same
    // store writes without being made again.
    void aValueThatWasNeverStoredIsNotRead() {
        QTemporaryDir dir;
        QFile blocker(dir.filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        IniSettingsBackend backend(product::settingsOrganisation, dir.filePath("blocker/s.ini"));
        SettingsStore store(backend);
        QVERIFY_THROWS_EXCEPTION(AppError, store.save(settingkey::Snapshot, "record"));
        QCOMPARE(store.get(settingkey::Snapshot, "none"), QString("none"));
        // The folder can be made now: the next write goes through.
        QVERIFY(blocker.remove());
        QVERIFY(QDir(dir.path()).mkdir("blocker"));
        store.save(settingkey::Snapshot, "record");
        QCOMPARE(store.get(settingkey::Snapshot), QString("record"));
    }
};

QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_settings.moc"
