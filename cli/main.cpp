// slidelifter-cli: picks the command from the arguments and runs it.

#include "ExtractCommand.h"
#include "ListCommand.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QTextStream>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr int usageStatus = 2;

QString usage() {
    return QStringLiteral(
        "Usage: slidelifter-cli [--format bmp|jpg] [--quality 0-100] --output DIR FILE...\n"
        "       slidelifter-cli --list FILE...\n"
        "       slidelifter-cli --help\n"
        "\n"
        "  --output DIR    write the pictures of the presentations into DIR as\n"
        "                  DIR/<name><number>.bmp or .jpg, printing each file's path\n"
        "  --format        bmp (the default) or jpg\n"
        "  --quality       the JPEG quality, 0 to 100 (85 when not given)\n"
        "  --list FILE...  list every shape on every slide of the presentations,\n"
        "                  one line per shape with tab-separated fields: file,\n"
        "                  slide, shape, name, picture mark, width, height, format\n"
        "  --help          show this help\n");
}

int usageError(QTextStream& errors, const QString& problem) {
    errors << QStringLiteral("slidelifter-cli: %1\n").arg(problem) << usage();
    errors.flush();
    return usageStatus;
}

// The files after a command's option; "--" ends the options, so a file may start with "-".
bool filesAfter(const QStringList& arguments, QStringList& files, QString& problem) {
    bool optionsEnded = false;
    for (const QString& argument : arguments) {
        if (!optionsEnded && argument == QStringLiteral("--")) {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            problem = QStringLiteral("unknown option %1").arg(argument);
            return false;
        }
        files << argument;
    }
    if (files.isEmpty()) {
        problem = QStringLiteral("no presentation file given");
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    // Drawing a copy may need fonts (text in a metafile), and fonts need a GUI application. No
    // window is ever shown: the offscreen platform does unless the caller chose another.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // stderr carries the program's own messages, not the toolkit's notes about its setup.
    QLoggingCategory::setFilterRules(QStringLiteral("default.warning=false\nqt.gui.imageio=false"));
    QGuiApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream errors(stderr);
    const QStringList arguments = application.arguments().mid(1);

    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        out << usage();
        return 0;
    }
    if (arguments.isEmpty())
        return usageError(errors, QStringLiteral("no command given"));
    if (arguments.first() == QStringLiteral("--list")) {
        QStringList files;
        QString problem;
        if (!filesAfter(arguments.mid(1), files, problem))
            return usageError(errors, problem);
        return cli::ListCommand(out, errors).run(files);
    }
    if (arguments.first().startsWith(QLatin1Char('-'))) {
        QString problem;
        const std::optional<cli::ExtractOptions> options =
            cli::parseExtractArguments(arguments, problem);
        if (!options)
            return usageError(errors, problem);
        return cli::ExtractCommand(out, errors, ::isatty(STDERR_FILENO) != 0).run(*options);
    }
    return usageError(errors, QStringLiteral("unknown command %1").arg(arguments.first()));
}
