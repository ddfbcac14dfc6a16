#pragma once

#include <QString>

struct Services;

// Ends the program with a message when the presentation application cannot be created.
void CheckPowerPointInstalled(Services& services);
// True when a running instance reports the name "Microsoft PowerPoint". Never fails.
bool IsPowerPointRunning(Services& services);
// Asks before a run when such an instance runs. True means the run must not start.
bool WarnIfPowerPointRunning(Services& services);

namespace checktext {
extern const QString notInstalled;
extern const QString runningWarning;
QString helpNotice();
} // namespace checktext
