#pragma once

#include "FakeServices.h"
#include "platform/FileSystem.h"
#include "platform/PresentationApplication.h"
#include "services/Services.h"

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>
#include <functional>

// The machine's file system with listings in name order (the directory's own order is not
// fixed), attribute words a test sets for paths that root cannot make (a read-only file, a
// hidden system folder), a root test that can fail, and a hook on every file listing.
class ScanFileSystem : public TestFileSystem {
public:
    std::optional<std::uint32_t> attributes(const QString& path) override;
    QStringList listFiles(const QString& folder, const QString& pattern) override;
    SubfolderListing listSubfolders(const QString& folder) override;
    bool isRoot(const QString& folder) override;

    QMap<QString, std::uint32_t> attributeOverrides;
    // Folders, as the caller passes them, whose root test throws.
    QSet<QString> failingRootTests;
    std::function<void(const QString& folder)> onListFiles;
};

// A presentation application that can always be created, so that the start-up sequence runs
// to its end.
class StartableAutomation : public PresentationAutomation {
public:
    std::shared_ptr<PresentationApplication> create() override;
    std::shared_ptr<PresentationApplication> attach() override;
};

// Every seam faked, over the file system above, in a temporary program folder.
struct FilelistEnvironment {
    FilelistEnvironment();

    StartableAutomation automation;
    FakeEnvironment fake{&automation};
    ScanFileSystem fileSystem;
    Services services;

    ScriptedDialogs& dialogs() { return fake.dialogs; }
    MemorySettings& settings() { return fake.settingsBackend; }
};

// Builders of test trees; each fails the test (QVERIFY-style) through a thrown message when the
// system refuses.
namespace tree {
void file(const QString& path, const QByteArray& content = "x");
void folder(const QString& path);
void link(const QString& target, const QString& linkPath);
void fifo(const QString& path);
void socket(const QString& path);
// A folder whose name holds raw bytes (not valid UTF-8, or control bytes).
void rawFolder(const QString& parent, const QByteArray& name);
// An empty file whose name holds raw bytes.
void rawFile(const QString& parent, const QByteArray& name);
// Removes a tree whatever its names hold (Qt cannot reach names that are not valid UTF-8).
void removeAll(const QString& path);
} // namespace tree

// The shared test tree, under `root`: files of several extensions and letter cases, a tilde
// file, a writable dot-file (34), a read-only dot-file (35), an office lock file, a fifo, a
// socket, a dangling link, a linked file, a hidden folder, nested levels, a link to a sibling
// folder and links that loop back onto a parent. Throws when the system refuses.
void buildScanTree(const QString& root, ScanFileSystem& fileSystem);

namespace scantree {
// The files of the tree accepted for every extension, relative to its root, in scan order.
extern const QStringList everyAcceptedFile;
// Those accepted for the extension ppt.
extern const QStringList acceptedPpt;
} // namespace scantree

// The texts of the error reports shown, each "location at line N".
QStringList reportedSteps(const ScriptedDialogs& dialogs);
