#include "ZipArchive.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <zip.h>

namespace deck::package {

namespace {

constexpr std::int64_t chunkBytes = 64 * 1024;

Error errorFromZip(int code, const QString& what) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    const QString detail = what + QStringLiteral(": ") + text;
    switch (code) {
    case ZIP_ER_NOENT:
        return makeError(ErrorCause::FileNotFound, detail);
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL:
        return makeError(ErrorCause::FileUnreadable, detail);
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
    case ZIP_ER_ENCRNOTSUPP:
        return makeError(ErrorCause::Encrypted, detail);
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_MULTIDISK:
        return makeError(ErrorCause::UnsupportedFormat, detail);
    case ZIP_ER_MEMORY:
        return makeError(ErrorCause::LimitExceeded, detail);
    default:
        return makeError(ErrorCause::Damaged, detail);
    }
}

bool startsLikeZip(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4);
    return head == QByteArrayLiteral("PK\x03\x04") || head == QByteArrayLiteral("PK\x05\x06");
}

} // namespace

ZipArchive::ZipArchive(zip* archive, PackageLimits limits) : zip_(archive), limits_(limits) {}

ZipArchive::~ZipArchive() {
    zip_discard(zip_);
}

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
    int code = 0;
    zip* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!archive) {
        if (code == ZIP_ER_NOZIP && !startsLikeZip(path))
            return makeError(ErrorCause::NotAPresentation,
                             QStringLiteral("the file is not a zip package"));
        if (code == ZIP_ER_NOZIP)
            return makeError(ErrorCause::Damaged,
                             QStringLiteral("the zip package is truncated: its directory is "
                                            "missing"));
        return errorFromZip(code, QStringLiteral("the zip package cannot be opened"));
    }
    std::unique_ptr<ZipArchive> result(new ZipArchive(archive, limits));

    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0)
        return makeError(ErrorCause::Damaged, QStringLiteral("the zip directory is unreadable"));
    if (count > limits.maxEntries)
        return makeError(ErrorCause::LimitExceeded,
                         QStringLiteral("the zip package has %1 entries, more than %2")
                             .arg(count)
                             .arg(limits.maxEntries));
    result->entries_.reserve(std::size_t(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0 ||
            !(stat.valid & ZIP_STAT_NAME))
            return makeError(ErrorCause::Damaged,
                             QStringLiteral("entry %1 of the zip directory is unreadable").arg(i));
        Entry entry;
        entry.name = QString::fromUtf8(stat.name);
        if (entry.name.isEmpty() || entry.name.endsWith(QLatin1Char('/')))
            continue;
        entry.index = zip_uint64_t(i);
        // Sizes past what an int64 holds are as good as infinite.
        entry.size = (stat.valid & ZIP_STAT_SIZE)
                         ? std::int64_t(std::min<zip_uint64_t>(stat.size, INT64_MAX))
                         : 0;
        entry.packedSize = (stat.valid & ZIP_STAT_COMP_SIZE)
                               ? std::int64_t(std::min<zip_uint64_t>(stat.comp_size, INT64_MAX))
                               : 0;
        result->entries_.push_back(entry);
    }
    return result;
}

Result<QByteArray> ZipArchive::read(const Entry& entry, std::int64_t maxBytes) {
    const std::int64_t budget = limits_.maxUnpackedBytes - unpacked_;
    const std::int64_t cap = std::min({maxBytes, limits_.maxEntryBytes, budget});
    const auto tooLarge = [&](std::int64_t size) {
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
        return size >= limits_.ratioCheckFromBytes &&
               size / std::max<std::int64_t>(entry.packedSize, 1) > limits_.maxCompressionRatio;
    };
    const auto compressionError = [&]() {
        return makeError(ErrorCause::LimitExceeded,
                         QStringLiteral("%1 is compressed more than %2 to 1, as zip bombs are")
                             .arg(entry.name)
                             .arg(limits_.maxCompressionRatio));
    };
    if (entry.size > cap)
        return tooLarge(entry.size);
    if (tooCompressed(entry.size))
        return compressionError();

    zip_file_t* file = zip_fopen_index(zip_, entry.index, 0);
    if (!file)
        return errorFromZip(zip_error_code_zip(zip_get_error(zip_)),
                            QStringLiteral("%1 cannot be unpacked").arg(entry.name));
    QByteArray bytes;
    bytes.reserve(qsizetype(
        std::min<std::int64_t>(entry.size, std::min<std::int64_t>(cap, std::int64_t(64) << 20))));
    QByteArray chunk(qsizetype(chunkBytes), Qt::Uninitialized);
    for (;;) {
        const zip_int64_t got = zip_fread(file, chunk.data(), zip_uint64_t(chunk.size()));
        if (got < 0) {
            const int code = zip_error_code_zip(zip_file_get_error(file));
            zip_fclose(file);
            return errorFromZip(code, QStringLiteral("%1 cannot be unpacked").arg(entry.name));
        }
        if (got == 0)
            break;
        const std::int64_t size = std::int64_t(bytes.size()) + got;
        if (size > cap) {
            zip_fclose(file);
            return tooLarge(size);
        }
        if (tooCompressed(size)) {
            zip_fclose(file);
            return compressionError();
        }
        bytes.append(chunk.constData(), qsizetype(got));
    }
    zip_fclose(file);
    unpacked_ += bytes.size();
    return bytes;
}

} // namespace deck::package
