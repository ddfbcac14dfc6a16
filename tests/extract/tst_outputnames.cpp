// The names one run has written: variants for names the run already used, one folder through
// its links, threads claiming at once, and the clean-up of killed runs' temporary files.
#include "ChildProcess.h"
#include "extract/RunOutputNames.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Tests RunOutputNames, which hands out output file names so that one run never writes the same
// name twice. A name the run has already claimed gets the lowest free " (n)" variant, and a
// released name becomes free again. Names are compared by the folder they really lie in, so a link
// to a folder or a path with extra separators counts as the same folder. Concurrent claims from
// several threads must each get a different name. The first claim in a folder also removes
// temporary files left by ended processes, and it does this only once per folder in each run.
class OutputNamesTest : public QObject {
    Q_OBJECT
private slots:
    void variants_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("variant");
        // The number goes before the last suffix of the file name, so "talk11.bmp" with 2 becomes
        // "talk11 (2).bmp".
        QTest::newRow("picture") << "/out/talk11.bmp"
                                 << "/out/talk11 (2).bmp";
        QTest::newRow("dots in the name") << "/out/my.deck1.jpg"
                                          << "/out/my.deck1 (2).jpg";
        // A dot in a folder name is not a suffix, so the number goes at the very end of the name.
        QTest::newRow("dot only in the folder") << "/out.d/deck1"
                                                << "/out.d/deck1 (2)";
        // A name that starts with its only dot is treated as having no suffix, so the number is
        // appended after the whole name.
        QTest::newRow("leading dot") << "/out/.deck1"
                                     << "/out/.deck1 (2)";
    }
    void variants() {
        QFETCH(QString, name);
        QFETCH(QString, variant);
        QCOMPARE(RunOutputNames::variant(name, 2), variant);
    }

    void aNameTheRunWroteGoesToItsFirstFreeVariant() {
        QTemporaryDir dir;
        RunOutputNames names;
        const QString name = dir.filePath("deck1.bmp");
        QCOMPARE(names.claim(name), name);
        // The second claim of the same name gets the first variant, numbered 2.
        QCOMPARE(names.claim(name), dir.filePath("deck1 (2).bmp"));
        // A different suffix makes a different name, so "deck1.jpg" is free even though
        // "deck1.bmp" is taken.
        QCOMPARE(names.claim(dir.filePath("deck1.jpg")), dir.filePath("deck1.jpg"));
        // Variant 2 is still held, so the next free number is 3.
        QCOMPARE(names.claim(name), dir.filePath("deck1 (3).bmp"));
        // A name given back is free again.
        names.release(dir.filePath("deck1 (2).bmp"));
        // Claims take the lowest free number, so the released 2 is reused before any new number.
        QCOMPARE(names.claim(name), dir.filePath("deck1 (2).bmp"));
        // Numbers 1, 2 and 3 are all held again, so this claim moves on to 4.
        QCOMPARE(names.claim(name), dir.filePath("deck1 (4).bmp"));
    }

    void aFolderAndItsLinkAreOneFolder() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("out"));
        QVERIFY(QFile::link(dir.filePath("out"), dir.filePath("link")));
        RunOutputNames names;
        QCOMPARE(names.claim(dir.filePath("out/deck1.bmp")), dir.filePath("out/deck1.bmp"));
        // The folder is compared through the link, so this name collides with "out/deck1.bmp". The
        // variant keeps the path spelled as the caller gave it.
        QCOMPARE(names.claim(dir.filePath("link/deck1.bmp")), dir.filePath("link/deck1 (2).bmp"));
        // Doubled separators and "." reach the same folder, and the returned name keeps that
        // spelling.
        QCOMPARE(names.claim(dir.filePath("out//./deck1.bmp")),
                 dir.filePath("out//./deck1 (3).bmp"));
    }

    void threadsClaimingAtOnceGetDifferentNames() {
        QTemporaryDir dir;
        RunOutputNames names;
        constexpr int threadCount = 8;
        constexpr int claimsEach = 100;
        std::vector<QStringList> claimed(threadCount);
        std::vector<std::thread> threads;
        for (int t = 0; t < threadCount; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < claimsEach; ++i)
                    claimed[t].append(names.claim(dir.filePath("deck1.bmp")));
            });
        for (std::thread& thread : threads)
            thread.join();
        QSet<QString> distinct;
        for (const QStringList& list : claimed)
            for (const QString& name : list)
                distinct.insert(name);
        // 8 threads times 100 claims gives 800 claims, and all 800 names must differ.
        QCOMPARE(distinct.size(), threadCount * claimsEach);
        QVERIFY(distinct.contains(dir.filePath("deck1.bmp")));
        // The plain name plus variants 2 to 800 make exactly 800 names, so no number was skipped
        // or handed out twice.
        QVERIFY(distinct.contains(dir.filePath("deck1 (800).bmp")));
    }

    void theFirstNameInAFolderClearsKilledRunsTemporaries() {
        QTemporaryDir dir;
        const QString stale =
            dir.filePath(QStringLiteral(".slidelifter-%1-k3x9.tmp").arg(endedProcessId()));
        auto makeStale = [&] {
            QFile file(stale);
            QVERIFY(file.open(QIODevice::WriteOnly));
        };
        makeStale();
        RunOutputNames names;
        names.claim(dir.filePath("deck1.bmp"));
        QVERIFY(!QFile::exists(stale));
        // Once per folder and run: what appears later is left to the next run.
        makeStale();
        names.claim(dir.filePath("deck2.bmp"));
        // The second claim in the same folder does not scan it again, so the recreated stale file
        // survives.
        QVERIFY(QFile::exists(stale));
    }
};

QTEST_GUILESS_MAIN(OutputNamesTest)
#include "tst_outputnames.moc"
