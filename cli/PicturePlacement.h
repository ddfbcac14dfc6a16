#pragma once

#include "PresentationExtraction.h"

#include <QString>
#include <vector>

class RunOutputNames;

namespace cli {

// What the extraction of one presentation did, to be told in the order it happened.
struct PresentationOutcome {
    struct Line {
        bool toErrors = false; // standard error, else standard output
        QString text;          // without its line end
    };
    std::vector<Line> lines;
    std::vector<WrittenPicture> written;
    int skipped = 0;         // shapes whose picture could not be drawn or written
    bool unreadable = false; // the presentation could not be read at all
};

// Gives a drafted presentation's pictures their names, in the order of their numbers: each
// claims its meant name from `names` (a name this run has already used goes to its first free
// variant, "deck1 (2).bmp"; a file an earlier run left is replaced), and its temporary file
// then takes the name. A shape that failed claims its name all the same, so the names do not
// depend on which pictures could be drawn. Presentations are placed one after another in the
// order they were given, on one thread: the names are those of a serial run whatever the
// number of workers. A failed shape is one line naming the file, slide, shape and why; every
// written file's path is a line for standard output.
PresentationOutcome placePictures(DraftedPresentation&& drafted, RunOutputNames& names);

} // namespace cli
