// Handlers that fill the file list: the add-files dialog, the folder scan, drops, samples.
#include "Form1.h"
#include "filelist/AddFiles.h"
#include "filelist/DropFiles.h"
#include "filelist/FileListView.h"
#include "filelist/FolderScan.h"
#include "filelist/SampleFiles.h"
#include "services/Services.h"

void Form1::PushButton1_Click() {
    // This handler and PushButton4_Click call their helpers directly, without the GuardedHandler
    // that the drop and sample handlers set up.
    AddFilesFromDialog(services_, *ListView1);
}

void Form1::PushButton4_Click() {
    AddAllFilesInFolder(services_, *ListView1, this);
}

// startWindow also calls this with the launch paths, so files given on the command line take the
// same route as a drop.
void Form1::ListView1_OLEDragDrop(const QStringList& paths) {
    GuardedHandler handler(services_.errors,
                           location::form1(QStringLiteral("ListView1_OLEDragDrop")));
    // The whole add runs as guarded step 100, with failures going to services_.errors under this
    // handler's name.
    handler.step(100, [&] { AddDroppedPaths(services_, *ListView1, paths); });
}

void Form1::PushButton6_Click() {
    GuardedHandler handler(services_.errors, location::form1(QStringLiteral("PushButton6_Click")));
    handler.step(100, [&] { LoadSampleFiles(services_, *ListView1, this); });
}
