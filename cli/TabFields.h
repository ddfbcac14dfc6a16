#pragma once

#include <QString>
#include <QStringList>

namespace cli {

// A text kept on its line and inside its column of tab-separated output: tabs and line ends
// become spaces.
QString oneField(QString text);

// The fields joined by tabs, each made oneField.
QString tabLine(const QStringList& fields);

} // namespace cli
