// slidelifter-cli: reads the command line; prints help and version, lists presentations, and
// makes the extractions that need no drawing: stored files as they are, and BMP and JPEG
// copies of plain pictures (reduced to their box, nothing drawn around them). Any other
// extraction goes to the extraction program beside it. It links Qt Core and no other part of
// the toolkit, so these commands start quickly.

#include "ExtractCommand.h"
#include "ExtractionProgram.h"
#include "InputFiles.h"
#include "ListCommand.h"
#include "PlainPictureWriter.h"
#include "ProgramStart.h"
#include "ToolkitFreeRun.h"
#include "platform/FileSystem.h"

#include <QCoreApplication>
#include <QTextStream>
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
    // Folder arguments are walked with the core application's event loop at hand.
    const QCoreApplication application(argc, argv);
    PosixFileSystem fileSystem;
    if (line->action == cli::CommandLine::Action::List) {
        const QStringList presentations = cli::presentationsOf(line->inputs, fileSystem, errors);
        return cli::ListCommand(out, errors).run(presentations, line->header, line->jobs);
    }

    // What the walk of the inputs tells is held back until it is known which program runs:
    // the extraction program walks them again and tells it itself.
    QString walkNotes;
    QTextStream walkErrors(&walkNotes);
    const QStringList presentations = cli::presentationsOf(line->inputs, fileSystem, walkErrors);
    const std::optional<cli::ToolkitFreeRun> run =
        cli::ToolkitFreeRun::prepare(*line, presentations);
    if (!run)
        return cli::runExtractionProgram(argv, errors);
    walkErrors.flush();
    errors << walkNotes;
    return cli::ExtractCommand(out, errors, ::isatty(STDERR_FILENO) != 0, cli::plainPictureWriter)
        .run(*line, presentations, [&run](const QString& path) { return run->open(path); });
}
