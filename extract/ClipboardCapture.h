#pragma once

#include <QImage>
#include <optional>

class PictureClipboard;

// How often the capture reads the clipboard before it gives up.
inline constexpr int clipboardReadAttempts = 1000;

// The picture on the clipboard, read up to clipboardReadAttempts times while reading fails
// (no pause, no events between reads); nothing when no read succeeded. Format 0 lets the
// clipboard choose. Never fails.
std::optional<QImage> GetClipboardPicture(PictureClipboard& clipboard, int format = 0);
