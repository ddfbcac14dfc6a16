#pragma once

#include <QString>

// Where the program looks for its side files (the skin, the hand pointer, Samples): the folder
// of the running executable. Tests hand the services another folder instead.
QString executableFolder();

// The Samples folder that belongs to a program folder: beside the program (the build tree and a
// portable copy), else the installed data folder ../share/slidelifter/Samples.
QString samplesFolderFor(const QString& programFolder);
