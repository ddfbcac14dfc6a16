/*
 * Drafts the selected pictures of one presentation: run opens it, lists its picture shapes and
 * hands each to draftShape, which writes the stored bytes or a drawn copy to a temporary file in
 * the output folder and fills in its manifest fields. Failures are caught per shape, so the other
 * shapes go on. Drawn writers are pooled behind a mutex and lent to one drawing at a time.
 */
#include "PresentationExtraction.h"

#include "FailureText.h"
#include "OrderedRun.h"
#include "PictureShapes.h"
#include "deck/Open.h"
#include "deck/render/ClaimedSize.h"
#include "extract/OutputStem.h"
#include "extract/StoredBytesWriter.h"
#include "extract/TemporaryFiles.h"
#include "services/PathOps.h"

#include <QFile>
#include <exception>
#include <mutex>
#include <optional>

namespace cli {

namespace {

// Drawn outputs take their format's extension; only Original falls through to the stored picture's
// own extension, so `stored` matters only then.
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

// Only JPEG differs from its extension: the manifest says "jpeg" for a .jpg file. The empty format
// passed on is not read for Bmp, Jpg or Png.
QString drawnFormatName(OutputKind output) {
    return output == OutputKind::Jpg ? QStringLiteral("jpeg") : extensionOf(output, {});
}

// A failure of one shape: the reason, told in its line.
struct ShapeFailure {
    QString reason;
};

// Holds references to the settings and the path, so it lives only inside draftPresentation's call.
// run moves drafted_ out, so it is run once.
class Extraction {
public:
    Extraction(const ExtractionSettings& settings, const QString& path)
        : settings_(settings), path_(path) {
        drafted_.path = path;
    }

    DraftedPresentation run() {
        const deck::Result<deck::Document> document =
            settings_.open ? settings_.open(path_) : deck::openPresentation(path_);
        // An unreadable presentation yields no pictures at all, only its reason.
        if (!document.ok()) {
            drafted_.unreadable = failureText(document.error(), path_);
            return std::move(drafted_);
        }
        const std::vector<PictureShape> shapes = pictureShapes(*document, settings_.selection);
        drafted_.pictures.reserve(shapes.size());
        // Shapes are drafted on several threads when the run gives them several; the pictures
        // come back in their order, each numbered by its place, so the result is the same.
        runInOrder<DraftedPicture>(
            int(shapes.size()), settings_.shapeJobs,
            [&](int index) { return draftShape(shapes[std::size_t(index)], index + 1); },
            [&](int, DraftedPicture&& picture) { drafted_.pictures.push_back(std::move(picture)); },
            [](int) {});
        return std::move(drafted_);
    }

private:
    // The manifest line starts with the presentation, slide, shape number and name. File, size and
    // format are filled in as the writing goes, so a failed shape still carries the name it was
    // meant for. Exceptions not derived from std::exception pass through.
    DraftedPicture draftShape(const PictureShape& shape, int number) {
        DraftedPicture picture{
            {path_, shape.slide, shape.number, shape.shape.name, {}, {}, {}, {}}, {}, {}};
        try {
            if (settings_.output == OutputKind::Original)
                writeStored(shape, number, picture);
            else
                writeDrawn(shape, number, picture);
        } catch (const ShapeFailure& failure) {
            fail(picture, failure.reason);
        } catch (const std::exception& failure) {
            fail(picture, QString::fromUtf8(failure.what()).simplified());
        }
        return picture;
    }

    // A writer no other thread uses while it is borrowed; writers are made as threads need them
    // and kept for the presentation's later shapes.
    class BorrowedWriter {
    public:
        // The lock covers only taking or returning a writer, not the drawing. A new writer is made
        // only when every pooled one is lent, so there are never more writers than drawings at
        // once.
        explicit BorrowedWriter(Extraction& owner) : owner_(owner) {
            const std::lock_guard lock(owner_.writersMutex_);
            if (owner_.writers_.empty()) {
                writer_ = owner_.settings_.drawnWriters(owner_.settings_);
            } else {
                writer_ = std::move(owner_.writers_.back());
                owner_.writers_.pop_back();
            }
        }
        // Returns the writer even when write throws, so it is kept for later shapes.
        ~BorrowedWriter() {
            const std::lock_guard lock(owner_.writersMutex_);
            owner_.writers_.push_back(std::move(writer_));
        }
        BorrowedWriter(const BorrowedWriter&) = delete;
        BorrowedWriter& operator=(const BorrowedWriter&) = delete;
        DrawnPictureWriter* operator->() const { return writer_.get(); }

