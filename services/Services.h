#pragma once

#include "ErrorReport.h"
#include "SettingsStore.h"

#include <QString>
#include <functional>

class Dialogs;
class FileSystem;
class PictureClipboard;
class PresentationAutomation;
class Shell;

// What every handler of the window reaches: the seams over the system, the settings, the
// error report, the program's folder and the application title. The program makes one at
// start-up; tests make one over scripted fakes.
struct Services {
    Dialogs& dialogs;
    SettingsStore& settings;
    FileSystem& fileSystem;
    Shell& shell;
    PresentationAutomation& automation;
    PictureClipboard& clipboard;
    ErrorReporter& errors;
    // Where the skin and the hand pointer are looked for: beside the program in the build tree,
    // share/slidelifter when installed (see dataFolderFor in platform/ProgramFolder.h).
    QString programFolder;
    // The folder of the shipped sample presentations.
    QString samplesFolder;
    // Shown as the title of every message box that has none of its own.
    QString applicationTitle;
    // Ends the process at once. Tests replace it.
    std::function<void(int)> endProgram;
};

// True when the file's modification time can be read; never fails.
bool FileExists(FileSystem& fileSystem, const QString& path);
