// Reducing a picture row by row: the integer box filter against a plain double-precision
// average of the source area each target pixel covers, on awkward ratios, transparent edges
// and pictures whose rows stop early.

#include "deck/render/codec/RowReducer.h"

#include <QtTest>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using Pixels = std::vector<std::uint32_t>;

// Premultiplied pixels: noise whose alpha is opaque, clear or in between by region, so that
// the edges between them fall inside target pixels.
Pixels premultipliedNoise(QSize size, bool alphaEdges) {
    // Compares deck::RowReducer, fed one premultiplied row at a time, against reference, a
    // double-precision area average built from overlap. premultipliedNoise makes repeatable pixel
    // data, optionally with clear columns and rows of random alpha, so alpha edges fall inside
    // target pixels. Each row gives source and target sizes and how many rows are fed; rows never
    // fed count as clear in the reference, and every channel must match within one level and never
    // exceed its alpha. Further tests require an even colour to come out exactly on any ratio and
    // a larger or empty target to leave the reducer not ready.
    Pixels pixels(std::size_t(size.width()) * std::size_t(size.height()));
    // A fixed seed keeps the noise identical across runs; the shift keeps the top eight bits, a
    // value from 0 to 255.
    std::uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 24;
    };
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            std::uint32_t alpha = 255;
            if (alphaEdges)
                alpha = (x % 5 == 0) ? 0 : ((y % 3 == 0) ? next() : 255);
            // Scaling each channel by alpha / 255 keeps each colour at or below its alpha, as
            // premultiplied pixels require.
            const auto channel = [&] { return next() * alpha / 255; };
            const std::uint32_t blue = channel(), green = channel(), red = channel();
            pixels[std::size_t(y) * std::size_t(size.width()) + std::size_t(x)] =
                alpha << 24 | red << 16 | green << 8 | blue;
        }
    return pixels;
}

// How much of source pixel i (of `source`) lies in target pixel t (of `target`), in source
// pixels.
double overlap(int i, int t, int source, int target) {
    // Target pixel t covers source span [t x per, (t + 1) x per); for 7 to 3, per = 2.333, so
    // source pixel 2 puts min(3, 2.333) - max(2, 0) = 0.333 of itself into target 0.
    const double per = double(source) / target;
    return std::max(0.0, std::min(i + 1.0, (t + 1) * per) - std::max(double(i), t * per));
}

// The average of the area each target pixel covers; rows past `rowsGiven` count as clear.
Pixels reference(const Pixels& pixels, QSize source, QSize target, int rowsGiven) {
    Pixels out(std::size_t(target.width()) * std::size_t(target.height()));
    // A fully covered target pixel has weights adding up to this area, and dividing by it even
    // when rows are missing makes those rows count as zero: with 10 rows to 3 and 5 given, target
    // row 1 covers rows 3.33 to 6.67 but only rows 3 and 4 contribute.
    const double area = double(source.width()) / target.width() * source.height() / target.height();
    for (int ty = 0; ty < target.height(); ++ty)
        for (int tx = 0; tx < target.width(); ++tx) {
            double sums[4] = {};
            for (int y = 0; y < rowsGiven; ++y) {
                const double down = overlap(y, ty, source.height(), target.height());
                if (down == 0)
                    continue;
                for (int x = 0; x < source.width(); ++x) {
                    const double weight = down * overlap(x, tx, source.width(), target.width());
                    if (weight == 0)
                        continue;
                    const std::uint32_t pixel =
                        pixels[std::size_t(y) * std::size_t(source.width()) + std::size_t(x)];
                    for (int c = 0; c < 4; ++c)
                        sums[c] += weight * ((pixel >> (8 * c)) & 0xFF);
                }
            }
            std::uint32_t pixel = 0;
            for (int c = 0; c < 4; ++c)
                pixel |= std::uint32_t(std::lround(sums[c] / area)) << (8 * c);
            out[std::size_t(ty) * std::size_t(target.width()) + std::size_t(tx)] = pixel;
        }
    return out;
}

} // namespace

