#include "ReplaceFile.h"

#include "OutputFileDevice.h"
#include "TemporaryFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace {

// Symbolic links followed before the file is written; a longer chain is written over as a link.
constexpr int maxLinkDepth = 128;
// Names tried for the temporary file before giving up.
constexpr int temporaryNameAttempts = 16;

// The file a link chain ends at: writing through a link replaces its target, not the link.
QString finalName(const QString& fileName) {
    QFileInfo file(fileName);
    for (int depth = 0; depth < maxLinkDepth && file.isSymLink(); ++depth)
        file.setFile(file.symLinkTarget());
    return file.isSymLink() ? fileName : file.filePath();
}

// Creates a temporary file of a new name in the folder of `target` (created only if no such
// file exists, so nothing else is overwritten; the process's umask gives its permissions, as
// for any new file). False when no name could be made.
bool openTemporary(const QString& target, OutputFileDevice& file) {
    const QString folder = QFileInfo(target).absolutePath();
    for (int attempt = 0; attempt < temporaryNameAttempts; ++attempt) {
        if (file.create(temporaryFileName(folder)))
            return true;
        if (!file.nameWasTaken())
            return false;
    }
    return false;
}

// Deletes the temporary file unless it was put in place: whatever way the writing ends, no
// partial file stays to fill the disk.
class TemporaryGuard {
public:
    explicit TemporaryGuard(OutputFileDevice& file) : file_(file) {}
    ~TemporaryGuard() {
        if (!kept_)
            file_.discard();
    }
    void keep() { kept_ = true; }

private:
    OutputFileDevice& file_;
    bool kept_ = false;
};

// Why a file cannot be written under the name whose link chain ends at `existing`; no failure
// when it can.
ReplaceOutcome refusal(const QString& fileName, const QFileInfo& existing) {
    using Failure = ReplaceOutcome::Failure;
    if (fileName.isEmpty() || !QFileInfo(fileName).absoluteDir().exists())
        return {Failure::FolderMissing, QStringLiteral("the folder does not exist")};
    if (existing.isDir())
        return {Failure::CannotCreate, QStringLiteral("the name is that of a folder")};
    if (existing.exists() && !existing.isWritable())
        return {Failure::CannotCreate, QStringLiteral("the existing file is not writable")};
    return {};
}

// Puts a whole file in place in one step, replacing any file of the name; the file is removed
// when it cannot be done.
ReplaceOutcome renameOver(const QString& whole, const QString& target) {
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(whole).toStdString(),
                            QFile::encodeName(target).toStdString(), error);
    if (error) {
        QFile::remove(whole);
        return {ReplaceOutcome::Failure::CannotReplace, QString::fromStdString(error.message())};
    }
    return {};
}

} // namespace

ReplaceOutcome replaceFile(const QString& fileName,
                           const std::function<bool(QIODevice& device)>& produce) {
    using Failure = ReplaceOutcome::Failure;
    const QString target = finalName(fileName);
    const QFileInfo existing(target);
    if (const ReplaceOutcome refused = refusal(fileName, existing); !refused.ok())
        return refused;

    OutputFileDevice temporary;
    if (!openTemporary(target, temporary))
        return {Failure::CannotCreate, temporary.errorString()};
    TemporaryGuard guard(temporary);
    if (existing.exists())
        QFile::setPermissions(temporary.fileName(), existing.permissions());
    if (!produce(temporary) || !temporary.finish())
        return {Failure::CannotWrite, temporary.errorString()};
    // The rename puts the whole file in place in one step, replacing any file of the name. The
    // file is not flushed to disk first: a run that stops half-way still leaves whole files
    // only, and a flush per picture would cost more than the whole extraction of it.
    if (const ReplaceOutcome moved = renameOver(temporary.fileName(), target); !moved.ok())
        return moved;
    guard.keep();
    return {};
}

ReplaceOutcome moveIntoPlace(const QString& finished, const QString& fileName) {
    const QString target = finalName(fileName);
    const QFileInfo existing(target);
    if (const ReplaceOutcome refused = refusal(fileName, existing); !refused.ok()) {
        QFile::remove(finished);
        return refused;
    }
    if (QFileInfo(finished).absolutePath() != existing.absolutePath()) {
        // A link's target in another folder, perhaps on another file system: copied there.
        QFile source(finished);
        const ReplaceOutcome copied =
            source.open(QIODevice::ReadOnly)
                ? replaceFile(target,
                              [&](QIODevice& device) {
                                  return device.write(source.readAll()) == source.size();
                              })
                : ReplaceOutcome{ReplaceOutcome::Failure::CannotWrite, source.errorString()};
        source.close();
        QFile::remove(finished);
        return copied;
    }
    if (existing.exists())
        QFile::setPermissions(finished, existing.permissions());
    return renameOver(finished, target);
}
