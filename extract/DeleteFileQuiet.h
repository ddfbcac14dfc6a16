#pragma once

#include <QString>

class FileSystem;

// Deletes a file after letting pending events run: the plain deletion first, then the forced
// one (which removes a read-only file too). Reports nothing: a file that cannot be deleted, or
// is not there, is left as it is.
void DeleteFileQuiet(FileSystem& fileSystem, const QString& fileName);
