/*
 * Implements the shared fixtures of the file-list tests. ScanFileSystem wraps TestFileSystem to
 * sort listings, substitute attribute words and throw from chosen root tests. StartableAutomation
 * hands out a presentation application whose every call does nothing. FilelistEnvironment wires
 * the faked services around that file system. The tree builders create real entries on disk, and
 * buildScanTree lays out the shared tree and pins the attribute word of its read-only dot-file.
 * reportedSteps pulls the location lines out of the error reports recorded by ScriptedDialogs.
 */
#include "FilelistFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <ftw.h>
#include <stdexcept>
#include <stdio.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Throws a runtime_error carrying what when done is false, so a builder stops at the first refusal
// from the system; true does nothing.
void require(bool done, const QString& what) {
    if (!done)
        throw std::runtime_error(what.toStdString());
}

// Reports zero slides and zero shapes, returns empty names, and accepts every other call without
// effect.
class StartedApplication : public PresentationApplication {
public:
    QString name() const override { return QStringLiteral("Test Application"); }
    void setVisible(bool) override {}
    void open(const QString&) override {}
    void setViewType(int) override {}
    int slideCount() override { return 0; }
    int shapeCount(int) override { return 0; }
    QString shapeName(int, int) override { return {}; }
    void selectSlide(int) override {}
    void selectShape(int, int) override {}
    void copyShape(int, int) override {}
    void quit() override {}
};

} // namespace

// The override is looked up by the exact path string and wins over the real word; every other path
// falls through to TestFileSystem.
std::optional<std::uint32_t> ScanFileSystem::attributes(const QString& path) {
    const auto overridden = attributeOverrides.find(path);
    if (overridden != attributeOverrides.end())
        return *overridden;
    return TestFileSystem::attributes(path);
}

// The hook runs before the listing with the folder as passed, so a test can act in the middle of a
// scan. Sorting makes the order independent of the directory's own order.
QStringList ScanFileSystem::listFiles(const QString& folder, const QString& pattern) {
    if (onListFiles)
        onListFiles(folder);
    QStringList names = TestFileSystem::listFiles(folder, pattern);
    names.sort();
    return names;
}

FileSystem::SubfolderListing ScanFileSystem::listSubfolders(const QString& folder) {
    SubfolderListing listing = TestFileSystem::listSubfolders(folder);
    listing.names.sort();
    return listing;
}

// Membership uses the folder string exactly as passed, so a trailing slash matters. A listed
// folder throws AppError 5 instead of answering.
bool ScanFileSystem::isRoot(const QString& folder) {
    if (failingRootTests.contains(folder))
        throw AppError(5, QStringLiteral("Invalid procedure call or argument"));
    return TestFileSystem::isRoot(folder);
}

// Both create and attach succeed with a fresh application, so starting the application never
// fails.
std::shared_ptr<PresentationApplication> StartableAutomation::create() {
    return std::make_shared<StartedApplication>();
}

std::shared_ptr<PresentationApplication> StartableAutomation::attach() {
    return std::make_shared<StartedApplication>();
}

// Every seam comes from the fake environment except the file system, which is this fixture's
// ScanFileSystem. fileSystem is declared before services, so it is already constructed when
// services receives it.
FilelistEnvironment::FilelistEnvironment()
    : services{fake.dialogs,
               fake.settings,
               fileSystem,
               fake.shell,
               fake.services.automation,
               fake.clipboard,
               fake.errors,
               fake.services.programFolder,
               fake.services.samplesFolder,
               fake.services.applicationTitle,
               fake.services.endProgram} {}

// Missing parent folders are made first. A failed open and a short write both count as failures.
void tree::file(const QString& path, const QByteArray& content) {
    require(QDir().mkpath(QFileInfo(path).absolutePath()), QStringLiteral("mkpath ") + path);
    QFile file(path);
    require(file.open(QIODevice::WriteOnly) && file.write(content) == content.size(),
            QStringLiteral("write ") + path);
}

void tree::folder(const QString& path) {
    require(QDir().mkpath(path), QStringLiteral("mkpath ") + path);
}

// symlink does not need the target to exist, so this also makes dangling links.
void tree::link(const QString& target, const QString& linkPath) {
    require(::symlink(QFile::encodeName(target).constData(),
                      QFile::encodeName(linkPath).constData()) == 0,
            QStringLiteral("symlink ") + linkPath);
}

void tree::fifo(const QString& path) {
    require(::mkfifo(QFile::encodeName(path).constData(), 0644) == 0,
            QStringLiteral("mkfifo ") + path);
}

