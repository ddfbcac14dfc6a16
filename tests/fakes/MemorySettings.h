#pragma once

#include "platform/AppError.h"
#include "platform/SettingsBackend.h"

#include <QMap>
#include <QSet>

// Settings held in memory; keys can be made to fail on write.
class MemorySettings : public SettingsBackend {
public:
    std::optional<QString> read(const QString& section, const QString& key) override {
        const auto found = values.find(section + QLatin1Char('/') + key);
        if (found == values.end())
            return std::nullopt;
        return *found;
    }
    void write(const QString& section, const QString& key, const QString& value) override {
        if (failingKeys.contains(key))
            throw AppError(QStringLiteral("Cannot store ") + key);
        values[section + QLatin1Char('/') + key] = value;
        writes.append(key + QLatin1Char('=') + value);
    }
    // Value of a key of the program's section.
    QString value(const QString& key) const;
    bool has(const QString& key) const;
    void set(const QString& key, const QString& value);

    QMap<QString, QString> values;
    QStringList writes;
    QSet<QString> failingKeys;
};
