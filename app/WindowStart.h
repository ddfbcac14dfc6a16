#pragma once

#include <QString>
#include <QStringList>

class Form1;

// The files and folders the program was started with (a file manager passes the presentations
// a user opens with it), in their order, each made absolute against `workingFolder` and
// cleaned as a drop gives it. `arguments` begins with the program's own name, as
// QCoreApplication::arguments() does; empty arguments are passed over.
QStringList launchPaths(const QStringList& arguments, const QString& workingFolder);

// Opens the window: the start-up sequence, the window centred on its screen and shown, then
// the launch paths added to the list through the same handler a drop of them runs. Every start
// opens a window of its own; a second launch does not reach a window that is open already.
void startWindow(Form1& form, const QStringList& paths);
