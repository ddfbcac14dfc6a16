// Where the program looks for its side files, for the layouts it runs from.
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

class ProgramFolderTest : public QObject {
    Q_OBJECT
private slots:
    // Each row lists the folders made under a temporary root, the program folder, and the data
    // folder expected for it. Run from build or lifter, the data folder is the program folder
    // itself, whether or not it holds Samples. Run from usr/bin or opt/lifter/libexec, it is
    // share/slidelifter under the same prefix, even when usr/bin holds a Samples folder or that
    // share folder is missing.
    void sideFilesLieWhereTheLayoutKeepsThem_data() {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("data");
        QTest::newRow("build tree") << QStringList{"build/Samples", "build/x"} << "build"
                                    << "build";
        QTest::newRow("portable copy without samples") << QStringList{"lifter"} << "lifter"
                                                       << "lifter";
        QTest::newRow("installed")
            << QStringList{"usr/bin", "usr/share/slidelifter/Samples"} << "usr/bin"
            << "usr/share/slidelifter";
        QTest::newRow("installed, never the bin folder")
            << QStringList{"usr/bin/Samples", "usr/bin/x", "usr/share/slidelifter"} << "usr/bin"
            << "usr/share/slidelifter";
        QTest::newRow("installed without its data folder") << QStringList{"usr/bin"} << "usr/bin"
                                                           << "usr/share/slidelifter";
        QTest::newRow("installed in another prefix")
            << QStringList{"opt/lifter/libexec", "opt/lifter/share/slidelifter"}
            << "opt/lifter/libexec"
            << "opt/lifter/share/slidelifter";
    }

    // The sample folder is always the data folder plus "/Samples", as the second compare checks
    // for every row.
    void sideFilesLieWhereTheLayoutKeepsThem() {
        QFETCH(QStringList, folders);
        QFETCH(QString, program);
        QFETCH(QString, data);
        QTemporaryDir root;
        for (const QString& folder : folders)
            QVERIFY(QDir(root.path()).mkpath(folder));
        const QString programFolder = root.path() + '/' + program;
        QCOMPARE(dataFolderFor(programFolder), root.path() + '/' + data);
        QCOMPARE(samplesFolderFor(programFolder), root.path() + '/' + data + "/Samples");
    }
};

QTEST_MAIN(ProgramFolderTest)
#include "tst_programfolder.moc"
