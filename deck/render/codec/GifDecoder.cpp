/*
 * Decodes the first frame of a GIF with giflib, reading from the in-memory bytes through a
 * callback, and hands screen-sized rows of ARGB32 pixels to a RowReducer. findFirstFrame walks the
 * records up to the first image descriptor and picks up the transparent index from a graphic
 * control extension on the way. paletteOf turns the local colour map, or else the global one, into
 * 256 pixels. Rows of a non-interlaced frame are passed on as they are read; an interlaced frame's
 * indices are kept whole and passed on after all its passes. The result is marked opaque only when
 * the frame is complete, covers the screen and has no transparent index.
 */
#include "GifDecoder.h"

#include "../../Model.h"
#include "RasterRows.h"
#include "RowReducer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <gif_lib.h>
#include <memory>
#include <vector>

namespace deck {

namespace {

const QString kind = formatName(PictureFormat::Gif);

// The read position over the caller's bytes, which giflib hands back to readBytes as its user
// data.
struct Reader {
    const QByteArray* bytes = nullptr;
    qsizetype offset = 0;
};

// giflib's input callback: it copies what is asked or what is left, whichever is less. With 10
// bytes left and 256 asked, 10 are copied and 10 returned; at the end it returns 0.
int readBytes(GifFileType* file, GifByteType* out, int count) {
    auto* reader = static_cast<Reader*>(file->UserData);
    const auto taken = int(std::clamp<qsizetype>(reader->bytes->size() - reader->offset, 0, count));
    std::memcpy(out, reader->bytes->constData() + reader->offset, std::size_t(taken));
    reader->offset += taken;
    return taken;
}

// Closes the giflib handle when the unique_ptr lets go of it; the close error is not looked at.
struct GifCloser {
    void operator()(GifFileType* file) const {
        int ignored = 0;
        DGifCloseFile(file, &ignored);
    }
};
using GifFile = std::unique_ptr<GifFileType, GifCloser>;

// GifErrorString gives null for a code it does not know, and a fixed text is used then.
Error undecodable(int code) {
    const char* text = GifErrorString(code);
    return makeError(
        ErrorCause::PictureUndecodable,
        QStringLiteral("%1: %2").arg(kind, text ? QString::fromUtf8(text)
                                                : QStringLiteral("the data is damaged")));
}

// The colour index shown as transparent by the frame's graphic control, or -1.
struct Frame {
    int transparentIndex = -1;
};

// Skips to the first frame's descriptor, reading the graphic control on the way.
std::optional<int> findFirstFrame(GifFileType* file, Frame& frame) {
    // Records that are neither extensions, image descriptors nor the terminator are passed over.
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(file, &type) == GIF_ERROR)
            return file->Error;
        // A file that ends before any image descriptor is reported with giflib's "no image
        // descriptor" code.
        if (type == TERMINATE_RECORD_TYPE)
            return D_GIF_ERR_NO_IMAG_DSCR;
        if (type == IMAGE_DESC_RECORD_TYPE)
            return DGifGetImageDesc(file) == GIF_ERROR ? std::optional<int>(file->Error)
                                                       : std::nullopt;
        if (type != EXTENSION_RECORD_TYPE)
            continue;
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(file, &code, &block) == GIF_ERROR)
            return file->Error;
        // block[0] is the graphic control block's length, and four bytes are needed before
        // block[4] is read. Bit 0 of block[1] says whether block[4] is a transparent index. A
        // later graphic control overrides an earlier one.
        if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
            frame.transparentIndex = (block[1] & 1) ? block[4] : -1;
        // The remaining sub-blocks of every extension must be read before the next record can be.
        while (block) {
            if (DGifGetExtensionNext(file, &block) == GIF_ERROR)
                return file->Error;
        }
    }
}

// Every entry starts as opaque black, so an index past the colour map's count (for example 7 with
// a 4-colour map) draws black. Only the first 256 colours are used, and the transparent entry
// becomes 0.
std::array<std::uint32_t, 256> paletteOf(const ColorMapObject* map, int transparentIndex) {
    std::array<std::uint32_t, 256> palette;
    palette.fill(0xFF000000u);
    if (map)
        for (int i = 0; i < std::min(map->ColorCount, 256); ++i) {
            const GifColorType colour = map->Colors[i];
            palette[std::size_t(i)] = 0xFF000000u | std::uint32_t(colour.Red) << 16 |
                                      std::uint32_t(colour.Green) << 8 | colour.Blue;
        }
    if (transparentIndex >= 0 && transparentIndex < 256)
        palette[std::size_t(transparentIndex)] = 0;
    return palette;
}

// The frame's rows in the order they are stored: top to bottom, or in the four passes of an
// interlaced frame.
std::vector<int> storedRowOrder(int height, bool interlaced) {
    std::vector<int> order;
    order.reserve(std::size_t(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            order.push_back(y);
        return order;
    }
    constexpr int starts[] = {0, 4, 2, 1};
    constexpr int steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = starts[pass]; y < height; y += steps[pass])
            order.push_back(y);
    return order;
}

} // namespace