class RowReducerTest : public QObject {
    Q_OBJECT
private slots:
    void averagesTheAreaEachPixelCovers_data() {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("target");
        QTest::addColumn<bool>("alphaEdges");
        QTest::addColumn<int>("rowsGiven");
        QTest::newRow("1:1 keeps the rows") << QSize(13, 7) << QSize(13, 7) << true << 7;
        QTest::newRow("480 to 461") << QSize(480, 24) << QSize(461, 23) << false << 24;
        QTest::newRow("7 to 3") << QSize(7, 7) << QSize(3, 3) << true << 7;
        QTest::newRow("1000 to 1") << QSize(1000, 3) << QSize(1, 1) << false << 3;
        QTest::newRow("1000 rows to 1") << QSize(2, 1000) << QSize(1, 1) << true << 1000;
        QTest::newRow("width kept") << QSize(9, 31) << QSize(9, 10) << true << 31;
        QTest::newRow("height kept") << QSize(31, 9) << QSize(10, 9) << true << 9;
        QTest::newRow("alpha edges, 17 to 5") << QSize(17, 17) << QSize(5, 5) << true << 17;
        QTest::newRow("rows stop inside a target row") << QSize(10, 10) << QSize(3, 3) << true << 5;
        QTest::newRow("rows stop at a target row's end")
            << QSize(12, 12) << QSize(4, 4) << false << 6;
        QTest::newRow("one row given of a kept height") << QSize(8, 4) << QSize(3, 4) << true << 1;
    }
    void averagesTheAreaEachPixelCovers() {
        QFETCH(QSize, source);
        QFETCH(QSize, target);
        QFETCH(bool, alphaEdges);
        QFETCH(int, rowsGiven);
        const Pixels pixels = premultipliedNoise(source, alphaEdges);
        deck::RowReducer reducer(source, target);
        QVERIFY(reducer.ready());
        // Each call passes a pointer to one source row of source.width() pixels, in order from the
        // top.
        for (int y = 0; y < rowsGiven; ++y)
            reducer.addRow(pixels.data() + std::size_t(y) * std::size_t(source.width()));
        // The count must reflect the rows actually fed, including when fewer than the source
        // height are given.
        QCOMPARE(reducer.rowsGiven(), rowsGiven);
        const deck::Raster reduced = reducer.finish();
        QCOMPARE(QSize(reduced.width(), reduced.height()), target);

        const Pixels expected = reference(pixels, source, target, rowsGiven);
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x) {
                const std::uint32_t got = reduced.row(y)[x];
                const std::uint32_t want =
                    expected[std::size_t(y) * std::size_t(target.width()) + std::size_t(x)];
                for (int c = 0; c < 4; ++c) {
                    const int difference =
                        int((got >> (8 * c)) & 0xFF) - int((want >> (8 * c)) & 0xFF);
                    // One level of difference is allowed per channel, since the integer box filter
                    // rounds differently from the double reference.
                    QVERIFY2(std::abs(difference) <= 1,
                             qPrintable(QStringLiteral("pixel %1,%2 channel %3: %4, not %5")
                                            .arg(x)
                                            .arg(y)
                                            .arg(c)
                                            .arg(got, 8, 16, QLatin1Char('0'))
                                            .arg(want, 8, 16, QLatin1Char('0'))));
                    // Premultiplied colours never pass their alpha.
                    QVERIFY((got >> (8 * c) & 0xFF) <= got >> 24);
                }
            }
    }

    // A colour that fills the whole source comes out exactly, on every ratio: each target
    // pixel's weights add up to one.
    void keepsAnEvenColourExactly_data() {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("target");
        QTest::addColumn<quint32>("colour");
        QTest::newRow("opaque, 480 to 461") << QSize(480, 480) << QSize(461, 461) << 0xFFC08040u;
        QTest::newRow("opaque white, 1001 to 3") << QSize(1001, 5) << QSize(3, 2) << 0xFFFFFFFFu;
        QTest::newRow("half clear, 97 to 13") << QSize(97, 97) << QSize(13, 13) << 0x80402010u;
    }
    void keepsAnEvenColourExactly() {
        QFETCH(QSize, source);
        QFETCH(QSize, target);
        QFETCH(quint32, colour);
        // One row is reused for every call, so every source row holds the same colour.
        const Pixels row(std::size_t(source.width()), colour);
        deck::RowReducer reducer(source, target);
        for (int y = 0; y < source.height(); ++y)
            reducer.addRow(row.data());
        const deck::Raster reduced = reducer.finish();
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x)
                QCOMPARE(reduced.row(y)[x], colour);
    }

    void refusesATargetLargerThanTheSource() {
        // Targets wider than the source or with zero height are refused by ready() rather than
        // enlarged or divided by zero.
        QVERIFY(!deck::RowReducer(QSize(4, 4), QSize(5, 4)).ready());
        QVERIFY(!deck::RowReducer(QSize(4, 4), QSize(4, 0)).ready());
    }
};

QTEST_MAIN(RowReducerTest)
#include "tst_row_reducer.moc"
