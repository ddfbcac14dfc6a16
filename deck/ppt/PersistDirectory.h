#pragma once

#include "deck/Result.h"

#include <QByteArray>
#include <map>
#include <optional>

namespace deck::ppt {

// What the "Current User" stream says about the document.
struct CurrentUser {
    quint32 headerToken = 0;
    quint32 offsetToCurrentEdit = 0; // of the newest UserEditAtom in the document stream
    bool encrypted() const;
};

// Reads the CurrentUserAtom. A stream in the shape PowerPoint 95 wrote gives UnsupportedFormat,
// an encrypted document gives Encrypted.
Result<CurrentUser> readCurrentUser(const QByteArray& stream);

// Where each persistent object of the document stream lies, merged over all saved edits.
struct PersistDirectory {
    std::map<quint32, quint32> offsets; // persist id -> offset in the document stream
    quint32 documentPersistId = 0;      // of the DocumentContainer, from the newest edit
    std::optional<quint32> cryptSessionPersistId;
    int editCount = 0;

    std::optional<quint32> offsetOf(quint32 persistId) const;
};

// Follows the chain of UserEditAtoms from the newest one back to the first save, collecting
// the persist directory entries; entries of newer edits win over older ones.
Result<PersistDirectory> readPersistDirectory(const QByteArray& documentStream,
                                              quint32 offsetToCurrentEdit);

// Rebuilds the persist directory without the chain of edits, for a document whose Current User
// stream is missing or damaged or whose chain is broken: scans the document stream for
// UserEditAtoms. Saves append, so the last edit in the stream whose persist directory can be
// read is the newest and names the document; the directories of every readable edit are merged,
// later ones winning. Damaged when no edit has a readable directory.
Result<PersistDirectory> recoverPersistDirectory(const QByteArray& documentStream);

} // namespace deck::ppt
