#pragma once

#include <QString>

// The user's desktop folder followed by one '/'; the root "/" when there is none.
QString GetDesktopFolder();
