#pragma once

#include <QByteArray>
#include <QCursor>
#include <optional>

// Reads a Windows cursor file (.cur): the image of its first entry with the hot spot stored in
// that entry's directory record. Throws AppError when the file is no cursor Qt can draw.
QCursor loadCursorFile(const QString& path);
QCursor cursorFromBytes(const QByteArray& bytes);
