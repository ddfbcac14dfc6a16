/*
 * Decides whether an extraction can run without the toolkit's drawing, and keeps each presentation
 * read for that test so that open hands it out again instead of reading it twice.
 */
#include "ToolkitFreeRun.h"

#include "PictureShapes.h"
#include "PlainPictures.h"
#include "deck/Open.h"

#include <QFileInfo>
#include <algorithm>

namespace cli {

namespace {

bool allPlain(const deck::Document& document, Selection selection) {
    const std::vector<PictureShape> shapes = pictureShapes(document, selection);
    return std::all_of(shapes.begin(), shapes.end(),
                       [](const PictureShape& shape) { return isPlainPicture(shape.shape); });
}

} // namespace

std::optional<ToolkitFreeRun> ToolkitFreeRun::prepare(const CommandLine& line,
                                                      const QStringList& presentations) {
    ToolkitFreeRun run;
    // Stored copies need no test, so nothing is read ahead and open reads each file when it is
    // asked for.
    if (line.output == OutputKind::Original)
        return run;
    if (line.output != OutputKind::Bmp && line.output != OutputKind::Jpg)
        return std::nullopt;
    qint64 total = 0;
    for (const QString& path : presentations) {
        // A negative size counts as zero. The loop gives up as soon as the running sum passes
        // maxReadAhead.
        total += std::max<qint64>(0, QFileInfo(path).size());
        if (total > maxReadAhead)
            return std::nullopt;
    }
    for (const QString& path : presentations) {
        // A path given twice is read once.
        if (run.read_.contains(path))
            continue;
        deck::Result<deck::Document> document = deck::openPresentation(path);
        // A presentation that fails to open does not send the run away: its error is kept and
        // handed out by open, as a later read would give it.
        if (document.ok() && !allPlain(*document, line.selection))
            return std::nullopt;
        run.read_.insert(path, std::move(document));
    }
    return run;
}

deck::Result<deck::Document> ToolkitFreeRun::open(const QString& path) const {
    const auto found = read_.constFind(path);
    // Returns a copy of the kept result, so open can be called for a path more than once.
    return found != read_.constEnd() ? *found : deck::openPresentation(path);
}

} // namespace cli
