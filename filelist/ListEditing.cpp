/*
 * Guards for list edits: both do nothing while busy, and removal also needs a selected item.
 */
#include "ListEditing.h"

#include "FileListView.h"

void RemoveSelectedItem(FileListView& list, bool busy) {
    if (busy || list.count() == 0)
        return;
    if (const auto position = list.selectedPosition())
        list.remove(*position);
}

void ClearList(FileListView& list, bool busy) {
    if (!busy)
        list.clearItems();
}