Result<Raster> decodeGif(const QByteArray& bytes, QSize shownAt) {
    Reader reader{&bytes, 0};
    int openError = 0;
    const GifFile file(DGifOpen(&reader, readBytes, &openError));
    if (!file)
        return undecodable(openError);
    // The screen is checked against the pixel bound before any buffer is sized from it; the frame
    // is checked below.
    if (const auto refused = rasterrows::passesPixelBound(kind, file->SWidth, file->SHeight))
        return *refused;
    Frame frame;
    if (const auto failure = findFirstFrame(file.get(), frame))
        return undecodable(*failure);

    const GifImageDesc& desc = file->Image;
    if (const auto refused = rasterrows::passesPixelBound(kind, desc.Width, desc.Height))
        return *refused;
    // With neither a local nor a global colour map, every index draws opaque black.
    const std::array<std::uint32_t, 256> palette =
        paletteOf(desc.ColorMap ? desc.ColorMap : file->SColorMap, frame.transparentIndex);

    // The frame's indices, kept whole only when interlaced (its rows come out of order).
    const QSize screen(file->SWidth, file->SHeight);
    const std::vector<int> order = storedRowOrder(desc.Height, desc.Interlace);
    // A non-interlaced frame reuses one row of indices, so screenRow can only draw the frame row
    // that was read last.
    std::vector<GifPixelType> indices(std::size_t(desc.Width) *
                                      (desc.Interlace ? std::size_t(desc.Height) : 1));
    // Marks the frame rows read, so that screenRow leaves the rest as zero pixels.
    std::vector<bool> received(std::size_t(desc.Height), false);
    RowReducer reducer(screen, reducedSize(screen, shownAt));
    if (!reducer.ready())
        return makeError(
            ErrorCause::LimitExceeded,
            QStringLiteral("%1: there is not enough memory for the picture").arg(kind));
    std::vector<std::uint32_t> row(std::size_t(screen.width()));

    // Builds one screen row, zero outside the frame. `from` and `to` keep a frame that lies partly
    // off the screen from writing past the row.
    auto screenRow = [&](int y) -> const std::uint32_t* {
        std::fill(row.begin(), row.end(), 0u);
        const int frameRow = y - desc.Top;
        if (frameRow < 0 || frameRow >= desc.Height || !received[std::size_t(frameRow)])
            return row.data();
        const GifPixelType* line =
            indices.data() + (desc.Interlace ? std::size_t(frameRow) * desc.Width : 0);
        const int from = std::max(0, desc.Left);
        const int to = std::min(screen.width(), desc.Left + desc.Width);
        for (int x = from; x < to; ++x)
            row[std::size_t(x)] = palette[line[x - desc.Left]];
        return row.data();
    };

    int rowsRead = 0;
    int nextScreenRow = 0;
    // With Top 5, reading frame row 0 gives screen rows 0 to 5: rows 0 to 4 are zero and row 5
    // holds the frame's first row.
    for (const int frameRow : order) {
        GifPixelType* line =
            indices.data() + (desc.Interlace ? std::size_t(frameRow) * desc.Width : 0);
        // A read error ends the frame; the rows already given to the reducer are kept.
        if (DGifGetLine(file.get(), line, desc.Width) == GIF_ERROR)
            break;
        received[std::size_t(frameRow)] = true;
        ++rowsRead;
        if (desc.Interlace)
            continue;
        // Rows in order go to the reducer as they come; those past the screen are dropped.
        for (; nextScreenRow <= std::min(desc.Top + frameRow, screen.height() - 1); ++nextScreenRow)
            reducer.addRow(screenRow(nextScreenRow));
    }
    // Nothing was read, so there is no picture to return.
    if (rowsRead == 0)
        return rasterrows::noRows(kind, QString::fromUtf8(GifErrorString(file->Error)));
    const bool complete = rowsRead == desc.Height;
    // A frame cut short without interlacing gets no rows below its last one read. An interlaced
    // frame is always given whole, with the rows it did not receive left at zero.
    if (desc.Interlace || complete)
        for (; nextScreenRow < screen.height(); ++nextScreenRow)
            reducer.addRow(screenRow(nextScreenRow));
    const bool coversScreen = desc.Left <= 0 && desc.Top <= 0 &&
                              desc.Left + desc.Width >= screen.width() &&
                              desc.Top + desc.Height >= screen.height();
    Raster decoded = reducer.finish();
    // Any frame edge inside the screen, any transparent index or any missing row leaves the
    // picture marked not opaque.
    decoded.setOpaque(complete && coversScreen && frame.transparentIndex < 0);
    return decoded;
}

} // namespace deck
