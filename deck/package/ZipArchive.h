#pragma once

#include "PackageLimits.h"
#include "deck/Result.h"
#include "zip/CentralDirectory.h"
#include "zip/PositionedFile.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace deck::package {

// A zip file read within the package limits, by positioned reads of its directory and entries.
// Every read is counted against the limits, and an entry is unpacked in chunks so that a lying or
// hostile entry stops at the limit instead of filling memory.
class ZipArchive {
public:
    struct Entry {
        QString name;            // as the zip names it (see zip/EntryName.h)
        std::uint64_t index = 0; // its record in the central directory
        std::int64_t size = 0;   // unpacked size the zip declares
        std::int64_t packedSize = 0;
    };

    static Result<std::unique_ptr<ZipArchive>> open(const QString& path,
                                                    const PackageLimits& limits);
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // The file entries (folders left out).
    const std::vector<Entry>& entries() const { return entries_; }

    // The unpacked bytes of an entry, at most maxBytes of them (and within the limits). Only the
    // first keptBytes of them are given back; the rest are unpacked, checked and counted all the
    // same.
    Result<QByteArray> read(const Entry& entry, std::int64_t maxBytes,
                            std::int64_t keptBytes = INT64_MAX);

    // Bytes unpacked by all reads so far.
    std::int64_t unpackedBytes() const { return unpacked_; }

private:
    ZipArchive(const QString& path, PackageLimits limits);

    zip::PositionedFile file_;
    std::vector<zip::CentralRecord> records_;
    PackageLimits limits_;
    std::vector<Entry> entries_;
    std::int64_t unpacked_ = 0;
};

} // namespace deck::package
