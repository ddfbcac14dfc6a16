/*
 * Handler that scans a chosen folder tree for one extension. It asks for the extension, remembered
 * in settings with ppt as the default, then for a folder starting from the last one used. It
 * builds a collection from that folder and lets GetSubDirectories2016 append every sub-folder
 * level. Then it lists each folder's matching files and appends the accepted ones. Each step runs
 * under the GuardedHandler with its own number.
 */
#include "FolderScan.h"

#include "AddFolder.h"
#include "FileListView.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "services/Constants.h"
#include "services/FolderPicker.h"
#include "services/PathOps.h"
#include "services/Services.h"

#include <QWidget>

const QString scantext::extensionPrompt =
    QStringLiteral("Enter file extension to load:") + QStringLiteral("\r\r") +
    QStringLiteral("(* for all files, txt for all txt files, doc for all doc files, etc.)");

const QString scantext::folderPrompt = QStringLiteral("Please select folder:");

namespace {

// The attribute word of a listed file; a file that vanished since the listing is a failure.
std::uint32_t attributeWord(FileSystem& fileSystem, const QString& path) {
    const std::optional<std::uint32_t> attributes = fileSystem.attributes(path);
    // Throws so that the file's check at step 132 fails as a step instead of deciding on
    // attributes that are not there.
    if (!attributes)
        throw AppError(53, QStringLiteral("File not found: ") + path);
    return *attributes;
}

} // namespace

void AddAllFilesInFolder(Services& services, FileListView& list, QWidget* window) {
    GuardedHandler handler(services.errors, location::form1(QStringLiteral("PushButton4_Click")));
    FileSystem& fileSystem = services.fileSystem;

    QString extension;
    handler.step(100, [&] {
        extension = services.dialogs.inputBox(
            scantext::extensionPrompt, services.applicationTitle,
            services.settings.get(settingkey::Extension, QStringLiteral("ppt")));
        // An empty answer is not saved, so the previous extension stays the default.
        if (!extension.isEmpty())
            services.settings.save(settingkey::Extension, extension);
    });
    if (handler.test(102, [&] { return extension.isEmpty(); }))
        return;

    QString picked;
    handler.step(104, [&] {
        const QString lastFolderPath = services.settings.get(settingkey::LastFolder);
        picked = PickFolder(services.dialogs, window, scantext::folderPrompt, lastFolderPath);
    });
    if (handler.test(106, [&] { return picked.isEmpty(); }))
        return;
    // Saved only once a folder was picked, so the early returns above keep the last folder.
    handler.step(334, [&] { services.settings.save(settingkey::LastFolder, picked); });

    handler.step(112, [&] {
        if (window)
            window->setCursor(Qt::WaitCursor);
    });
    FolderCollection folders;
    handler.step(114,
                 [&] { folders = StartFolderCollection(fileSystem, picked + QLatin1Char('/')); });
    handler.step(116, [&] { GetSubDirectories2016(fileSystem, services.errors, folders, true); });

    // Extension "ppt" gives "*.ppt", and "*" gives "*.*", which matches every file.
    const QString pattern = QStringLiteral("*.") + extension;
    for (const ScanFolder& entry : folders) {
        QString folder;
        // Scan paths end in '/', which is removed before names are joined.
        handler.step(120, [&] { folder = entry.path.chopped(1); });
        QStringList names;
        handler.step(122, [&] { names = ListFilesInFolder(fileSystem, folder, pattern); });
        for (const QString& name : names) {
            if (handler.test(126, [&] { return name.startsWith(QLatin1Char('~')); }))
                continue;
            QString joined;
            handler.step(128, [&] { joined = folder + QLatin1Char('/') + name; });
            if (handler.test(132, [&] {
                    // The && stops early, so attributes are read only for files that can be
                    // opened.
                    return CanOpenFile(fileSystem, joined) &&
                           !IsHiddenArchiveOnly(attributeWord(fileSystem, joined));
                }))
                handler.step(132, [&] { list.append(FixPath(joined)); });
        }
    }
    // Restores the pointer. The early returns above all happen before the busy pointer is set.
    handler.step(136, [&] {
        if (window)
            window->setCursor(Qt::ArrowCursor);
    });
}
