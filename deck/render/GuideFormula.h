#pragma once

#include "../Model.h"

#include <QHash>
#include <QString>
#include <vector>

namespace deck {

// The guides of a DrawingML geometry evaluated for one box: the built-in names (w, h, l, t, r,
// b, hc, vc, ss, ls, wd2 ... wd32, hd2 ... hd10, ssd2 ... ssd32, cd2, cd4, cd8, 3cd4, 3cd8,
// 5cd8, 7cd8), then adjustments, then guides in order, each formula able to use the names
// before it. Angles are in 60000ths of a degree, as the formulas write them.
class GuideValues {
public:
    GuideValues(double width, double height);

    // Evaluates the guides in order and keeps their values under their names. A formula that
    // cannot be read gives 0, as an unknown name does.
    void evaluate(const std::vector<GeometryGuide>& guides);

    // A number or the value of a name (0 for an unknown name).
    double value(const QString& argument) const;

    // The value of one formula ("*/ w adj 100000", "pin 0 adj 50000", "val 5").
    double formula(const QString& text) const;

private:
    QHash<QString, double> values_;
};

} // namespace deck
