#pragma once

#include <QIcon>
#include <QImage>

// The application icon, drawn by the program: a slide with a picture lifted off it.
// Sizes 32 (24-bit, no alpha), 48, 128 and 256 (32-bit with alpha).
QImage drawAppIconImage(int size);
QIcon appIcon();
