/*
 * Runs an extraction over a list of presentations. draftPresentation drafts each one on the worker
 * threads that runInOrder uses. The drafted results come back by index to a callback on this
 * thread, which gives file names, prints each line and adds to the counts and the manifest. After
 * the run, the manifest is written in one replacement and the summary line is printed. The exit
 * status folds unread presentations, skipped shapes and a manifest failure into 1.
 */
#include "ExtractCommand.h"

#include "LargestFirst.h"
#include "OrderedRun.h"
#include "PicturePlacement.h"
#include "ProgressBar.h"
#include "TabFields.h"
#include "extract/ReplaceFile.h"
#include "extract/RunOutputNames.h"

#include <QFileInfo>
#include <QIODevice>
#include <algorithm>
#include <utility>

namespace cli {

namespace {

QString counted(int count, const char* one, const char* many) {
    // The singular is used only for exactly one: counted(1, "picture", "pictures") gives "1
    // picture", and 0 gives "0 pictures".
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

// One tab-separated line per written picture, in the order collected and encoded as UTF-8, each
// ending in '\n'; an empty list gives an empty file.
QByteArray manifestBytes(const std::vector<WrittenPicture>& pictures) {
    QByteArray bytes;
    for (const WrittenPicture& picture : pictures) {
        bytes += tabLine({picture.presentation, QString::number(picture.slide), picture.shape,
                          picture.shapeName, picture.file, picture.width, picture.height,
                          picture.format})
                     .toUtf8();
        bytes += '\n';
    }
    return bytes;
}

} // namespace

ExtractCommand::ExtractCommand(QTextStream& out, QTextStream& errors, bool terminal,
                               DrawnPictureWriters writers)
    : out_(out), errors_(errors), terminal_(terminal), writers_(std::move(writers)) {}

QString ExtractCommand::summary(int presentations, int written, int skipped, int failed) {
    return QStringLiteral("slidelifter-cli: %1, %2 written, %3 skipped, %4 not read")
        .arg(counted(presentations, "presentation", "presentations"),
             counted(written, "picture", "pictures"), counted(skipped, "shape", "shapes"),
             counted(failed, "presentation", "presentations"));
}

int ExtractCommand::run(const CommandLine& line, const QStringList& presentations,
                        const std::function<deck::Result<deck::Document>(const QString&)>& open) {
    const int count = int(presentations.size());
    // One presentation alone has its shapes drafted on the threads --jobs gives; several have
    // the presentations drafted side by side instead.
    const ExtractionSettings settings{line.output,
                                      line.quality,
                                      line.outputFolder + QLatin1Char('/'),
                                      line.selection,
                                      line.name ? &*line.name : nullptr,
                                      count == 1 ? line.jobs : 1,
                                      writers_,
                                      open};
    // The bar is drawn only on a terminal, without --quiet, and for more than one presentation.
    ProgressBar bar(errors_, count, terminal_ && !line.quiet && count > 1);
    int done = 0;
    int written = 0;
    int skipped = 0;
    int failed = 0;
    std::vector<WrittenPicture> manifest;
    // Names are given here, on this thread and in the order of the presentations, never by the
    // workers: they are those of a serial run whatever the timing of the threads.
    RunOutputNames names;

    runInOrder<DraftedPresentation>(
        count, line.jobs,
        [&](int index) { return draftPresentation(settings, presentations[index]); },
        [&](int, DraftedPresentation&& drafted) {
            const PresentationOutcome outcome = placePictures(std::move(drafted), names);
            // The bar is taken down before a presentation's lines are printed and redrawn after,
            // so a line never shares the terminal row with it.
            bar.hide();
            for (const PresentationOutcome::Line& told : outcome.lines) {
                QTextStream& stream = told.toErrors ? errors_ : out_;
                stream << told.text << '\n';
                stream.flush();
            }
            written += int(outcome.written.size());
            skipped += outcome.skipped;
            failed += outcome.unreadable ? 1 : 0;
            if (!line.manifest.isEmpty())
                manifest.insert(manifest.end(), outcome.written.begin(), outcome.written.end());
            bar.show(done);
        },
        [&](int doneNow) {
            done = doneNow;
            bar.show(done);
        },
        line.jobs > 1 ? largestFirst(presentations) : std::vector<int>{});
    bar.hide();

    bool manifestFailed = false;
    if (!line.manifest.isEmpty()) {
        const QByteArray bytes = manifestBytes(manifest);
        const ReplaceOutcome outcome = replaceFile(
            line.manifest, [&](QIODevice& device) { return device.write(bytes) == bytes.size(); });
        if (!outcome.ok()) {
            manifestFailed = true;
            errors_ << QStringLiteral("slidelifter-cli: %1: cannot write the manifest: %2\n")
                           .arg(line.manifest, outcome.reason);
        }
    }
    if (!line.quiet)
        errors_ << summary(count, written, skipped, failed) << '\n';
    out_.flush();
    errors_.flush();
    // A skipped shape alone is enough to make the status 1, even when every presentation was read.
    return failed > 0 || skipped > 0 || manifestFailed ? 1 : 0;
}

} // namespace cli
