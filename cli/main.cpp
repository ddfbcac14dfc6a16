// slidelifter-cli: reads the command line and runs what it asks for.

#include "CommandLine.h"
#include "ExtractCommand.h"
#include "InputFiles.h"
#include "ListCommand.h"
#include "Usage.h"
#include "platform/FileSystem.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QTextStream>
#include <QThread>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr int usageStatus = 2;

} // namespace

int main(int argc, char* argv[]) {
    // Drawing a copy may need fonts (text in a metafile), and fonts need a GUI application. No
    // window is ever shown: the offscreen platform does unless the caller chose another.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // stderr carries the program's own messages, not the toolkit's notes about its setup.
    QLoggingCategory::setFilterRules(QStringLiteral("default.warning=false\nqt.gui.imageio=false"));
    QGuiApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream errors(stderr);

    QString problem;
    const std::optional<cli::CommandLine> line =
        cli::parseCommandLine(application.arguments().mid(1), QThread::idealThreadCount(), problem);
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
    PosixFileSystem fileSystem;
    const QStringList presentations = cli::presentationsOf(line->inputs, fileSystem, errors);
    if (line->action == cli::CommandLine::Action::List)
        return cli::ListCommand(out, errors).run(presentations, line->header);
    return cli::ExtractCommand(out, errors, ::isatty(STDERR_FILENO) != 0).run(*line, presentations);
}
