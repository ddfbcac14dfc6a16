/*
 * Gives the indices of the files ordered by the size QFileInfo reports, largest first, for use as
 * a start order when several jobs run at once.
 */
#include "LargestFirst.h"

#include <QFileInfo>
#include <algorithm>
#include <utility>

namespace cli {

std::vector<int> largestFirst(const QStringList& files) {
    std::vector<std::pair<qint64, int>> sized;
    sized.reserve(std::size_t(files.size()));
    for (qsizetype i = 0; i < files.size(); ++i)
        sized.emplace_back(QFileInfo(files[i]).size(), int(i));
    // The sort is stable, so files of equal size keep their given order: sizes 5, 9, 5 give the
    // indices 1, 0, 2.
    std::stable_sort(sized.begin(), sized.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<int> order;
    order.reserve(sized.size());
    for (const auto& [size, index] : sized)
        order.push_back(index);
    return order;
}

} // namespace cli
