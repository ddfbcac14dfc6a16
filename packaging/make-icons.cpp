// Writes the application icon's images as PNG files for the desktop's icon theme.
#include "app/AppIcon.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-icons OUTPUT_FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (const int size : {32, 48, 128, 256}) {
        const QString path = QStringLiteral("%1/%2x%2/apps/slidelifter.png").arg(folder).arg(size);
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!drawAppIconImage(size).save(path, "PNG")) {
            std::fprintf(stderr, "make-icons: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
