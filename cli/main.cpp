// slidelifter-cli: reads the command line and runs what it asks for.

#include "CommandLine.h"
#include "ExtractCommand.h"
#include "InputFiles.h"
#include "ListCommand.h"
#include "Usage.h"
#include "platform/FileSystem.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QTextStream>
#include <QThread>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

constexpr int usageStatus = 2;

// The arguments after the program's name, read as QCoreApplication::arguments() reads them, so
// that the command line is known before any application object exists.
QStringList argumentsOf(int argc, char* argv[]) {
    QStringList arguments;
    for (int index = 1; index < argc; ++index)
        arguments.append(QString::fromLocal8Bit(argv[index]));
    return arguments;
}

// The application object a command needs, started only for the commands that need one: listing
// reads files and walks folders (a core application), extraction draws (a GUI application, for
// the fonts of metafiles). Help and version start none.
std::unique_ptr<QCoreApplication> applicationFor(cli::CommandLine::Action action, int& argc,
                                                 char* argv[]) {
    if (action == cli::CommandLine::Action::List)
        return std::make_unique<QCoreApplication>(argc, argv);
    // No window is ever shown: the offscreen platform does unless the caller chose another.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace

int main(int argc, char* argv[]) {
    QTextStream out(stdout);
    QTextStream errors(stderr);

    QString problem;
    const std::optional<cli::CommandLine> line =
        cli::parseCommandLine(argumentsOf(argc, argv), QThread::idealThreadCount(), problem);
    if (!line) {
        errors << cli::usageErrorText(problem);
        return usageStatus;
    }
    switch (line->action) {
    case cli::CommandLine::Action::Help:
        out << cli::helpText();
        return 0;
    case cli::CommandLine::Action::Version:
        out << cli::versionText();
        return 0;
    case cli::CommandLine::Action::List:
    case cli::CommandLine::Action::Extract:
        break;
    }
    // stderr carries the program's own messages, not the toolkit's notes about its setup.
    QLoggingCategory::setFilterRules(QStringLiteral("default.warning=false\nqt.gui.imageio=false"));
    const std::unique_ptr<QCoreApplication> application = applicationFor(line->action, argc, argv);
    PosixFileSystem fileSystem;
    const QStringList presentations = cli::presentationsOf(line->inputs, fileSystem, errors);
    if (line->action == cli::CommandLine::Action::List)
        return cli::ListCommand(out, errors).run(presentations, line->header);
    return cli::ExtractCommand(out, errors, ::isatty(STDERR_FILENO) != 0).run(*line, presentations);
}
