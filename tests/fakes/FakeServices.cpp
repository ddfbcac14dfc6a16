/*
 * Implements the test doubles around the application services. MemorySettings keys every value
 * under the product's settings section. TestFileSystem delegates to the real POSIX file system
 * unless a test has listed the path as failing. The two automation fakes either always refuse or
 * give an application with nothing in it. FakeEnvironment wires all the fakes into one Services
 * value whose endProgram throws, and servicesWith rebuilds that value around another automation or
 * settings store.
 */
#include "FakeServices.h"

#include "services/Constants.h"

#include <QFileInfo>

QString MemorySettings::value(const QString& key) const {
    // Every key is stored under the section name and a '/', so a backend map filled by hand must
    // use that full form.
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
    // A trailing '/' is stripped so that "/a/b/" and "/a/b" look up the same entry; the size check
    // keeps the root "/" intact.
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

namespace {

class IdleApplication : public PresentationApplication {
public:
    explicit IdleApplication(QString name) : name_(std::move(name)) {}
    QString name() const override { return name_; }
    void setVisible(bool) override {}
    void open(const QString& fileName) override { fail(fileName); }
    void setViewType(int) override {}
    int slideCount() override { return 0; }
    int shapeCount(int) override { return 0; }
    QString shapeName(int, int) override { fail({}); }
    void selectSlide(int) override { fail({}); }
    void selectShape(int, int) override { fail({}); }
    void copyShape(int, int) override { fail({}); }
    void quit() override {}

private:
    // Being marked noreturn lets shapeName end without a return statement.
    [[noreturn]] static void fail(const QString& what) {
        throw AppError(QStringLiteral("Nothing can be opened here: ") + what);
    }
    QString name_;
};

} // namespace

std::shared_ptr<PresentationApplication> IdleAutomation::create() {
    ++created;
    return std::make_shared<IdleApplication>(QStringLiteral("Idle"));
}

std::shared_ptr<PresentationApplication> IdleAutomation::attach() {
    // Without a running name, attach fails the way a missing instance would; otherwise the
    // reference reports that name.
    if (!runningName)
        throw AppError(429, QStringLiteral("No running instance"));
    return std::make_shared<IdleApplication>(*runningName);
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
                   // Throwing means the code after endProgram does not run, and endedWith keeps
                   // the exit code for the test to check.
                   endedWith = code;
                   throw ProgramEnded{code};
               }} {}

Services servicesWith(FakeEnvironment& env, PresentationAutomation& automation,
                      SettingsStore* settings) {
    // Program folder, titles and endProgram are copied from env.services, so ending the program
    // still sets endedWith on this environment.
    return Services{env.dialogs,
                    settings ? *settings : env.settings,
                    env.fileSystem,
                    env.shell,
                    automation,
                    env.clipboard,
                    env.errors,
                    env.services.programFolder,
                    env.services.samplesFolder,
                    env.services.applicationTitle,
                    env.services.endProgram};
}
