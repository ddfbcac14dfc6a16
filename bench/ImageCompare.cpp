// Compares two drawings of the same picture, for bench/compare-libreoffice:
//   slidelifter-image-compare OURS THEIRS MONTAGE
// Both are laid on white, THEIRS scaled to the size of OURS. Prints, tab-separated: the mean
// absolute difference of the colour channels (0 to 255); the same after moving THEIRS by up to
// three pixels each way, the move that agrees best, and that move (x, y), so that a drawing
// that is only shifted or resampled a little stands apart from one that differs; and the peak
// signal-to-noise ratio in decibels (inf when equal). Then writes MONTAGE (PNG): ours, theirs
// and their difference (four times as strong) side by side.
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>
#include <cmath>
#include <cstdlib>

namespace {

QImage onWhite(const QImage& image, QSize size) {
    QImage result(size, QImage::Format_RGB32);
    result.fill(Qt::white);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), size), image);
    return result;
}

struct Difference {
    double meanAbsolute = 0;
    double psnr = 0;
    QImage picture;
};

Difference compare(const QImage& ours, const QImage& theirs) {
    Difference result;
    result.picture = QImage(ours.size(), QImage::Format_RGB32);
    double absolute = 0;
    double squared = 0;
    for (int y = 0; y < ours.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(ours.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(theirs.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(result.picture.scanLine(y));
        for (int x = 0; x < ours.width(); ++x) {
            const int dr = std::abs(qRed(a[x]) - qRed(b[x]));
            const int dg = std::abs(qGreen(a[x]) - qGreen(b[x]));
            const int db = std::abs(qBlue(a[x]) - qBlue(b[x]));
            absolute += dr + dg + db;
            squared += double(dr) * dr + double(dg) * dg + double(db) * db;
            out[x] = qRgb(255 - std::min(255, 4 * dr), 255 - std::min(255, 4 * dg),
                          255 - std::min(255, 4 * db));
        }
    }
    const double samples = 3.0 * ours.width() * ours.height();
    result.meanAbsolute = absolute / samples;
    const double meanSquared = squared / samples;
    result.psnr = meanSquared > 0 ? 10 * std::log10(255.0 * 255.0 / meanSquared) : INFINITY;
    return result;
}

struct Shift {
    double meanAbsolute = 0;
    QPoint by;
};

// The mean absolute difference over the inside of the pictures (a margin of `reach` left out)
// with THEIRS moved by each offset up to `reach` pixels, and the offset that agrees best.
Shift bestShift(const QImage& ours, const QImage& theirs, int reach) {
    Shift best{INFINITY, QPoint()};
    const QRect inside = ours.rect().adjusted(reach, reach, -reach, -reach);
    if (inside.isEmpty())
        return Shift{0, QPoint()};
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            double absolute = 0;
            for (int y = inside.top(); y <= inside.bottom(); ++y) {
                const auto* a = reinterpret_cast<const QRgb*>(ours.constScanLine(y));
                const auto* b = reinterpret_cast<const QRgb*>(theirs.constScanLine(y + dy));
                for (int x = inside.left(); x <= inside.right(); ++x)
                    absolute += std::abs(qRed(a[x]) - qRed(b[x + dx])) +
                                std::abs(qGreen(a[x]) - qGreen(b[x + dx])) +
                                std::abs(qBlue(a[x]) - qBlue(b[x + dx]));
            }
            const double mean = absolute / (3.0 * inside.width() * inside.height());
            if (mean < best.meanAbsolute)
                best = Shift{mean, QPoint(dx, dy)};
        }
    }
    return best;
}

QImage montage(const QList<QImage>& pictures) {
    constexpr int gap = 6;
    int width = gap;
    int height = 0;
    for (const QImage& picture : pictures) {
        width += picture.width() + gap;
        height = std::max(height, picture.height());
    }
    QImage result(width, height + 2 * gap, QImage::Format_RGB32);
    result.fill(QColor(128, 128, 128));
    QPainter painter(&result);
    int x = gap;
    for (const QImage& picture : pictures) {
        painter.drawImage(x, gap, picture);
        x += picture.width() + gap;
    }
    return result;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream errors(stderr);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 4) {
        errors << "Usage: slidelifter-image-compare OURS THEIRS MONTAGE\n";
        return 2;
    }
    const QImage oursRead(arguments[1]);
    const QImage theirsRead(arguments[2]);
    if (oursRead.isNull() || theirsRead.isNull()) {
        errors << "slidelifter-image-compare: cannot read "
               << (oursRead.isNull() ? arguments[1] : arguments[2]) << '\n';
        return 1;
    }
    const QImage ours = onWhite(oursRead, oursRead.size());
    const QImage theirs = onWhite(theirsRead, oursRead.size());
    const Difference difference = compare(ours, theirs);
    const Shift shift = bestShift(ours, theirs, 3);
    out << QString::number(difference.meanAbsolute, 'f', 2) << '\t'
        << QString::number(shift.meanAbsolute, 'f', 2) << '\t' << shift.by.x() << ','
        << shift.by.y() << '\t' << QString::number(difference.psnr, 'f', 2) << '\n';
    if (!montage({ours, theirs, difference.picture}).save(arguments[3], "PNG")) {
        errors << "slidelifter-image-compare: cannot write " << arguments[3] << '\n';
        return 1;
    }
    return 0;
}
