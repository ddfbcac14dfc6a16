#pragma once

#include "MemorySettings.h"
#include "ScriptedDialogs.h"
#include "platform/Clipboard.h"
#include "platform/FileSystem.h"
#include "platform/PresentationApplication.h"
#include "platform/Shell.h"
#include "services/Services.h"

#include <QTemporaryDir>
#include <functional>
#include <memory>

// The file system of the machine with failures a test can add (root cannot be denied a folder).
class TestFileSystem : public PosixFileSystem {
public:
    SubfolderListing listSubfolders(const QString& folder) override;
    std::optional<std::uint32_t> attributes(const QString& path) override;
    bool remove(const QString& path) override;

    // Folders (without trailing '/') whose sub-folder listing fails with the given status.
    QMap<QString, ListStatus> failingListings;
    // Paths whose attributes cannot be read.
    QSet<QString> unreadableAttributes;
    // Paths whose plain deletion fails (the forced one still works).
    QSet<QString> undeletable;
};

// Records the folders asked for; fails every one with `failure` when that is set.
class RecordingShell : public Shell {
public:
    std::optional<OpenFailure> openFolder(const QString& folder) override {
        opened.append(folder);
        return failure;
    }
    QStringList opened;
    std::optional<OpenFailure> failure;
};

// An automation server that is not there: creating and attaching fail.
class MissingAutomation : public PresentationAutomation {
public:
    std::shared_ptr<PresentationApplication> create() override;
    std::shared_ptr<PresentationApplication> attach() override;
};

// An installed application with nothing open: create works; attach finds a running instance
// only when `runningName` is set, and reports that name.
class IdleAutomation : public PresentationAutomation {
public:
    std::shared_ptr<PresentationApplication> create() override;
    std::shared_ptr<PresentationApplication> attach() override;
    std::optional<QString> runningName;
    int created = 0;
};

// Everything a handler needs, over fakes, in a temporary program folder.
struct FakeEnvironment {
    explicit FakeEnvironment(PresentationAutomation* automationOverride = nullptr);

    QTemporaryDir programFolder;
    ScriptedDialogs dialogs;
    MemorySettings settingsBackend;
    SettingsStore settings{settingsBackend};
    TestFileSystem fileSystem;
    RecordingShell shell;
    MissingAutomation missingAutomation;
    MemoryClipboard clipboard;
    ErrorReporter errors{dialogs};
    int endedWith = -1;
    Services services;
};

// The environment's services over another presentation application, and another settings store
// when one is given.
Services servicesWith(FakeEnvironment& env, PresentationAutomation& automation,
                      SettingsStore* settings = nullptr);

// Thrown by the fake endProgram so that a test sees the program end at that point.
struct ProgramEnded {
    int code;
};
