// Handlers of the file list: editing it, and what is dropped on it.
#include "Form1.h"
#include "services/Services.h"
#include "filelist/FileListView.h"
#include "filelist/ListEditing.h"

void Form1::ListView1_DblClick() {
    RemoveSelectedItem(*ListView1, isBusy());
}

void Form1::ListView1_KeyDown(int key) {
    if (key == Qt::Key_Delete)
        RemoveSelectedItem(*ListView1, isBusy());
}

void Form1::PushButton5_Click() {
    GuardedHandler handler(services_.errors, location::form1(QStringLiteral("PushButton5_Click")));
    handler.step(100, [&] { ClearList(*ListView1, isBusy()); });
}
