/*
 * Turns one drafted presentation into its outcome. An unreadable presentation becomes a single
 * error line. Otherwise each drafted picture, in order, claims its final name from the run's
 * names, then either becomes a skip line or has its temporary file moved into place and its path
 * reported. The lines are collected in the order these steps happen, for the caller to print.
 */
#include "PicturePlacement.h"

#include "extract/ReplaceFile.h"
#include "extract/RunOutputNames.h"

namespace cli {

namespace {

QString errorLine(const QString& path, const QString& text) {
    return QStringLiteral("slidelifter-cli: %1: %2").arg(path, text);
}

void skip(PresentationOutcome& outcome, const DraftedPicture& picture, const QString& reason) {
    ++outcome.skipped;
    const WrittenPicture& shape = picture.written;
    outcome.lines.push_back(
        {true, errorLine(shape.presentation,
                         QStringLiteral("slide %1, shape %2 (\"%3\") skipped: %4")
                             .arg(shape.slide)
                             .arg(shape.shape, shape.shapeName.simplified(), reason))});
}

} // namespace

PresentationOutcome placePictures(DraftedPresentation&& drafted, RunOutputNames& names) {
    PresentationOutcome outcome;
    // A presentation that could not be read gives just this one line, and its pictures are not
    // looked at.
    if (!drafted.unreadable.isEmpty()) {
        outcome.unreadable = true;
        outcome.lines.push_back({true, errorLine(drafted.path, drafted.unreadable)});
        return outcome;
    }
    for (DraftedPicture& picture : drafted.pictures) {
        if (!picture.written.file.isEmpty())
            picture.written.file = names.claim(picture.written.file);
        if (!picture.failure.isEmpty()) {
            // A writer's failure names the file it wrote: the name the picture was to take.
            skip(outcome, picture,
                 picture.temporary.isEmpty()
                     ? picture.failure
                     : picture.failure.replace(picture.temporary, picture.written.file));
            continue;
        }
        // A failed move becomes a skip that reports the claimed name and the move's reason; the
        // name stays claimed.
        const ReplaceOutcome placed = moveIntoPlace(picture.temporary, picture.written.file);
        if (!placed.ok()) {
            skip(outcome, picture,
                 QStringLiteral("cannot write %1: %2").arg(picture.written.file, placed.reason));
            continue;
        }
        outcome.written.push_back(picture.written);
        outcome.lines.push_back({false, picture.written.file});
    }
    return outcome;
}

} // namespace cli
