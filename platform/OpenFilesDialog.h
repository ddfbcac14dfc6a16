#pragma once

#include <QStringList>

class QFileDialog;

// Sets up Qt's own open-file dialog to pick existing files through the filters, the first one
// chosen. A filter whose pattern is "*.*" shows every file, with or without a dot in its name,
// as the pattern means on the desktops users know it from; Qt's patterns would need the dot.
void setUpOpenFilesDialog(QFileDialog& dialog, const QStringList& filters);
