#pragma once

#include "deck/Model.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace cli {

// slidelifter-cli --list FILE...: one line per top-level shape of every slide, its fields
// separated by tabs: path as given, slide number, shape number (both from 1), shape name,
// "picture" when the lower-cased name contains "picture" or else "-", the width and height a
// copy would have ("-" where it has none), and the picture's format ("-" for none or a group).
// With --header, a first line names the fields.
class ListCommand {
public:
    ListCommand(QTextStream& out, QTextStream& errors);

    // Lists every file, reading up to `jobs` of them at once; what is printed is the same
    // whatever the number. 0 when every one opened, 1 when any did not (each told on `errors`).
    int run(const QStringList& files, bool header = false, int jobs = 1);

    // The header line, without its line end.
    static QString headerLine();

    // The line for one shape, without its line end.
    static QString line(const QString& path, int slide, int shape, const deck::Shape& shapeData);

private:
    QTextStream& out_;
    QTextStream& errors_;
};

} // namespace cli
