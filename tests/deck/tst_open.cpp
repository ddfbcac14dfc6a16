/*
 * Hands openPresentation paths that are not presentations (a fifo, a directory, a missing file, a
 * text file and an empty file) and checks that each is refused with the matching cause. Every path
 * except the directory carries a presentation extension.
 */
#include "deck/Open.h"

#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

using deck::ErrorCause;

class OpenTest : public QObject {
    Q_OBJECT
private slots:
    void refusesWhatIsNoPresentation() {
        QTemporaryDir dir;
        const QString fifo = dir.filePath("pipe.pptx");
        // mkfifo returns 0 on success, and the fifo goes away with the temporary directory.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // A fifo would block the reader for ever; it is refused without being opened.
        auto result = deck::openPresentation(fifo);
        QVERIFY(!result.ok());
        QCOMPARE(result.error().cause, ErrorCause::NotAPresentation);

        result = deck::openPresentation(dir.path());
        QVERIFY(!result.ok());
        QCOMPARE(result.error().cause, ErrorCause::NotAPresentation);

        result = deck::openPresentation(dir.filePath("missing.ppt"));
        QVERIFY(!result.ok());
        QCOMPARE(result.error().cause, ErrorCause::FileNotFound);

        QFile text(dir.filePath("notes.ppt"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("just some words, no presentation here");
        text.close();
        // The .ppt name alone does not make this a presentation; the content decides, and the
        // empty .pptx below is refused the same way.
        result = deck::openPresentation(text.fileName());
        QVERIFY(!result.ok());
        QCOMPARE(result.error().cause, ErrorCause::NotAPresentation);

        QFile empty(dir.filePath("empty.pptx"));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        result = deck::openPresentation(empty.fileName());
        QVERIFY(!result.ok());
        QCOMPARE(result.error().cause, ErrorCause::NotAPresentation);
    }
};

QTEST_GUILESS_MAIN(OpenTest)
#include "tst_open.moc"
