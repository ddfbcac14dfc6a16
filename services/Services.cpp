/*
 * Tests existence by reading the modification time, so a path that stat cannot read counts as
 * missing, and anything thrown counts as missing too.
 */
#include "Services.h"

#include "platform/FileSystem.h"

bool FileExists(FileSystem& fileSystem, const QString& path) {
    try {
        return fileSystem.modificationTime(path).has_value();
    } catch (...) {
        return false;
    }
}
