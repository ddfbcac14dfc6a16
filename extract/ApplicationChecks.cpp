/*
 * Checks the presentation application before a run. CheckPowerPointInstalled ends the program when
 * no instance can be created. IsPowerPointRunning looks for an instance already running, and
 * WarnIfPowerPointRunning turns one that is found into a Yes/No question. Each automation call is
 * wrapped, so a throw counts as an answer instead of escaping.
 */
#include "ApplicationChecks.h"

#include "platform/Dialogs.h"
#include "platform/PresentationApplication.h"
#include "services/Constants.h"
#include "services/Services.h"

const QString checktext::notInstalled =
    QStringLiteral("PowerPoint is not installed on this computer. You need to have it installed "
                   "to use this software without error.");

const QString checktext::runningWarning =
    QStringLiteral("PowerPoint may be open. It is recommended that you close PowerPoint first.") +
    QStringLiteral("\r") +
    QStringLiteral("Use Ctrl+Alt+Del > Task Manager > POWERPNT.EXE if necessary.") +
    QStringLiteral("\r\n\r\n") + QStringLiteral("Would you like to proceed anyway?");

QString checktext::helpNotice() {
    return QStringLiteral("This software works with PowerPoint Presentations (ppt, pptx) not "
                          "PowerPoint Shows (pps, ppsx).") +
           QStringLiteral("\r\r") +
           QStringLiteral("This software will open the PowerPoint file you are working with, "
                          "please be patient and wait for the extraction.") +
           QStringLiteral("\r\r") + QStringLiteral("Questions? Please contact Team Velbrook at ") +
           product::contactAddress;
}

void CheckPowerPointInstalled(Services& services) {
    bool created = false;
    // A throw from create() and a null result both mean the application is not installed.
    try {
        created = services.automation.create() != nullptr;
    } catch (...) {
        created = false;
    }
    if (created)
        return;
    services.dialogs.messageBox(checktext::notInstalled, services.applicationTitle,
                                Dialogs::Buttons::Ok, Dialogs::Icon::None);
    // Reached only after the message is dismissed, and the exit code is 0 even here.
    services.endProgram(0);
}

bool IsPowerPointRunning(Services& services) {
    try {
        // attach() gives null when nothing runs, and an instance reporting any other name also
        // counts as not running.
        const auto running = services.automation.attach();
        return running && running->name() == QStringLiteral("Microsoft PowerPoint");
    } catch (...) {
        return false;
    }
}

bool WarnIfPowerPointRunning(Services& services) {
    try {
        if (!IsPowerPointRunning(services))
            return false;
        const Dialogs::Answer answer =
            services.dialogs.messageBox(checktext::runningWarning, services.applicationTitle,
                                        Dialogs::Buttons::YesNo, Dialogs::Icon::None);
        // Only an explicit Yes lets the run start; No or any other answer stops it.
        return answer != Dialogs::Answer::Yes;
    } catch (...) {
        // Any failure here, the dialog's included, counts as a refusal, so the run does not start.
        return true;
    }
}
