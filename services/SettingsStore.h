#pragma once

#include <QString>

class SettingsBackend;

// The per-user settings: text values under one organisation and one section, addressed by key.
// Nothing is cached: every read goes to the store and every write is durable at once.
class SettingsStore {
public:
    explicit SettingsStore(SettingsBackend& backend);

    // The stored text, or `defaultValue` when the key holds no value.
    QString get(const QString& key, const QString& defaultValue = {}) const;
    // Stores the text, replacing any earlier value. Throws AppError when the store fails.
    void save(const QString& key, const QString& value);

private:
    SettingsBackend& backend_;
};

// Reads a stored Boolean: "True"/"False" in any letter case, or a number (0 is False, any
// other number True). Throws AppError ("Type mismatch") for anything else.
bool settingToBool(const QString& text);
QString boolToSetting(bool value);
