#pragma once

#include <QString>

// Names that the program shows or stores. They are fixed texts; users and stored settings
// rely on them.
namespace product {

inline const QString name = QStringLiteral("Quorvane Slide Picture Lifter For Decks And Handouts");
inline const QString settingsOrganisation = QStringLiteral("Velbrook");
inline const QString settingsSection = name;
inline const QString supportAddress = QStringLiteral("support@slidelifter.example.com");
inline const QString contactAddress = QStringLiteral("team@slidelifter.example.com");

} // namespace product

// The keys of the settings store, spelled as they are stored.
namespace settingkey {
inline const QString OutputFolder = QStringLiteral("Output Folder");
inline const QString Option1 = QStringLiteral("Option1");
inline const QString Option2 = QStringLiteral("Option2");
inline const QString Extension = QStringLiteral("Extension");
inline const QString LastFolder = QStringLiteral("LastFolder");
inline const QString Snapshot = QStringLiteral("Snapshot");
} // namespace settingkey
