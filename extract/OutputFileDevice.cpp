/*
 * Implements a write-only QIODevice over a raw file descriptor: create opens a new file
 * exclusively, writeData gathers bytes in its own buffer and writeOut drains it, and finish or
 * discard end the file. The first system error is kept by fail and makes every later write return
 * -1.
 */
#include "OutputFileDevice.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// What is gathered before it goes to the file.
constexpr qsizetype bufferBytes = 256 * 1024;

} // namespace

OutputFileDevice::~OutputFileDevice() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

bool OutputFileDevice::create(const QString& fileName) {
    fileName_ = fileName;
    errorNumber_ = 0;
    // O_EXCL makes creation fail with EEXIST when the name exists, which nameWasTaken reports so
    // callers can try another name.
    descriptor_ = ::open(QFile::encodeName(fileName).constData(),
                         O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor_ < 0) {
        fail(errno);
        return false;
    }
    errorNumber_ = 0;
    setErrorString(QString());
    return open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool OutputFileDevice::nameWasTaken() const {
    return errorNumber_ == EEXIST;
}

bool OutputFileDevice::finish() {
    // A write that already failed skips the flush; the descriptor is still closed.
    const bool written = errorNumber_ == 0 && writeOut();
    close();
    if (descriptor_ < 0)
        return false;
    const int closed = ::close(descriptor_);
    descriptor_ = -1;
    if (closed != 0 && written)
        fail(errno);
    return written && closed == 0;
}

void OutputFileDevice::discard() {
    close();
    if (descriptor_ >= 0)
        ::close(descriptor_);
    descriptor_ = -1;
    if (!fileName_.isEmpty())
        ::unlink(QFile::encodeName(fileName_).constData());
}

qint64 OutputFileDevice::readData(char*, qint64) {
    return -1;
}

qint64 OutputFileDevice::writeData(const char* data, qint64 size) {
    if (errorNumber_ != 0 || descriptor_ < 0)
        return -1;
    buffer_.append(data, size);
    // Bytes are written out once 256 KiB gather: three writes of 100 KiB reach the file on the
    // third.
    if (buffer_.size() >= bufferBytes && !writeOut())
        return -1;
    return size;
}

bool OutputFileDevice::writeOut() {
    qsizetype done = 0;
    while (done < buffer_.size()) {
        const ssize_t wrote =
            ::write(descriptor_, buffer_.constData() + done, size_t(buffer_.size() - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        // A short write loops on the remainder; a write of zero bytes is treated as EIO.
        if (wrote <= 0) {
            fail(wrote < 0 ? errno : EIO);
            return false;
        }
        done += wrote;
    }
    buffer_.clear();
    return true;
}

void OutputFileDevice::fail(int errorNumber) {
    if (errorNumber_ != 0)
        return;
    errorNumber_ = errorNumber;
    setErrorString(QString::fromLocal8Bit(std::strerror(errorNumber)));
}
