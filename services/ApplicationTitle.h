#pragma once

#include <QString>

// The product name cut at spaces until it is at most 40 characters long; the cut is made at
// least once.
QString makeApplicationTitle(const QString& productName);
