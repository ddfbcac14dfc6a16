#pragma once

#include <QStringList>

class FileListView;
struct Services;

// What a drop onto the list adds, entry by entry in the drop's order: a file as given; a
// folder expanded through its whole tree (every accepted file of every extension, the folder's
// own files first, then each level below). Shows nothing.
void AddDroppedPaths(Services& services, FileListView& list, const QStringList& paths);
