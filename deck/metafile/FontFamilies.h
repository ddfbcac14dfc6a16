#pragma once

#include <QString>

namespace deck::metafile {

// The installed family to draw a metafile font with. Fonts that are installed, or that the
// font configuration maps onto metric-compatible ones (Arial, Times New Roman, Courier New),
// keep their name; others become the Liberation family closest in kind, whose widths come
// nearer to common Windows fonts than the generic fallback does. `pitchAndFamily` is the
// LOGFONT field (0 when unknown).
QString fontFamilyFor(const QString& faceName, int pitchAndFamily = 0);

} // namespace deck::metafile
