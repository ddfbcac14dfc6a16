#include "HandCursor.h"

#include "platform/AppError.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <QtEndian>

namespace {

struct CursorDirectoryEntry {
    int hotSpotX = 0;
    int hotSpotY = 0;
};

// The 6-byte header: reserved 0, type 2 (cursor), image count; then 16-byte entries whose
// planes and bit-count fields hold the hot spot.
CursorDirectoryEntry readFirstEntry(const QByteArray& bytes) {
    if (bytes.size() < 6 + 16)
        throw AppError(481, QStringLiteral("Invalid picture"));
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const quint16 reserved = qFromLittleEndian<quint16>(data + 0);
    const quint16 type = qFromLittleEndian<quint16>(data + 2);
    const quint16 count = qFromLittleEndian<quint16>(data + 4);
    if (reserved != 0 || type != 2 || count == 0)
        throw AppError(481, QStringLiteral("Invalid picture"));
    CursorDirectoryEntry entry;
    entry.hotSpotX = qFromLittleEndian<quint16>(data + 6 + 4);
    entry.hotSpotY = qFromLittleEndian<quint16>(data + 6 + 6);
    return entry;
}

// Qt reads icons; a cursor file is an icon file whose type word is 2. Present it as an icon.
QImage readImage(QByteArray bytes) {
    bytes[2] = 1;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    QImage image = reader.read();
    if (image.isNull())
        throw AppError(481, QStringLiteral("Invalid picture"));
    return image;
}

} // namespace

QCursor cursorFromBytes(const QByteArray& bytes) {
    const CursorDirectoryEntry entry = readFirstEntry(bytes);
    const QImage image = readImage(bytes);
    const int x = qBound(0, entry.hotSpotX, image.width() - 1);
    const int y = qBound(0, entry.hotSpotY, image.height() - 1);
    return QCursor(QPixmap::fromImage(image), x, y);
}

QCursor loadCursorFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(53, QStringLiteral("File not found: ") + path);
    return cursorFromBytes(file.read(1024 * 1024));
}
