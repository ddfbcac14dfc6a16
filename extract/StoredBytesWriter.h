#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>

// Writes a file whole through replaceFile and throws AppError (75, "Path/File access error")
// naming the file and the system's reason when it cannot. `produce` writes the content.
void replaceFileOrThrow(const QString& fileName,
                        const std::function<bool(QIODevice& device)>& produce);

// The bytes as they are: a picture's stored file. Replaces a file of the name whole and throws
// AppError when it cannot.
void SaveBytes(const QByteArray& bytes, const QString& fileName);
