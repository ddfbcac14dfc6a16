#include "PresentationExtraction.h"

#include "FailureText.h"
#include "PictureShapes.h"
#include "deck/Open.h"
#include "deck/render/ClaimedSize.h"
#include "deck/render/PictureCache.h"
#include "deck/render/ShapeRenderer.h"
#include "extract/BmpWriter.h"
#include "extract/JpegWriter.h"
#include "extract/LosslessWriters.h"
#include "extract/OutputStem.h"
#include "extract/PictureCanvas.h"
#include "services/PathOps.h"

#include <exception>
#include <optional>

namespace cli {

namespace {

// Decoded pixels kept between the pictures of one presentation, as the window's engine keeps.
constexpr std::int64_t keptPicturePixels = 16LL * 1000 * 1000;

QString extensionOf(OutputKind output, deck::PictureFormat stored) {
    switch (output) {
    case OutputKind::Bmp:
        return QStringLiteral("bmp");
    case OutputKind::Jpg:
        return QStringLiteral("jpg");
    case OutputKind::Png:
        return QStringLiteral("png");
    case OutputKind::Original:
        break;
    }
    return deck::fileExtension(stored);
}

QString drawnFormatName(OutputKind output) {
    return output == OutputKind::Jpg ? QStringLiteral("jpeg") : extensionOf(output, {});
}

// A failure of one shape: the reason, told in its line.
struct ShapeFailure {
    QString reason;
};

class Extraction {
public:
    Extraction(const ExtractionSettings& settings, const QString& path)
        : settings_(settings), path_(path) {}

    PresentationOutcome run() {
        const deck::Result<deck::Document> document = deck::openPresentation(path_);
        if (!document.ok()) {
            outcome_.unreadable = true;
            tell(true, failureText(document.error(), path_));
            return std::move(outcome_);
        }
        const std::vector<PictureShape> shapes = pictureShapes(*document, settings_.selection);
        int number = 0;
        for (const PictureShape& shape : shapes) {
            ++number;
            try {
                write(shape, number);
            } catch (const ShapeFailure& failure) {
                skip(shape, failure.reason);
            } catch (const std::exception& failure) {
                skip(shape, QString::fromUtf8(failure.what()).simplified());
            }
        }
        return std::move(outcome_);
    }

private:
    void tell(bool toErrors, const QString& text) {
        outcome_.lines.push_back(
            {toErrors,
             toErrors ? QStringLiteral("slidelifter-cli: %1: %2").arg(path_, text) : text});
    }

    void skip(const PictureShape& shape, const QString& reason) {
        ++outcome_.skipped;
        tell(true, QStringLiteral("slide %1, shape %2 (\"%3\") skipped: %4")
                       .arg(shape.slide)
                       .arg(shape.number, shape.shape.name.simplified(), reason));
    }

    QString fileName(const PictureShape& shape, int number, deck::PictureFormat stored) const {
        const QString extension = QLatin1Char('.') + extensionOf(settings_.output, stored);
        if (!settings_.name)
            return OutputStem(settings_.folderText, path_, number) + extension;
        const NameFields fields{presentationStem(path_), shape.slide, shape.number,
                                shape.shape.name, number};
        return FixPath(settings_.folderText + settings_.name->expand(fields)) + extension;
    }

    void write(const PictureShape& shape, int number) {
        WrittenPicture written{path_, shape.slide, shape.number, shape.shape.name, {}, {}, {}, {}};
        if (settings_.output == OutputKind::Original)
            writeStored(shape, number, written);
        else
            writeDrawn(shape, number, written);
        outcome_.written.push_back(written);
        tell(false, written.file);
    }

    void writeStored(const PictureShape& shape, int number, WrittenPicture& written) {
        const deck::Shape& drawn = shape.shape;
        if (drawn.isGroup)
            throw ShapeFailure{QStringLiteral("a group stores no picture of its own; "
                                              "--by-content takes its members one by one")};
        if (!drawn.picture)
            throw ShapeFailure{failureText(deck::makeError(
                drawn.pictureLinked ? deck::ErrorCause::LinkedPicture
                                    : deck::ErrorCause::NothingToDraw,
                drawn.pictureProblem.isEmpty() ? QStringLiteral("the shape shows no picture")
                                               : drawn.pictureProblem))};
        const deck::PictureData& picture = *drawn.picture;
        written.file = fileName(shape, number, picture.format);
        SaveBytes(picture.bytes, written.file);
        const std::optional<deck::ClaimedSize> size = deck::claimedSize(picture.bytes);
        written.width = size ? QString::number(size->width) : QStringLiteral("-");
        written.height = size ? QString::number(size->height) : QStringLiteral("-");
        written.format = deck::formatName(picture.format);
    }

    void writeDrawn(const PictureShape& shape, int number, WrittenPicture& written) {
        const deck::Result<QImage> drawn = deck::renderShape(shape.shape, pictures_);
        if (!drawn.ok())
            throw ShapeFailure{failureText(drawn.error())};
        written.file = fileName(shape, number, deck::PictureFormat::None);
        if (settings_.output == OutputKind::Png) {
            SavePNG(*drawn, written.file);
        } else {
            // BMP and JPEG have no transparency: the picture is laid over white, as the window
            // lays it over its picture box.
            canvas_.setPicture(*drawn);
            if (canvas_.image().size() != drawn->size())
                throw ShapeFailure{QStringLiteral("there is not enough memory to lay the "
                                                  "picture over white")};
            if (settings_.output == OutputKind::Jpg)
                SaveJPG(canvas_.image(), written.file, std::uint8_t(settings_.quality));
            else
                SaveBMP(canvas_.image(), written.file);
        }
        written.width = QString::number(drawn->width());
        written.height = QString::number(drawn->height());
        written.format = drawnFormatName(settings_.output);
    }

    const ExtractionSettings& settings_;
    const QString& path_;
    deck::PictureCache pictures_{keptPicturePixels};
    PictureCanvas canvas_{Qt::white};
    PresentationOutcome outcome_;
};

} // namespace

PresentationOutcome extractPresentation(const ExtractionSettings& settings, const QString& path) {
    try {
        return Extraction(settings, path).run();
    } catch (const std::exception& failure) {
        PresentationOutcome outcome;
        outcome.unreadable = true;
        outcome.lines.push_back({true, QStringLiteral("slidelifter-cli: %1: %2")
                                           .arg(path, QString::fromUtf8(failure.what()))});
        return outcome;
    }
}

} // namespace cli
