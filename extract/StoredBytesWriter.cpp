/*
 * Turns replaceFile's outcome into AppError 75 naming the file and the reason, and writes a byte
 * array through it unchanged.
 */
#include "StoredBytesWriter.h"

#include "ReplaceFile.h"
#include "platform/AppError.h"

void replaceFileOrThrow(const QString& fileName,
                        const std::function<bool(QIODevice& device)>& produce) {
    const ReplaceOutcome outcome = replaceFile(fileName, produce);
    if (!outcome.ok())
        throw AppError(75, QStringLiteral("Path/File access error: cannot write ") + fileName +
                               QStringLiteral(" (") + outcome.reason + QLatin1Char(')'));
}

void SaveBytes(const QByteArray& bytes, const QString& fileName) {
    // The write counts as produced only when every byte went out, so a short write is a failure.
    replaceFileOrThrow(fileName,
                       [&](QIODevice& device) { return device.write(bytes) == bytes.size(); });
}
