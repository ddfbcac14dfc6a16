#pragma once

#include <QImage>
#include <optional>

// The program's own clipboard for pictures. The engine's copy puts a picture here and the
// capture reads it; the desktop clipboard is never touched.
class PictureClipboard {
public:
    virtual ~PictureClipboard() = default;

    virtual void setPicture(const QImage& picture) = 0;
    // The picture on the clipboard. Throws AppError when there is none to read.
    virtual QImage picture() = 0;
    virtual void clear() = 0;
};

// The real clipboard: one picture held in memory.
class MemoryClipboard : public PictureClipboard {
public:
    void setPicture(const QImage& picture) override;
    QImage picture() override;
    void clear() override;

private:
    std::optional<QImage> picture_;
};
