#include "ClipboardCapture.h"

#include "platform/Clipboard.h"

std::optional<QImage> GetClipboardPicture(PictureClipboard& clipboard, int format) {
    // The program's clipboard holds one picture in one form, so the format asks for nothing
    // more than "a picture".
    Q_UNUSED(format);
    for (int attempt = 0; attempt < clipboardReadAttempts; ++attempt) {
        try {
            QImage picture = clipboard.picture();
            if (!picture.isNull())
                return picture;
        } catch (...) {
            // A failed read is tried again.
        }
    }
    return std::nullopt;
}
