/*
 * Turns any caught exception into text: an AppError gives its own description or reason, and any
 * other exception gives its what() text, read as UTF-8.
 */
#include "AppError.h"

QString describeFailure(const std::exception& failure) {
    if (const auto* appError = dynamic_cast<const AppError*>(&failure))
        return appError->description();
    return QString::fromUtf8(failure.what());
}

QString failureReason(const std::exception& failure) {
    if (const auto* appError = dynamic_cast<const AppError*>(&failure))
        return appError->reason();
    return QString::fromUtf8(failure.what());
}
