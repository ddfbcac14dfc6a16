#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstdint>

namespace deck::package::zip {

// The name of a central directory record as text. The bytes are cut at a NUL. UTF-8 is read as
// UTF-8 whether or not the record's flag says so; other bytes are code page 437, the zip
// format's old default, unless an Info-ZIP Unicode path field made for exactly these bytes
// gives the name in UTF-8.
QString entryName(QByteArrayView raw, std::uint16_t flags, QByteArrayView extra);

} // namespace deck::package::zip
