/*
 * Builds the error text for picture shapes of one presentation that could not be copied, one line
 * per shape up to ten, separated by CRLF.
 */
#include "SkippedShapes.h"

namespace {

// Shapes listed one by one in a report; the rest are counted.
constexpr std::size_t listedShapes = 10;

const QString lineBreak = QStringLiteral("\r\n");

} // namespace

// Texts are joined, not formatted: a name or a path may hold "%1".
QString describeSkippedShape(const SkippedShape& skipped) {
    // For slide 3, shape 2, "Picture 5" and reason "no data" this gives: slide 3, shape 2
    // ("Picture 5"): no data.
    return QStringLiteral("slide ") + QString::number(skipped.slide) + QStringLiteral(", shape ") +
           QString::number(skipped.shape) + QStringLiteral(" (\"") + skipped.name +
           QStringLiteral("\"): ") + skipped.reason;
}

QString skippedShapesReport(const QString& path, const std::vector<SkippedShape>& skipped) {
    // The count picks singular or plural wording.
    QString text = (skipped.size() == 1
                        ? QStringLiteral("1 picture shape of ")
                        : QString::number(skipped.size()) + QStringLiteral(" picture shapes of ")) +
                   path + QStringLiteral(" could not be copied and ") +
                   (skipped.size() == 1 ? QStringLiteral("was") : QStringLiteral("were")) +
                   QStringLiteral(" skipped:");
    for (std::size_t i = 0; i < skipped.size() && i < listedShapes; ++i)
        text += lineBreak + describeSkippedShape(skipped[i]);
    // With 13 shapes, ten are listed and the last line reads "and 3 more".
    if (skipped.size() > listedShapes)
        text += lineBreak + QStringLiteral("and ") +
                QString::number(skipped.size() - listedShapes) + QStringLiteral(" more");
    return text;
}
