/*
 * Parses the arguments of slidelifter-cli into a CommandLine in three passes. splitArguments uses
 * the options table to turn the argument list into option–value pairs and inputs. apply writes
 * each pair into the CommandLine in argument order, so a repeated option keeps its last value.
 * checkCombination then rejects what the chosen action does not accept. --help and --version are
 * looked for first, before any of these passes, and each pass stops at the first problem with one
 * line in `problem`.
 */
#include "CommandLine.h"

#include <QDir>
#include <QFileInfo>
#include <array>
#include <set>

namespace cli {

namespace {

// Upper bound of --jobs, and the ceiling the processor count is clamped to when it becomes the
// default.
constexpr int maxJobs = 1024;

enum class Option {
    Output,
    Format,
    Quality,
    Original,
    ByContent,
    Jobs,
    Name,
    Manifest,
    List,
    Header,
    Quiet,
    Help,
    Version
};

struct OptionForm {
    Option option;
    const char* longName; // without the dashes
    char shortName;       // 0: none
    bool takesValue;
};

// Each Option has one entry here, and this order is the search order of byLongName and
// byShortName; a short name of 0 means the option has none, and byShortName skips it.
constexpr std::array<OptionForm, 13> options{{
    {Option::Output, "output", 'o', true},
    {Option::Format, "format", 'f', true},
    {Option::Quality, "quality", 0, true},
    {Option::Original, "original", 0, false},
    {Option::ByContent, "by-content", 0, false},
    {Option::Jobs, "jobs", 'j', true},
    {Option::Name, "name", 0, true},
    {Option::Manifest, "manifest", 0, true},
    {Option::List, "list", 'l', false},
    {Option::Header, "header", 0, false},
    {Option::Quiet, "quiet", 'q', false},
    {Option::Help, "help", 'h', false},
    {Option::Version, "version", 0, false},
}};

const OptionForm* byLongName(const QString& name) {
    for (const OptionForm& form : options)
        if (name == QLatin1String(form.longName))
            return &form;
    return nullptr;
}

const OptionForm* byShortName(QChar name) {
    for (const OptionForm& form : options)
        if (form.shortName != 0 && name == QLatin1Char(form.shortName))
            return &form;
    return nullptr;
}

QString spelled(const OptionForm& form) {
    return QStringLiteral("--") + QLatin1String(form.longName);
}

// One option with its value, as found in the arguments.
struct Given {
    const OptionForm* form;
    QString value;
};

// Splits the arguments into options and inputs; false with `problem` at the first bad one.
bool splitArguments(const QStringList& arguments, std::vector<Given>& given, QStringList& inputs,
                    QString& problem) {
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // A lone "-" is shorter than 2 characters and so is an input, as is anything not starting
        // with '-' and every argument after "--".
        if (optionsEnded || argument.size() < 2 || !argument.startsWith(QLatin1Char('-'))) {
            inputs.append(argument);
            continue;
        }
        if (argument == QStringLiteral("--")) {
            optionsEnded = true;
            continue;
        }
        if (argument.startsWith(QStringLiteral("--"))) {
            const qsizetype equals = argument.indexOf(QLatin1Char('='));
            // The name runs from after "--" up to '=' or the end: for "--jobs=4", equals is 6 and
            // mid(2, 4) gives "jobs".
            const QString name = argument.mid(2, equals < 0 ? -1 : equals - 2);
            const OptionForm* form = byLongName(name);
            if (!form) {
                // Only the part before '=' is named, so a value is never echoed in this message.
                problem = QStringLiteral("unknown option '%1'")
                              .arg(argument.left(equals < 0 ? argument.size() : equals));
                return false;
            }
            if (!form->takesValue) {
                if (equals >= 0) {
                    problem = QStringLiteral("%1 takes no value").arg(spelled(*form));
                    return false;
                }
                given.push_back({form, {}});
            } else if (equals >= 0) {
                given.push_back({form, argument.mid(equals + 1)});
            } else if (i + 1 < arguments.size()) {
                given.push_back({form, arguments[++i]});
            } else {
                problem = QStringLiteral("%1 needs a value").arg(spelled(*form));
                return false;
            }
            continue;
        }
        // A cluster of short options is read one letter at a time; flags are recorded and the scan
        // goes on, while the first letter that takes a value takes the rest of the cluster or else
        // the next argument, and ends the cluster: "-lj2" gives --list and --jobs "2".
        for (qsizetype j = 1; j < argument.size(); ++j) {
            const OptionForm* form = byShortName(argument.at(j));
            if (!form) {
                problem = QStringLiteral("unknown option '-%1'").arg(argument.at(j));
                return false;
            }
            if (!form->takesValue) {
                given.push_back({form, {}});
                continue;
            }
            if (j + 1 < argument.size()) {
                given.push_back({form, argument.mid(j + 1)});
            } else if (i + 1 < arguments.size()) {
                given.push_back({form, arguments[++i]});
            } else {
                problem = QStringLiteral("-%1 needs a value").arg(argument.at(j));
                return false;
            }
            break;
        }
    }
    return true;
}

bool readFormat(const QString& value, CommandLine& line, QString& problem) {
    const QString format = value.toLower();
    if (format == QStringLiteral("bmp"))
        line.output = OutputKind::Bmp;
    else if (format == QStringLiteral("jpg") || format == QStringLiteral("jpeg"))
        line.output = OutputKind::Jpg;
    else if (format == QStringLiteral("png"))
        line.output = OutputKind::Png;
    else {
        problem = QStringLiteral("unknown format '%1' (bmp, jpg or png)").arg(value);
        return false;
    }
    return true;
}

// Bounds are inclusive, and text that toInt cannot read, such as "" or "4x", fails; `number` is
// left untouched on failure.
bool readWholeNumber(const QString& value, int low, int high, int& number) {
    bool isNumber = false;
    const int read = value.toInt(&isNumber);
    if (!isNumber || read < low || read > high)
        return false;
    number = read;
    return true;
}

// Applied in argument order, so later values replace earlier ones, e.g. "-f png -f bmp" ends as
// BMP.
bool apply(const Given& given, CommandLine& line, QString& problem) {
    switch (given.form->option) {
    case Option::Output:
        line.outputFolder = given.value;
        return true;
    case Option::Format:
        return readFormat(given.value, line, problem);
    case Option::Quality:
        if (!readWholeNumber(given.value, 0, 100, line.quality)) {
            problem = QStringLiteral("the quality must be a whole number from 0 to 100, not '%1'")
                          .arg(given.value);
            return false;
        }
        return true;
    case Option::Original:
        line.output = OutputKind::Original;
        return true;
    case Option::ByContent:
        line.selection = Selection::ByContent;
        return true;
    case Option::Jobs:
        if (!readWholeNumber(given.value, 1, maxJobs, line.jobs)) {
            problem = QStringLiteral("--jobs must be a whole number from 1 to %1, not '%2'")
                          .arg(maxJobs)
                          .arg(given.value);
            return false;
        }
        return true;
    case Option::Name:
        // An empty optional from the parse fails the whole line.
        line.name = NamePattern::parse(given.value, problem);
        return line.name.has_value();
    case Option::Manifest:
        line.manifest = given.value;
        if (line.manifest.isEmpty()) {
            problem = QStringLiteral("--manifest needs a file name");
            return false;
        }
        return true;
    case Option::List:
        line.action = CommandLine::Action::List;
        return true;
    case Option::Header:
        line.header = true;
        return true;
    case Option::Quiet:
        line.quiet = true;
        return true;
    // Nothing to record: askedForText has already handled these before the arguments are split.
    case Option::Help:
    case Option::Version:
        return true;
    }
    // Reached only for a value outside the enumerators listed above.
    return true;
}

// Options that only the extraction reads.
bool extractionOnly(Option option) {
    // Output, Format, Quality, Original, ByContent, Name and Manifest are the ones that remain
    // extraction-only.
    return option != Option::List && option != Option::Header && option != Option::Quiet &&
           option != Option::Jobs && option != Option::Help && option != Option::Version;
}

bool checkCombination(const std::vector<Given>& given, const CommandLine& line, QString& problem) {
    std::set<Option> seen;
    for (const Given& one : given)
        seen.insert(one.form->option);
    // With --list, the first extraction-only option in argument order is the one named in the
    // problem.
    if (line.action == CommandLine::Action::List) {
        for (const Given& one : given) {
            if (extractionOnly(one.form->option)) {
                problem = QStringLiteral("%1 does not go with --list").arg(spelled(*one.form));
                return false;
            }
        }
    } else {
        if (seen.count(Option::Header)) {
            problem = QStringLiteral("--header goes with --list");
            return false;
        }
        if (seen.count(Option::Original) && seen.count(Option::Format)) {
            problem = QStringLiteral("--original writes the stored pictures as they are: "
                                     "--format does not go with it");
            return false;
        }
        // --output must be given; an empty value given as "--output=" is caught by the next check.
        if (!seen.count(Option::Output)) {
            problem = QStringLiteral("no output folder given (--output DIR)");
            return false;
        }
        if (line.outputFolder.isEmpty() || !QFileInfo(line.outputFolder).isDir()) {
            problem = QStringLiteral("'%1' is not a folder").arg(line.outputFolder);
            return false;
        }
        // The manifest file itself need not exist yet, only the folder it would go in; a relative
        // path is taken from the current folder.
        if (!line.manifest.isEmpty() && !QFileInfo(line.manifest).absoluteDir().exists()) {
            problem =
                QStringLiteral("the folder of the manifest '%1' does not exist").arg(line.manifest);
            return false;
        }
    }
    // Both actions need at least one input, checked last so option problems are reported first.
    if (line.inputs.isEmpty()) {
        problem = QStringLiteral("no presentation file or folder given");
        return false;
    }
    return true;
}

// --help or --version before "--": what the user wants whatever else is given.
std::optional<CommandLine::Action> askedForText(const QStringList& arguments) {
    // Raw arguments are scanned, so a value that reads "--help", as in "--name --help", also asks
    // for help, while a joined cluster such as "-lh" does not.
    for (const QString& argument : arguments) {
        if (argument == QStringLiteral("--"))
            break;
        if (argument == QStringLiteral("--help") || argument == QStringLiteral("-h"))
            return CommandLine::Action::Help;
        if (argument == QStringLiteral("--version"))
            return CommandLine::Action::Version;
    }
    return std::nullopt;
}

} // namespace

std::optional<CommandLine> parseCommandLine(const QStringList& arguments, int processors,
                                            QString& problem) {
    CommandLine line;
    // The default is clamped to 1..maxJobs: 0 processors gives 1 job.
    line.jobs = qBound(1, processors, maxJobs);
    if (const std::optional<CommandLine::Action> text = askedForText(arguments)) {
        line.action = *text;
        return line;
    }
    // An empty list is refused here rather than left to the combination checks, so the message
    // names both missing parts.
    if (arguments.isEmpty()) {
        problem = QStringLiteral("no output folder and no presentation given");
        return std::nullopt;
    }
    std::vector<Given> given;
    if (!splitArguments(arguments, given, line.inputs, problem))
        return std::nullopt;
    for (const Given& one : given)
        if (!apply(one, line, problem))
            return std::nullopt;
    if (!checkCombination(given, line, problem))
        return std::nullopt;
    return line;
}

} // namespace cli
