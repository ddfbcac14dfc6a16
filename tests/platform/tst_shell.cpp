// The desktop shell on a system without xdg-open.
#include "platform/Shell.h"

#include <QTemporaryDir>
#include <QtTest>

class ShellTest : public QObject {
    Q_OBJECT
private slots:
    // PATH points at an empty folder while the shell tries to open, so no xdg-open can be found.
    // PATH is restored before the compare, so a failing compare does not leave it changed for the
    // rest of the process.
    void withoutXdgOpenTheFolderIsNotOpenedAndTheCauseSaysSo() {
        QTemporaryDir emptyPath;
        QTemporaryDir folder;
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", emptyPath.path().toLocal8Bit());
        DesktopShell shell;
        const auto failure = shell.openFolder(folder.path());
        qputenv("PATH", path);
        QCOMPARE(failure, std::optional(Shell::OpenFailure::NoOpener));
    }
};

QTEST_MAIN(ShellTest)
#include "tst_shell.moc"
