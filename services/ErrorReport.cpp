/*
 * Builds and shows the application error message, and runs the numbered steps of guarded handlers.
 * Any std::exception a step throws becomes a report with the handler's location and the step
 * number, described by describeFailure. step and test catch the exception, report it, and then
 * return a value that lets the handler go on.
 */
#include "ErrorReport.h"

#include "Constants.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"

void ErrorReporter::report(const QString& location, int step, const QString& description) {
    dialogs_.messageBox(text(location, step, description), QStringLiteral("Application Error"),
                        Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
}

QString ErrorReporter::text(const QString& location, int step, const QString& description) {
    return description + QStringLiteral("\r\n") + location + QStringLiteral("at line ") +
           QString::number(step) + QStringLiteral("\r\r") +
           QStringLiteral("Please email screenshot of this message to ") + product::supportAddress;
}

bool GuardedHandler::step(int number, const std::function<void()>& action) {
    try {
        // Only std::exception is caught; anything else thrown passes on out of the handler.
        action();
        return true;
    } catch (const std::exception& failure) {
        reportFailure(number, failure);
        return false;
    }
}

bool GuardedHandler::test(int number, const std::function<bool()>& condition) {
    try {
        return condition();
    } catch (const std::exception& failure) {
        reportFailure(number, failure);
        return true;
    }
}

void GuardedHandler::report(int number, const QString& description) {
    reporter_.report(location_, number, description);
}

void GuardedHandler::reportFailure(int number, const std::exception& failure) {
    report(number, describeFailure(failure));
}

QString location::form1(const QString& procedure) {
    // The trailing space is what separates the procedure name from the "at line " that text()
    // appends.
    return QStringLiteral("in SlideLifter2021/08/31.Form1.") + procedure + QLatin1Char(' ');
}
