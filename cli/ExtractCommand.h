#pragma once

#include "CommandLine.h"
#include "PresentationExtraction.h"

#include <QStringList>
#include <QTextStream>

namespace cli {

// Takes the pictures out of presentations (see draftPresentation and placePictures), on the
// number of threads --jobs asks for, and tells it as a serial run would: each written file's
// path on `out`, in the order of the presentations and their pictures (a name the run has
// already written goes to its first free variant, "deck1 (2).bmp"); each presentation that
// cannot be read and each skipped shape as one line on `errors` naming the file; then, unless
// --quiet, a summary line on `errors`. A progress bar goes to `errors` when `terminal` says it
// is a terminal. --manifest gets one tab-separated line per written picture.
class ExtractCommand {
public:
    // `writers` draw the pictures of BMP, JPEG and PNG runs.
    ExtractCommand(QTextStream& out, QTextStream& errors, bool terminal,
                   DrawnPictureWriters writers);

    // 0 when every presentation was read and every picture written, else 1. `open`, when
    // given, reads the presentations in place of the engine's reader.
    int run(const CommandLine& line, const QStringList& presentations,
            const std::function<deck::Result<deck::Document>(const QString&)>& open = {});

    // The summary line, without its line end.
    static QString summary(int presentations, int written, int skipped, int failed);

private:
    QTextStream& out_;
    QTextStream& errors_;
    bool terminal_;
    DrawnPictureWriters writers_;
};

} // namespace cli
