#include "OpenFilesDialog.h"

#include <QFileDialog>
#include <QFileSystemModel>

namespace {

bool showsEveryFile(const QString& filter) {
    return filter.endsWith(QStringLiteral("(*.*)"));
}

// Widens the dialog's own file model to every name while such a filter is chosen. The dialog
// has set its model's patterns from the filter when it tells that a filter was chosen.
void widenForEveryFile(QFileDialog& dialog, const QString& filter) {
    if (!showsEveryFile(filter))
        return;
    if (auto* model = dialog.findChild<QFileSystemModel*>())
        model->setNameFilters({QStringLiteral("*")});
}

} // namespace

void setUpOpenFilesDialog(QFileDialog& dialog, const QStringList& filters) {
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Qt's own dialog matches the filter patterns without regard to letter case.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setNameFilters(filters);
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& filter) { widenForEveryFile(dialog, filter); });
    if (filters.isEmpty())
        return;
    dialog.selectNameFilter(filters.first());
    widenForEveryFile(dialog, filters.first());
}
