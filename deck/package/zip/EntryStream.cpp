/*
 * Unpacks the data of one zip entry, stored or deflated, and checks its CRC-32. open refuses
 * encrypted entries and other methods, compares the local header with the central record, and
 * places the packed data inside the entry's dataLimit. A deflated entry can then be taken in one
 * step with readWhole, but only before any read; otherwise read is called until it returns 0,
 * passing through readStored or readDeflated and folding each chunk into crc_. packedOffset_ and
 * packedLeft_ track the packed bytes still to read, inflated_ marks the end of the deflate stream,
 * and ended_ makes every later call return 0.
 */
#include "EntryStream.h"

#include "ZipFields.h"
#include "deck/WholeInflate.h"

#include <algorithm>
#include <libdeflate.h>
#include <span>
#include <zlib.h>

namespace deck::package::zip {

namespace {

// Largest piece of packed data read from the file per refill of the inflater.
constexpr std::int64_t inputStepBytes = 64 * 1024;
// Deflate never grows data by more than a few bytes in a thousand: packed data far past its
// declared size is left to the steps, which hold less of it at a time.
constexpr std::uint64_t wholePackedSlackBytes = 64 * 1024;

// A local header and its central record tell different stories about the data when their
// methods differ, or, where neither defers the sizes to a data descriptor or to ZIP64 fields,
// their sizes or CRC-32 differ.
bool localHeaderAgrees(const char* local, const CentralRecord& record) {
    // A different method alone is enough to refuse the entry.
    if (field16(local + 8) != record.method)
        return false;
    const std::uint16_t localFlags = field16(local + 6);
    // With a data descriptor in either header, the local sizes and CRC may be zero, so only the
    // method is compared.
    if ((localFlags | record.flags) & flagDataDescriptor)
        return true;
    const std::uint32_t packed = field32(local + 18);
    const std::uint32_t size = field32(local + 22);
    // A marker in the local header moves the real sizes to its extra field, which is not read
    // here.
    if (packed == zip64Marker32 || size == zip64Marker32)
        return true;
    return field32(local + 14) == record.crc && packed == record.packedSize && size == record.size;
}

} // namespace

void EntryStream::InflateEnd::operator()(z_stream_s* stream) const {
    // The zlib state is released before the structure that holds it.
    inflateEnd(stream);
    delete stream;
}

EntryStream::EntryStream(PositionedFile& file, const CentralRecord& record, const QString& name,
                         std::uint64_t dataOffset)
    : file_(&file), record_(record), name_(name), packedOffset_(dataOffset),
      packedLeft_(record.packedSize) {}

EntryStream::EntryStream(EntryStream&&) noexcept = default;
EntryStream& EntryStream::operator=(EntryStream&&) noexcept = default;
EntryStream::~EntryStream() = default;

Error EntryStream::damaged(const QString& why) const {
    return makeError(ErrorCause::Damaged,
                     QStringLiteral("%1 cannot be unpacked: %2").arg(name_, why));
}

Result<EntryStream> EntryStream::open(PositionedFile& file, const CentralRecord& record,
                                      const QString& name) {
    if ((record.flags & (flagEncrypted | flagStrongEncryption)) ||
        record.method == methodAesEncrypted)
        return makeError(ErrorCause::Encrypted, QStringLiteral("%1 is encrypted").arg(name));
    if (record.method != methodStored && record.method != methodDeflated)
        return makeError(ErrorCause::UnsupportedFormat,
                         QStringLiteral("%1 is packed with zip method %2, which is not read")
                             .arg(name)
                             .arg(record.method));
    // The stream is built before the checks so that damaged() can name the entry; its data offset
    // is set only once known.
    EntryStream stream(file, record, name, 0);
    char local[localHeaderBytes];
    if (!file.readAt(record.localOffset, local, localHeaderBytes) ||
        field32(local) != localHeaderSignature)
        return stream.damaged(QStringLiteral("its local header is missing"));
    if (!localHeaderAgrees(local, record))
        return stream.damaged(QStringLiteral("its local header disagrees with the directory"));
    // The local header's own name and extra lengths decide where the data starts; they may differ
    // from the central record's.
    const std::uint64_t dataOffset =
        record.localOffset + localHeaderBytes + field16(local + 26) + field16(local + 28);
    // Both comparisons avoid adding to dataOffset, so a huge packedSize cannot wrap past the
    // check.
    if (dataOffset > record.dataLimit || record.packedSize > record.dataLimit - dataOffset)
        return stream.damaged(QStringLiteral("its data runs past the space of the entry"));
    if (record.method == methodStored && record.size != record.packedSize)
        return stream.damaged(QStringLiteral("it is stored, yet its sizes differ"));
    stream.packedOffset_ = dataOffset;
    if (record.method == methodDeflated) {
        stream.inflater_.reset(new z_stream_s{});
        // A negative window size asks zlib for raw deflate, without header or trailer.
        if (inflateInit2(stream.inflater_.get(), -MAX_WBITS) != Z_OK) {
            // The stream is released rather than reset because the deleter would call inflateEnd
            // on a stream whose init failed.
            delete stream.inflater_.release();
            return makeError(
                ErrorCause::LimitExceeded,
                QStringLiteral("%1 cannot be unpacked: no memory to inflate it").arg(name));
        }
    }
    return stream;
}

std::optional<QByteArray> EntryStream::readWhole(std::int64_t size) {
    // Allowed only for a deflated entry, before any read, and when the packed size is within size
    // plus an eighth plus 64 KiB. Example: size 8 MiB allows up to 9 MiB and 64 KiB of packed
    // data.
    if (!inflater_ || ended_ || size <= 0 || packedLeft_ != record_.packedSize ||
        packedLeft_ > std::uint64_t(size) + std::uint64_t(size) / 8 + wholePackedSlackBytes)
        return std::nullopt;
    QByteArray packed(qsizetype(packedLeft_), Qt::Uninitialized);
    if (!packed.isEmpty() && !file_->readAt(packedOffset_, packed.data(), packed.size()))
        return std::nullopt;
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    const auto produced =
        inflateWhole(std::span(packed.constData(), std::size_t(packed.size())),
                     std::span(bytes.data(), std::size_t(bytes.size())), DeflateWrapping::Raw);
    // Any shortfall, overrun or CRC mismatch gives nullopt with the state unchanged, so the caller
    // can stream the entry instead.
    if (produced != std::size_t(size) ||
        libdeflate_crc32(0, bytes.constData(), std::size_t(size)) != record_.crc)
        return std::nullopt;
    packedOffset_ += packedLeft_;
    packedLeft_ = 0;
    inflated_ = true;
    // The CRC has been checked here, so finish is not needed and later reads return 0.
    ended_ = true;
    return bytes;
}

Result<std::int64_t> EntryStream::read(char* out, std::int64_t capacity) {
    // A capacity of zero or less returns 0 without ending the stream or checking the CRC.
    if (ended_ || capacity <= 0)
        return std::int64_t(0);
    auto got = inflater_ ? readDeflated(out, capacity) : readStored(out, capacity);
    if (!got)
        return got;
    // The first empty read ends the stream and turns a CRC mismatch into an error.
    if (*got == 0)
        return finish();
    crc_ = libdeflate_crc32(crc_, out, std::size_t(*got));
    return got;
}

Result<std::int64_t> EntryStream::readStored(char* out, std::int64_t capacity) {
    // Once packedLeft_ reaches zero, the step is 0, which read takes as the end.
    const auto step = std::int64_t(std::min<std::uint64_t>(packedLeft_, std::uint64_t(capacity)));
    if (!file_->readAt(packedOffset_, out, step))
        return damaged(QStringLiteral("its data is cut short"));
    packedOffset_ += std::uint64_t(step);
    packedLeft_ -= std::uint64_t(step);
    return step;
}

Result<std::int64_t> EntryStream::readDeflated(char* out, std::int64_t capacity) {
    // After the deflate stream has ended, no more output can come, so this reports the end.
    if (inflated_)
        return std::int64_t(0);
    z_stream_s& stream = *inflater_;
    stream.next_out = reinterpret_cast<Bytef*>(out);
    // Capped at 2^30 so that the count fits zlib's unsigned int.
    stream.avail_out = uInt(std::min<std::int64_t>(capacity, 1 << 30));
    const uInt room = stream.avail_out;
    // Loops until some output appears, since inflate may consume input without producing any.
    while (stream.avail_out == room) {
        // Input is refilled only once zlib has used all it was given, and only while packed bytes
        // remain.
        if (stream.avail_in == 0 && packedLeft_ > 0) {
            const auto step = qsizetype(std::min<std::uint64_t>(packedLeft_, inputStepBytes));
            input_.resize(step);
            if (!file_->readAt(packedOffset_, input_.data(), step))
                return damaged(QStringLiteral("its data is cut short"));
            packedOffset_ += std::uint64_t(step);
            packedLeft_ -= std::uint64_t(step);
            stream.next_in = reinterpret_cast<Bytef*>(input_.data());
            stream.avail_in = uInt(step);
        }
        const int status = inflate(&stream, Z_NO_FLUSH);
        if (status == Z_STREAM_END) {
            inflated_ = true;
            break;
        }
        // Out of input with nothing left to read means the packed data stopped before the deflate
        // stream's end.
        if (status == Z_BUF_ERROR && stream.avail_in == 0 && packedLeft_ == 0)
            return damaged(QStringLiteral("its deflated data ends early"));
        if (status != Z_OK && status != Z_BUF_ERROR)
            return damaged(QStringLiteral("its deflated data is broken (%1)")
                               .arg(QString::fromLatin1(stream.msg ? stream.msg : "zlib")));
    }
    return std::int64_t(room - stream.avail_out);
}

Result<std::int64_t> EntryStream::finish() {
    // Ended first, so even a failed check makes every later read return 0.
    ended_ = true;
    if (crc_ != record_.crc)
        return damaged(QStringLiteral("its CRC-32 does not match"));
    return std::int64_t(0);
}

} // namespace deck::package::zip
