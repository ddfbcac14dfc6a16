/*
 * Reads and writes settings as texts under the one product section through the backend, and
 * converts stored Booleans to and from text.
 */
#include "SettingsStore.h"

#include "Constants.h"
#include "platform/AppError.h"
#include "platform/SettingsBackend.h"

SettingsStore::SettingsStore(SettingsBackend& backend) : backend_(backend) {}

QString SettingsStore::get(const QString& key, const QString& defaultValue) const {
    // A key with no value gives the default, but a key that holds an empty text gives the empty
    // text.
    return backend_.read(product::settingsSection, key).value_or(defaultValue);
}

void SettingsStore::save(const QString& key, const QString& value) {
    backend_.write(product::settingsSection, key, value);
}

bool settingToBool(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool isNumber = false;
    const double number = trimmed.toDouble(&isNumber);
    if (isNumber)
        return number != 0;
    // An empty or blank text ends here too, with code 13.
    throw AppError(13, QStringLiteral("Type mismatch"));
}

QString boolToSetting(bool value) {
    // These are the spellings settingToBool tests first.
    return value ? QStringLiteral("True") : QStringLiteral("False");
}
