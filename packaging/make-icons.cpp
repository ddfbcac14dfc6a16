// Writes the application icon's images as PNG files for the desktop's icon theme.
#include "app/AppIcon.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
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
        // The theme's images all keep a transparent background; a size the window draws
        // opaque is scaled down from the largest drawing instead.
        QImage image = drawAppIconImage(size);
        if (!image.hasAlphaChannel())
            image = drawAppIconImage(256).scaled(size, size, Qt::KeepAspectRatio,
                                                 Qt::SmoothTransformation);
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "make-icons: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
