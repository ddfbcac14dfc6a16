// PNGs decoded in one step against libpng's reading of the same pictures: every colour type and
// row filter the one-step reader takes gives the same pixels to the bit, at the picture's own
// size and reduced; the kinds it leaves to libpng are still decoded.

#include "deck/render/codec/PngDecoder.h"
#include "deck/render/codec/PngInOneStep.h"

#include <QtTest>
#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <png.h>
#include <vector>

namespace {

// How a test picture is written: its colour type, the one filter every row uses (or all of them
// chosen row by row), interlacing, bit depth and a palette's transparency.
struct PngWriting {
    int colourType = PNG_COLOR_TYPE_RGB;
    int filters = PNG_ALL_FILTERS;
    bool interlaced = false;
    int bitDepth = 8;
    bool paletteAlpha = false;
    bool greyTransparent = false;
    int paletteEntries = 64;
};

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<QByteArray*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), qsizetype(length));
}

void flushNothing(png_structp) {}

// Rows of a pattern with smooth runs and noise, so that every filter has work to do; samples
// of a palette picture stay below `paletteEntries`.
QByteArray pictureBytes(int height, qsizetype rowBytes, int channels, int paletteEntries) {
    QByteArray bytes(rowBytes * height, '\0');
    quint32 state = 2024;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        const int x = int(i % rowBytes);
        const int y = int(i / rowBytes);
        const int smooth = ((x / channels) * 7 + y * 3 + (x % channels) * 40) & 0xFF;
        bytes[i] = char(paletteEntries > 0 ? (smooth + (state >> 29)) % paletteEntries
                                           : smooth ^ int((state >> 28) & 0x7));
    }
    return bytes;
}

QByteArray writePng(QSize size, const PngWriting& how) {
    QByteArray out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendBytes, flushNothing);
    png_set_IHDR(png, info, png_uint_32(size.width()), png_uint_32(size.height()), how.bitDepth,
                 how.colourType, how.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    const bool isPalette = how.colourType == PNG_COLOR_TYPE_PALETTE;
    if (isPalette) {
        std::vector<png_color> colours(std::size_t(how.paletteEntries));
        std::vector<png_byte> alpha(colours.size());
        for (std::size_t i = 0; i < colours.size(); ++i) {
            colours[i] = {png_byte(i * 4), png_byte(255 - i * 3), png_byte(i * 11)};
            alpha[i] = png_byte(i * 37);
        }
        png_set_PLTE(png, info, colours.data(), int(colours.size()));
        if (how.paletteAlpha)
            png_set_tRNS(png, info, alpha.data(), int(alpha.size()) / 2, nullptr);
    }
    if (how.greyTransparent) {
        png_color_16 transparent{};
        transparent.gray = 40;
        png_set_tRNS(png, info, nullptr, 0, &transparent);
    }
    png_set_filter(png, PNG_FILTER_TYPE_BASE, how.filters);
    png_write_info(png, info);
    const auto rowBytes = qsizetype(png_get_rowbytes(png, info));
    const int entries = isPalette ? std::min(how.paletteEntries, 1 << how.bitDepth) : 0;
    const QByteArray pixels =
        pictureBytes(size.height(), rowBytes, png_get_channels(png, info), entries);
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < size.height(); ++y)
            png_write_row(png,
                          reinterpret_cast<png_const_bytep>(pixels.constData() + y * rowBytes));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// The same PNG with the zlib checksum of its image data spoiled: libpng reads past it, the
// one-step reader refuses it, so decodePng reads this copy with libpng.
QByteArray withSpoiledChecksum(QByteArray png) {
    const qsizetype end = png.lastIndexOf("IEND");
    const qsizetype data = png.lastIndexOf("IDAT", end);
    const qsizetype checksum = end - 4 - 4 - 4; // before IEND's length, IDAT's CRC
    if (data < 0 || checksum <= data)
        return {};
    png[checksum] = char(png[checksum] ^ 0x5A);
    return png;
}

bool samePixels(const deck::Raster& a, const deck::Raster& b) {
    if (a.width() != b.width() || a.height() != b.height() || a.opaque() != b.opaque())
        return false;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.row(y), b.row(y), std::size_t(a.width()) * 4) != 0)
            return false;
    return true;
}

} // namespace

