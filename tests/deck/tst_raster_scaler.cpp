// Resampling a picture smoothly to any size: each direction against a double-precision
// reference (the covered area's average where it shrinks, linear interpolation between the
// nearest source centres where it grows), within a level per channel (two where it grows);
// premultiplied colours stay within their alpha; opaque pictures stay opaque; nothing is made of a
// null picture.

#include "deck/render/codec/RasterScaler.h"

#include <QSize>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Channel 0 is blue, 1 green, 2 red and 3 alpha, matching the packing noise() uses (alpha << 24 |
// red << 16 | green << 8 | blue).
std::uint32_t channelOf(std::uint32_t pixel, int index) {
    return (pixel >> (8 * index)) & 0xFFu;
}

// Premultiplied noise, opaque or with clear and partly clear pixels.
deck::Raster noise(QSize size, bool opaque) {
    deck::Raster raster(size.width(), size.height());
    // A fixed seed makes every run scale the same picture, so a failing pixel can be reproduced.
    // Shifting right by 24 keeps the generator's top 8 bits, 0 to 255.
    std::uint32_t state = 99;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 24;
    };
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            // Every pixel whose x + y is a multiple of 4 is fully clear; the others have random
            // alpha. Both edge cases of premultiplication reach the scaler this way.
            const std::uint32_t alpha = opaque ? 255 : ((x + y) % 4 == 0 ? 0 : next());
            // Each colour is scaled by alpha / 255, so no channel exceeds alpha and clear pixels
            // are all zero, as premultiplied pixels must be.
            const std::uint32_t blue = next() * alpha / 255, green = next() * alpha / 255,
                                red = next() * alpha / 255;
            raster.row(y)[x] = alpha << 24 | red << 16 | green << 8 | blue;
        }
    // The scaler's output must carry this flag unchanged, which matchesTheReference checks for
    // every row.
    raster.setOpaque(opaque);
    return raster;
}

// The weights of source pixels for target pixel t along one direction.
std::vector<double> weightsFor(int t, int source, int target) {
    std::vector<double> weights(std::size_t(source), 0.0);
    // `per` is the number of source pixels per target pixel: below 1 when growing, 1 at the same
    // size, above 1 when shrinking.
    const double per = double(source) / target;
    // Shrinking or keeping the size: each source pixel [i, i+1) weighs its overlap with the
    // target's span [t·per, (t+1)·per), divided by per, so the weights sum to 1. With 17 to 5, per
    // is 3.4 and t = 1 spans [3.4, 6.8). Pixel 3 gets 0.6/3.4, pixels 4 and 5 get 1/3.4 each, and
    // pixel 6 gets 0.8/3.4.
    if (target <= source) {
        for (int i = 0; i < source; ++i)
            weights[std::size_t(i)] =
                std::max(0.0, std::min(i + 1.0, (t + 1) * per) - std::max(double(i), t * per)) /
                per;
        return weights;
    }
    // Growing: the target pixel's centre is mapped into source coordinates shifted by half a
    // pixel, then clamped so edge pixels repeat. With 3 to 11, per is 3/11. At t = 0 the position
    // −0.36 clamps to 0, so all the weight goes to pixel 0. At t = 5 it is exactly 1.0, so pixel 1
    // alone.
    const double at = std::clamp((t + 0.5) * per - 0.5, 0.0, double(source - 1));
    const int left = int(std::floor(at));
    const double toRight = at - left;
    weights[std::size_t(left)] += 1 - toRight;
    // When `at` is clamped to source − 1, toRight is 0 and there is no right neighbour. The guard
    // keeps the index below `source`, which always applies for a one-pixel source.
    if (left + 1 < source)
        weights[std::size_t(left + 1)] += toRight;
    return weights;
}

} // namespace

class RasterScalerTest : public QObject {
    Q_OBJECT

private slots:
    // The rows cover both directions growing, both shrinking, one of each (6 x 20 to 15 x 3), the
    // same size, and one-pixel sources and targets. Both a clear-pixel picture and an opaque one
    // are used.
    void matchesTheReference_data() {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("target");
        QTest::addColumn<bool>("opaque");
        QTest::newRow("same size") << QSize(7, 5) << QSize(7, 5) << false;
        QTest::newRow("enlarged both ways") << QSize(3, 2) << QSize(11, 7) << false;
        QTest::newRow("enlarged, opaque") << QSize(4, 4) << QSize(9, 13) << true;
        QTest::newRow("reduced both ways") << QSize(17, 12) << QSize(5, 4) << false;
        QTest::newRow("wider and shorter") << QSize(6, 20) << QSize(15, 3) << false;
        QTest::newRow("from one pixel") << QSize(1, 1) << QSize(4, 3) << true;
        QTest::newRow("to one pixel") << QSize(9, 8) << QSize(1, 1) << false;
        QTest::newRow("a column to a row") << QSize(1, 9) << QSize(9, 1) << false;
    }

