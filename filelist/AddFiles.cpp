/*
 * Handler for the Add Files button: shows a multi-file open dialog and appends its picks to the
 * list. The dialog returns parts in order. A single part is a full path; several parts are a
 * folder followed by names.
 */
#include "AddFiles.h"

#include "FileListView.h"
#include "platform/Dialogs.h"
#include "services/PathOps.h"
#include "services/Services.h"

const QString addfilestext::dialogTitle =
    QStringLiteral("Add File(s) - Use Ctrl & Shift to select multiple files");

const QStringList addfilestext::filters = {QStringLiteral("PowerPoint Files (*.p*)"),
                                           QStringLiteral("All Files (*.*)")};

const QString addfilestext::tooManyFiles =
    QStringLiteral("You've selected too many files to add.") + QStringLiteral("\r\r") +
    QStringLiteral("Please try adding via the \"Add All\" button.");

namespace {

// Length of the selection as the dialog returns it: the parts joined by NUL characters.
qsizetype selectionTextLength(const QStringList& parts) {
    // n parts have n-1 NUL separators. For example, "/d", "a.ppt", "b.ppt" give 2 + 2 + 5 + 5 =
    // 14.
    qsizetype length = parts.isEmpty() ? 0 : parts.size() - 1;
    for (const QString& part : parts)
        length += part.size();
    return length;
}

} // namespace

void AddFilesFromDialog(Services& services, FileListView& list) {
    GuardedHandler handler(services.errors, location::form1(QStringLiteral("PushButton1_Click")));
    Dialogs::OpenFileResult picked;
    handler.step(100, [&] {
        picked = services.dialogs.openFiles(addfilestext::dialogTitle, addfilestext::filters);
    });
    // An empty result adds nothing and shows nothing.
    if (handler.test(102, [&] { return picked.parts.isEmpty(); }))
        return;
    // The size is checked before anything is appended, so an oversize pick adds no file at all.
    if (handler.test(104, [&] { return selectionTextLength(picked.parts) > maxSelectionText; })) {
        handler.step(106, [&] {
            services.dialogs.messageBox(addfilestext::tooManyFiles, services.applicationTitle,
                                        Dialogs::Buttons::Ok, Dialogs::Icon::None);
        });
        return;
    }
    if (handler.test(108, [&] { return picked.parts.size() == 1; })) {
        // The single part is already the whole path, so it is appended as it stands, without
        // FixPath.
        handler.step(110, [&] { list.append(picked.parts.first()); });
        return;
    }
    const QString folder = picked.parts.first();
    // Starts at 1 because part 0 is the folder. Names are appended in the dialog's order.
    for (qsizetype i = 1; i < picked.parts.size(); ++i)
        handler.step(112,
                     [&] { list.append(FixPath(folder + QLatin1Char('/') + picked.parts[i])); });
}