class PngOneStepTest : public QObject {
    Q_OBJECT
private slots:
    void decodesAsLibpngDoes_data() {
        QTest::addColumn<int>("colourType");
        QTest::addColumn<int>("filters");
        QTest::addColumn<bool>("paletteAlpha");
        QTest::addColumn<QSize>("shownAt");
        const struct {
            const char* name;
            int type;
            bool paletteAlpha;
        } kinds[] = {
            {"grey", PNG_COLOR_TYPE_GRAY, false},
            {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, false},
            {"colour", PNG_COLOR_TYPE_RGB, false},
            {"colour and alpha", PNG_COLOR_TYPE_RGBA, false},
            {"palette", PNG_COLOR_TYPE_PALETTE, false},
            {"palette with alpha for half its entries", PNG_COLOR_TYPE_PALETTE, true},
        };
        const struct {
            const char* name;
            int filters;
        } filters[] = {{"none", PNG_FILTER_NONE},   {"sub", PNG_FILTER_SUB},
                       {"up", PNG_FILTER_UP},       {"average", PNG_FILTER_AVG},
                       {"paeth", PNG_FILTER_PAETH}, {"any", PNG_ALL_FILTERS}};
        for (const auto& kind : kinds)
            for (const auto& filter : filters)
                QTest::newRow(
                    qPrintable(QStringLiteral("%1, %2 filter")
                                   .arg(QLatin1String(kind.name), QLatin1String(filter.name))))
                    << kind.type << filter.filters << kind.paletteAlpha << QSize();
        QTest::newRow("colour and alpha, reduced")
            << int(PNG_COLOR_TYPE_RGBA) << int(PNG_ALL_FILTERS) << false << QSize(23, 9);
        QTest::newRow("palette, reduced")
            << int(PNG_COLOR_TYPE_PALETTE) << int(PNG_ALL_FILTERS) << true << QSize(40, 30);
    }
    void decodesAsLibpngDoes() {
        QFETCH(int, colourType);
        QFETCH(int, filters);
        QFETCH(bool, paletteAlpha);
        QFETCH(QSize, shownAt);
        PngWriting how;
        how.colourType = colourType;
        how.filters = filters;
        how.paletteAlpha = paletteAlpha;
        const QByteArray png = writePng(QSize(61, 37), how);
        QVERIFY(!png.isEmpty());
        const auto quick = deck::decodePngInOneStep(png, shownAt);
        QVERIFY(quick.has_value());
        QVERIFY(!deck::decodePngInOneStep(withSpoiledChecksum(png), shownAt));
        const auto byLibpng = deck::decodePng(withSpoiledChecksum(png), shownAt);
        QVERIFY2(byLibpng.ok(), qPrintable(byLibpng.ok() ? QString() : byLibpng.error().detail));
        QVERIFY(samePixels(*quick, *byLibpng));
        const auto decoded = deck::decodePng(png, shownAt);
        QVERIFY(decoded.ok());
        QVERIFY(samePixels(*decoded, *byLibpng));
    }

    // Kinds the one-step reader leaves to libpng, which still decodes them.
    void leavesOtherKindsToLibpng_data() {
        QTest::addColumn<int>("colourType");
        QTest::addColumn<int>("bitDepth");
        QTest::addColumn<bool>("interlaced");
        QTest::addColumn<bool>("greyTransparent");
        QTest::addColumn<int>("paletteEntries");
        QTest::newRow("16 bits a channel") << int(PNG_COLOR_TYPE_RGB) << 16 << false << false << 0;
        QTest::newRow("interlaced") << int(PNG_COLOR_TYPE_RGB) << 8 << true << false << 0;
        QTest::newRow("a transparent grey") << int(PNG_COLOR_TYPE_GRAY) << 8 << false << true << 0;
        QTest::newRow("4-bit palette") << int(PNG_COLOR_TYPE_PALETTE) << 4 << false << false << 16;
    }
    void leavesOtherKindsToLibpng() {
        QFETCH(int, colourType);
        QFETCH(int, bitDepth);
        QFETCH(bool, interlaced);
        QFETCH(bool, greyTransparent);
        QFETCH(int, paletteEntries);
        PngWriting how;
        how.colourType = colourType;
        how.bitDepth = bitDepth;
        how.interlaced = interlaced;
        how.greyTransparent = greyTransparent;
        how.paletteEntries = paletteEntries;
        const QByteArray png = writePng(QSize(30, 20), how);
        QVERIFY(!png.isEmpty());
        QVERIFY(!deck::decodePngInOneStep(png, QSize()));
        const auto decoded = deck::decodePng(png, QSize());
        QVERIFY2(decoded.ok(), qPrintable(decoded.ok() ? QString() : decoded.error().detail));
        QCOMPARE(decoded->width(), 30);
        QCOMPARE(decoded->height(), 20);
    }

    // Damage the one-step reader declines is read by libpng as far as it goes.
    void leavesDamageToLibpng() {
        const QByteArray png = writePng(QSize(50, 40), PngWriting{});
        const qsizetype data = png.indexOf("IDAT");
        QVERIFY(data > 0);
        const QByteArray cut = png.left(data + 4 + (png.indexOf("IEND") - data) / 2);
        QVERIFY(!deck::decodePngInOneStep(cut, QSize()));
        const auto decoded = deck::decodePng(cut, QSize());
        QVERIFY(decoded.ok());
        QCOMPARE(decoded->height(), 40);
        QVERIFY(!decoded->opaque()); // the rows that are missing stay transparent

        // A palette index past the palette.
        PngWriting shortPalette;
        shortPalette.colourType = PNG_COLOR_TYPE_PALETTE;
        shortPalette.paletteEntries = 64;
        QByteArray indexed = writePng(QSize(20, 20), shortPalette);
        const qsizetype plte = indexed.indexOf("PLTE");
        QVERIFY(plte > 0);
        // Shorten the palette to 16 entries in place: its length field says 48 bytes, the rest
        // of its old bytes become an ancillary chunk of their own.
        const auto put32 = [&indexed](qsizetype at, quint32 value) {
            for (int i = 0; i < 4; ++i)
                indexed[at + i] = char(value >> (24 - 8 * i));
        };
        put32(plte - 4, 48);
        const qsizetype filler = plte + 4 + 48 + 4;
        put32(filler, quint32(64 * 3 - 48 - 12));
        indexed.replace(filler + 4, 4, "skIp");
        QVERIFY(!deck::decodePngInOneStep(indexed, QSize()));
    }
};

QTEST_GUILESS_MAIN(PngOneStepTest)
#include "tst_png_one_step.moc"
