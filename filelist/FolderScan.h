#pragma once

#include <QString>

class FileListView;
class QWidget;
struct Services;

namespace scantext {
extern const QString extensionPrompt;
extern const QString folderPrompt;
} // namespace scantext

// "Add All File(s) In Folder": asks for an extension and a folder, then appends every accepted
// file with that extension in the folder and below it, the folder's own files first, then each
// level of sub-folders in turn. Shows the busy pointer on `window` while it scans. Guarded: a
// failing step is reported and the scan goes on.
void AddAllFilesInFolder(Services& services, FileListView& list, QWidget* window);
