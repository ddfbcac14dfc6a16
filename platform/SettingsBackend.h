#pragma once

#include <QString>
#include <optional>

// Per-user text values addressed by section and key.
class SettingsBackend {
public:
    virtual ~SettingsBackend() = default;
    virtual std::optional<QString> read(const QString& section, const QString& key) = 0;
    // Stores the value and makes it durable before returning; throws AppError on failure.
    virtual void write(const QString& section, const QString& key, const QString& value) = 0;
};

// QSettings in INI format in the user's configuration folder. Every read and write opens the
// file afresh, so each write is judged on its own and a failed one leaves no trace in reads.
class IniSettingsBackend : public SettingsBackend {
public:
    // The organisation names the file; `fileName` overrides where it lives (tests).
    explicit IniSettingsBackend(const QString& organisation, const QString& fileName = {});

    std::optional<QString> read(const QString& section, const QString& key) override;
    void write(const QString& section, const QString& key, const QString& value) override;
    QString fileName() const;

private:
    QString fileName_;
};
