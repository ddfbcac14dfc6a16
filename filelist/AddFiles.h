#pragma once

#include <QString>
#include <QStringList>

class FileListView;
struct Services;

namespace addfilestext {
extern const QString dialogTitle;
extern const QStringList filters;
extern const QString tooManyFiles;
} // namespace addfilestext

// The most text the open-file dialog hands back: the folder, then each name, NUL-separated.
inline constexpr qsizetype maxSelectionText = 30000;

// "Add PowerPoint File(s)": lets the user pick files and appends them in the dialog's order,
// unchanged when one was picked, else the folder joined with each name. A selection too large
// for the dialog's text adds nothing and says so. Guarded: a failing step is reported and the
// handler goes on.
void AddFilesFromDialog(Services& services, FileListView& list);
