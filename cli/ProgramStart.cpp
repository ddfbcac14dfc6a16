/*
 * Reads the command line and takes the steps main needs before any work: help and version text,
 * and quieting the toolkit's log notes.
 */
#include "ProgramStart.h"

#include "Usage.h"

#include <QLoggingCategory>
#include <QThread>

namespace cli {

std::optional<CommandLine> readCommandLine(int argc, char* argv[], QTextStream& errors) {
    QStringList arguments;
    // argv[0] is skipped, and each argument is decoded with the local 8-bit encoding.
    for (int index = 1; index < argc; ++index)
        arguments.append(QString::fromLocal8Bit(argv[index]));
    QString problem;
    std::optional<CommandLine> line =
        parseCommandLine(arguments, QThread::idealThreadCount(), problem);
    if (!line)
        errors << usageErrorText(problem);
    return line;
}

bool writeText(CommandLine::Action action, QTextStream& out) {
    switch (action) {
    case CommandLine::Action::Help:
        out << helpText();
        return true;
    case CommandLine::Action::Version:
        out << versionText();
        return true;
    case CommandLine::Action::List:
    case CommandLine::Action::Extract:
        break;
    }
    return false;
}

void quietToolkitNotes() {
    // Turns off warnings of the default category and every message of qt.gui.imageio.
    QLoggingCategory::setFilterRules(QStringLiteral("default.warning=false\nqt.gui.imageio=false"));
}

} // namespace cli
