/*
 * Joins an engine error's cause and its detail into one simplified line, leaving out a detail that
 * is empty or only repeats `path`.
 */
#include "FailureText.h"

namespace cli {

QString failureText(const deck::Error& error, const QString& path) {
    const QString cause = deck::causeText(error.cause);
    if (error.detail.isEmpty() || (!path.isEmpty() && error.detail == path))
        return cause;
    return QStringLiteral("%1: %2").arg(cause, error.detail).simplified();
}

} // namespace cli
