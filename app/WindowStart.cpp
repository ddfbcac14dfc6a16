/*
 * Turns the program's arguments into absolute, cleaned paths and opens the main window. It runs
 * Form_Load, centres the window, shows it, and then hands those paths to the drop handler.
 */
#include "WindowStart.h"

#include "Form1.h"

#include <QDir>
#include <QScreen>

QStringList launchPaths(const QStringList& arguments, const QString& workingFolder) {
    const QDir working(workingFolder);
    QStringList paths;
    // mid(1) skips the program's own name. With the working folder "/home/u", the argument
    // "docs/../a.ppt" becomes "/home/u/a.ppt".
    for (const QString& argument : arguments.mid(1)) {
        if (!argument.isEmpty())
            paths.append(QDir::cleanPath(working.absoluteFilePath(argument)));
    }
    return paths;
}

void startWindow(Form1& form, const QStringList& paths) {
    form.Form_Load();
    // The window opens centred on the screen.
    if (const QScreen* screen = form.screen())
        form.move(screen->availableGeometry().center() - form.rect().center());
    form.show();
    // The paths are added only after show(), so the list fills in a visible window.
    if (!paths.isEmpty())
        form.ListView1_OLEDragDrop(paths);
}
