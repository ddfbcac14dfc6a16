#include "JpegDecoder.h"

#include "../../Limits.h"
#include "../../Model.h"
#include "RasterRows.h"
#include "RowReducer.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on
#include <csetjmp>
#include <cstddef>
#include <memory>
#include <vector>

namespace deck {

namespace {

const QString kind = formatName(PictureFormat::Jpeg);
// The most memory libjpeg may take for itself: a progressive picture keeps all its coefficients
// while its passes are read, about two bytes a sample.
constexpr long maxCodecMemory = 384L * 1024 * 1024;
const JOCTET endOfImage[2] = {0xFF, JPEG_EOI};

struct JpegState {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    jpeg_source_mgr source{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = {};
    bool created = false;
    // Whether the bytes ended before the picture's end marker, and where the decoder then first
    // needed data that was not there: the scan being read and how far into it, in rows of
    // blocks. (A scan that stops a few bits short before a marker of a whole file is common and
    // drawn whole, as viewers do.)
    bool dataEnded = false;
    bool ranOut = false;
    int scanWhenOut = 0;
    JDIMENSION blockRowsWhenOut = 0;

    ~JpegState() {
        if (created)
            jpeg_destroy_decompress(&info);
    }
};

JpegState* stateOf(j_common_ptr info) {
    return reinterpret_cast<JpegState*>(reinterpret_cast<char*>(info) - offsetof(JpegState, info));
}

void failed(j_common_ptr info) {
    JpegState* state = stateOf(info);
    (*info->err->format_message)(info, state->message);
    std::longjmp(state->jump, 1);
}

// Warnings are not printed; the one that says the coded data stopped short, once the bytes have
// ended, marks how far the picture goes.
void noticed(j_common_ptr common, int level) {
    JpegState* state = stateOf(common);
    if (level >= 0 || common->err->msg_code != JWRN_HIT_MARKER || !state->dataEnded ||
        state->ranOut)
        return;
    state->ranOut = true;
    state->scanWhenOut = state->info.input_scan_number;
    state->blockRowsWhenOut = state->info.input_iMCU_row;
}

void noop(j_decompress_ptr) {}

// The data is held whole; asking for more means it ran out. An end-of-image marker is given
// instead, so that libjpeg finishes with what it has (and warns if it needed more).
boolean endOfData(j_decompress_ptr info) {
    stateOf(reinterpret_cast<j_common_ptr>(info))->dataEnded = true;
    info->src->next_input_byte = endOfImage;
    info->src->bytes_in_buffer = sizeof endOfImage;
    return TRUE;
}

void skip(j_decompress_ptr info, long count) {
    while (count > long(info->src->bytes_in_buffer)) {
        count -= long(info->src->bytes_in_buffer);
        endOfData(info);
    }
    if (count > 0) {
        info->src->next_input_byte += count;
        info->src->bytes_in_buffer -= std::size_t(count);
    }
}

// Output rows that hold data: all of them unless the data ran out during the first scan (then
// only the rows of blocks read before it ran out).
int heldRows(const JpegState& state) {
    const auto& info = state.info;
    if (!state.ranOut || state.scanWhenOut > 1)
        return int(info.output_height);
    if (state.scanWhenOut < 1 || info.total_iMCU_rows == 0)
        return 0;
    return int(std::int64_t(info.output_height) * state.blockRowsWhenOut / info.total_iMCU_rows);
}

// Adobe programs store CMYK inverted: each value is 255 less the ink.
void cmykToBgra(const JSAMPLE* cmyk, std::uint32_t* out, int width) {
    for (int x = 0; x < width; ++x, cmyk += 4) {
        const std::uint32_t k = cmyk[3];
        out[x] = 0xFF000000u | (cmyk[0] * k / 255) << 16 | (cmyk[1] * k / 255) << 8 |
                 (cmyk[2] * k / 255);
    }
}

Error undecodable(const JpegState& state) {
    if (state.errors.msg_code == JERR_NO_BACKING_STORE)
        return makeError(ErrorCause::LimitExceeded,
                         QStringLiteral("%1: the picture needs more than the %2 MB the engine "
                                        "gives a progressive picture's passes")
                             .arg(kind)
                             .arg(maxCodecMemory / (1024 * 1024)));
    const QString reason = state.message[0] ? QString::fromUtf8(state.message)
                                            : QStringLiteral("the data is not a valid JPEG image");
    return makeError(ErrorCause::PictureUndecodable, QStringLiteral("%1: %2").arg(kind, reason));
}

struct Decoding {
    std::unique_ptr<RowReducer> reducer;
    std::vector<JSAMPLE> samples;
    std::vector<std::uint32_t> row;
    bool cmyk = false;
};

// Reads the rows the data holds; runs under the caller's setjmp.
void readRows(JpegState& state, Decoding& decoding) {
    jpeg_decompress_struct& info = state.info;
    const int width = int(info.output_width);
    while (info.output_scanline < info.output_height) {
        JSAMPROW target = decoding.cmyk ? decoding.samples.data()
                                        : reinterpret_cast<JSAMPROW>(decoding.row.data());
        const JDIMENSION row = info.output_scanline;
        if (jpeg_read_scanlines(&info, &target, 1) != 1)
            return;
        if (state.ranOut && int(row) >= heldRows(state))
            return;
        if (decoding.cmyk)
            cmykToBgra(decoding.samples.data(), decoding.row.data(), width);
        decoding.reducer->addRow(decoding.row.data());
    }
}

} // namespace

int jpegEighthsFor(QSize own, QSize shownAt) {
    if (!shownAt.isValid() || shownAt.isEmpty())
        return 8;
    for (int eighths = 1; eighths < 8; ++eighths) {
        // libjpeg rounds a scaled dimension up.
        auto scaled = [eighths](int length) { return (std::int64_t(length) * eighths + 7) / 8; };
        if (scaled(own.width()) >= shownAt.width() && scaled(own.height()) >= shownAt.height())
            return eighths;
    }
    return 8;
}

Result<Raster> decodeJpeg(const QByteArray& bytes, QSize shownAt) {
    auto state = std::make_unique<JpegState>();
    auto decoding = std::make_unique<Decoding>();
    jpeg_decompress_struct& info = state->info;
    info.err = jpeg_std_error(&state->errors);
    state->errors.error_exit = failed;
    state->errors.emit_message = noticed;
    if (setjmp(state->jump))
        return undecodable(*state);
    jpeg_create_decompress(&info);
    state->created = true;
    info.mem->max_memory_to_use = maxCodecMemory;
    state->source.next_input_byte = reinterpret_cast<const JOCTET*>(bytes.constData());
    state->source.bytes_in_buffer = std::size_t(bytes.size());
    state->source.init_source = noop;
    state->source.fill_input_buffer = endOfData;
    state->source.skip_input_data = skip;
    state->source.resync_to_restart = jpeg_resync_to_restart;
    state->source.term_source = noop;
    info.src = &state->source;

    jpeg_read_header(&info, TRUE);
    if (const auto refused =
            rasterrows::passesPixelBound(kind, info.image_width, info.image_height))
        return *refused;
    const QSize own(int(info.image_width), int(info.image_height));
    decoding->cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = decoding->cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    info.scale_num = unsigned(jpegEighthsFor(own, shownAt));
    info.scale_denom = 8;
    jpeg_start_decompress(&info);

    const QSize decoded(int(info.output_width), int(info.output_height));
    decoding->reducer = std::make_unique<RowReducer>(decoded, reducedSize(decoded, shownAt));
    if (!decoding->reducer->ready())
        return makeError(
            ErrorCause::LimitExceeded,
            QStringLiteral("%1: there is not enough memory for the picture").arg(kind));
    decoding->row.resize(std::size_t(decoded.width()));
    if (decoding->cmyk)
        decoding->samples.resize(std::size_t(decoded.width()) * 4);

    if (setjmp(state->jump) == 0)
        readRows(*state, *decoding);
    if (decoding->reducer->rowsGiven() == 0)
        return rasterrows::noRows(kind, state->message[0] ? QString::fromUtf8(state->message)
                                                          : QStringLiteral("the data ends"));
    const bool complete = decoding->reducer->rowsGiven() == decoded.height();
    Raster decodedRaster = decoding->reducer->finish();
    decodedRaster.setOpaque(complete);
    return decodedRaster;
}

} // namespace deck