    // The reference is separable: each channel of a target pixel is the sum over all source pixels
    // of the row weight times the column weight times that channel, computed in doubles.
    void matchesTheReference() {
        QFETCH(QSize, source);
        QFETCH(QSize, target);
        QFETCH(bool, opaque);
        // Growing mixes two pixels in 256ths and rounds once each way: two levels at most.
        const double tolerance =
            target.width() > source.width() || target.height() > source.height() ? 2.0 : 1.0;
        const deck::Raster picture = noise(source, opaque);
        const deck::Raster scaled =
            deck::scaledSmoothly(picture.view(), target.width(), target.height());
        QVERIFY(!scaled.isNull());
        QCOMPARE(scaled.width(), target.width());
        QCOMPARE(scaled.height(), target.height());
        // The opaque flag passes through unchanged: an opaque source gives an opaque result, and a
        // translucent one is not marked opaque.
        QCOMPARE(scaled.opaque(), opaque);
        for (int ty = 0; ty < target.height(); ++ty) {
            const std::vector<double> down = weightsFor(ty, source.height(), target.height());
            for (int tx = 0; tx < target.width(); ++tx) {
                const std::vector<double> across = weightsFor(tx, source.width(), target.width());
                const std::uint32_t got = scaled.row(ty)[tx];
                for (int c = 0; c < 4; ++c) {
                    double expected = 0;
                    for (int y = 0; y < source.height(); ++y)
                        for (int x = 0; x < source.width(); ++x)
                            expected += down[std::size_t(y)] * across[std::size_t(x)] *
                                        channelOf(picture.row(y)[x], c);
                    QVERIFY2(std::abs(double(channelOf(got, c)) - expected) <= tolerance,
                             qPrintable(QStringLiteral("pixel %1,%2 channel %3: %4 against %5")
                                            .arg(tx)
                                            .arg(ty)
                                            .arg(c)
                                            .arg(channelOf(got, c))
                                            .arg(expected)));
                }
                // Every colour channel of the result must stay within its alpha, or the pixel
                // would not be valid premultiplied. An opaque source must also give alpha 255
                // everywhere, not 254 from rounding.
                const std::uint32_t alpha = channelOf(got, 3);
                QVERIFY(channelOf(got, 0) <= alpha && channelOf(got, 1) <= alpha &&
                        channelOf(got, 2) <= alpha);
                if (opaque)
                    QCOMPARE(alpha, 255u);
            }
        }
    }

    // A picture of one colour stays that colour exactly at any size.
    void anEvenColourStaysExact() {
        // 0x80402010 has alpha 0x80 and colours 0x40, 0x20 and 0x10, all within alpha, so it is
        // valid premultiplied. Because the weights of each target pixel sum to one, every pixel
        // must come back equal, not merely within a level. The sizes try growing, shrinking, both
        // at once, one pixel and the same size.
        deck::Raster even(5, 3);
        for (int y = 0; y < 3; ++y)
            std::fill(even.row(y), even.row(y) + 5, 0x80402010u);
        for (const QSize size : {QSize(13, 2), QSize(2, 7), QSize(1, 1), QSize(5, 3)}) {
            const deck::Raster scaled =
                deck::scaledSmoothly(even.view(), size.width(), size.height());
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    QCOMPARE(scaled.row(y)[x], 0x80402010u);
        }
    }

    // A null view, a zero or negative target side, and a view of straight (not premultiplied)
    // pixels each give a null raster. The last shows that the scaler accepts premultiplied input
    // only.
    void nothingIsMadeOfNothing() {
        const deck::Raster picture = noise(QSize(4, 4), false);
        QVERIFY(deck::scaledSmoothly(deck::RasterView(), 3, 3).isNull());
        QVERIFY(deck::scaledSmoothly(picture.view(), 0, 3).isNull());
        QVERIFY(deck::scaledSmoothly(picture.view(), 3, -1).isNull());
        deck::RasterView straight = picture.view();
        straight.kind = deck::RasterPixels::Straight;
        QVERIFY(deck::scaledSmoothly(straight, 3, 3).isNull());
    }
};

QTEST_GUILESS_MAIN(RasterScalerTest)
#include "tst_raster_scaler.moc"
