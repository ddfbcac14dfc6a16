#pragma once

#include "CommandLine.h"

#include <QTextStream>
#include <optional>

namespace cli {

// The exit status of a wrong command line.
inline constexpr int usageStatus = 2;

// The command line of the process, read before any application object exists (as
// QCoreApplication::arguments() would read it). Nothing, with the usage error written to
// `errors`, when it is wrong.
std::optional<CommandLine> readCommandLine(int argc, char* argv[], QTextStream& errors);

// Writes the text of --help or --version; false for the other actions.
bool writeText(CommandLine::Action action, QTextStream& out);

// Hides the toolkit's notes about its own setup, so that stderr carries the program's messages.
void quietToolkitNotes();

} // namespace cli
