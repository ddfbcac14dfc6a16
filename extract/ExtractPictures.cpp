/*
 * Extracts every picture shape of one presentation through the automation interface.
 * collectPictureShapes walks all slides and shapes first, so the list is fixed before any copying
 * starts. copiedPicture then selects and copies each shape and reads it back from the clipboard,
 * and ExtractPictures writes the captures in list order through the canvas. A count above the
 * 16-bit limit ends the presentation with error 6.
 */
#include "ExtractPictures.h"

#include "ClipboardCapture.h"
#include "OutputStem.h"
#include "PictureCanvas.h"
#include "PictureFile.h"
#include "platform/AppError.h"
#include "platform/Clipboard.h"
#include "platform/PresentationApplication.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Slide, shape and picture counts are 16-bit signed numbers.
constexpr int maxCount = std::numeric_limits<std::int16_t>::max();

AppError overflow() {
    return AppError(6, QStringLiteral("Overflow"));
}

// 32767 is accepted; 32768 throws.
int checkedCount(int count) {
    if (count > maxCount)
        throw overflow();
    return count;
}

std::shared_ptr<PresentationApplication> required(std::shared_ptr<PresentationApplication> app) {
    if (!app)
        throw AppError(91, QStringLiteral("Object variable or With block variable not set"));
    return app;
}

struct PictureShape {
    int slide;
    int shape;
    QString name;
};

// Slide and shape numbers start at 1, matching what the automation calls take. Only shapes whose
// names pass isPictureShapeName are kept.
std::vector<PictureShape> collectPictureShapes(PresentationApplication& application) {
    std::vector<PictureShape> pictures;
    const int slideCount = checkedCount(application.slideCount());
    for (int slide = 1; slide <= slideCount; ++slide) {
        const int shapeCount = checkedCount(application.shapeCount(slide));
        for (int shape = 1; shape <= shapeCount; ++shape) {
            const QString name = application.shapeName(slide, shape);
            if (!isPictureShapeName(name))
                continue;
            // The check comes before the push, so at most 32767 pictures are collected, and
            // finding one more throws.
            if (int(pictures.size()) >= maxCount)
                throw overflow();
            pictures.push_back({slide, shape, name});
        }
    }
    return pictures;
}

// Selects and copies the shape and takes its picture from the clipboard.
QImage copiedPicture(PresentationApplication& application, PictureClipboard& clipboard,
                     const PictureShape& picture, const QString& path) {
    application.selectSlide(picture.slide);
    application.selectShape(picture.slide, picture.shape);
    // Whatever an earlier copy left must not pass for this picture.
    clipboard.clear();
    application.copyShape(picture.slide, picture.shape);
    // GetClipboardPicture retries on its own, so an empty result means no read succeeded in any of
    // its attempts.
    std::optional<QImage> captured = GetClipboardPicture(clipboard, 0);
    if (!captured)
        throw AppError(481,
                       QStringLiteral("No picture came from the clipboard for ") + path +
                           QStringLiteral(", slide ") + QString::number(picture.slide) +
                           QStringLiteral(", shape ") + QString::number(picture.shape) +
                           QStringLiteral(" (\"") + picture.name + QStringLiteral("\")"),
                       QStringLiteral("no picture came from the clipboard"));
    return std::move(*captured);
}

} // namespace

void ExtractPictures(const ExtractionSetup& setup, const QString& path) {
    // Both a created and an attached instance are required. A null from either throws error 91
    // before the presentation opens.
    const auto created = required(setup.automation.create());
    const auto attached = required(setup.automation.attach());
    created->setVisible(true);
    attached->open(path);
    attached->setViewType(1);
    const std::vector<PictureShape> pictures = collectPictureShapes(*attached);

    for (std::size_t k = 0; k < pictures.size(); ++k) {
        const PictureShape& picture = pictures[k];
        std::optional<QImage> captured;
        try {
            captured = copiedPicture(*attached, setup.clipboard, picture, path);
        } catch (const std::exception& failure) {
            if (setup.skipped)
                setup.skipped({picture.slide, picture.shape, picture.name, failureReason(failure)});
            continue;
        }
        // The number is the shape's place in the collected list, k + 1, so a skipped shape leaves
        // a gap: if the second of three fails, the files are numbered 1 and 3. The folder text is
        // read anew for each picture.
        const QString stem = OutputStem(setup.output.folderText(), path, int(k) + 1);
        // The canvas takes the capture first, and its image, not the raw capture, is what gets
        // written.
        setup.canvas.setPicture(captured);

        const QString fileName = WritePictureFile(setup, setup.canvas.image(), stem);
        if (setup.written)
            setup.written(fileName);
    }
    // Reached only when the loop completes; a throw from WritePictureFile leaves the application
    // open.
    attached->quit();
}
