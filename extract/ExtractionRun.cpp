/*
 * Runs an extraction for every listed presentation. run uses the shared extracting flag to block a
 * second start, then checks the list, the output folder and any running instance in turn. Only
 * after that does it call extractListedFiles, which hands each path to ExtractPictures with one
 * setup shared by the whole run. Each step goes through the GuardedHandler under its own number.
 */
#include "ExtractionRun.h"

#include "ApplicationChecks.h"
#include "RunOutputNames.h"
#include "filelist/AddFolder.h"
#include "filelist/FileListView.h"
#include "platform/Dialogs.h"
#include "services/ErrorReport.h"
#include "services/Services.h"

#include <QWidget>
#include <vector>

const QString ExtractionRun::noFilesText = QStringLiteral("No files added.");
const QString ExtractionRun::missingFolderText =
    QStringLiteral("Folder does not exist. Please select another folder.");
const QString ExtractionRun::doneText = QStringLiteral("Done.");

ExtractionRun::ExtractionRun(Services& services, FileListView& list, QWidget& pointerOwner,
                             CaptureCanvas& canvas, OutputChoices output, bool& extracting)
    : services_(services), list_(list), pointerOwner_(pointerOwner), canvas_(canvas),
      output_(std::move(output)), extracting_(extracting) {}

void ExtractionRun::showMessage(const QString& text) {
    services_.dialogs.messageBox(text, services_.applicationTitle, Dialogs::Buttons::Ok,
                                 Dialogs::Icon::None);
}

void ExtractionRun::run() {
    GuardedHandler handler(services_.errors, location::form1(QStringLiteral("PushButton2_Click")));
    bool alreadyRunning = false;
    // A call made while the flag is set returns at once, leaving the flag to the run in progress.
    handler.step(100, [&] { alreadyRunning = extracting_; });
    if (alreadyRunning)
        return;
    handler.step(102, [&] { extracting_ = true; });
    // The checks nest so that the message shown matches the first one that fails: an empty list,
    // then a missing folder. A refusal at the running warning ends the run with no message.
    if (handler.test(104, [&] { return list_.count() > 0; })) {
        if (handler.test(106,
                         [&] { return IsFolder(services_.fileSystem, output_.folderText()); })) {
            if (handler.test(108, [&] { return !WarnIfPowerPointRunning(services_); }))
                extractListedFiles(handler);
        } else {
            handler.step(132, [&] { showMessage(missingFolderText); });
        }
    } else {
        handler.step(134, [&] { showMessage(noFilesText); });
    }
    // Cleared in every branch that got past the re-entry check.
    handler.step(136, [&] { extracting_ = false; });
}

void ExtractionRun::extractListedFiles(GuardedHandler& handler) {
    // The pictures of one run never replace each other, whatever their presentations are named.
    RunOutputNames names;
    std::vector<SkippedShape> skipped;
    // written is left empty, so files are not reported one by one, and skipped shapes are gathered
    // in the vector instead. The setup holds references to names and skipped, which live until
    // this method returns.
    const ExtractionSetup setup{
        services_.automation,
        services_.clipboard,
        services_.fileSystem,
        canvas_,
        output_,
        {},
        &names,
        [&skipped](const SkippedShape& shape) { skipped.push_back(shape); }};
    handler.step(110, [&] { pointerOwner_.setCursor(Qt::WaitCursor); });
    // The count is taken once: items added during the run are not visited.
    int count = 0;
    handler.step(114, [&] { count = list_.count(); });
    QString path;
    // List items are numbered from 1.
    for (int i = 1; i <= count; ++i) {
        handler.step(116, [&] { pointerOwner_.setCursor(Qt::WaitCursor); });
        handler.step(118, [&] { path = list_.itemText(i); });
        handler.step(120, [&] { pointerOwner_.setCursor(Qt::WaitCursor); });
        // Emptied for each presentation, so each report names only that presentation's shapes.
        skipped.clear();
        handler.step(122, [&] { ExtractPictures(setup, path); });
        // The shapes that could not be copied, in one report after the presentation's last
        // picture.
        if (!skipped.empty())
            handler.report(122, skippedShapesReport(path, skipped));
    }
    handler.step(126, [&] { pointerOwner_.setCursor(Qt::ArrowCursor); });
    // Shown after the last presentation, whether or not any shapes were skipped.
    handler.step(128, [&] { showMessage(doneText); });
}
