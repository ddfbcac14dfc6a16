#pragma once

#include <QString>
#include <exception>
#include <functional>

class Dialogs;

// The "Application Error" message of every guarded handler.
class ErrorReporter {
public:
    ErrorReporter(Dialogs& dialogs) : dialogs_(dialogs) {}

    // Shows the report and returns when the user has closed it.
    void report(const QString& location, int step, const QString& description);

    // The report's text: description, CR LF, location, "at line ", step, CR CR, support line.
    static QString text(const QString& location, int step, const QString& description);

private:
    Dialogs& dialogs_;
};

// Runs the numbered steps of one guarded handler. A step that fails is reported with its
// number and the handler goes on with the next step.
class GuardedHandler {
public:
    GuardedHandler(ErrorReporter& reporter, QString location)
        : reporter_(reporter), location_(std::move(location)) {}

    // Runs one step; false when it failed (and was reported).
    bool step(int number, const std::function<void()>& action);
    // Runs the test of an if. A test that fails is reported and counts as passed, so the
    // handler goes on into what the test guards.
    bool test(int number, const std::function<bool()>& condition);
    // Reports at a step that went on past trouble of its own, as a failed step is reported.
    void report(int number, const QString& description);

    const QString& location() const { return location_; }

private:
    void reportFailure(int number, const std::exception& failure);

    ErrorReporter& reporter_;
    QString location_;
};

// Location texts of the guarded handlers, as the reports show them.
namespace location {
QString form1(const QString& procedure);
inline const QString FormLoad = QStringLiteral("in SlideLifter2021/08/31.Form1.Form_Load ");
inline const QString GetSubDirectories =
    QStringLiteral("in PlinthTitle2021/08/31.AddFolder.GetSubDirectories2016 ");
} // namespace location
