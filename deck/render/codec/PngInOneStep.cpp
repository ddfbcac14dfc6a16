/*
 * Decodes the simplest PNGs without libpng. It walks the chunks itself and takes only
 * non-interlaced 8-bit grey, grey with alpha, RGB, RGBA and palette pictures with the standard
 * compression and filter method. The image data, joined when it spans several IDAT chunks, is
 * inflated in one call into a buffer of exactly height × (row bytes + 1). Each row is then
 * unfiltered in place against the row above, turned into straight ARGB32, premultiplied where it
 * has alpha, and fed to a RowReducer. Anything it does not take, or any damage, gives nullopt and
 * no partial picture, so that the caller can read the file with libpng instead.
 */
#include "PngInOneStep.h"

#include "../../WholeInflate.h"
#include "PixelMemory.h"
#include "RasterRows.h"
#include "RowReducer.h"

#include <QtEndian>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

namespace deck {

namespace {

// Compared with the first eight bytes of the file.
constexpr std::array<unsigned char, 8> signature = {137, 80, 78, 71, 13, 10, 26, 10};
constexpr int chunkFrameBytes = 12; // length, type and CRC around a chunk's data
// Longer lengths are refused, the largest a PNG chunk may have.
constexpr std::uint32_t largestChunkBytes = 0x7FFFFFFF;
// libpng refuses wider or taller pictures unless told otherwise; those stay its to refuse.
constexpr std::uint32_t largestSide = 1000000;
// The inflated image data is held whole: larger pictures are read row by row by libpng.
constexpr std::int64_t largestInflatedBytes = std::int64_t(64) << 20;

enum ColourType : std::uint8_t {
    grey = 0,
    rgb = 2,
    palette = 3,
    greyAlpha = 4,
    rgba = 6,
};

bool isType(const unsigned char* type, const char* name) {
    return std::memcmp(type, name, 4) == 0;
}

// IHDR's fields, one per line as the chunk holds them.
struct Header {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t bitDepth = 0;
    std::uint8_t colourType = 0;
    std::uint8_t compression = 0;
    std::uint8_t filter = 0;
    std::uint8_t interlace = 0;
};

// The chunks the pixels are made of, found in their order.
struct Chunks {
    Header header;
    std::span<const unsigned char> palette;
    std::span<const unsigned char> transparency;
    std::vector<std::span<const unsigned char>> data; // the IDAT chunks, in order
    std::int64_t dataBytes = 0;
};

// Walks the chunks until IEND, refusing anything out of order. IHDR must come first, only once,
// and be exactly 13 bytes. PLTE comes once, before IDAT, and tRNS after PLTE and before IDAT. The
// IDAT chunks must follow one another, and an unknown critical chunk is refused. Bytes that end
// before IEND are refused too. The smallest file accepted is 8 + 12 + 13 = 33 bytes.
std::optional<Chunks> readChunks(std::span<const unsigned char> file) {
    if (file.size() < signature.size() + chunkFrameBytes + 13 ||
        std::memcmp(file.data(), signature.data(), signature.size()) != 0)
        return std::nullopt;
    Chunks chunks;
    std::size_t at = signature.size();
    bool first = true;
    bool dataEnded = false;
    for (;;) {
        // `at` never passes the end, since each step forward was checked against what is left, so
        // this subtraction cannot wrap.
        if (file.size() - at < chunkFrameBytes)
            return std::nullopt;
        const std::uint32_t length = qFromBigEndian<std::uint32_t>(file.data() + at);
        const unsigned char* type = file.data() + at + 4;
        // The second test cannot wrap, because at least 12 bytes are known to be left.
        if (length > largestChunkBytes || file.size() - at - chunkFrameBytes < length)
            return std::nullopt;
        const std::span<const unsigned char> body = file.subspan(at + 8, length);
        // Refuses a first chunk other than IHDR, and any later IHDR.
        if (first != isType(type, "IHDR"))
            return std::nullopt;
        if (isType(type, "IHDR")) {
            if (length != 13)
                return std::nullopt;
            Header& header = chunks.header;
            header.width = qFromBigEndian<std::uint32_t>(body.data());
            header.height = qFromBigEndian<std::uint32_t>(body.data() + 4);
            header.bitDepth = body[8];
            header.colourType = body[9];
            header.compression = body[10];
            header.filter = body[11];
            header.interlace = body[12];
        } else if (isType(type, "PLTE")) {
            if (!chunks.palette.empty() || !chunks.data.empty())
                return std::nullopt;
            chunks.palette = body;
        } else if (isType(type, "tRNS")) {
            // libpng drops a tRNS that comes before the palette or runs past it.
            if (!chunks.transparency.empty() || !chunks.data.empty() || chunks.palette.empty() ||
                length == 0 || length > chunks.palette.size() / 3)
                return std::nullopt;
            chunks.transparency = body;
        } else if (isType(type, "IDAT")) {
            if (dataEnded)
                return std::nullopt;
            chunks.data.push_back(body);
            chunks.dataBytes += length;
        } else if (isType(type, "IEND")) {
            return chunks;
        } else if ((type[0] & 0x20) == 0) {
            return std::nullopt; // a critical chunk this reader does not know
        }
        // Any other chunk after the image data ends it, so a later IDAT is refused.
        if (!chunks.data.empty() && !isType(type, "IDAT"))
            dataEnded = true;
        first = false;
        at += chunkFrameBytes + length;
    }
}

// Bytes a pixel at 8 bits a sample; 0 refuses any other colour type.
int bytesPerPixel(std::uint8_t colourType) {
    switch (colourType) {
    case grey:
    case palette:
        return 1;
    case greyAlpha:
        return 2;
    case rgb:
        return 3;
    case rgba:
        return 4;
    default:
        return 0;
    }
}

// Undoes one row's filter in place; false for a filter type PNG does not define. The pixel
// size is a constant of each instance, and the loops are compiled on their own (not inlined
// into the decoder, whose calls can throw), so that the compiler vectorises them.
template <std::size_t bpp>
[[gnu::noinline]] bool unfilterRow(std::uint8_t type, unsigned char* __restrict row,
                                   const unsigned char* __restrict prior, std::size_t count) {
    // `prior` is the row above, already unfiltered (zeros for the first row). Bytes before the
    // first whole pixel take 0 for left and upper left. For Paeth with left 10, up 20 and upper
    // left 15, the distances are 5, 5 and 0, so upper left is chosen; ties go to left, then up.
    switch (type) {
    case 0:
        return true;
    case 1:
        for (std::size_t i = bpp; i < count; ++i)
            row[i] = std::uint8_t(row[i] + row[i - bpp]);
        return true;
    case 2:
        for (std::size_t i = 0; i < count; ++i)
            row[i] = std::uint8_t(row[i] + prior[i]);
        return true;
    case 3:
        for (std::size_t i = 0; i < bpp; ++i)
            row[i] = std::uint8_t(row[i] + (prior[i] >> 1));
        for (std::size_t i = bpp; i < count; ++i)
            row[i] = std::uint8_t(row[i] + ((row[i - bpp] + prior[i]) >> 1));
        return true;
    case 4:
        for (std::size_t i = 0; i < bpp; ++i)
            row[i] = std::uint8_t(row[i] + prior[i]);
        for (std::size_t i = bpp; i < count; ++i) {
            const int left = row[i - bpp];
            const int up = prior[i];
            const int upLeft = prior[i - bpp];
            const int towardsLeft = std::abs(up - upLeft);
            const int towardsUp = std::abs(left - upLeft);
            const int towardsUpLeft = std::abs(left + up - 2 * upLeft);
            const int predicted = towardsLeft <= towardsUp && towardsLeft <= towardsUpLeft ? left
                                  : towardsUp <= towardsUpLeft                             ? up
                                                                                           : upLeft;
            row[i] = std::uint8_t(row[i] + predicted);
        }
        return true;
    default:
        return false;
    }
}

// Picks the unfilterRow built for this pixel size; a size other than 1 to 4 bytes is refused.
bool unfilter(std::uint8_t type, unsigned char* row, const unsigned char* prior, std::size_t count,
              int bpp) {
    switch (bpp) {
    case 1:
        return unfilterRow<1>(type, row, prior, count);
    case 2:
        return unfilterRow<2>(type, row, prior, count);
    case 3:
        return unfilterRow<3>(type, row, prior, count);
    case 4:
        return unfilterRow<4>(type, row, prior, count);
    default:
        return false;
    }
}

std::uint32_t argb(std::uint32_t alpha, std::uint32_t red, std::uint32_t green,
                   std::uint32_t blue) {
    return alpha << 24 | red << 16 | green << 8 | blue;
}

// The palette as straight ARGB32 pixels, its alpha from tRNS where that gives one.
std::vector<std::uint32_t> paletteColours(const Chunks& chunks) {
    std::vector<std::uint32_t> colours(chunks.palette.size() / 3);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const std::uint32_t alpha = i < chunks.transparency.size() ? chunks.transparency[i] : 255;
        colours[i] = argb(alpha, chunks.palette[3 * i], chunks.palette[3 * i + 1],
                          chunks.palette[3 * i + 2]);
    }
    return colours;
}

// One unfiltered row as straight ARGB32 pixels; false for a palette index past the palette.
[[gnu::noinline]] bool toArgb(const unsigned char* row, int width, std::uint8_t colourType,
                              const std::vector<std::uint32_t>& colours, std::uint32_t* out) {
    switch (colourType) {
    case grey:
        for (int x = 0; x < width; ++x)
            out[x] = argb(255, row[x], row[x], row[x]);
        return true;
    case greyAlpha:
        for (int x = 0; x < width; ++x)
            out[x] = argb(row[2 * x + 1], row[2 * x], row[2 * x], row[2 * x]);
        return true;
    case rgb: {
        int x = 0;
        if constexpr (std::endian::native == std::endian::little) {
            // Four bytes at a time, red, green, blue and the next pixel's red: reversed and
            // shifted they are the pixel. The last pixel is left to the plain loop, so that no
            // byte past the row is read.
            for (; x + 1 < width; ++x) {
                // Red, green, blue and the next red load as r'<<24 | b<<16 | g<<8 | r. Swapped,
                // that is r<<24 | g<<16 | b<<8 | r', and shifted right by 8 it is r<<16 | g<<8 |
                // b.
                std::uint32_t bytes;
                std::memcpy(&bytes, row + 3 * x, sizeof bytes);
                out[x] = 0xFF000000u | __builtin_bswap32(bytes) >> 8;
            }
        }
        for (; x < width; ++x)
            out[x] = argb(255, row[3 * x], row[3 * x + 1], row[3 * x + 2]);
        return true;
    }
    case rgba: {
        int x = 0;
        if constexpr (std::endian::native == std::endian::little) {
            // Red, green, blue and alpha read as one word: red and blue change places.
            for (; x < width; ++x) {
                // The word reads a<<24 | b<<16 | g<<8 | r: alpha and green stay where they are,
                // while red and blue swap.
                std::uint32_t bytes;
                std::memcpy(&bytes, row + 4 * x, sizeof bytes);
                out[x] = (bytes & 0xFF00FF00u) | (bytes >> 16 & 0xFFu) | (bytes & 0xFFu) << 16;
            }
        }
        for (; x < width; ++x)
            out[x] = argb(row[4 * x + 3], row[4 * x], row[4 * x + 1], row[4 * x + 2]);
        return true;
    }
    case palette:
        for (int x = 0; x < width; ++x) {
            // With a 16-entry palette, index 20 refuses the whole picture.
            if (row[x] >= colours.size())
                return false;
            out[x] = colours[row[x]];
        }
        return true;
    default:
        return false;
    }
}

// Gives the inflated buffer back to pixelmemory, which it came from.
struct ReleasePixelMemory {
    void operator()(unsigned char* block) const { pixelmemory::release(block); }
};

} // namespace

