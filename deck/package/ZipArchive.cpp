/*
 * Opens a zip package within the package limits and hands out the unpacked bytes of its file
 * entries. open checks the file's existence and size, locates and bounds the central directory,
 * reads its records, and keeps a name, index and the two declared sizes for every record that is
 * not a folder. read checks an entry's declared sizes against the limits before unpacking
 * anything, then unpacks it in one step or in chunks through an EntryStream. unpacked_ grows with
 * every successful read, so each later read has a smaller share of maxUnpackedBytes left.
 */
#include "ZipArchive.h"

#include "zip/DirectoryLocation.h"
#include "zip/EntryStream.h"

#include <QFileInfo>
#include <algorithm>

namespace deck::package {

namespace {

// Size of each piece taken from the entry stream on the chunked path; at most this many bytes are
// held outside the kept result.
constexpr std::int64_t chunkBytes = 64 * 1024;
// Largest declared size (64 MiB) tried in one step by EntryStream::readWhole; larger entries
// always go through the chunked loop.
constexpr std::int64_t wholeEntryBytes = std::int64_t(64) << 20;

// Sizes past what an int64 holds are as good as infinite.
std::int64_t clampedSize(std::uint64_t size) {
    return std::int64_t(std::min<std::uint64_t>(size, INT64_MAX));
}

} // namespace

ZipArchive::ZipArchive(const QString& path, PackageLimits limits) : file_(path), limits_(limits) {}

Result<std::unique_ptr<ZipArchive>> ZipArchive::open(const QString& path,
                                                     const PackageLimits& limits) {
    const QFileInfo info(path);
    if (!info.exists())
        return makeError(ErrorCause::FileNotFound, path);
    if (info.size() > limits.maxFileBytes)
        return makeError(ErrorCause::LimitExceeded,
                         QStringLiteral("the file has %1 bytes, more than the %2 the engine reads")
                             .arg(info.size())
                             .arg(limits.maxFileBytes));
    std::unique_ptr<ZipArchive> result(new ZipArchive(path, limits));
    if (!result->file_.open())
        return makeError(ErrorCause::FileUnreadable,
                         QStringLiteral("the zip package cannot be opened"));
    const auto where = zip::locateDirectory(result->file_);
    if (!where)
        return where.error();
    // A negative maxEntries counts as zero, so any package with entries is then refused.
    if (where->count > std::uint64_t(std::max(limits.maxEntries, 0)))
        return makeError(ErrorCause::LimitExceeded,
                         QStringLiteral("the zip package has %1 entries, more than %2")
                             .arg(where->count)
                             .arg(limits.maxEntries));
    auto records = zip::readCentralDirectory(result->file_, *where);
    if (!records)
        return records.error();
    result->records_ = std::move(*records);

    for (std::size_t i = 0; i < result->records_.size(); ++i) {
        const zip::CentralRecord& record = result->records_[i];
        // Empty names and names ending in '/' are folders or nameless records and get no Entry; i
        // is kept as the index, so an Entry still points at its own record in records_.
        if (record.name.isEmpty() || record.name.endsWith(QLatin1Char('/')))
            continue;
        result->entries_.push_back(
            {record.name, i, clampedSize(record.size), clampedSize(record.packedSize)});
    }
    return result;
}

Result<QByteArray> ZipArchive::read(const Entry& entry, std::int64_t maxBytes,
                                    std::int64_t keptBytes) {
    // What is left of the whole package's budget after earlier reads; cap is the tightest of the
    // three limits.
    const std::int64_t budget = limits_.maxUnpackedBytes - unpacked_;
    const std::int64_t cap = std::min({maxBytes, limits_.maxEntryBytes, budget});
    const auto tooLarge = [&](std::int64_t size) {
        // Names the total budget only when the budget, not the caller's or per-entry limit, is
        // what the size broke. Example: maxUnpackedBytes 100 MB with 90 MB already unpacked gives
        // a budget of 10 MB; with maxBytes 20 MB and maxEntryBytes 50 MB, a 15 MB entry exceeds a
        // budget below 20 MB, so the total is reported.
        if (size > budget && budget < std::min(maxBytes, limits_.maxEntryBytes))
            return makeError(ErrorCause::LimitExceeded,
                             QStringLiteral("%1 would unpack the package past %2 bytes in all")
                                 .arg(entry.name)
                                 .arg(limits_.maxUnpackedBytes));
        return makeError(ErrorCause::LimitExceeded,
                         QStringLiteral("%1 unpacks to %2 bytes or more, more than the %3 allowed")
                             .arg(entry.name)
                             .arg(size)
                             .arg(cap));
    };
    const auto tooCompressed = [&](std::int64_t size) {
        // A packed size of zero is divided as one. Example: 200000 bytes from 1000 packed is 200
        // to 1, refused under a ratio of 100 once 200000 reaches ratioCheckFromBytes.
        return size >= limits_.ratioCheckFromBytes &&
               size / std::max<std::int64_t>(entry.packedSize, 1) > limits_.maxCompressionRatio;
    };
    const auto compressionError = [&]() {
        return makeError(ErrorCause::LimitExceeded,
                         QStringLiteral("%1 is compressed more than %2 to 1, as zip bombs are")
                             .arg(entry.name)
                             .arg(limits_.maxCompressionRatio));
    };
    // The declared sizes are checked before any data is read; the loop below checks the real ones
    // again.
    if (entry.size > cap)
        return tooLarge(entry.size);
    if (tooCompressed(entry.size))
        return compressionError();

    // An Entry may not have come from this archive, so its index is checked before records_ is
    // used.
    if (entry.index >= records_.size())
        return makeError(ErrorCause::Damaged,
                         QStringLiteral("%1 is no entry of this zip package").arg(entry.name));
    auto stream = zip::EntryStream::open(file_, records_[entry.index], entry.name);
    if (!stream)
        return stream.error();
    // A whole entry of a sensible size, as nearly every part is, comes out in one step.
    if (keptBytes >= entry.size && entry.size <= wholeEntryBytes) {
        // readWhole leaves the stream untouched when it gives up, so the chunked loop below can
        // still start from the first byte.
        if (auto whole = stream->readWhole(entry.size)) {
            unpacked_ += entry.size;
            return std::move(*whole);
        }
    }
    QByteArray bytes;
    // The reservation is capped at 64 MiB so that a large declared size cannot reserve memory
    // before any data backs it.
    bytes.reserve(qsizetype(std::min({entry.size, cap, keptBytes, std::int64_t(64) << 20})));
    QByteArray chunk(qsizetype(chunkBytes), Qt::Uninitialized);
    std::int64_t size = 0;
    for (;;) {
        const auto got = stream->read(chunk.data(), chunk.size());
        if (!got)
            return got.error();
        if (*got == 0)
            break;
        size += *got;
        if (size > cap)
            return tooLarge(size);
        if (tooCompressed(size))
            return compressionError();
        // Bytes past keptBytes are dropped, yet still counted against cap and the ratio above.
        const std::int64_t room = keptBytes - std::int64_t(bytes.size());
        if (room > 0)
            bytes.append(chunk.constData(), qsizetype(std::min(room, *got)));
    }
    // Every unpacked byte is charged, kept or not.
    unpacked_ += size;
    return bytes;
}

} // namespace deck::package
