#pragma once

#include "../Result.h"
#include "platform/AppError.h"

#include <QString>

namespace deck::engine {

// The number an AppError of the engine carries: a fixed base plus the cause.
int errorNumber(ErrorCause cause);

// Throws the engine's AppError for a failure of this cause.
[[noreturn]] void fail(ErrorCause cause, const QString& description);
// The same, with the reason told apart from the description that names the file and shape.
[[noreturn]] void fail(ErrorCause cause, const QString& description, const QString& reason);

// "1 slide", "3 slides": a count with its noun.
QString counted(qsizetype count, const QString& noun);

// "<cause text>: <detail>", or the cause text alone when there is no detail.
QString explained(const Error& error);

} // namespace deck::engine
