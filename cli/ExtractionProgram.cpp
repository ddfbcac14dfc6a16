/*
 * Finds the folder of the running program through /proc/self/exe and replaces the process with the
 * extraction program in that folder, passing the same argv; the error path after execv runs only
 * when the exec did not happen.
 */
#include "ExtractionProgram.h"

#include <QByteArray>
#include <QString>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace cli {

namespace {

constexpr int failureStatus = 1;

// The folder of this program's file, through the link the kernel keeps to it.
QByteArray ownFolder() {
    QByteArray path(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), size_t(path.size()));
    // readlink does not add a terminating byte, and a length that fills the buffer may be cut
    // short, so both cases count as an unknown folder.
    if (length <= 0 || length >= path.size())
        return {};
    path.truncate(length);
    return path.left(path.lastIndexOf('/'));
}

} // namespace

int runExtractionProgram(char* argv[], QTextStream& errors) {
    const QByteArray folder = ownFolder();
    const QByteArray program = folder + '/' + extractionProgramName;
    if (!folder.isEmpty())
        ::execv(program.constData(), argv);
    const QString reason = folder.isEmpty() ? QStringLiteral("the program's folder is unknown")
                                            : QString::fromLocal8Bit(std::strerror(errno));
    errors << QStringLiteral("slidelifter-cli: cannot start %1: %2\n")
                  .arg(QString::fromLocal8Bit(program), reason);
    errors.flush();
    return failureStatus;
}

} // namespace cli
