/*
 * Matches file names against wildcard patterns with a greedy scan that returns to the last '*' on
 * a mismatch, comparing characters by case folding.
 */
#include "FileSystem.h"

namespace {

bool matchFrom(const QString& pattern, qsizetype p, const QString& name, qsizetype n) {
    // Iterative match with one backtracking point for the last '*'.
    qsizetype starPattern = -1;
    qsizetype starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starPattern = p++;
            starName = n;
        } else if (p < pattern.size() && (pattern[p] == QLatin1Char('?') ||
                                          pattern[p].toCaseFolded() == name[n].toCaseFolded())) {
            ++p;
            ++n;
        } else if (starPattern >= 0) {
            // On a mismatch the last '*' takes one more name character and matching resumes just
            // after it: "a*c" against "abcc" first matches the pattern's 'c' to the first 'c',
            // runs out of pattern, then backs up so that '*' covers "bc".
            p = starPattern + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // Once the name is used up only '*'s may remain, so "ab*" matches "ab".
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

} // namespace

bool wildcardMatch(const QString& pattern, const QString& name) {
    // These two patterns match any name, the empty one too, with no scan.
    if (pattern == QStringLiteral("*.*") || pattern == QStringLiteral("*"))
        return true;
    // A trailing ".*" also matches names without a dot, so "*.*" and "name.*" find them.
    if (pattern.endsWith(QStringLiteral(".*")) && !name.contains(QLatin1Char('.')) &&
        matchFrom(pattern.left(pattern.size() - 2), 0, name, 0))
        return true;
    // A name without a dot has first been tried against the pattern less its ".*", so "read.*"
    // matches "read"; otherwise the full pattern decides.
    return matchFrom(pattern, 0, name, 0);
}
