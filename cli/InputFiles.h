#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

class FileSystem;

namespace cli {

// The extensions of the presentations a folder argument is searched for.
const QStringList& presentationExtensions();

// The presentations the inputs name, in order: a file as given; a folder searched the way the
// window's "Add All File(s) In Folder" searches it (the folder's own files first, then each
// level of sub-folders; names beginning with '~' and office lock files left out), for the
// presentation extensions in any letter case. A folder in which nothing is found is told on
// `errors` as "slidelifter-cli: FOLDER: no presentation found"; so is a failure of the walk.
QStringList presentationsOf(const QStringList& inputs, FileSystem& fileSystem, QTextStream& errors);

} // namespace cli
