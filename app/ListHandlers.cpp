// Handlers of the file list: editing it, and what is dropped on it.
#include "Form1.h"
#include "filelist/FileListView.h"
#include "filelist/ListEditing.h"
#include "services/Services.h"

void Form1::ListView1_DblClick() {
    GuardedHandler handler(services_.errors, location::form1(QStringLiteral("ListView1_DblClick")));
    // isBusy() is read at the moment of the double-click, so whether an extraction holds the wait
    // cursor is decided then.
    handler.step(100, [&] { RemoveSelectedItem(*ListView1, isBusy()); });
}

void Form1::ListView1_KeyDown(int key) {
    GuardedHandler handler(services_.errors, location::form1(QStringLiteral("ListView1_KeyDown")));
    // Only the Delete key acts. The guard is still created for every other key, which is then
    // ignored.
    if (key == Qt::Key_Delete)
        handler.step(100, [&] { RemoveSelectedItem(*ListView1, isBusy()); });
}

void Form1::PushButton5_Click() {
    GuardedHandler handler(services_.errors, location::form1(QStringLiteral("PushButton5_Click")));
    // Clearing gets the same busy state that the removal handlers pass.
    handler.step(100, [&] { ClearList(*ListView1, isBusy()); });
}
