/*
 * Paints synthetic sample pictures with QPainter and encodes them as JPEG or PNG bytes. Each
 * picture function paints onto a fresh image and seeds its own QRandomGenerator with a fixed
 * number, so the same picture comes out on every run. Most end the painter and then add film grain
 * with another fixed seed. jpeg() and png() turn any of the images into bytes.
 */
#include "SamplePictures.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <cmath>
#include <numbers>

namespace samplepictures {

namespace {

// Film grain: a small random change of brightness per pixel, as a camera sensor gives.
void addGrain(QImage& image, quint32 seed, int strength) {
    // bounded(2 * strength + 1) returns 0 to 2·strength, so delta lies in [-strength, strength];
    // strength 6 gives -6 to 6. All three channels get the same delta, so only brightness changes,
    // and qBound keeps each channel within 0 to 255. Alpha is kept.
    QRandomGenerator random(seed);
    for (int y = 0; y < image.height(); ++y) {
        // Reads each scanline as QRgb values, which needs a 32-bit-per-pixel format such as the
        // RGB32 that canvas() creates.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int delta = int(random.bounded(2 * strength + 1)) - strength;
            const QRgb pixel = line[x];
            line[x] =
                qRgba(qBound(0, qRed(pixel) + delta, 255), qBound(0, qGreen(pixel) + delta, 255),
                      qBound(0, qBlue(pixel) + delta, 255), qAlpha(pixel));
        }
    }
}

// An opaque RGB32 image filled black.
QImage canvas(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

// The polygon runs from a bottom-left corner at baseY + height, through peaks + 1 points spread
// evenly across the width, to a bottom-right corner. Filling it gives a mountain range closed
// underneath.
QPolygonF ridge(QRandomGenerator& random, double width, double baseY, double height, int peaks) {
    QPolygonF outline;
    outline << QPointF(0, baseY + height);
    const double step = width / peaks;
    for (int i = 0; i <= peaks; ++i) {
        const double x = i * step;
        // Odd points rise up to 0.8·height above baseY, and even points at most 0.45 of that. With
        // height 120 this is up to 96 px against 43.2 px, so peaks and saddles alternate.
        const double top = baseY - random.bounded(height * 0.8) * (i % 2 ? 1.0 : 0.45);
        outline << QPointF(x, top);
    }
    outline << QPointF(width, baseY + height);
    return outline;
}

} // namespace

QImage mountainLake() {
    QImage image = canvas(800, 533);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 330);
    sky.setColorAt(0, QColor(38, 92, 170));
    sky.setColorAt(0.7, QColor(142, 190, 230));
    sky.setColorAt(1, QColor(236, 222, 196));
    painter.fillRect(QRectF(0, 0, 800, 330), sky);
    QRadialGradient sun(QPointF(610, 110), 90);
    sun.setColorAt(0, QColor(255, 250, 225));
    sun.setColorAt(0.3, QColor(255, 236, 170, 220));
    sun.setColorAt(1, QColor(255, 236, 170, 0));
    painter.fillRect(QRectF(500, 0, 240, 230), sun);

    // One generator feeds both the ridges and the ripples, so changing the number of draws in the
    // ridges also moves the ripples.
    QRandomGenerator random(11);
    const QColor ranges[] = {QColor(118, 132, 160), QColor(78, 98, 112), QColor(44, 70, 58)};
    // Three layers are painted back to front. Each sits lower (baseY 230, 270, 310), has more
    // peaks (7, 10, 13) and is darker, so each later layer covers the foot of the one before.
    for (int layer = 0; layer < 3; ++layer) {
        const QPolygonF outline = ridge(random, 800, 230 + layer * 40, 120, 7 + layer * 3);
        QLinearGradient shade(0, 150, 0, 330);
        shade.setColorAt(0, ranges[layer].lighter(125));
        shade.setColorAt(1, ranges[layer]);
        painter.setPen(Qt::NoPen);
        painter.setBrush(shade);
        painter.drawPolygon(outline);
        if (layer == 0) {
            // Snow on the highest peaks.
            painter.setBrush(QColor(245, 248, 252, 200));
            // Skips the two bottom corners. Snow goes only on layer-0 points above y 200, that is
            // more than 30 px above its base of 230.
            for (int i = 1; i + 1 < outline.size(); ++i)
                if (outline[i].y() < 200)
                    painter.drawEllipse(outline[i], 16, 7);
        }
    }
    // The lake mirrors the sky, darker, with ripples.
    QLinearGradient water(0, 330, 0, 533);
    water.setColorAt(0, QColor(70, 110, 140));
    water.setColorAt(1, QColor(22, 48, 70));
    // The water starts at y 330 and paints over the lower ends of the ridges, whose bottoms reach
    // y 350 to 430.
    painter.fillRect(QRectF(0, 330, 800, 203), water);
    painter.setPen(QPen(QColor(200, 220, 235, 90), 2));
    // Sixty ripple lines, 20 to 80 px long, at y 340 to 530.
    for (int i = 0; i < 60; ++i) {
        const double y = 340 + random.bounded(190.0);
        const double x = random.bounded(780.0);
        painter.drawLine(QPointF(x, y), QPointF(x + 20 + random.bounded(60.0), y));
    }
    // The painter must end before addGrain writes pixels directly.
    painter.end();
    addGrain(image, 101, 6);
    return image;
}