// Binding an AF_UNIX socket creates the socket file on disk. That file stays after the descriptor
// is closed, which is all the tree needs.
void tree::socket(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The name must be strictly shorter than sun_path, so the zeroed address keeps at least one
    // terminating NUL after the copy.
    require(native.size() < qsizetype(sizeof(address.sun_path)),
            QStringLiteral("socket path ") + path);
    std::copy(native.begin(), native.end(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    require(fd >= 0, QStringLiteral("socket"));
    // The descriptor is closed before the check, so it is released even when bind failed.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    require(bound, QStringLiteral("bind ") + path);
}

// Works with the byte name through the C calls, so no text conversion touches it. A file
// inside.ppt is put in the folder so a walk has something to find there.
void tree::rawFolder(const QString& parent, const QByteArray& name) {
    const QByteArray path = QFile::encodeName(parent) + '/' + name;
    require(::mkdir(path.constData(), 0755) == 0, QStringLiteral("mkdir raw name"));
    const QByteArray inside = path + "/inside.ppt";
    FILE* file = ::fopen(inside.constData(), "w");
    require(file != nullptr, QStringLiteral("create inside a raw folder"));
    ::fclose(file);
}

// Makes an empty file through fopen, so the raw bytes of the name reach the disk unchanged.
void tree::rawFile(const QString& parent, const QByteArray& name) {
    const QByteArray path = QFile::encodeName(parent) + '/' + name;
    FILE* file = ::fopen(path.constData(), "w");
    require(file != nullptr, QStringLiteral("create a file of a raw name"));
    ::fclose(file);
}

// FTW_DEPTH visits children before their folder, so each folder is empty by the time it is
// removed. FTW_PHYS removes links themselves instead of following them, which matters with the
// loops in the scan tree. Up to 16 descriptors may be open at once.
void tree::removeAll(const QString& path) {
    ::nftw(
        QFile::encodeName(path).constData(),
        [](const char* entry, const struct stat*, int, FTW*) {
            ::remove(entry);
            // Returning 0 keeps the walk going even when a removal fails.
            return 0;
        },
        16, FTW_DEPTH | FTW_PHYS);
}

// Only message boxes titled Application Error count.
QStringList reportedSteps(const ScriptedDialogs& dialogs) {
    QStringList steps;
    for (const ScriptedDialogs::Shown& shown : dialogs.messages()) {
        if (shown.title != QStringLiteral("Application Error"))
            continue;
        // The text before the first \r\r is the head of the report.
        const QString firstLines = shown.text.section(QStringLiteral("\r\r"), 0, 0);
        steps.append(firstLines.section(QStringLiteral("\r\n"), 1));
    }
    return steps;
}

// Scan order is the root's files in name order, then the first level of folders, then the second
// level. The tilde file, the writable dot-file, the lock file, the fifo, the socket and the
// dangling link appear nowhere, and neither do the folder links loop, sub2/up, sub2/side and
// sub1/deep/back.
const QStringList scantree::everyAcceptedFile = {".readonly.ppt",
                                                 "a.ppt",
                                                 "b.PPT",
                                                 "e.pptx",
                                                 "noext",
                                                 "notes.txt",
                                                 ".hidden-folder/g.ppt",
                                                 "sub1/c.ppt",
                                                 "sub2/f.ppt",
                                                 "sub2/link.ppt",
                                                 "sub1/deep/d.ppt"};

// The same list without e.pptx, noext and notes.txt; b.PPT stays because the extension matches in
// any letter case.
const QStringList scantree::acceptedPpt = {".readonly.ppt",        "a.ppt",          "b.PPT",
                                           ".hidden-folder/g.ppt", "sub1/c.ppt",     "sub2/f.ppt",
                                           "sub2/link.ppt",        "sub1/deep/d.ppt"};

// Every path is built under root, and the entries are created before any attribute word is
// checked.
void buildScanTree(const QString& root, ScanFileSystem& fileSystem) {
    const auto at = [&](const char* relative) {
        return root + QLatin1Char('/') + QString::fromLatin1(relative);
    };
    for (const char* name : {"a.ppt", "b.PPT", "~$a.ppt", "e.pptx", "notes.txt", "noext",
                             ".hidden.ppt", ".readonly.ppt", ".~lock.a.ppt#",
                             ".hidden-folder/g.ppt", "sub1/c.ppt", "sub1/deep/d.ppt", "sub2/f.ppt"})
        tree::file(at(name));
    tree::fifo(at("fifo.ppt"));
    tree::socket(at("sock.ppt"));
    // loop and sub2/up point at the root and sub1/deep/back at an ancestor of its own folder,
    // which gives cycles. sub2/side gives a second path to sub1.
    tree::link(root, at("loop"));
    tree::link(at("sub1"), at("sub1/deep/back"));
    tree::link(at("sub1"), at("sub2/side"));
    tree::link(root, at("sub2/up"));
    tree::link(at("a.ppt"), at("sub2/link.ppt"));
    // The target is never created, so this link dangles.
    tree::link(at("missing"), at("dangling.ppt"));

    // A read-only dot-file is hidden + read-only + archive (35). Root may write any file, so
    // there the word the system gives it lacks the read-only bit; the seam sets it instead.
    require(QFile::setPermissions(at(".readonly.ppt"), QFile::ReadOwner | QFile::ReadGroup),
            QStringLiteral("chmod"));
    // The word is read through fileSystem, so an override would apply if one were already set.
    const auto real = fileSystem.attributes(at(".readonly.ppt"));
    require(real && (*real == 35 || *real == 34), QStringLiteral("attributes of a dot-file"));
    // Either 35 or 34 is accepted; any other word fails the build before this point.
    if (*real != 35)
        fileSystem.attributeOverrides[at(".readonly.ppt")] = 35;
    // The writable dot-file must give 34 straight from the system, with no override.
    require(fileSystem.attributes(at(".hidden.ppt")) == std::optional<std::uint32_t>(34),
            QStringLiteral("a writable dot-file is hidden + archive"));
}
