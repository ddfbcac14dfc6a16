#pragma once

#include <QString>
#include <optional>

// Opens a folder in the desktop's file browser.
class Shell {
public:
    // Why a folder was not opened.
    enum class OpenFailure {
        NoOpener, // xdg-open (package xdg-utils) is not installed
        Refused,  // the desktop's opener did not take the folder
    };

    virtual ~Shell() = default;
    // Nothing when the desktop took the folder; else why it did not.
    virtual std::optional<OpenFailure> openFolder(const QString& folder) = 0;
};

class DesktopShell : public Shell {
public:
    std::optional<OpenFailure> openFolder(const QString& folder) override;
};
