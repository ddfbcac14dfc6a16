/*
 * Decodes a PNG, first through decodePngInOneStep and otherwise with libpng, row by row. libpng's
 * errors reach failed, which longjmps to the last setjmp in decodePng. The first setjmp turns an
 * error in the header into a failure. The second, set once the buffers exist, lets readRows stop
 * part-way, keeping the rows already read. libpng's transformations make every row 8-bit BGRA.
 * Non-interlaced rows are premultiplied and fed straight to a RowReducer; interlaced pictures are
 * read whole into a Raster first, then premultiplied and reduced. PngState lives on the heap, so
 * what it holds keeps its values across a longjmp.
 */
#include "PngDecoder.h"

#include "../../Limits.h"
#include "../../Model.h"
#include "PngInOneStep.h"
#include "RasterRows.h"
#include "RowReducer.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <png.h>
#include <vector>

namespace deck {

namespace {

const QString kind = formatName(PictureFormat::Png);
// Used as libpng's compression buffer size, the amount of compressed pixel data it asks for at a
// time.
constexpr png_size_t idatReadSize = 1024;

// What the read survives: the bytes, where reading is, and the first error libpng raised.
struct PngState {
    const QByteArray* bytes = nullptr;
    qsizetype offset = 0;
    // Only the first message is kept, at most 127 characters.
    char error[128] = {};
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Used for non-interlaced pictures only; interlaced ones go to `whole` instead.
    std::unique_ptr<RowReducer> reducer;
    Raster whole; // interlaced pictures only: straight ARGB32 until all passes are read
    std::vector<std::uint32_t> row;
    bool hasAlpha = false;
    // For an interlaced picture this counts rows of the first pass only.
    int rowsRead = 0;

