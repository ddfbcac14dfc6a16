/*
 * Asks the dialogs for a folder and strips trailing slashes from the answer.
 */
#include "FolderPicker.h"

#include "platform/Dialogs.h"

QString PickFolder(Dialogs& dialogs, QWidget* owner, const QString& prompt,
                   const QString& initialFolder) {
    QString folder = dialogs.pickFolder(owner, prompt, initialFolder);
    // The size test keeps "/" whole; "/a//" becomes "/a".
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}
