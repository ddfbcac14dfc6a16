#pragma once

#include <QString>
#include <QStringList>

class FileSystem;

// Names of the openable files of one folder whose names match the wildcard pattern, in the
// order the folder lists them.
QStringList ListFilesInFolder(FileSystem& fileSystem, const QString& folder,
                              const QString& pattern);
