/*
 * Evaluates DrawingML guide formulas against a table of named values. The constructor seeds the
 * built-in names from the box size. evaluate() adds each guide in order through formula(), which
 * resolves its arguments through value(). So a formula sees only the names entered before it, and
 * a repeated name overwrites the earlier value. Every result passes through finiteOrZero, so NaN
 * and infinity never enter the table.
 */
#include "GuideFormula.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace deck {

namespace {

constexpr double unitsPerDegree = 60000.0;

double radians(double angle) {
    // Example: 5400000 becomes 90 degrees, which is π/2.
    return angle / unitsPerDegree * std::numbers::pi / 180.0;
}

double angleUnits(double radiansValue) {
    return radiansValue * 180.0 / std::numbers::pi * unitsPerDegree;
}

double finiteOrZero(double value) {
    return std::isfinite(value) ? value : 0.0;
}

} // namespace

GuideValues::GuideValues(double width, double height) {
    // A negative or non-finite size becomes 0, so every built-in value is finite.
    const double w = std::max(0.0, finiteOrZero(width));
    const double h = std::max(0.0, finiteOrZero(height));
    // Example: a 200 × 100 box gives ss = 100, ls = 200 and ssd2 = 50.
    const double ss = std::min(w, h);
    values_ = {{QStringLiteral("w"), w},          {QStringLiteral("h"), h},
               {QStringLiteral("l"), 0},          {QStringLiteral("t"), 0},
               {QStringLiteral("r"), w},          {QStringLiteral("b"), h},
               {QStringLiteral("hc"), w / 2},     {QStringLiteral("vc"), h / 2},
               {QStringLiteral("ss"), ss},        {QStringLiteral("ls"), std::max(w, h)},
               {QStringLiteral("cd2"), 10800000}, {QStringLiteral("cd4"), 5400000},
               {QStringLiteral("cd8"), 2700000},  {QStringLiteral("3cd4"), 16200000},
               {QStringLiteral("3cd8"), 8100000}, {QStringLiteral("5cd8"), 13500000},
               {QStringLiteral("7cd8"), 18900000}};
    for (const int divisor : {2, 3, 4, 5, 6, 8, 10, 12, 16, 32}) {
        // Example: w = 952500 gives wd4 = 238125.
        values_.insert(QStringLiteral("wd%1").arg(divisor), w / divisor);
        values_.insert(QStringLiteral("hd%1").arg(divisor), h / divisor);
        values_.insert(QStringLiteral("ssd%1").arg(divisor), ss / divisor);
    }
}

void GuideValues::evaluate(const std::vector<GeometryGuide>& guides) {
    for (const GeometryGuide& guide : guides)
        values_.insert(guide.name, formula(guide.formula));
}

double GuideValues::value(const QString& argument) const {
    bool isNumber = false;
    // The number test comes first, so a numeric argument is never looked up as a name; a
    // non-finite number gives 0.
    const double number = argument.toDouble(&isNumber);
    if (isNumber)
        return finiteOrZero(number);
    return values_.value(argument, 0.0);
}

double GuideValues::formula(const QString& text) const {
    // simplified() collapses runs of whitespace, so the operator is the first token; arguments
    // missing at the end read as 0.
    const QStringList parts = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return 0;
    const QString& op = parts.front();
    auto arg = [&](int index) { return index < parts.size() ? value(parts[index]) : 0.0; };
    // All three arguments are evaluated whatever the operator uses.
    const double x = arg(1), y = arg(2), z = arg(3);
    double result = 0;
    if (op == QLatin1String("val"))
        result = x;
    else if (op == QLatin1String("*/"))
        result = z == 0 ? 0 : x * y / z;
    else if (op == QLatin1String("+-"))
        result = x + y - z;
    else if (op == QLatin1String("+/"))
        result = z == 0 ? 0 : (x + y) / z;
    else if (op == QLatin1String("?:"))
        result = x > 0 ? y : z;
    else if (op == QLatin1String("abs"))
        result = std::abs(x);
    else if (op == QLatin1String("at2"))
        result = angleUnits(std::atan2(y, x));
    else if (op == QLatin1String("cat2"))
        result = x * std::cos(std::atan2(z, y));
    else if (op == QLatin1String("sat2"))
        result = x * std::sin(std::atan2(z, y));
    else if (op == QLatin1String("cos"))
        result = x * std::cos(radians(y));
    else if (op == QLatin1String("sin"))
        result = x * std::sin(radians(y));
    else if (op == QLatin1String("tan"))
        result = x * std::tan(radians(y));
    else if (op == QLatin1String("max"))
        result = std::max(x, y);
    else if (op == QLatin1String("min"))
        result = std::min(x, y);
    else if (op == QLatin1String("mod"))
        result = std::sqrt(x * x + y * y + z * z);
    else if (op == QLatin1String("pin"))
        result = y < x ? x : (y > z ? z : y);
    else if (op == QLatin1String("sqrt"))
        result = x > 0 ? std::sqrt(x) : 0;
    return finiteOrZero(result);
}

} // namespace deck
