#pragma once

#include <QString>
#include <functional>

class QIODevice;

// Writes a file whole or not at all: the content goes to a temporary file in the same folder,
// which then takes the file's name. A run that ends half-way never leaves a truncated file,
// and an existing file is replaced in one step. A symbolic link is written through to its
// target. Nothing is forced to disk: a crash of the whole system may lose the newest files.
struct ReplaceOutcome {
    enum class Failure {
        None,
        FolderMissing, // the folder of the file does not exist
        CannotCreate,  // the temporary file could not be made (permissions, a full disk)
        CannotWrite,   // writing the content failed
        CannotReplace, // the finished file could not take the name
    };
    Failure failure = Failure::None;
    QString reason; // the system's words, for messages

    bool ok() const { return failure == Failure::None; }
};

// `produce` writes the content to the device and returns false when it could not.
ReplaceOutcome replaceFile(const QString& fileName,
                           const std::function<bool(QIODevice& device)>& produce);

// Gives a finished file the name, as replaceFile gives its temporary file: through symbolic
// links, keeping the permissions of a file it replaces, in one step. `finished` should lie in
// the folder of the name (a link's target elsewhere is copied to). The finished file is gone
// afterwards, whatever the outcome.
ReplaceOutcome moveIntoPlace(const QString& finished, const QString& fileName);
