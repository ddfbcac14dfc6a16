/*
 * Turns an error cause into the engine's AppError, whose number is a fixed base plus the cause,
 * and builds the count and cause texts that its messages use.
 */
#include "EngineErrors.h"

namespace deck::engine {

namespace {

constexpr int errorNumberBase = 0x4000;

} // namespace

int errorNumber(ErrorCause cause) {
    // A cause whose value is 3 gives 0x4003, so each cause keeps a number of its own.
    return errorNumberBase + int(cause);
}

void fail(ErrorCause cause, const QString& description) {
    throw AppError(errorNumber(cause), description);
}

void fail(ErrorCause cause, const QString& description, const QString& reason) {
    throw AppError(errorNumber(cause), description, reason);
}

QString counted(qsizetype count, const QString& noun) {
    // A count of 1 gets no suffix; 0 and 2 both give the plural, as in "0 slides".
    return QStringLiteral("%1 %2%3").arg(count).arg(noun,
                                                    count == 1 ? QString() : QStringLiteral("s"));
}

QString explained(const Error& error) {
    const QString cause = causeText(error.cause);
    return error.detail.isEmpty() ? cause : QStringLiteral("%1: %2").arg(cause, error.detail);
}

} // namespace deck::engine
