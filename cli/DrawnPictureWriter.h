#pragma once

#include "deck/Model.h"
#include "deck/Result.h"

#include <QSize>
#include <QString>
#include <functional>
#include <memory>

namespace cli {

struct ExtractionSettings;

// Draws a shape's picture as the shape shows it and writes it to a file in the drawn output
// kind of the run (BMP, JPEG or PNG). One writer serves the shapes of one presentation, in
// order, on one thread: it may keep decoded pictures from one shape to the next.
class DrawnPictureWriter {
public:
    virtual ~DrawnPictureWriter() = default;

    // Writes the picture of `shape` to `file`; its size in pixels, or why it cannot be drawn.
    // A failure to write the file is thrown, as the file writers throw it.
    virtual deck::Result<QSize> write(const deck::Shape& shape, const QString& file) = 0;
};

// Makes the writer for one presentation of a run with these settings.
using DrawnPictureWriters =
    std::function<std::unique_ptr<DrawnPictureWriter>(const ExtractionSettings& settings)>;

} // namespace cli
