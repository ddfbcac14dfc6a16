#pragma once

#include "CentralDirectory.h"
#include "PositionedFile.h"
#include "deck/Result.h"

#include <QByteArray>
#include <cstdint>
#include <memory>
#include <optional>

struct z_stream_s;

namespace deck::package::zip {

// The unpacked bytes of one entry, a step at a time: stored entries are copied, deflated ones
// inflated, from the file's packed bytes read in steps. The end is told only after the bytes
// were checked against the directory's CRC-32. The unpacked size the directory declares is
// not held against inflated data whose CRC-32 fits: it only guides the limits, which count
// the bytes themselves.
class EntryStream {
public:
    // Checks the entry's local header against its central record. Encrypted entries are refused
    // as Encrypted, methods other than stored and deflated as UnsupportedFormat, a header that
    // is missing, disagrees with the directory or whose data runs past the entry's space, and a
    // stored entry whose two sizes differ, as Damaged. name names the entry in errors.
    static Result<EntryStream> open(PositionedFile& file, const CentralRecord& record,
                                    const QString& name);
    EntryStream(EntryStream&&) noexcept;
    EntryStream& operator=(EntryStream&&) noexcept;
    ~EntryStream();

    // The whole entry in one step, when it is deflated, nothing of it has been read, it
    // inflates to exactly the declared `size` bytes and they match the CRC-32; otherwise nothing,
    // and the stream is as it was, to be read step by step (which tells what is wrong).
    std::optional<QByteArray> readWhole(std::int64_t size);

    // Up to capacity unpacked bytes into out; 0 at the end of the entry. Packed data that is cut
    // short or broken, and bytes that do not match the directory's CRC-32, are Damaged.
    Result<std::int64_t> read(char* out, std::int64_t capacity);

private:
    struct InflateEnd {
        void operator()(z_stream_s* stream) const;
    };

    EntryStream(PositionedFile& file, const CentralRecord& record, const QString& name,
                std::uint64_t dataOffset);
    Result<std::int64_t> readStored(char* out, std::int64_t capacity);
    Result<std::int64_t> readDeflated(char* out, std::int64_t capacity);
    Result<std::int64_t> finish();
    Error damaged(const QString& why) const;

    PositionedFile* file_;
    CentralRecord record_;
    QString name_;
    std::uint64_t packedOffset_; // the next packed byte to read
    std::uint64_t packedLeft_;
    std::uint32_t crc_ = 0;
    bool inflated_ = false; // the deflated data came to its end
    bool ended_ = false;    // the end was told
    std::unique_ptr<z_stream_s, InflateEnd> inflater_;
    QByteArray input_;
};

} // namespace deck::package::zip
