#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

// A new file written through the system's own calls, with a buffer of its own. A failing write
// keeps the system's cause ("No space left on device", "File too large"): Qt's file device
// drops it when part of a write went through before the disk filled.
class OutputFileDevice : public QIODevice {
public:
    OutputFileDevice() = default;
    ~OutputFileDevice() override;
    OutputFileDevice(const OutputFileDevice&) = delete;
    OutputFileDevice& operator=(const OutputFileDevice&) = delete;

    // Creates the file, which must not exist yet, with the permissions the umask leaves of
    // 0666, and opens the device for writing. False when it cannot; `exists()` tells whether
    // the name was taken.
    bool create(const QString& fileName);
    // Writes out what is buffered and closes the file. False when that fails.
    bool finish();
    // Closes the file if it is open and deletes it.
    void discard();

    const QString& fileName() const { return fileName_; }
    // The system's error number of the first failure, 0 when there was none.
    int errorNumber() const { return errorNumber_; }
    bool nameWasTaken() const;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool writeOut();
    void fail(int errorNumber);

    QString fileName_;
    int descriptor_ = -1;
    int errorNumber_ = 0;
    QByteArray buffer_;
};
