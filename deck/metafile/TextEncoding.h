#pragma once

#include <QByteArray>
#include <QString>

namespace deck::metafile {

// Text of a record that stores 8-bit characters in the code page of the font's character set
// (LOGFONT lfCharSet), as WMF text and EMR_EXTTEXTOUTA do.
QString decodeCharSetText(const QByteArray& bytes, int charSet);

// Text stored in Mac OS Roman, as QuickDraw pictures store it.
QString decodeMacRoman(const QByteArray& bytes);

// Fonts with a private symbol encoding (Symbol) keep their characters at 0x20..0xFF or
// U+F020..U+F0FF; this gives the Unicode characters they show, so that any font can draw them.
// Other text comes back unchanged.
QString mapSymbolFontText(const QString& text, const QString& faceName);

} // namespace deck::metafile
