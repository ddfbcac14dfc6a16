#pragma once

#include <QStringList>
#include <vector>

namespace cli {

// The indices of the files, largest file first: started in this order, the longest jobs do not
// come last and leave the other threads idle at the end.
std::vector<int> largestFirst(const QStringList& files);

} // namespace cli
