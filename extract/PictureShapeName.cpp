/*
 * Case-insensitive match, so "Picture 3" and "MyPICTURES" both count.
 */
#include "PictureShapeName.h"

bool isPictureShapeName(const QString& shapeName) {
    return shapeName.toLower().contains(QStringLiteral("picture"));
}
