#include "services/Constants.h"
#include "services/SettingsStore.h"
#include "platform/AppError.h"
#include "platform/SettingsBackend.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class SettingsTest : public QObject {
    Q_OBJECT
private slots:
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
        QSettings reader(file, QSettings::IniFormat);
        reader.beginGroup(product::settingsSection);
        QCOMPARE(reader.value("Output Folder").toString(), QString("/home/user/out/"));
        QCOMPARE(reader.value("Option1").toString(), QString("False"));
    }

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
        IniSettingsBackend backend(product::settingsOrganisation, dir.filePath("blocker/s.ini"));
        SettingsStore store(backend);
        QVERIFY_THROWS_EXCEPTION(AppError, store.save(settingkey::Extension, "doc"));
    }
};

QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_settings.moc"
