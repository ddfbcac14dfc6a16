#pragma once

#include "CommandLine.h"

#include <QString>
#include <vector>

namespace cli {

// One picture written, as the manifest tells it.
struct WrittenPicture {
    QString presentation; // the path as given
    int slide = 0;
    QString shape; // the shape's number, "4.2" for a member of a group
    QString shapeName;
    QString file;   // the path written
    QString width;  // pixels; "-" for a stored vector picture
    QString height; // pixels; "-" for a stored vector picture
    QString format; // bmp, jpeg, png, or the stored picture's format
};

// How the pictures of every presentation are written.
struct ExtractionSettings {
    OutputKind output = OutputKind::Bmp;
    int quality = 85;
    // The output folder followed by '/'.
    QString folderText;
    Selection selection = Selection::ByName;
    // Nothing: the window's names (folder, presentation name, number).
    const NamePattern* name = nullptr;
};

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

// Takes out the pictures of one presentation: numbered from 1 in the order of pictureShapes,
// each drawn (or, for OutputKind::Original, its stored bytes) and written under its name. A
// shape that fails is skipped and told (one line naming the file, slide, shape and why); its
// number stays unused, so the later pictures keep their names. Every written file's path is a
// line for standard output. Needs no other state: presentations may be taken out on several
// threads at once.
PresentationOutcome extractPresentation(const ExtractionSettings& settings, const QString& path);

} // namespace cli
