// slidelifter-cli-extract: the program slidelifter-cli hands extraction to, with the same
// arguments. It reads them again and runs any command, extraction being the one it is for.

#include "ExtractCommand.h"
#include "InputFiles.h"
#include "ListCommand.h"
#include "ProgramStart.h"
#include "ToolkitPictureWriter.h"
#include "platform/FileSystem.h"

#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <unistd.h>

int main(int argc, char* argv[]) {
    QTextStream out(stdout);
    QTextStream errors(stderr);
    const std::optional<cli::CommandLine> line = cli::readCommandLine(argc, argv, errors);
    if (!line)
        return cli::usageStatus;
    if (cli::writeText(line->action, out))
        return 0;
    cli::quietToolkitNotes();
    // Drawing a copy may need fonts (text in a metafile), and fonts need a GUI application. No
    // window is ever shown: the offscreen platform does unless the caller chose another.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication application(argc, argv);
    PosixFileSystem fileSystem;
    const QStringList presentations = cli::presentationsOf(line->inputs, fileSystem, errors);
    const int status =
        line->action == cli::CommandLine::Action::List
            ? cli::ListCommand(out, errors).run(presentations, line->header, line->jobs)
            : cli::ExtractCommand(out, errors, ::isatty(STDERR_FILENO) != 0,
                                  cli::toolkitPictureWriter)
                  .run(*line, presentations);
    // Every file is written and closed. The GUI application's teardown would start the font
    // configuration only to release it (the offscreen platform's font database does), a large
    // share of a small run's instructions: the process ends here, before it.
    out.flush();
    errors.flush();
    std::fflush(nullptr);
    std::_Exit(status);
}
