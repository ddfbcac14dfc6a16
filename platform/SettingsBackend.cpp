#include "SettingsBackend.h"

#include "AppError.h"

#include <QSettings>

IniSettingsBackend::IniSettingsBackend(const QString& organisation, const QString& fileName) {
    if (fileName.isEmpty())
        settings_ =
            std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, organisation);
    else
        settings_ = std::make_unique<QSettings>(fileName, QSettings::IniFormat);
}

IniSettingsBackend::~IniSettingsBackend() = default;

std::optional<QString> IniSettingsBackend::read(const QString& section, const QString& key) {
    settings_->sync();
    const QVariant value = settings_->value(section + QLatin1Char('/') + key);
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

void IniSettingsBackend::write(const QString& section, const QString& key, const QString& value) {
    settings_->setValue(section + QLatin1Char('/') + key, value);
    settings_->sync();
    if (settings_->status() != QSettings::NoError)
        throw AppError(QStringLiteral("Cannot store the setting \"%1\" in %2.")
                           .arg(key, settings_->fileName()));
}

QString IniSettingsBackend::fileName() const {
    return settings_->fileName();
}
