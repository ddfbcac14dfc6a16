// Writing a file whole or not at all: what replaceFile keeps of the file it replaces, where it
// refuses, and that it never leaves its temporary file behind.
#include "ChildProcess.h"
#include "extract/OutputFileDevice.h"
#include "extract/ReplaceFile.h"
#include "extract/TemporaryFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Failure = ReplaceOutcome::Failure;

// Tests replaceFile, which writes a file through a producer callback into a temporary file beside
// the target and leaves either the complete new content or the untouched old file. Small helpers
// read, write and list a folder, and replaceWith wraps replaceFile with a producer that writes
// fixed bytes. Each test checks the outcome's failure kind and reason, the resulting bytes and
// permissions, and that the folder holds no leftover names. A full disk is simulated in a child
// process with a file-size limit. Other tests check the temporary-name form that
// isTemporaryFileName accepts and that removeStaleTemporaries deletes only the temporaries of
// ended processes.
QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// True only if the file opens and every byte is written, so a short write counts as a failure.
bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The producer reports success only when all bytes were written, so a short write becomes a
// replaceFile failure.
ReplaceOutcome replaceWith(const QString& path, const QByteArray& bytes) {
    return replaceFile(path,
                       [&](QIODevice& device) { return device.write(bytes) == bytes.size(); });
}

// Hidden and system entries are included, so a leftover temporary file whose name starts with a
// dot would show up. Sorting by name makes the lists comparable with QCOMPARE.
QStringList namesIn(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// What replaceFile gives in a child process whose files may not grow past `limit` bytes, as
// on a disk that is full: "failure|reason".
QByteArray replaceWithFileSizeLimit(const QString& path, const QByteArray& bytes, rlim_t limit) {
    return inChildProcess([&] {
        // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the
        // process.
        std::signal(SIGXFSZ, SIG_IGN);
        // The soft and hard limits are set to the same value.
        const rlimit small{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &small);
        const ReplaceOutcome outcome = replaceWith(path, bytes);
        // The failure kind as a number, a bar, then the reason text, which matches the expected
        // value built in the full-disk test.
        return QByteArray::number(int(outcome.failure)) + '|' + outcome.reason.toUtf8();
    });
}

} // namespace

class ReplaceFileTest : public QObject {
    Q_OBJECT
private slots:
    void writesANewFileWithTheUsualPermissions() {
        QTemporaryDir dir;
        const QString name = dir.filePath("deck1.bmp");
        // A fixed umask of 022 makes a new file come out as rw-r--r-- whatever the caller's umask
        // is. The old mask is restored right after the call.
        const mode_t mask = ::umask(022);
        const ReplaceOutcome outcome = replaceWith(name, "new");
        ::umask(mask);
        QVERIFY2(outcome.ok(), qPrintable(outcome.reason));
        QCOMPARE(readAll(name), QByteArray("new"));
        const QFile::Permissions expected = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                            QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther;
        QCOMPARE(QFileInfo(name).permissions(), expected);
        // Only the target is left, so the temporary file was renamed into place or removed.
        QCOMPARE(namesIn(dir.path()), QStringList{"deck1.bmp"});
    }

    void replacingKeepsTheOldFilesPermissions() {
        QTemporaryDir dir;
        const QString name = dir.filePath("deck1.jpg");
        // The old content is longer than the new, so reading back exactly "new" shows that no old
        // bytes remain at the end.
        QVERIFY(writeAll(name, "old content, longer than the new"));
        // These bits leave out group read, which a new file under umask 022 would have. Getting
        // exactly these bits back shows they were copied from the old file.
        const QFile::Permissions chosen = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                          QFile::WriteUser | QFile::ReadOther;
        QVERIFY(QFile::setPermissions(name, chosen));
        const ReplaceOutcome outcome = replaceWith(name, "new");
        QVERIFY2(outcome.ok(), qPrintable(outcome.reason));
        QCOMPARE(readAll(name), QByteArray("new"));
        QCOMPARE(QFileInfo(name).permissions(), chosen);
        QCOMPARE(namesIn(dir.path()), QStringList{"deck1.jpg"});
    }

