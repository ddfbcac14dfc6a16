#pragma once

#include <QString>

namespace cli {

// The text of --help: every option, what a folder argument does, the names and the exit
// status, with an example for each way of running the program.
QString helpText();

// The line of --version.
QString versionText();

// A wrong command line: the problem and where help is, on one line.
QString usageErrorText(const QString& problem);

} // namespace cli
