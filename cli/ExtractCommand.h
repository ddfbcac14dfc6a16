#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <optional>

namespace cli {

// What `slidelifter-cli [--format bmp|jpg] [--quality 0-100] --output DIR FILE...` asks for.
struct ExtractOptions {
    bool jpg = false;
    int quality = 85;
    QString outputFolder;
    QStringList files;
};

// Reads the extraction's arguments (those after the program's name): options and their values
// as "--name value" or "--name=value", then the files; "--" ends the options. Nothing, with
// `problem` set, when they are bad: an unknown option or format, a quality that is not a whole
// number from 0 to 100, no --output, an output that is not a folder, no file.
std::optional<ExtractOptions> parseExtractArguments(const QStringList& arguments, QString& problem);

// Extracts the pictures of every file as the window does, with "DIR/" as the output folder
// text: each written file's path goes to `out`, each presentation that fails goes to `errors`
// as "slidelifter-cli: <path>: <reason>" and the next one follows; so does each picture shape
// that could not be copied, as "slidelifter-cli: <path>: skipped slide S, shape N ("name"):
// <reason>", and the next picture follows. With `showProgress`, the presentation being worked
// on is shown on `errors` too.
class ExtractCommand {
public:
    ExtractCommand(QTextStream& out, QTextStream& errors, bool showProgress);

    // 0 when every presentation and every picture went through, 1 when any failed.
    int run(const ExtractOptions& options);

private:
    QTextStream& out_;
    QTextStream& errors_;
    bool showProgress_;
};

} // namespace cli
