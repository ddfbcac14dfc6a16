#pragma once

#include <QStringList>
#include <QTreeWidget>
#include <optional>

// The file list: a one-column list whose items are the paths of the presentations to process,
// in the order they were added. The control's items are the data; positions count from 1.
class FileListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit FileListView(QWidget* parent = nullptr);

    void append(const QString& path);
    int count() const;
    QString itemText(int position) const;
    std::optional<int> selectedPosition() const;
    void remove(int position);
    void clearItems();
    QStringList paths() const;

    static const QString toolTipText;

signals:
    void doubleClickedInList();
    void keyPressedInList(int key);
    // Local paths of a drop, in the order the source gave them.
    void pathsDropped(const QStringList& paths);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

// Whether a drag carries a list of local files; only such drags are taken.
bool carriesLocalFiles(const class QMimeData* data);
QStringList localPaths(const class QMimeData* data);
