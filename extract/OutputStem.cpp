/*
 * Builds output file stems from a presentation's file name, the output folder text and a picture
 * number.
 */
#include "OutputStem.h"

#include "services/PathOps.h"

QString presentationStem(const QString& presentationPath) {
    const QString name = presentationPath.mid(presentationPath.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

// For "out/" and "/in/talk.ppt" with 11 this gives "out/talk11".
QString OutputStem(const QString& folderText, const QString& presentationPath, int number) {
    return FixPath(folderText + presentationStem(presentationPath) + QString::number(number));
}