    private:
        Extraction& owner_;
        std::unique_ptr<DrawnPictureWriter> writer_;
    };

    // The temporary name stays after the file is removed, since the failure may tell it.
    static void fail(DraftedPicture& picture, const QString& reason) {
        picture.failure = reason;
        if (!picture.temporary.isEmpty())
            QFile::remove(picture.temporary);
    }

    // Without --name, the stem comes from OutputStem on the folder, presentation and number. With
    // it, the pattern's fields are filled and the folder is put in front before FixPath. For
    // example, Jpg output gives a name ending ".jpg".
    QString fileName(const PictureShape& shape, int number, deck::PictureFormat stored) const {
        const QString extension = QLatin1Char('.') + extensionOf(settings_.output, stored);
        if (!settings_.name)
            return OutputStem(settings_.folderText, path_, number) + extension;
        const NameFields fields{presentationStem(path_), shape.slide, shape.number,
                                shape.shape.name, number};
        return FixPath(settings_.folderText + settings_.name->expand(fields)) + extension;
    }

    void writeStored(const PictureShape& shape, int number, DraftedPicture& picture) {
        const deck::Shape& drawn = shape.shape;
        if (drawn.isGroup)
            throw ShapeFailure{QStringLiteral("a group stores no picture of its own; "
                                              "--by-content takes its members one by one")};
        // A linked picture and a shape with no picture take different causes. The shape's own
        // problem text, when it has one, is the reason.
        if (!drawn.picture)
            throw ShapeFailure{failureText(deck::makeError(
                drawn.pictureLinked ? deck::ErrorCause::LinkedPicture
                                    : deck::ErrorCause::NothingToDraw,
                drawn.pictureProblem.isEmpty() ? QStringLiteral("the shape shows no picture")
                                               : drawn.pictureProblem))};
        const deck::PictureData& stored = *drawn.picture;
        WrittenPicture& written = picture.written;
        written.file = fileName(shape, number, stored.format);
        // The temporary name is set before the bytes are saved, so if SaveBytes throws, fail still
        // has the file to remove.
        picture.temporary = temporaryFileName(settings_.folderText);
        SaveBytes(stored.bytes, picture.temporary);
        // The size comes from the bytes' own header, without decoding. When none can be read, the
        // size is "-".
        const std::optional<deck::ClaimedSize> size = deck::claimedSize(stored.bytes);
        written.width = size ? QString::number(size->width) : QStringLiteral("-");
        written.height = size ? QString::number(size->height) : QStringLiteral("-");
        written.format = deck::formatName(stored.format);
    }

    void writeDrawn(const PictureShape& shape, int number, DraftedPicture& picture) {
        // The name is known before the drawing: a shape that cannot be drawn keeps it.
        WrittenPicture& written = picture.written;
        written.file = fileName(shape, number, deck::PictureFormat::None);
        picture.temporary = temporaryFileName(settings_.folderText);
        // The borrowed writer lives only for this expression, so it goes back to the pool as soon
        // as write returns.
        const deck::Result<QSize> drawn =
            BorrowedWriter(*this)->write(shape.shape, picture.temporary);
        // Becomes the shape's failure in draftShape, which also removes the temporary file.
        if (!drawn.ok())
            throw ShapeFailure{failureText(drawn.error())};
        written.width = QString::number(drawn->width());
        written.height = QString::number(drawn->height());
        written.format = drawnFormatName(settings_.output);
    }

    const ExtractionSettings& settings_;
    const QString& path_;
    std::mutex writersMutex_;
    std::vector<std::unique_ptr<DrawnPictureWriter>> writers_;
    DraftedPresentation drafted_;
};

} // namespace

// A std::exception escaping run, such as a failed allocation, marks the whole presentation
// unreadable with its message. The result then holds no pictures.
DraftedPresentation draftPresentation(const ExtractionSettings& settings, const QString& path) {
    try {
        return Extraction(settings, path).run();
    } catch (const std::exception& failure) {
        DraftedPresentation drafted;
        drafted.path = path;
        drafted.unreadable = QString::fromUtf8(failure.what());
        return drafted;
    }
}

} // namespace cli
