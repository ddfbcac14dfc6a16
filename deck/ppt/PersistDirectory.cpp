/*
 * Reads the Current User stream and builds the map from persist ids to document stream offsets.
 * readCurrentUser yields the offset of the newest UserEditAtom, and readPersistDirectory walks the
 * chain of edits from it back to the first, merging each edit's PersistDirectoryAtom so that ids
 * from newer edits win. recoverPersistDirectory serves when no chain can be followed: it scans the
 * stream for anything shaped like a UserEditAtom header and merges the readable ones from the end
 * of the stream backward. Both cap the number of edits and of persist objects.
 */
#include "PersistDirectory.h"

#include "Records.h"
#include "deck/cfb/LittleEndian.h"

#include <set>
#include <utility>
#include <vector>

namespace deck::ppt {

namespace {

// Header tokens of a CurrentUserAtom: only the plain one is accepted, and the encrypted one gets
// its own error.
constexpr quint32 plainHeaderToken = 0xE391C05F;
constexpr quint32 encryptedHeaderToken = 0xF3D1C4DF;
// The only document file version readCurrentUser accepts.
constexpr quint16 documentFileVersion = 0x03F4;
// Cap on edits followed in a chain or found by scanning.
constexpr int maxEdits = 10000;
// A UserEditAtom's body is 0x1C bytes, or 0x20 with the persist id of an encryption session.
constexpr quint32 userEditLength = 0x1C;
constexpr quint32 userEditLengthWithCrypt = 0x20;
// Cap on directory entries, checked within each atom and across merged atoms.
constexpr std::size_t maxPersistObjects = 1000000;

Error damaged(const QString& what) {
    return makeError(ErrorCause::Damaged, what);
}

// The UserEditAtom fields this code uses; the rest are skipped.
struct UserEdit {
    quint32 offsetLastEdit = 0;
    quint32 offsetPersistDirectory = 0;
    quint32 documentPersistId = 0;
    std::optional<quint32> cryptSessionPersistId;
};

Result<UserEdit> readUserEdit(const RecordReader& records, quint32 offset) {
    auto record = records.recordAt(offset);
    if (!record)
        return record.error();
    // A body of at least 0x1C bytes is required; anything else at the offset counts as damage.
    if (record->type != rt::userEditAtom || record->length < 0x1C)
        return damaged(
            QStringLiteral("no UserEditAtom at offset %1 of the document stream").arg(offset));
    cfb::LittleEndianReader reader(records.bytes(), record->bodyOffset(), record->end());
    UserEdit edit;
    reader.skip(4); // lastSlideIdRef
    reader.skip(2); // version
    reader.skip(1); // minorVersion
    reader.skip(1); // majorVersion
    edit.offsetLastEdit = reader.u32();
    edit.offsetPersistDirectory = reader.u32();
    edit.documentPersistId = reader.u32();
    reader.skip(4); // persistIdSeed
    reader.skip(2); // lastView
    reader.skip(2); // unused
    // Only a body of 0x20 bytes or more carries the crypt session id; otherwise it stays unset.
    if (record->length >= 0x20)
        edit.cryptSessionPersistId = reader.u32();
    if (!reader.ok())
        return damaged(QStringLiteral("a UserEditAtom is truncated"));
    return edit;
}

Error tooManyObjects() {
    return makeError(
        ErrorCause::LimitExceeded,
        QStringLiteral("the document has more than %1 persistent objects").arg(maxPersistObjects));
}

using DirectoryEntries = std::vector<std::pair<quint32, quint32>>; // persist id, offset

// The entries of the PersistDirectoryAtom at offset, all of them or an error.
Result<DirectoryEntries> readDirectoryEntries(const RecordReader& records, quint32 offset) {
    auto record = records.recordAt(offset);
    if (!record)
        return record.error();
    if (record->type != rt::persistDirectoryAtom)
        return damaged(QStringLiteral("no PersistDirectoryAtom at offset %1 of the document stream")
                           .arg(offset));
    cfb::LittleEndianReader reader(records.bytes(), record->bodyOffset(), record->end());
    DirectoryEntries entries;
    // Each entry is a 32-bit header, its low 20 bits the first persist id and its high 12 bits a
    // count, followed by count offsets for consecutive ids. Example: 0x00300005 gives ids 5, 6 and
    // 7, with the next three words as their offsets.
    while (reader.remaining() > 0) {
        const quint32 entry = reader.u32();
        const quint32 firstId = entry & 0xFFFFF;
        const quint32 count = entry >> 20;
        // Checked in 64 bits before any offset is read, so an entry claiming more words than
        // remain fails at once; the object limit is checked before anything is appended.
        if (qint64(count) * 4 > reader.remaining())
            return damaged(QStringLiteral("a PersistDirectoryAtom entry runs past its record"));
        if (entries.size() + count > maxPersistObjects)
            return tooManyObjects();
        for (quint32 i = 0; i < count; ++i)
            entries.emplace_back(firstId + i, reader.u32());
        if (!reader.ok())
            return damaged(QStringLiteral("a PersistDirectoryAtom is truncated"));
    }
    return entries;
}

// Adds the entries of the directory at offset to those of newer edits, which win.
Status mergeDirectory(const RecordReader& records, quint32 offset, PersistDirectory& directory) {
    auto entries = readDirectoryEntries(records, offset);
    if (!entries)
        return entries.error();
    for (const auto& [persistId, persistOffset] : entries.value()) {
        // emplace keeps an id already present, so, with directories merged newest first, an older
        // offset never replaces a newer one.
        directory.offsets.emplace(persistId, persistOffset);
        if (directory.offsets.size() > maxPersistObjects)
            return tooManyObjects();
    }
    return Nothing{};
}

Error tooManyEdits() {
    return makeError(ErrorCause::LimitExceeded,
                     QStringLiteral("the document has more than %1 saved edits").arg(maxEdits));
}

// The offsets of every header in the stream that reads as a UserEditAtom's, in stream order.
Result<std::vector<quint32>> userEditHeaders(const QByteArray& stream) {
    // Version 0, instance 0, the record type: the first four bytes of the header.
    const QByteArray signature("\x00\x00\xF5\x0F", 4);
    std::vector<quint32> offsets;
    // Searching again from at + 1 lets matches overlap. A match inside other data is taken as long
    // as the next four bytes read as one of the two UserEditAtom body lengths.
    for (qsizetype at = stream.indexOf(signature); at >= 0;
         at = stream.indexOf(signature, at + 1)) {
        const quint32 length = cfb::readU32At(stream, at + 4);
        if (length != userEditLength && length != userEditLengthWithCrypt)
            continue;
        // The header past maxEdits fails the whole scan.
        if (int(offsets.size()) >= maxEdits)
            return tooManyEdits();
        offsets.push_back(quint32(at));
    }
    return offsets;
}

} // namespace

bool CurrentUser::encrypted() const {
    return headerToken == encryptedHeaderToken;
}

Result<CurrentUser> readCurrentUser(const QByteArray& stream) {
    RecordReader records(stream);
    auto record = records.recordAt(0);
    // Any failure to find a CurrentUserAtom of at least 20 bytes falls to the older-format test.
    if (!record || record->type != rt::currentUserAtom || record->length < 20) {
        // PowerPoint 95 kept only a length-prefixed user name in this stream.
        const quint32 prefix = cfb::readU32At(stream, 0);
        // The old layout is recognised only when a 4-byte length plus that many bytes fills the
        // stream exactly, e.g. a prefix of 12 in a 16-byte stream; anything else is damage.
        if (stream.size() >= 4 && qint64(prefix) + 4 == stream.size())
            return makeError(ErrorCause::UnsupportedFormat,
                             QStringLiteral("a presentation of PowerPoint 95 or older"));
        return damaged(QStringLiteral("the Current User stream holds no CurrentUserAtom"));
    }
    cfb::LittleEndianReader reader(stream, record->bodyOffset(), record->end());
    CurrentUser user;
    reader.skip(4); // size of the fixed part
    user.headerToken = reader.u32();
    user.offsetToCurrentEdit = reader.u32();
    reader.skip(2); // lenUserName
    const quint16 fileVersion = reader.u16();
    if (!reader.ok())
        return damaged(QStringLiteral("the CurrentUserAtom is truncated"));
    // Encryption is tested before the token check, so an encrypted file reports Encrypted rather
    // than an unknown token.
    if (user.encrypted())
        return makeError(ErrorCause::Encrypted,
                         QStringLiteral("the presentation is encrypted with a password"));
    if (user.headerToken != plainHeaderToken)
        return damaged(QStringLiteral("the CurrentUserAtom has an unknown header token 0x%1")
                           .arg(user.headerToken, 8, 16, QLatin1Char('0')));
    if (fileVersion != documentFileVersion)
        return makeError(ErrorCause::UnsupportedFormat,
                         QStringLiteral("unknown PowerPoint file version 0x%1")
                             .arg(fileVersion, 4, 16, QLatin1Char('0')));
    return user;
}

// nullopt for an id that no merged directory listed.
std::optional<quint32> PersistDirectory::offsetOf(quint32 persistId) const {
    const auto it = offsets.find(persistId);
    if (it == offsets.end())
        return std::nullopt;
    return it->second;
}

// Follows offsetLastEdit from the current edit until it is 0.
Result<PersistDirectory> readPersistDirectory(const QByteArray& documentStream,
                                              quint32 offsetToCurrentEdit) {
    RecordReader records(documentStream);
    PersistDirectory directory;
    std::set<quint32> visitedEdits;
    std::set<quint32> mergedDirectories;
    quint32 offset = offsetToCurrentEdit;
    bool newest = true;
    while (true) {
        // Revisiting an offset means the chain loops; without this test the walk would never end.
        if (!visitedEdits.insert(offset).second)
            return damaged(QStringLiteral("the chain of saved edits loops"));
        if (int(visitedEdits.size()) > maxEdits)
            return tooManyEdits();
        auto edit = readUserEdit(records, offset);
        if (!edit)
            return edit.error();
        // Only the newest edit, the first one read, supplies the document and crypt session ids.
        if (newest) {
            directory.documentPersistId = edit->documentPersistId;
            directory.cryptSessionPersistId = edit->cryptSessionPersistId;
            newest = false;
        }
        // Edits sharing a directory merge it once, yet every edit is counted in editCount.
        if (mergedDirectories.insert(edit->offsetPersistDirectory).second) {
            if (auto status = mergeDirectory(records, edit->offsetPersistDirectory, directory);
                !status)
                return status.error();
        }
        ++directory.editCount;
        if (edit->offsetLastEdit == 0)
            break;
        offset = edit->offsetLastEdit;
    }
    return directory;
}

// Relies on header shape rather than any chain, taking later headers in the stream as newer edits.
Result<PersistDirectory> recoverPersistDirectory(const QByteArray& documentStream) {
    auto headers = userEditHeaders(documentStream);
    if (!headers)
        return headers.error();
    RecordReader records(documentStream);
    PersistDirectory directory;
    std::set<quint32> mergedDirectories;
    bool newestFound = false;
    for (auto it = headers->rbegin(); it != headers->rend(); ++it) {
        auto edit = readUserEdit(records, *it);
        // Unreadable candidates are skipped without error.
        if (!edit)
            continue;
        // A directory that two edits share is merged once; one that cannot be read leaves
        // its edit out.
        if (!mergedDirectories.insert(edit->offsetPersistDirectory).second)
            continue;
        if (auto status = mergeDirectory(records, edit->offsetPersistDirectory, directory);
            !status) {
            // Only a limit error aborts recovery; a damaged directory just leaves its edit out.
            if (status.error().cause == ErrorCause::LimitExceeded)
                return status.error();
            continue;
        }
        // The newest edit is the last one in the stream whose directory merged, not simply the
        // last header.
        if (!newestFound) {
            directory.documentPersistId = edit->documentPersistId;
            directory.cryptSessionPersistId = edit->cryptSessionPersistId;
            newestFound = true;
        }
        // Here editCount counts only edits whose directory merged.
        ++directory.editCount;
    }
    // Fails only when no candidate merged at all.
    if (!newestFound)
        return damaged(QStringLiteral("no UserEditAtom with a readable persist directory is in "
                                      "the document stream"));
    return directory;
}

} // namespace deck::ppt
