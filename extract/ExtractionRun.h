#pragma once

#include "ExtractPictures.h"

class CaptureCanvas;
class FileListView;
class GuardedHandler;
class QWidget;
struct Services;

// "Start Extracting": checks that the list has files and the output folder exists, asks first
// when a presentation application is already running, then extracts every listed presentation
// in list order under the busy pointer and ends with "Done.". A failing presentation is one
// error report (at the step of the call) and the run goes on with the next; so are the picture
// shapes of one presentation that could not be copied, reported together after its last picture.
class ExtractionRun {
public:
    ExtractionRun(Services& services, FileListView& list, QWidget& pointerOwner,
                  CaptureCanvas& canvas, OutputChoices output, bool& extracting);

    void run();

    static const QString noFilesText;
    static const QString missingFolderText;
    static const QString doneText;

private:
    void showMessage(const QString& text);
    void extractListedFiles(GuardedHandler& handler);

    Services& services_;
    FileListView& list_;
    QWidget& pointerOwner_;
    CaptureCanvas& canvas_;
    OutputChoices output_;
    bool& extracting_;
};