    // Frees the libpng read and info structures; info is passed only once it has been created.
    ~PngState() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// A request past the end raises png_error, which longjmps through failed, so libpng is never given
// part of a read.
void readBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* state = static_cast<PngState*>(png_get_io_ptr(png));
    const qsizetype left = state->bytes->size() - state->offset;
    if (qsizetype(count) > left)
        png_error(png, "the data ends early");
    std::memcpy(out, state->bytes->constData() + state->offset, count);
    state->offset += qsizetype(count);
}

// Never returns: it records the first message, then jumps to the setjmp that is active at the
// time.
void failed(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngState*>(png_get_error_ptr(png));
    if (state->error[0] == '\0')
        std::snprintf(state->error, sizeof state->error, "%s", message);
    png_longjmp(png, 1);
}

// Warnings, and benign errors once they are made warnings, are dropped.
void warned(png_structp, png_const_charp) {}

// Asks libpng for 8-bit BGRA rows (Qt's ARGB32 in memory) whatever the picture's own kind.
void askForBgra(png_structp png, png_infop info) {
    // Palette, low-bit-depth and tRNS data are expanded to 8-bit RGB with alpha, 16-bit samples
    // are cut to 8, and grey becomes RGB. Blue comes first, and an opaque alpha byte is added
    // after pictures that have none, giving 4 bytes a pixel.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    (void)info;
}

QString errorText(const PngState& state) {
    return state.error[0] ? QString::fromUtf8(state.error)
                          : QStringLiteral("the data is not a valid PNG image");
}

// Reads the rows after the header; returns normally when libpng raises an error part-way, with
// the rows read so far kept. Runs under the caller's setjmp.
void readRows(PngState& state, int width, int height, int passes) {
    if (passes > 1) {
        for (int pass = 0; pass < passes; ++pass)
            for (int y = 0; y < height; ++y) {
                png_read_row(state.png, reinterpret_cast<png_bytep>(state.whole.row(y)), nullptr);
                if (pass == 0)
                    state.rowsRead = y + 1;
            }
        return;
    }
    for (int y = 0; y < height; ++y) {
        png_read_row(state.png, reinterpret_cast<png_bytep>(state.row.data()), nullptr);
        if (state.hasAlpha)
            rasterrows::premultiply(state.row.data(), width);
        state.reducer->addRow(state.row.data());
        state.rowsRead = y + 1;
    }
}

} // namespace

Result<Raster> decodePng(const QByteArray& bytes, QSize shownAt) {
    // The one-step path gives nullopt for anything it does not take, and libpng then reads the
    // same bytes from the start.
    if (auto decoded = decodePngInOneStep(bytes, shownAt))
        return std::move(*decoded);
    auto state = std::make_unique<PngState>();
    state->bytes = &bytes;
    state->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, state.get(), failed, warned);
    if (!state->png)
        return makeError(
            ErrorCause::LimitExceeded,
            QStringLiteral("%1: there is not enough memory to read the picture").arg(kind));
    state->info = png_create_info_struct(state->png);
    if (!state->info)
        return makeError(
            ErrorCause::LimitExceeded,
            QStringLiteral("%1: there is not enough memory to read the picture").arg(kind));
    png_set_read_fn(state->png, state.get(), readBytes);
    // Damaged checksums are read past, as viewers do; the pixel data decides what is drawn.
    png_set_crc_action(state->png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    // Errors that libpng classes as benign become warnings.
    png_set_benign_errors(state->png, 1);
    // Pixel data is read in small steps, so that a picture cut short loses little of it: a read
    // that the data cannot fill ends the picture.
    png_set_compression_buffer_size(state->png, idatReadSize);
#ifdef PNG_IGNORE_ADLER32
    png_set_option(state->png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif

    // Errors while the header is read, and while the buffers are set up, come back here as a
    // failure.
    if (setjmp(png_jmpbuf(state->png)))
        return makeError(ErrorCause::PictureUndecodable,
                         QStringLiteral("%1: %2").arg(kind, errorText(*state)));
    png_read_info(state->png, state->info);
    const png_uint_32 width = png_get_image_width(state->png, state->info);
    const png_uint_32 height = png_get_image_height(state->png, state->info);
    if (const auto refused = rasterrows::passesPixelBound(kind, width, height))
        return *refused;
    const int colourType = png_get_color_type(state->png, state->info);
    state->hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 ||
                      png_get_valid(state->png, state->info, PNG_INFO_tRNS) != 0;
    askForBgra(state->png, state->info);
    // Returns 7 for an Adam7 picture and 1 otherwise.
    const int passes = png_set_interlace_handling(state->png);
    png_read_update_info(state->png, state->info);
    // Every row must come out as 4 bytes a pixel, for example 400 bytes for a width of 100,
    // because the row buffers are sized for that.
    if (png_get_rowbytes(state->png, state->info) != png_size_t(width) * 4)
        return makeError(ErrorCause::PictureUndecodable,
                         QStringLiteral("%1: the rows cannot be read as 8-bit colour").arg(kind));

    const QSize own{int(width), int(height)};
    if (passes > 1) {
        // An interlaced picture cannot be reduced as it is read, so it must fit whole within the
        // limit.
        if (std::int64_t(width) * height > limits::maxWholeDecodedPixels)
            return makeError(ErrorCause::LimitExceeded,
                             QStringLiteral("the interlaced picture has %1 x %2 pixels, more "
                                            "than the %3 the engine decodes whole")
                                 .arg(width)
                                 .arg(height)
                                 .arg(limits::maxWholeDecodedPixels));
        state->whole = Raster(own.width(), own.height());
        if (state->whole.isNull())
            return makeError(
                ErrorCause::LimitExceeded,
                QStringLiteral("%1: there is not enough memory for the picture").arg(kind));
    } else {
        state->reducer = std::make_unique<RowReducer>(own, reducedSize(own, shownAt));
        state->row.resize(width);
        if (!state->reducer->ready())
            return makeError(
                ErrorCause::LimitExceeded,
                QStringLiteral("%1: there is not enough memory for the picture").arg(kind));
    }

    // Replaces the first jump point: an error in readRows comes back here and the rows read so far
    // are used.
    if (setjmp(png_jmpbuf(state->png)) == 0)
        readRows(*state, int(width), int(height), passes);
    if (state->rowsRead == 0)
        return rasterrows::noRows(kind, errorText(*state));
    // An error raised after every row was read still leaves the picture not complete, as in a
    // later interlaced pass.
    const bool complete = state->rowsRead == int(height) && state->error[0] == '\0';
    const bool opaque = !state->hasAlpha && complete;

    const auto keptAs = [opaque](Raster decoded) {
        decoded.setOpaque(opaque);
        return decoded;
    };
    if (passes <= 1)
        return keptAs(state->reducer->finish());

    // An interlaced picture, read whole: premultiplied in place, then reduced row by row.
    Raster whole = std::move(state->whole);
    // Frees libpng's structures before the whole picture is reduced.
    state.reset();
    for (int y = 0; y < whole.height(); ++y)
        rasterrows::premultiply(whole.row(y), whole.width());
    const QSize target = reducedSize(own, shownAt);
    // A picture not larger than the shown size is returned as it was read.
    if (target == own)
        return keptAs(std::move(whole));
    RowReducer reducer(own, target);
    if (!reducer.ready())
        return makeError(
            ErrorCause::LimitExceeded,
            QStringLiteral("%1: there is not enough memory for the picture").arg(kind));
    for (int y = 0; y < whole.height(); ++y)
        reducer.addRow(whole.row(y));
    return keptAs(reducer.finish());
}

} // namespace deck
