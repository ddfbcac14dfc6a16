#pragma once

// The main window over the fake environment with a presentation application of the test's
// choosing, built over the environment's own clipboard.
#include "FakeServices.h"
#include "app/Form1.h"
#include "services/Services.h"

#include <QLineEdit>
#include <QTemporaryDir>

namespace fixture {

template <typename Automation> struct Window {
    Window() { form.Text1->setText(out.path() + QStringLiteral("/")); }

    FakeEnvironment env;
    Automation automation{env.clipboard};
    Services services{servicesWith(env, automation)};
    Form1 form{services};
    QTemporaryDir out;
};

// The texts of the error reports shown so far.
inline QStringList errorReports(const ScriptedDialogs& dialogs) {
    QStringList reports;
    for (const auto& shown : dialogs.messages())
        if (shown.title == QStringLiteral("Application Error"))
            reports.append(shown.text);
    return reports;
}

} // namespace fixture
