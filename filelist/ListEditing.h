#pragma once

class FileListView;

// Removes the selected item. Does nothing while `busy`, on an empty list, or without a
// selection.
void RemoveSelectedItem(FileListView& list, bool busy);
// Empties the list unless `busy`.
void ClearList(FileListView& list, bool busy);
