#pragma once

#include "CommandLine.h"
#include "DrawnPictureWriter.h"
#include "deck/Model.h"
#include "deck/Result.h"

#include <QString>
#include <functional>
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
    // Threads one presentation's shapes are drafted on (1: one after the other).
    int shapeJobs = 1;
    // What draws and writes the pictures of BMP, JPEG and PNG runs.
    DrawnPictureWriters drawnWriters;
    // Reads a presentation; empty: deck::openPresentation. Called on the worker's thread.
    std::function<deck::Result<deck::Document>(const QString& path)> open;
};

// One selected shape's picture as a worker leaves it: written to a temporary file in the
// output folder, not yet under its name (see placePictures).
struct DraftedPicture {
    // `file` is the name the picture is meant for, before the other pictures of the run are
    // counted; empty when the shape can have none (it stores no picture to take).
    WrittenPicture written;
    // The file holding the picture; when the shape failed, none, or the name its writing
    // failed under (which the failure may tell).
    QString temporary;
    QString failure; // why the shape failed; empty when its picture was written
};

// What a worker did with one presentation.
struct DraftedPresentation {
    QString path;                         // as given
    QString unreadable;                   // why it could not be read at all; empty when it was read
    std::vector<DraftedPicture> pictures; // in the order of their numbers
};

// Takes out the pictures of one presentation: numbered from 1 in the order of pictureShapes,
// each drawn (or, for OutputKind::Original, its stored bytes) and written to a temporary file
// of its own in the output folder. A shape that fails keeps its number and the name that goes
// with it, so the later pictures keep their names. Needs no other state: presentations may be
// taken out on several threads at once.
DraftedPresentation draftPresentation(const ExtractionSettings& settings, const QString& path);

} // namespace cli
