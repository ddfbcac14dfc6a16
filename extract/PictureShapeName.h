#pragma once

#include <QString>

// A shape is a picture shape when its lower-cased name contains "picture".
bool isPictureShapeName(const QString& shapeName);
