// The lower bound of an extraction: decoding the raster pictures that slidelifter-cli would
// extract from the presentations and encoding them as BMP or JPEG, in memory, with nothing
// else (no shape drawing, no files). Reading the presentations is not timed.
//
//   slidelifter-codec-floor [--format bmp|jpg] [--quality 0-100] [--repeat N] FILE...
//
// Prints "pictures <count>" and "seconds <best of the repeats>".
#include "BenchPictures.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

namespace {

int usage(QTextStream& errors) {
    errors << "usage: slidelifter-codec-floor [--format bmp|jpg] [--quality 0-100] "
              "[--repeat N] FILE...\n";
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLoggingCategory::setFilterRules(QStringLiteral("default.warning=false\nqt.gui.imageio=false"));
    QGuiApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream errors(stderr);

    bool jpg = false;
    int quality = 85;
    int repeat = 1;
    QStringList files;
    const QStringList arguments = application.arguments().mid(1);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        bool number = true;
        if (argument == QStringLiteral("--format") && hasValue) {
            const QString format = arguments[++i];
            if (format != QStringLiteral("bmp") && format != QStringLiteral("jpg"))
                return usage(errors);
            jpg = format == QStringLiteral("jpg");
        } else if (argument == QStringLiteral("--quality") && hasValue) {
            quality = arguments[++i].toInt(&number);
            if (!number || quality < 0 || quality > 100)
                return usage(errors);
        } else if (argument == QStringLiteral("--repeat") && hasValue) {
            repeat = arguments[++i].toInt(&number);
            if (!number || repeat < 1)
                return usage(errors);
        } else if (argument.startsWith(QLatin1Char('-'))) {
            return usage(errors);
        } else {
            files.append(argument);
        }
    }
    if (files.isEmpty())
        return usage(errors);

    const std::vector<QByteArray> pictures = bench::rasterPictureBytes(files);
    qint64 best = -1;
    for (int run = 0; run < repeat; ++run) {
        QElapsedTimer timer;
        timer.start();
        const std::size_t encoded = bench::decodeAndEncode(pictures, jpg, quality);
        const qint64 taken = timer.nsecsElapsed();
        if (encoded == 0 && !pictures.empty())
            errors << "slidelifter-codec-floor: nothing was encoded\n";
        best = best < 0 ? taken : std::min(best, taken);
    }
    out << "pictures " << pictures.size() << '\n';
    out << "seconds " << QString::number(double(best) / 1e9, 'f', 4) << '\n';
    return 0;
}
