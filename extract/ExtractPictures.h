#pragma once

#include "PictureShapeName.h"
#include "SkippedShapes.h"

#include <QString>
#include <functional>

class CaptureCanvas;
class FileSystem;
class PictureClipboard;
class PresentationAutomation;
class RunOutputNames;

// The output choices, read afresh at every picture, so that a change during a run takes
// effect from the next picture.
struct OutputChoices {
    // The output folder text, joined as it stands to the presentation's name.
    std::function<QString()> folderText;
    // True for JPEG files, false for BMP files.
    std::function<bool()> jpgChosen;
    // The JPEG quality, 0 to 100.
    std::function<int()> quality;
};

// What the extraction of one presentation works with.
struct ExtractionSetup {
    PresentationAutomation& automation;
    PictureClipboard& clipboard;
    FileSystem& fileSystem;
    // Receives each captured picture; its image is what is written.
    CaptureCanvas& canvas;
    OutputChoices output;
    // Told of every file that stays written (optional).
    std::function<void(const QString& fileName)> written = {};
    // The names the run has written so far; without it a picture replaces any file of its name.
    RunOutputNames* names = nullptr;
    // Told of every picture shape that could not be copied and was skipped (optional).
    std::function<void(const SkippedShape& skipped)> skipped = {};
};

// Writes every picture shape of the presentation as a numbered BMP or JPEG file. Opens it in
// the presentation application, collects the picture shapes slide by slide, then for each one
// selects, copies and captures it and writes it as a BMP or JPEG file (WritePictureFile); the
// application quits at the end. A picture shape that cannot be selected, copied or taken from
// the clipboard is skipped: `skipped` is told, its number stays unused and the next picture
// follows. Any other failure (AppError) ends the presentation at that point, without the
// quit; files written stay.
void ExtractPictures(const ExtractionSetup& setup, const QString& path);
