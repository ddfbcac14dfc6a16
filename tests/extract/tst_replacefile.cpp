// Writing a file whole or not at all: what replaceFile keeps of the file it replaces, where it
// refuses, and that it never leaves its temporary file behind.
#include "extract/ReplaceFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Failure = ReplaceOutcome::Failure;

QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

ReplaceOutcome replaceWith(const QString& path, const QByteArray& bytes) {
    return replaceFile(path,
                       [&](QIODevice& device) { return device.write(bytes) == bytes.size(); });
}

QStringList namesIn(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class ReplaceFileTest : public QObject {
    Q_OBJECT
private slots:
    void writesANewFileWithTheUsualPermissions() {
        QTemporaryDir dir;
        const QString name = dir.filePath("deck1.bmp");
        const mode_t mask = ::umask(022);
        const ReplaceOutcome outcome = replaceWith(name, "new");
        ::umask(mask);
        QVERIFY2(outcome.ok(), qPrintable(outcome.reason));
        QCOMPARE(readAll(name), QByteArray("new"));
        const QFile::Permissions expected = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                            QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther;
        QCOMPARE(QFileInfo(name).permissions(), expected);
        QCOMPARE(namesIn(dir.path()), QStringList{"deck1.bmp"});
    }

    void replacingKeepsTheOldFilesPermissions() {
        QTemporaryDir dir;
        const QString name = dir.filePath("deck1.jpg");
        QVERIFY(writeAll(name, "old content, longer than the new"));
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
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readAll(target), QByteArray("new"));
        QCOMPARE(namesIn(dir.path()), (QStringList{"deck1.bmp", "target.bmp"}));
    }

    void failuresLeaveEverythingAsItWas_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("failure");
        QTest::addColumn<bool>("producerFails");
        QTest::newRow("folder missing")
            << "missing/deck1.bmp" << int(Failure::FolderMissing) << false;
        QTest::newRow("name of a folder") << "folder" << int(Failure::CannotCreate) << false;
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
            device.write("part");
            return !producerFails;
        });
        QCOMPARE(int(outcome.failure), failure);
        QVERIFY(!outcome.reason.isEmpty());
        QCOMPARE(readAll(dir.filePath("old.bmp")), QByteArray("old"));
        QCOMPARE(namesIn(dir.path()), (QStringList{"folder", "old.bmp"}));
        QVERIFY(namesIn(dir.filePath("folder")).isEmpty());
    }

    void aReadOnlyFileIsNotReplaced() {
        if (::geteuid() == 0)
            QSKIP("the superuser may write any file");
        QTemporaryDir dir;
        const QString name = dir.filePath("deck1.bmp");
        QVERIFY(writeAll(name, "old"));
        QVERIFY(QFile::setPermissions(name, QFile::ReadOwner | QFile::ReadUser));
        const ReplaceOutcome outcome = replaceWith(name, "new");
        QCOMPARE(outcome.failure, Failure::CannotCreate);
        QCOMPARE(readAll(name), QByteArray("old"));
        QCOMPARE(namesIn(dir.path()), QStringList{"deck1.bmp"});
    }
};

QTEST_GUILESS_MAIN(ReplaceFileTest)
#include "tst_replacefile.moc"
