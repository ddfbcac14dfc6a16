#include "FakeServices.h"

#include "app/services/Constants.h"

#include <QFileInfo>

QString MemorySettings::value(const QString& key) const {
    return values.value(product::settingsSection + QLatin1Char('/') + key);
}

bool MemorySettings::has(const QString& key) const {
    return values.contains(product::settingsSection + QLatin1Char('/') + key);
}

void MemorySettings::set(const QString& key, const QString& value) {
    values[product::settingsSection + QLatin1Char('/') + key] = value;
}

FileSystem::SubfolderListing TestFileSystem::listSubfolders(const QString& folder) {
    QString key = folder;
    while (key.size() > 1 && key.endsWith(QLatin1Char('/')))
        key.chop(1);
    const auto failing = failingListings.find(key);
    if (failing != failingListings.end())
        return SubfolderListing{{}, *failing};
    return PosixFileSystem::listSubfolders(folder);
}

std::optional<std::uint32_t> TestFileSystem::attributes(const QString& path) {
    if (unreadableAttributes.contains(path))
        return std::nullopt;
    return PosixFileSystem::attributes(path);
}

bool TestFileSystem::remove(const QString& path) {
    if (undeletable.contains(path))
        return false;
    return PosixFileSystem::remove(path);
}

std::shared_ptr<PresentationApplication> MissingAutomation::create() {
    throw AppError(429, QStringLiteral("ActiveX component can't create object"));
}

std::shared_ptr<PresentationApplication> MissingAutomation::attach() {
    throw AppError(429, QStringLiteral("ActiveX component can't create object"));
}

FakeEnvironment::FakeEnvironment(PresentationAutomation* automationOverride)
    : services{dialogs,
               settings,
               fileSystem,
               shell,
               automationOverride ? *automationOverride : missingAutomation,
               clipboard,
               errors,
               programFolder.path(),
               programFolder.path() + QStringLiteral("/Samples"),
               QStringLiteral("Quorvane Slide Picture Lifter For Decks"),
               [this](int code) {
                   endedWith = code;
                   throw ProgramEnded{code};
               }} {}
