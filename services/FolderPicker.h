#pragma once

#include <QString>

class Dialogs;
class QWidget;

// Asks the user for a folder. Returns its path without a trailing '/', except the root "/",
// or an empty text when the user cancels. The initial folder is used as given; a missing or
// empty one opens the dialog at its default place without a word.
QString PickFolder(Dialogs& dialogs, QWidget* owner, const QString& prompt,
                   const QString& initialFolder);
