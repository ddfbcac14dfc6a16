/*
 * Builds the program: the application object, then each platform service on main's stack, all
 * gathered into one Services bundle that holds them by reference, and then the main window, which
 * is loaded, centred, shown and run in the event loop. The services are declared before the form,
 * so they are destroyed after it.
 */
#include "Form1.h"
#include "deck/Engine.h"
#include "platform/Clipboard.h"
#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsBackend.h"
#include "platform/Shell.h"
#include "services/Constants.h"
#include "services/Services.h"

#include <QApplication>
#include <QScreen>
#include <cstdlib>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // The organisation name is set before the settings backend is created with the same name.
    QApplication::setOrganizationName(product::settingsOrganisation);

    QtDialogs dialogs;
    IniSettingsBackend settingsBackend(product::settingsOrganisation);
    SettingsStore settings(settingsBackend);
    PosixFileSystem fileSystem;
    DesktopShell shell;
    MemoryClipboard clipboard;
    deck::EngineAutomation automation(clipboard);
    ErrorReporter errors(dialogs);
    const QString programFolder = executableFolder();
    // The aggregate is filled by position, so this order has to follow the member order of
    // Services.
    Services services{dialogs,
                      settings,
                      fileSystem,
                      shell,
                      automation,
                      clipboard,
                      errors,
                      programFolder,
                      samplesFolderFor(programFolder),
                      QString(),
                      [](int code) { std::exit(code); }};

    Form1 form(services);
    // The dialogs get the window as their parent once it exists and before Form_Load runs.
    dialogs.setParent(&form);
    // This start sequence is written out here and passes no launch paths, so command-line
    // arguments are not added to the list.
    form.Form_Load();
    // The window opens centred on the screen.
    if (const QScreen* screen = form.screen())
        form.move(screen->availableGeometry().center() - form.rect().center());
    form.show();
    return application.exec();
}
