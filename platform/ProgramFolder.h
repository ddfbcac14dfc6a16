#pragma once

#include <QString>

// The folder of the running executable.
QString executableFolder();

// Where the program's side files lie (the skin x/o.cjs, the hand pointer HAND-M.CUR and
// Samples) for a program in `programFolder`. An installed program (in a folder named bin, or
// with ../share/slidelifter beside that folder) keeps them in ../share/slidelifter, so they
// are never looked for in /usr/bin; a program in the build tree or a portable copy keeps them
// beside itself.
QString dataFolderFor(const QString& programFolder);

// The Samples folder inside the data folder of a program folder.
QString samplesFolderFor(const QString& programFolder);
