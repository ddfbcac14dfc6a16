#include "ExtractCommand.h"

#include "deck/Engine.h"
#include "extract/ExtractPictures.h"
#include "extract/PictureCanvas.h"
#include "platform/AppError.h"
#include "platform/Clipboard.h"
#include "platform/FileSystem.h"

#include <QFileInfo>
#include <exception>

namespace cli {

namespace {

// The value of an option given as "--name=value" or as "--name value" (taking the next
// argument); nothing when the value is missing.
std::optional<QString> optionValue(const QStringList& arguments, qsizetype& index,
                                   const QString& name) {
    const QString& argument = arguments[index];
    if (argument.size() > name.size() && argument.at(name.size()) == QLatin1Char('='))
        return argument.mid(name.size() + 1);
    if (index + 1 >= arguments.size())
        return std::nullopt;
    return arguments[++index];
}

// The option's name: the argument up to an '='.
QString optionName(const QString& argument) {
    const qsizetype equals = argument.indexOf(QLatin1Char('='));
    return equals < 0 ? argument : argument.left(equals);
}

// "slidelifter-cli: <path>: <problem>" on one line. Joined, not formatted: the path and the
// problem may hold "%1".
QString problemLine(const QString& path, const QString& problem) {
    return QStringLiteral("slidelifter-cli: ") + path + QStringLiteral(": ") +
           problem.simplified() + QLatin1Char('\n');
}

} // namespace

std::optional<ExtractOptions> parseExtractArguments(const QStringList& arguments,
                                                    QString& problem) {
    ExtractOptions options;
    bool outputGiven = false;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (optionsEnded || !argument.startsWith(QLatin1Char('-')) || argument.size() == 1) {
            options.files.append(argument);
            continue;
        }
        if (argument == QStringLiteral("--")) {
            optionsEnded = true;
            continue;
        }
        const QString name = optionName(argument);
        if (name != QStringLiteral("--format") && name != QStringLiteral("--quality") &&
            name != QStringLiteral("--output")) {
            problem = QStringLiteral("unknown option %1").arg(argument);
            return std::nullopt;
        }
        const std::optional<QString> value = optionValue(arguments, i, name);
        if (!value) {
            problem = QStringLiteral("%1 needs a value").arg(name);
            return std::nullopt;
        }
        if (name == QStringLiteral("--format")) {
            const QString format = value->toLower();
            if (format != QStringLiteral("bmp") && format != QStringLiteral("jpg")) {
                problem = QStringLiteral("unknown format %1 (bmp or jpg)").arg(*value);
                return std::nullopt;
            }
            options.jpg = format == QStringLiteral("jpg");
        } else if (name == QStringLiteral("--quality")) {
            bool isNumber = false;
            const int quality = value->toInt(&isNumber);
            if (!isNumber || quality < 0 || quality > 100) {
                problem = QStringLiteral("the quality must be a whole number from 0 to 100, not %1")
                              .arg(*value);
                return std::nullopt;
            }
            options.quality = quality;
        } else {
            options.outputFolder = *value;
            outputGiven = true;
        }
    }
    if (!outputGiven) {
        problem = QStringLiteral("no output folder given (--output DIR)");
        return std::nullopt;
    }
    if (options.outputFolder.isEmpty() || !QFileInfo(options.outputFolder).isDir()) {
        problem = QStringLiteral("%1 is not a folder").arg(options.outputFolder);
        return std::nullopt;
    }
    if (options.files.isEmpty()) {
        problem = QStringLiteral("no presentation file given");
        return std::nullopt;
    }
    return options;
}

ExtractCommand::ExtractCommand(QTextStream& out, QTextStream& errors, bool showProgress)
    : out_(out), errors_(errors), showProgress_(showProgress) {}

int ExtractCommand::run(const ExtractOptions& options) {
    bool anyFailed = false;
    QString path;
    MemoryClipboard clipboard;
    deck::EngineAutomation automation(clipboard);
    PosixFileSystem fileSystem;
    PictureCanvas canvas(Qt::white);
    const QString folderText = options.outputFolder + QLatin1Char('/');
    const ExtractionSetup setup{
        automation,
        clipboard,
        fileSystem,
        canvas,
        {[&] { return folderText; }, [&] { return options.jpg; }, [&] { return options.quality; }},
        [this](const QString& fileName) {
            out_ << fileName << '\n';
            out_.flush();
        },
        [&](const SkippedShape& skipped) {
            anyFailed = true;
            errors_ << problemLine(path,
                                   QStringLiteral("skipped ") + describeSkippedShape(skipped));
            errors_.flush();
        }};

    const qsizetype count = options.files.size();
    for (qsizetype i = 0; i < count; ++i) {
        path = options.files[i];
        if (showProgress_) {
            errors_ << QStringLiteral("[%1/%2] %3\n").arg(i + 1).arg(count).arg(path);
            errors_.flush();
        }
        try {
            ExtractPictures(setup, path);
        } catch (const std::exception& failure) {
            anyFailed = true;
            errors_ << problemLine(path, describeFailure(failure));
            errors_.flush();
        }
    }
    return anyFailed ? 1 : 0;
}

} // namespace cli
