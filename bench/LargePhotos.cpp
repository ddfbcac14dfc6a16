// slidelifter-make-large-photos: writes presentations of large photographs for
// bench/compare-peers. The photographs are drawn here (sky and ground gradients, hills, soft
// shapes and sensor grain) so that JPEG compresses them as it does a camera's, at 12 and 24
// megapixels, each shown small (a thumbnail-sized shape) and large (filling the slide).
//
// Usage: slidelifter-make-large-photos FOLDER

#include "tools/samplegen/PptxWriter.h"

#include <QBuffer>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QTextStream>
#include <cstdio>

namespace {

// Grain as a sensor gives: a small random change of brightness per pixel.
void addGrain(QImage& image, QRandomGenerator& random, int strength) {
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int delta = int(random.bounded(2 * strength + 1)) - strength;
            const QRgb pixel = line[x];
            line[x] =
                qRgb(qBound(0, qRed(pixel) + delta, 255), qBound(0, qGreen(pixel) + delta, 255),
                     qBound(0, qBlue(pixel) + delta, 255));
        }
    }
}

QColor randomColor(QRandomGenerator& random, int alpha) {
    return QColor(int(random.bounded(256)), int(random.bounded(256)), int(random.bounded(256)),
                  alpha);
}

// A landscape of the given size, the same for the same seed.
QImage photograph(int width, int height, quint32 seed) {
    QRandomGenerator random(seed);
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height * 0.6);
    sky.setColorAt(0, randomColor(random, 255).darker(150));
    sky.setColorAt(1, randomColor(random, 255).lighter(130));
    painter.fillRect(QRectF(0, 0, width, height), sky);
    for (int layer = 0; layer < 4; ++layer) {
        QPainterPath hills;
        const double base = height * (0.45 + 0.12 * layer);
        hills.moveTo(0, height);
        for (int i = 0; i <= 12; ++i)
            hills.lineTo(width * i / 12.0, base - random.bounded(height * 0.15));
        hills.lineTo(width, height);
        hills.closeSubpath();
        QLinearGradient ground(0, base - height * 0.15, 0, height);
        ground.setColorAt(0, randomColor(random, 255));
        ground.setColorAt(1, randomColor(random, 255).darker(200));
        painter.fillPath(hills, ground);
    }
    for (int i = 0; i < 60; ++i) {
        const QPointF centre(random.bounded(width), random.bounded(height));
        const double radius = width * (0.01 + random.bounded(0.08));
        QRadialGradient glow(centre, radius);
        glow.setColorAt(0, randomColor(random, 200));
        glow.setColorAt(1, QColor(0, 0, 0, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(centre, radius, radius * (0.5 + random.bounded(1.0)));
    }
    painter.end();
    addGrain(image, random, 6);
    return image;
}

QByteArray jpeg(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.write(image);
    return bytes;
}

// A deck of one slide with the photographs side by side: small ones a sixth of the slide's
// width, large ones filling the slide one to a slide.
pptxwriter::Deck deckOf(const QList<QByteArray>& photos, bool large, int width, int height) {
    pptxwriter::Deck deck;
    deck.title = large ? QStringLiteral("Large photographs") : QStringLiteral("Small photographs");
    const int shownWidth = large ? pptxwriter::slideWidth : pptxwriter::slideWidth / 6;
    const int shownHeight = int(qint64(shownWidth) * height / width);
    pptxwriter::Slide slide;
    for (qsizetype i = 0; i < photos.size(); ++i) {
        pptxwriter::Picture picture;
        picture.name = QStringLiteral("Picture %1").arg(i + 1);
        picture.bytes = photos[i];
        picture.extension = QStringLiteral("jpeg");
        const int left = large ? 0 : int(i) * (shownWidth + 200000);
        picture.frame = QRect(left, large ? 0 : 1000000, shownWidth, shownHeight);
        slide.pictures.append(picture);
        if (large) {
            deck.slides.append(slide);
            slide = {};
        }
    }
    if (!large)
        deck.slides.append(slide);
    return deck;
}

} // namespace

int main(int argc, char* argv[]) {
    QTextStream errors(stderr);
    if (argc != 2) {
        errors << "usage: slidelifter-make-large-photos FOLDER\n";
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    struct Size {
        int width, height;
        const char* name;
    };
    const Size sizes[] = {{4000, 3000, "12mp"}, {6000, 4000, "24mp"}};
    quint32 seed = 1;
    for (const Size& size : sizes) {
        QList<QByteArray> photos;
        for (int i = 0; i < 3; ++i)
            photos.append(jpeg(photograph(size.width, size.height, seed++)));
        for (const bool large : {false, true}) {
            const QString path =
                QStringLiteral("%1/photos-%2-%3.pptx")
                    .arg(folder, QLatin1String(size.name),
                         large ? QStringLiteral("large") : QStringLiteral("small"));
            QString failure;
            if (!pptxwriter::write(deckOf(photos, large, size.width, size.height), path,
                                   &failure)) {
                errors << path << ": " << failure << '\n';
                return 1;
            }
        }
    }
    return 0;
}
