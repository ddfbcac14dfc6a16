/*
 * A QTreeWidget used as a flat one-column list whose items are the data; the public methods
 * translate 1-based positions to the widget's 0-based top-level indices. User input becomes
 * signals after the base class has handled it. Drags are taken only when they carry local file
 * URLs, and dropEvent hands those on through pathsDropped without adding anything itself.
 */
#include "FileListView.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

const QString FileListView::toolTipText =
    QStringLiteral("Drag and drop files here. Double-click item to remove it. Move | line to right "
                   "and out of window to reveal full names.");

FileListView::FileListView(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(1);
    setHeaderHidden(false);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAcceptDrops(true);
    // In an item view, drops land on the viewport, so it must accept them as well as the widget.
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
    // DropOnly: items cannot be dragged out of the list or moved inside it.
    setDragDropMode(QAbstractItemView::DropOnly);
    setToolTip(toolTipText);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void FileListView::append(const QString& path) {
    auto* item = new QTreeWidgetItem(QStringList{path});
    // Without editable or drag flags, a path stays exactly as it was added.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    addTopLevelItem(item);
}

int FileListView::count() const {
    return topLevelItemCount();
}

QString FileListView::itemText(int position) const {
    // Position 1 is index 0. An out-of-range position gets a null item and so an empty string.
    const QTreeWidgetItem* item = topLevelItem(position - 1);
    return item ? item->text(0) : QString();
}

std::optional<int> FileListView::selectedPosition() const {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    // SingleSelection allows at most one item, so the first selected one is the selection.
    return indexOfTopLevelItem(selected.first()) + 1;
}

void FileListView::remove(int position) {
    // takeTopLevelItem returns null for a bad index, and deleting null does nothing, so an
    // out-of-range position is ignored.
    delete takeTopLevelItem(position - 1);
}

void FileListView::clearItems() {
    clear();
}

QStringList FileListView::paths() const {
    QStringList result;
    for (int i = 1; i <= count(); ++i)
        result.append(itemText(i));
    return result;
}

void FileListView::mouseDoubleClickEvent(QMouseEvent* event) {
    // Base handling runs first, so the clicked item is selected before listeners read
    // selectedPosition.
    QTreeWidget::mouseDoubleClickEvent(event);
    emit doubleClickedInList();
}

void FileListView::keyPressEvent(QKeyEvent* event) {
    QTreeWidget::keyPressEvent(event);
    emit keyPressedInList(event->key());
}

void FileListView::dragEnterEvent(QDragEnterEvent* event) {
    if (carriesLocalFiles(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void FileListView::dragMoveEvent(QDragMoveEvent* event) {
    if (carriesLocalFiles(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void FileListView::dropEvent(QDropEvent* event) {
    // The drop is checked again, since a drop can arrive without the enter and move checks having
    // accepted it.
    if (!carriesLocalFiles(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit pathsDropped(localPaths(event->mimeData()));
}

bool carriesLocalFiles(const QMimeData* data) {
    return !localPaths(data).isEmpty();
}

QStringList localPaths(const QMimeData* data) {
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    return paths;
}
