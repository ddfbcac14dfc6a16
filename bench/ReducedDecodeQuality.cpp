// How close a large picture decoded reduced to the size it is shown at comes to the whole
// picture decoded and then smoothly scaled (what the engine did before), and how long each
// takes: generated photographs of 4000 x 3000 (12 megapixels) as JPEG and PNG, shown at sizes
// from a tenth to three quarters. Prints one line a case: PSNR in dB, both times.
//
//   slidelifter-reduced-decode-quality
#include "deck/render/PictureDecoder.h"
#include "fixtures/Photographs.h"
#include "fixtures/RenderFixtures.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <cstdio>

namespace {

struct Encoding {
    const char* name;
    QByteArray (*make)(QSize, const photographs::RowSource&);
};

QByteArray jpeg85(QSize size, const photographs::RowSource& rows) {
    return photographs::jpegOfRows(size, rows, 85);
}
QByteArray jpeg95(QSize size, const photographs::RowSource& rows) {
    return photographs::jpegOfRows(size, rows, 95);
}
QByteArray progressive85(QSize size, const photographs::RowSource& rows) {
    return photographs::jpegOfRows(size, rows, 85, true);
}
QByteArray png(QSize size, const photographs::RowSource& rows) {
    return photographs::pngOfRows(size, rows);
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    const QSize own(4000, 3000);
    const Encoding encodings[] = {{"jpeg q85", jpeg85},
                                  {"jpeg q95", jpeg95},
                                  {"progressive jpeg q85", progressive85},
                                  {"png", png}};
    const QSize shownSizes[] = {QSize(400, 300), QSize(640, 480), QSize(1000, 750),
                                QSize(1600, 1200), QSize(3000, 2250)};
    std::printf("%-22s %5s %-10s %9s %10s %10s\n", "picture", "photo", "shown at", "PSNR dB",
                "before ms", "now ms");
    double worst = 1e9;
    for (const Encoding& encoding : encodings)
        for (quint32 seed = 1; seed <= 3; ++seed) {
            const auto rows = [own, seed](int y, quint32* row) {
                photographs::photographRow(own, seed, y, row);
            };
            const auto picture = renderfixtures::pictureOf(encoding.make(own, rows));
            for (const QSize shownAt : shownSizes) {
                QElapsedTimer timer;
                timer.start();
                const QImage before =
                    QImage::fromData(picture->bytes)
                        .scaled(shownAt, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                const double beforeMs = timer.nsecsElapsed() / 1e6;
                timer.restart();
                const auto reduced =
                    deck::decodePicture(*picture, deck::PictureSize{QSize(), shownAt});
                if (!reduced.ok()) {
                    std::printf("%s: %s\n", encoding.name, qPrintable(reduced.error().detail));
                    return 1;
                }
                const QImage now =
                    reduced->size() == shownAt
                        ? *reduced
                        : reduced->scaled(shownAt, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                const double nowMs = timer.nsecsElapsed() / 1e6;
                const double decibels = photographs::psnr(before, now);
                worst = std::min(worst, decibels);
                std::printf("%-22s %5u %4dx%-5d %9.2f %10.1f %10.1f\n", encoding.name, seed,
                            shownAt.width(), shownAt.height(), decibels, beforeMs, nowMs);
            }
        }
    std::printf("lowest PSNR: %.2f dB\n", worst);
    return 0;
}