QImage cityAtNight() {
    QImage image = canvas(640, 480);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 480);
    sky.setColorAt(0, QColor(8, 10, 30));
    sky.setColorAt(0.8, QColor(46, 36, 82));
    sky.setColorAt(1, QColor(120, 70, 90));
    painter.fillRect(image.rect(), sky);
    QRadialGradient moon(QPointF(520, 80), 34);
    moon.setColorAt(0, QColor(250, 248, 230));
    moon.setColorAt(0.8, QColor(230, 226, 200));
    moon.setColorAt(1, QColor(230, 226, 200, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(moon);
    painter.drawEllipse(QPointF(520, 80), 34, 34);

    QRandomGenerator random(23);
    double x = 0;
    // Buildings are placed left to right, each starting where the previous width ended. Drawing
    // width - 4 leaves a dark gap between them. The loop stops once x reaches 640, so the last
    // building may run past the edge and is clipped.
    while (x < 640) {
        const double width = 40 + random.bounded(60.0);
        const double height = 120 + random.bounded(260.0);
        const QRectF building(x, 480 - height, width - 4, height);
        painter.setBrush(QColor(20 + int(random.bounded(20)), 22 + int(random.bounded(20)), 40));
        painter.drawRect(building);
        // Windows are 5×7 px, in rows every 14 px from 8 px below the roof down to y 470 and in
        // columns every 10 px within the building. About 45 in 100 are lit, in warm colours whose
        // blue part is 120 to 199.
        for (double wy = building.top() + 8; wy < 470; wy += 14)
            for (double wx = building.left() + 5; wx < building.right() - 6; wx += 10)
                if (random.bounded(100) < 45)
                    painter.fillRect(QRectF(wx, wy, 5, 7),
                                     QColor(255, 214, 120 + int(random.bounded(80))));
        x += width;
    }
    painter.end();
    addGrain(image, 202, 9);
    return image;
}

QImage flower() {
    QImage image = canvas(480, 640);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient leaves(0, 0, 480, 640);
    leaves.setColorAt(0, QColor(40, 90, 40));
    leaves.setColorAt(1, QColor(12, 44, 20));
    painter.fillRect(image.rect(), leaves);
    // Out-of-focus lights behind the flower.
    QRandomGenerator random(37);
    painter.setPen(Qt::NoPen);
    // Forty soft discs with random centres and radii of 10 to 50 px, each fading from faint green
    // to transparent at its rim.
    for (int i = 0; i < 40; ++i) {
        const QPointF centre(random.bounded(480.0), random.bounded(640.0));
        const double radius = 10 + random.bounded(40.0);
        QRadialGradient bokeh(centre, radius);
        bokeh.setColorAt(0, QColor(200, 230, 150, 70));
        bokeh.setColorAt(1, QColor(200, 230, 150, 0));
        painter.setBrush(bokeh);
        painter.drawEllipse(centre, radius, radius);
    }
    painter.setPen(QPen(QColor(60, 120, 50), 10));
    // The stem is drawn before the petals so they and the centre cover its top.
    painter.drawLine(QPointF(240, 330), QPointF(250, 640));
    const QPointF heart(240, 300);
    // Twelve petals 30° apart fill the circle. After translate and rotate, each ellipse spans y
    // -150 to -20, pointing outward from the heart. The gradient uses the same local coordinates,
    // so every petal lightens toward its own tip. save and restore reset the transform, pen and
    // brush for the next petal.
    for (int petal = 0; petal < 12; ++petal) {
        painter.save();
        painter.translate(heart);
        painter.rotate(petal * 30.0);
        QLinearGradient colour(0, 0, 0, -150);
        colour.setColorAt(0, QColor(200, 40, 90));
        colour.setColorAt(1, QColor(250, 150, 190));
        painter.setPen(QPen(QColor(150, 20, 60, 120), 1.5));
        painter.setBrush(colour);
        painter.drawEllipse(QRectF(-28, -150, 56, 130));
        painter.restore();
    }
    // The centre disc, radius 40, covers the inner ends of the petals.
    QRadialGradient centre(heart, 40);
    centre.setColorAt(0, QColor(250, 210, 60));
    centre.setColorAt(1, QColor(170, 110, 20));
    painter.setPen(Qt::NoPen);
    painter.setBrush(centre);
    painter.drawEllipse(heart, 40, 40);
    painter.end();
    addGrain(image, 303, 7);
    return image;
}

QImage beachSunset() {
    QImage image = canvas(800, 450);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 250);
    sky.setColorAt(0, QColor(60, 40, 110));
    sky.setColorAt(0.55, QColor(230, 110, 70));
    sky.setColorAt(1, QColor(255, 200, 110));
    painter.fillRect(QRectF(0, 0, 800, 250), sky);
    QRadialGradient sun(QPointF(400, 250), 70);
    sun.setColorAt(0, QColor(255, 245, 200));
    sun.setColorAt(0.6, QColor(255, 190, 90));
    sun.setColorAt(1, QColor(255, 190, 90, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(sun);
    // The sun is centred on the horizon at y 250. The sea rectangle painted next hides its lower
    // half.
    painter.drawEllipse(QPointF(400, 250), 70, 70);
    QLinearGradient sea(0, 250, 0, 360);
    sea.setColorAt(0, QColor(200, 110, 80));
    sea.setColorAt(1, QColor(40, 60, 100));
    painter.fillRect(QRectF(0, 250, 800, 110), sea);
    QPainterPath sand;
    sand.moveTo(0, 360);
    // The sand's top edge is sampled every 40 px at 350 + 8·sin(x/90), so it waves between y 342
    // and 358.
    for (int x = 0; x <= 800; x += 40)
        sand.lineTo(x, 350 + 8 * std::sin(x / 90.0));
    sand.lineTo(800, 450);
    sand.lineTo(0, 450);
    sand.closeSubpath();
    QLinearGradient sandColour(0, 350, 0, 450);
    sandColour.setColorAt(0, QColor(214, 170, 120));
    sandColour.setColorAt(1, QColor(150, 110, 80));
    painter.fillPath(sand, sandColour);
    painter.setPen(QPen(QColor(255, 220, 170, 110), 2));
    QRandomGenerator random(41);
    for (int i = 0; i < 40; ++i) {
        const double y = 258 + random.bounded(95.0);
        // Reflection lines are centred on x 400 and widen with depth: at y 350 with a draw near 1,
        // half = 10 + 100·0.8 = 90 px.
        const double half = 10 + (y - 250) * 0.8 * random.bounded(1.0);
        painter.drawLine(QPointF(400 - half, y), QPointF(400 + half, y));
    }
    painter.end();
    addGrain(image, 404, 8);
    return image;
}

// The ARGB32 image starts fully transparent. No grain is added, so transparent pixels stay exactly
// transparent.
QImage transparentLogo() {
    QImage image(400, 400, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A soft shadow, half transparent.
    QRadialGradient shadow(QPointF(215, 220), 175);
    // Below the first stop the gradient uses that stop's colour, so the shadow is evenly 90/255
    // opaque out to 80% of its radius and then fades. Its centre is 15 px right and 20 px below
    // the disc's.
    shadow.setColorAt(0.8, QColor(0, 0, 0, 90));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    painter.drawEllipse(QPointF(215, 220), 175, 175);
    QRadialGradient disc(QPointF(170, 150), 220);
    disc.setColorAt(0, QColor(90, 200, 250));
    disc.setColorAt(1, QColor(20, 80, 170));
    painter.setBrush(disc);
    painter.drawEllipse(QPointF(200, 200), 150, 150);
    QPolygonF star;
    // Ten points alternate between outer radius 120 and inner radius 50. They start at -π/2,
    // straight up since y grows downward, and step by π/5 (36°), giving a five-pointed star.
    for (int point = 0; point < 10; ++point) {
        const double radius = point % 2 ? 50 : 120;
        const double angle = -std::numbers::pi / 2 + point * std::numbers::pi / 5;
        star << QPointF(200 + radius * std::cos(angle), 200 + radius * std::sin(angle));
    }
    painter.setBrush(QColor(255, 215, 60));
    painter.setPen(QPen(QColor(255, 255, 255, 200), 4));
    painter.drawPolygon(star);
    // A hole through the disc: fully transparent again.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(200, 200), 22, 22);
    painter.end();
    return image;
}

QImage barChart() {
    // No antialiasing is set, so axes, grid and bars have hard edges. The black canvas is refilled
    // white at once.
    QImage image = canvas(600, 400);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(QColor(90, 90, 90), 2));
    painter.drawLine(60, 20, 60, 350);
    painter.drawLine(60, 350, 580, 350);
    painter.setPen(QPen(QColor(220, 220, 220), 1));
    // Grid lines at y 50 to 300 start at x 62 so they leave the axis line uncovered.
    for (int y = 50; y < 350; y += 50)
        painter.drawLine(62, y, 580, y);
    const int values[] = {120, 210, 160, 280, 240, 310};
    const QColor colours[] = {QColor(31, 111, 178), QColor(242, 142, 43), QColor(89, 161, 79)};
    // Bar i starts at x = 80 + 82·i, is 56 px wide and stands on the baseline at 350 with the
    // value as its height; i = 3 gives x 326 and a top at 70. Colours repeat every three bars.
    for (int i = 0; i < 6; ++i)
        painter.fillRect(QRect(80 + i * 82, 350 - values[i], 56, values[i]), colours[i % 3]);
    painter.end();
    return image;
}

QByteArray jpeg(const QImage& image, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPEG has no alpha channel, so the image is converted to RGB32 first; a transparent image
    // such as the logo loses its transparency here. quality goes straight to QImage::save.
    image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPG", quality);
    return bytes;
}

QByteArray png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // PNG keeps the image's alpha channel.
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace samplepictures
