#pragma once

#include <QSet>
#include <QString>
#include <mutex>

// The output files one extraction run (the window's or the command line's) has written. Output
// names are made of a folder, a presentation's name and a number, so two presentations of one
// name in different folders, or picture 11 of "talk.ppt" and picture 1 of "talk1.pptx", meet
// on one name; the later picture then goes to the first free variant, "talk11 (2).bmp", then
// "talk11 (3).bmp" and so on, and never replaces a picture of its own run. A file that an
// earlier run left is not the run's own and is replaced, as re-running is expected to do.
//
// The first name claimed in a folder also clears the folder of the temporary files that killed
// runs left there. Names are compared by the folder's resolved path and the file's name, so
// "out/" and a link to it are one folder. Safe to use from several threads at once.
class RunOutputNames {
public:
    // The name to write a picture under that would be `fileName`: the name itself when the run
    // has not claimed it, else its first variant the run has not claimed. The returned name
    // counts as claimed from now on.
    QString claim(const QString& fileName);
    // Gives back a claimed name whose picture could not be written.
    void release(const QString& fileName);

    // The variant `number` of a file name: " (number)" before its last extension.
    static QString variant(const QString& fileName, int number);

private:
    std::mutex mutex_;
    QSet<QString> claimed_;
    QSet<QString> folders_;
};