std::optional<Raster> decodePngInOneStep(const QByteArray& bytes, QSize shownAt) {
    const auto chunks = readChunks(
        std::span(reinterpret_cast<const unsigned char*>(bytes.data()), std::size_t(bytes.size())));
    if (!chunks || chunks->data.empty())
        return std::nullopt;
    const Header& header = chunks->header;
    const int bpp = bytesPerPixel(header.colourType);
    // Any other bit depth, method, interlacing or size, including a zero side, is left to libpng.
    if (bpp == 0 || header.bitDepth != 8 || header.compression != 0 || header.filter != 0 ||
        header.interlace != 0 || header.width == 0 || header.height == 0 ||
        header.width > largestSide || header.height > largestSide)
        return std::nullopt;
    const bool hasPalette = header.colourType == palette;
    // A palette must hold 1 to 256 whole entries of 3 bytes.
    if (hasPalette && (chunks->palette.size() < 3 || chunks->palette.size() % 3 != 0 ||
                       chunks->palette.size() > 3 * 256))
        return std::nullopt;
    // A palette on grey, and a transparent grey or colour (tRNS without a palette), are left
    // to libpng.
    const bool grey = header.colourType == ColourType::grey || header.colourType == greyAlpha;
    if ((grey && !chunks->palette.empty()) || (!hasPalette && !chunks->transparency.empty()))
        return std::nullopt;
    // A picture over the bound is left to libpng, whose read refuses it with an error.
    if (rasterrows::passesPixelBound(QStringLiteral("PNG"), header.width, header.height))
        return std::nullopt;
    const std::size_t rowBytes = std::size_t(header.width) * std::size_t(bpp);
    // Each row is led by one filter-type byte. A 100 × 50 RGB picture has 300 bytes a row and 50 ×
    // 301 = 15050 inflated bytes.
    const std::int64_t inflatedBytes = std::int64_t(header.height) * std::int64_t(rowBytes + 1);
    if (inflatedBytes > largestInflatedBytes)
        return std::nullopt;

    QByteArray joined;
    std::span<const char> packed;
    // A single IDAT is inflated where it lies; several are first copied together into `joined`.
    if (chunks->data.size() == 1) {
        packed = std::span(reinterpret_cast<const char*>(chunks->data.front().data()),
                           chunks->data.front().size());
    } else {
        joined.reserve(qsizetype(chunks->dataBytes));
        for (const auto& piece : chunks->data)
            joined.append(reinterpret_cast<const char*>(piece.data()), qsizetype(piece.size()));
        packed = std::span(joined.constData(), std::size_t(joined.size()));
    }
    const auto inflatedSize = std::size_t(inflatedBytes);
    const std::unique_ptr<unsigned char[], ReleasePixelMemory> inflated(
        static_cast<unsigned char*>(pixelmemory::allocate(inflatedSize)));
    if (!inflated)
        return std::nullopt;
    const auto produced =
        inflateWhole(packed, std::span(reinterpret_cast<char*>(inflated.get()), inflatedSize),
                     DeflateWrapping::Zlib);
    // Data that inflates to any other size, for example a stream cut short, is left to libpng.
    if (produced != inflatedSize)
        return std::nullopt;

    const int width = int(header.width);
    const int height = int(header.height);
    const QSize own(width, height);
    RowReducer reducer(own, reducedSize(own, shownAt));
    if (!reducer.ready())
        return std::nullopt;
    // Here tRNS is only present with a palette.
    const bool hasAlpha = header.colourType == greyAlpha || header.colourType == rgba ||
                          !chunks->transparency.empty();
    const std::vector<std::uint32_t> colours =
        hasPalette ? paletteColours(*chunks) : std::vector<std::uint32_t>();
    // The first row is unfiltered against a row of zeros.
    const std::vector<unsigned char> noRow(rowBytes, 0);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width));
    const unsigned char* prior = noRow.data();
    for (int y = 0; y < height; ++y) {
        unsigned char* line = inflated.get() + std::size_t(y) * (rowBytes + 1);
        unsigned char* row = line + 1;
        // A filter type PNG does not define, or a palette index past the palette, ends the fast
        // path.
        if (!unfilter(line[0], row, prior, rowBytes, bpp) ||
            !toArgb(row, width, header.colourType, colours, pixels.data()))
            return std::nullopt;
        if (hasAlpha)
            rasterrows::premultiply(pixels.data(), width);
        reducer.addRow(pixels.data());
        // The row just unfiltered, still in the inflated buffer, is the row above for the next
        // one.
        prior = row;
    }
    Raster decoded = reducer.finish();
    // Only grey, RGB and palettes without tRNS are marked opaque.
    decoded.setOpaque(!hasAlpha);
    return decoded;
}

} // namespace deck
