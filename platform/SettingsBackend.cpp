#include "SettingsBackend.h"

#include "AppError.h"

#include <QSettings>

IniSettingsBackend::IniSettingsBackend(const QString& organisation, const QString& fileName)
    : fileName_(fileName.isEmpty()
                    ? QSettings(QSettings::IniFormat, QSettings::UserScope, organisation).fileName()
                    : fileName) {}

std::optional<QString> IniSettingsBackend::read(const QString& section, const QString& key) {
    const QSettings settings(fileName_, QSettings::IniFormat);
    const QVariant value = settings.value(section + QLatin1Char('/') + key);
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

void IniSettingsBackend::write(const QString& section, const QString& key, const QString& value) {
    // A QSettings object keeps the first error it met for as long as it lives: each write gets
    // an object of its own, so that its status tells of this write alone.
    QSettings settings(fileName_, QSettings::IniFormat);
    const QString path = section + QLatin1Char('/') + key;
    const QVariant stored = settings.value(path);
    settings.setValue(path, value);
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return;
    // Qt keeps the value in its shared copy of the file even when it could not be written;
    // later reads must see what the file holds, so the value it had comes back.
    if (stored.isValid())
        settings.setValue(path, stored);
    else
        settings.remove(path);
    throw AppError(QStringLiteral("Cannot store the setting \"%1\" in %2.").arg(key, fileName_));
}

QString IniSettingsBackend::fileName() const {
    return fileName_;
}
