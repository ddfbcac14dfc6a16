/*
 * Holds at most one picture in memory; reading it when it is empty or null throws AppError.
 */
#include "Clipboard.h"

#include "AppError.h"

void MemoryClipboard::setPicture(const QImage& picture) {
    picture_ = picture;
}

QImage MemoryClipboard::picture() {
    if (!picture_ || picture_->isNull())
        throw AppError(QStringLiteral("The clipboard holds no picture."));
    return *picture_;
}

void MemoryClipboard::clear() {
    picture_.reset();
}
