#include "ReplaceFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

ReplaceOutcome replaceFile(const QString& fileName,
                           const std::function<bool(QIODevice& device)>& produce) {
    using Failure = ReplaceOutcome::Failure;
    const QFileInfo target(fileName);
    if (fileName.isEmpty() || !target.absoluteDir().exists())
        return {Failure::FolderMissing, QStringLiteral("the folder does not exist")};
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return {Failure::CannotCreate, file.errorString()};
    if (!produce(file) || file.error() != QFileDevice::NoError) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return {Failure::CannotWrite, reason};
    }
    if (!file.commit())
        return {Failure::CannotReplace, file.errorString()};
    return {};
}
