#pragma once

#include "NamePattern.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace cli {

// What a picture is written as: drawn as the slide shows it (BMP or JPEG over white, PNG with
// its transparency), or the stored bytes as they are in the presentation.
enum class OutputKind { Bmp, Jpg, Png, Original };

// Which shapes give pictures: those whose name holds "picture" (the window's rule), or every
// shape that shows a picture, inside groups too.
enum class Selection { ByName, ByContent };

// Everything the arguments of slidelifter-cli ask for.
struct CommandLine {
    enum class Action { Extract, List, Help, Version };
    Action action = Action::Extract;

    OutputKind output = OutputKind::Bmp;
    int quality = 85;
    QString outputFolder;
    Selection selection = Selection::ByName;
    int jobs = 1;
    std::optional<NamePattern> name;
    QString manifest; // empty: none
    bool quiet = false;
    bool header = false; // --list: a first line naming the fields
    // Files and folders as given, in order.
    QStringList inputs;
};

// Reads the arguments after the program's name. Options and inputs may come in any order;
// "--" ends the options, and "-" alone is an input. Long options take their value as
// "--name value" or "--name=value", short ones as "-j 2" or "-j2"; short flags may be joined
// ("-lq"). --help or --version anywhere before "--" wins over everything else. `processors`
// is the default of --jobs. Nothing, with `problem` set to one line, when the arguments are
// wrong.
std::optional<CommandLine> parseCommandLine(const QStringList& arguments, int processors,
                                            QString& problem);

} // namespace cli
