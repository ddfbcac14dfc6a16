/*
 * Records and restores the list of shipped sample files. SaveSampleList joins the samples folder's
 * file paths with '|', scrambles the UTF-8 bytes with the fixed key, and stores them as Latin-1
 * text in the Snapshot setting. LoadSampleFiles reverses each step, appends the paths that exist
 * and are not listed yet, then asks whether to open the folder.
 */
#include "SampleFiles.h"

#include "AddFolder.h"
#include "FileListView.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "services/Constants.h"
#include "services/PathOps.h"
#include "services/Services.h"

#include <QCoreApplication>

namespace {

const QByteArray sampleKey = QByteArrayLiteral("marblite");

const QString openFolderQuestion =
    QStringLiteral("Would you like this software to open the folder where these sample files are "
                   "stored (so that you can view them before working with them)?");

QString cannotOpenFolderText(Shell::OpenFailure failure, const QString& folder) {
    switch (failure) {
    // NoOpener gets install advice; Refused, and any value not named here, falls through to the
    // generic text after the switch.
    case Shell::OpenFailure::NoOpener:
        return QStringLiteral("The folder of the sample files cannot be opened: xdg-open was not "
                              "found. Install the package xdg-utils to open folders from this "
                              "software.\n\nThe sample files are in %1")
            .arg(folder);
    case Shell::OpenFailure::Refused:
        break;
    }
    return QStringLiteral("The desktop did not open the folder of the sample files.\n\nThe "
                          "sample files are in %1")
        .arg(folder);
}

} // namespace

QByteArray Scramble(const QByteArray& text, const QByteArray& key) {
    QByteArray result(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Lets pending events run for every byte of the record.
        QCoreApplication::processEvents();
        // The sum wraps by subtracting 255: text byte 200 with key byte 100 gives 300, which is
        // stored as 45. The key must be non-empty, since its length divides i.
        int value = uchar(text[i]) + uchar(key[i % key.size()]);
        if (value > 255)
            value -= 255;
        result[i] = char(value);
    }
    return result;
}

QByteArray Unscramble(const QByteArray& text, const QByteArray& key) {
    QByteArray result(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        QCoreApplication::processEvents();
        int value = uchar(text[i]) - uchar(key[i % key.size()]);
        // The inverse of Scramble: 45 minus key byte 100 is -55, and adding 255 gives 200 back.
        // Results stay in 1..255.
        if (value < 1)
            value += 255;
        result[i] = char(value);
    }
    return result;
}

QString recordToSetting(const QByteArray& record) {
    // Latin-1 maps each byte 0..255 to the character of the same code, and toLatin1 maps those
    // back, so the bytes survive the settings store.
    return QString::fromLatin1(record);
}

QByteArray settingToRecord(const QString& setting) {
    return setting.toLatin1();
}

void SaveSampleList(Services& services) {
    const QString folder = services.samplesFolder;
    const QStringList names = ListFilesInFolder(services.fileSystem, folder, QStringLiteral("*.*"));
    QByteArray plain;
    for (const QString& name : names)
        plain += (folder + QLatin1Char('/') + name).toUtf8() + '|';
    // Removes the final '|', so no empty piece follows the last path; an empty folder stores an
    // empty record.
    if (!plain.isEmpty())
        plain.chop(1);
    services.settings.save(settingkey::Snapshot, recordToSetting(Scramble(plain, sampleKey)));
}

void LoadSampleFiles(Services& services, FileListView& list, QWidget* owner) {
    Q_UNUSED(owner);
    const QString stored = services.settings.get(settingkey::Snapshot, QStringLiteral("False"));
    const QByteArray plain = Unscramble(settingToRecord(stored), sampleKey);
    // An empty record yields no pieces instead of one empty path.
    const QList<QByteArray> pieces = plain.isEmpty() ? QList<QByteArray>() : plain.split('|');
    for (const QByteArray& piece : pieces) {
        const QString path = QString::fromUtf8(piece);
        // list.paths() is read again for each piece, so a path that appears twice in the record is
        // appended only once.
        if (FileExists(services.fileSystem, path) && !ListContains(list.paths(), path))
            list.append(path);
    }
    const Dialogs::Answer answer =
        services.dialogs.messageBox(openFolderQuestion, services.applicationTitle,
                                    Dialogs::Buttons::YesNo, Dialogs::Icon::None);
    // Any answer other than Yes ends here, after the files were added.
    if (answer != Dialogs::Answer::Yes)
        return;
    // An empty optional means the folder was opened; only a failure value leads to the warning.
    if (const auto failure = services.shell.openFolder(services.samplesFolder))
        services.dialogs.messageBox(cannotOpenFolderText(*failure, services.samplesFolder),
                                    services.applicationTitle, Dialogs::Buttons::Ok,
                                    Dialogs::Icon::Warning);
}
