#pragma once

#include "deck/Result.h"

#include <QString>

namespace cli {

// An engine error as the command line tells it after "slidelifter-cli: PATH: ": the cause,
// then the detail on the same line. A detail that only repeats `path` is left out, so that
// the line names the file once.
QString failureText(const deck::Error& error, const QString& path = {});

} // namespace cli
