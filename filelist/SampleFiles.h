#pragma once

#include <QByteArray>
#include <QString>

class FileListView;
class QWidget;
struct Services;

// The two byte scramblers of the sample record. Each combines byte i of the text with byte
// (i mod n) of the key; the result has the text's length. The key must not be empty.
QByteArray Scramble(const QByteArray& text, const QByteArray& key);
QByteArray Unscramble(const QByteArray& text, const QByteArray& key);

// Records the shipped sample files, scrambled, under the Snapshot setting.
void SaveSampleList(Services& services);
// Appends the recorded sample files that exist and are not listed yet, then offers to open the
// sample folder; a folder the desktop cannot open is told in a message that says why.
// Failures pass to the caller.
void LoadSampleFiles(Services& services, FileListView& list, QWidget* owner);

// How the record travels through the settings store: each byte as the character of the same code.
QString recordToSetting(const QByteArray& record);
QByteArray settingToRecord(const QString& setting);
