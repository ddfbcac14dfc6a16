// slidelifter-cli: reads the command line; prints help and version, lists presentations, and
// hands extraction to the extraction program beside it. It links Qt Core and no other part of
// the toolkit, so the commands that draw nothing start quickly.

#include "ExtractionProgram.h"
#include "InputFiles.h"
#include "ListCommand.h"
#include "ProgramStart.h"
#include "platform/FileSystem.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char* argv[]) {
    QTextStream out(stdout);
    QTextStream errors(stderr);
    const std::optional<cli::CommandLine> line = cli::readCommandLine(argc, argv, errors);
    if (!line)
        return cli::usageStatus;
    if (cli::writeText(line->action, out))
        return 0;
    if (line->action == cli::CommandLine::Action::Extract)
        return cli::runExtractionProgram(argv, errors);
    cli::quietToolkitNotes();
    // Folder arguments are walked with the core application's event loop at hand.
    const QCoreApplication application(argc, argv);
    PosixFileSystem fileSystem;
    const QStringList presentations = cli::presentationsOf(line->inputs, fileSystem, errors);
    return cli::ListCommand(out, errors).run(presentations, line->header);
}
