#pragma once

#include <QString>

// The default output folder: the user's desktop folder followed by one '/'; the home folder
// followed by one '/' when there is no desktop folder (a first start on a system that makes
// none); the root "/" when neither can be found.
QString GetDesktopFolder();

// The same choice between the desktop location and the home folder as given.
QString defaultOutputFolder(const QString& desktop, const QString& home);
