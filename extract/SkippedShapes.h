#pragma once

#include <QString>
#include <vector>

// A picture shape whose copy failed: its number stays unused and the extraction goes on with
// the next picture of the presentation.
struct SkippedShape {
    int slide = 0;
    int shape = 0;
    QString name;
    // Why the copy failed, without the file's name.
    QString reason;
};

// One line about a skipped shape: slide 2, shape 3 ("Picture 4"): <reason>.
QString describeSkippedShape(const SkippedShape& skipped);

// The description of one error report about the skipped shapes of a presentation: the file,
// then one line per shape; past the first ten, how many more there were.
QString skippedShapesReport(const QString& path, const std::vector<SkippedShape>& skipped);