    void aLinkIsWrittenThroughToItsTarget() {
        QTemporaryDir dir;
        const QString target = dir.filePath("target.bmp");
        const QString link = dir.filePath("deck1.bmp");
        QVERIFY(writeAll(target, "old"));
        QVERIFY(QFile::link(target, link));
        const ReplaceOutcome outcome = replaceWith(link, "new");
        QVERIFY2(outcome.ok(), qPrintable(outcome.reason));
        // The link itself stays a link, and only its target receives the new content.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readAll(target), QByteArray("new"));
        QCOMPARE(namesIn(dir.path()), (QStringList{"deck1.bmp", "target.bmp"}));
    }

    void failuresLeaveEverythingAsItWas_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("failure");
        QTest::addColumn<bool>("producerFails");
        // A missing parent folder is reported as FolderMissing, before anything is created.
        QTest::newRow("folder missing")
            << "missing/deck1.bmp" << int(Failure::FolderMissing) << false;
        // The target name is an existing folder, so the file cannot be created there.
        QTest::newRow("name of a folder") << "folder" << int(Failure::CannotCreate) << false;
        // The producer writes partial content and then returns false, which replaceFile must turn
        // into CannotWrite.
        QTest::newRow("content fails") << "old.bmp" << int(Failure::CannotWrite) << true;
    }
    void failuresLeaveEverythingAsItWas() {
        QFETCH(QString, name);
        QFETCH(int, failure);
        QFETCH(bool, producerFails);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        QVERIFY(writeAll(dir.filePath("old.bmp"), "old"));
        const ReplaceOutcome outcome = replaceFile(dir.filePath(name), [&](QIODevice& device) {
            // The producer always writes "part" first, so each failure happens after some bytes
            // may already be in a temporary file.
            device.write("part");
            return !producerFails;
        });
        QCOMPARE(int(outcome.failure), failure);
        QVERIFY(!outcome.reason.isEmpty());
        QCOMPARE(readAll(dir.filePath("old.bmp")), QByteArray("old"));
        // Neither the target nor any temporary name was added, in the parent folder or inside
        // "folder".
        QCOMPARE(namesIn(dir.path()), (QStringList{"folder", "old.bmp"}));
        QVERIFY(namesIn(dir.filePath("folder")).isEmpty());
    }

    void aReadOnlyFileIsNotReplaced() {
        // The superuser bypasses permission checks, so the refusal cannot be observed.
        if (::geteuid() == 0)
            QSKIP("the superuser may write any file");
        QTemporaryDir dir;
        const QString name = dir.filePath("deck1.bmp");
        QVERIFY(writeAll(name, "old"));
        // Owner read only. The folder itself stays writable, so the refusal must come from the
        // file's own permissions.
        QVERIFY(QFile::setPermissions(name, QFile::ReadOwner | QFile::ReadUser));
        const ReplaceOutcome outcome = replaceWith(name, "new");
        QCOMPARE(outcome.failure, Failure::CannotCreate);
        QCOMPARE(readAll(name), QByteArray("old"));
        QCOMPARE(namesIn(dir.path()), QStringList{"deck1.bmp"});
    }

    void aFullDiskLeavesNoTemporaryFileAndSaysWhy_data() {
        QTest::addColumn<bool>("replacing");
        QTest::newRow("new file") << false;
        QTest::newRow("replacing a file") << true;
    }
    void aFullDiskLeavesNoTemporaryFileAndSaysWhy() {
        QFETCH(bool, replacing);
        QTemporaryDir dir;
        const QString name = dir.filePath("deck1.bmp");
        if (replacing)
            QVERIFY(writeAll(name, "old"));
        // Larger than what the file may grow to, and than Qt's write buffer.
        const QByteArray report =
            replaceWithFileSizeLimit(name, QByteArray(1 << 20, 'x'), 64 * 1024);
        const QByteArray expected =
            QByteArray::number(int(Failure::CannotWrite)) + '|' + std::strerror(EFBIG);
        QCOMPARE(report, expected);
        // No temporary file is left, and when replacing, the old file is still the only name.
        QCOMPARE(namesIn(dir.path()), replacing ? QStringList{"deck1.bmp"} : QStringList());
        if (replacing)
            QCOMPARE(readAll(name), QByteArray("old"));
    }

    void temporaryNamesAreOursAndShortForTheLongestNames() {
        QTemporaryDir dir;
        // 250 bytes: a temporary name made by adding to it would pass the 255 bytes of a name.
        const QString name = dir.filePath(QString(246, QLatin1Char('d')) + ".bmp");
        QString temporary;
        const ReplaceOutcome outcome = replaceFile(name, [&](QIODevice& device) {
            // The device handed to the producer is expected to be an OutputFileDevice, whose
            // fileName gives the temporary path while the content is being written.
            temporary = static_cast<OutputFileDevice&>(device).fileName();
            return device.write("new") == 3;
        });
        QVERIFY2(outcome.ok(), qPrintable(outcome.reason));
        QCOMPARE(readAll(name), QByteArray("new"));
        const QByteArray temporaryName = QFile::encodeName(QFileInfo(temporary).fileName());
        // The temporary name stays within 64 bytes, so it does not grow with the target's name.
        QVERIFY(temporaryName.size() <= 64);
        long long processId = 0;
        QVERIFY(isTemporaryFileName(temporaryName, processId));
        // The process id inside the temporary name is this process's own id.
        QCOMPARE(processId, (long long)::getpid());
        // The temporary file lies in the target's folder, so the final rename stays within one
        // folder.
        QCOMPARE(QFileInfo(temporary).absolutePath(), QFileInfo(name).absolutePath());
        QCOMPARE(namesIn(dir.path()), QStringList{QFileInfo(name).fileName()});
    }

    void temporaryNames_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("ours");
        QTest::addColumn<long long>("processId");
        // The accepted form is a leading dot, the prefix, a decimal process id, a dash, a
        // non-empty random part and a name that ends exactly in ".tmp". Each row below breaks one
        // of these rules.
        QTest::newRow("ours") << QByteArray(".slidelifter-4711-k3x9.tmp") << true << 4711LL;
        // Capital letters in the random part are refused.
        QTest::newRow("capitals") << QByteArray(".slidelifter-4711-K3X9.tmp") << false << 0LL;
        QTest::newRow("no process") << QByteArray(".slidelifter--k3x9.tmp") << false << 0LL;
        QTest::newRow("no random part") << QByteArray(".slidelifter-4711-.tmp") << false << 0LL;
        QTest::newRow("other suffix") << QByteArray(".slidelifter-4711-k3x9.tmp~") << false << 0LL;
        QTest::newRow("not hidden") << QByteArray("slidelifter-4711-k3x9.tmp") << false << 0LL;
        QTest::newRow("a user's file") << QByteArray("deck1.bmp.tmp") << false << 0LL;
    }
    void temporaryNames() {
        QFETCH(QByteArray, name);
        QFETCH(bool, ours);
        QFETCH(long long, processId);
        long long found = 0;
        // The process id is compared only for accepted names, because it is left unchecked on
        // rejection.
        QCOMPARE(isTemporaryFileName(name, found), ours);
        if (ours)
            QCOMPARE(found, processId);
    }

    void staleTemporariesOfEndedRunsAreRemovedOnly() {
        QTemporaryDir dir;
        const QString ended = QString::number(endedProcessId());
        const QString stale = ".slidelifter-" + ended + "-k3x9.tmp";
        const QStringList kept = {
            ".slidelifter-" + QString::number(::getpid()) + "-a1.tmp", // this process's
            ".slidelifter-1-a1.tmp",                                   // a running process's
            ".slidelifter-" + ended + "-K3X9.tmp",                     // not of our form
            ".slidelifter-" + ended + "-k3x9.tmp.bmp",
            "deck1.bmp",
            "deck1.tmp",
        };
        for (const QString& name : kept + QStringList{stale})
            QVERIFY(writeAll(dir.filePath(name), "x"));
        // A folder with a stale temporary name is not removed, so only files are deleted.
        QVERIFY(QDir(dir.path()).mkdir(".slidelifter-" + ended + "-d1r.tmp"));
        // The count returned is the number of entries removed, and only the single stale file
        // qualifies.
        QCOMPARE(removeStaleTemporaries(dir.path()), 1);
        // Sorted to match the name order that namesIn uses.
        QStringList left = kept + QStringList{".slidelifter-" + ended + "-d1r.tmp"};
        left.sort();
        QCOMPARE(namesIn(dir.path()), left);
    }
};

QTEST_GUILESS_MAIN(ReplaceFileTest)
#include "tst_replacefile.moc"
