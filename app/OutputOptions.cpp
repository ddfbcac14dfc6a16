// The output folder, the format options and the quality slider.
#include "Form1.h"
#include "services/Constants.h"
#include "services/FolderPicker.h"
#include "services/Services.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

// A settings store that cannot be written is reported by each of these handlers; the window
// stays and the control keeps what the user chose.
void Form1::Text1_Change() {
    // This runs on every textChanged, so each keystroke writes the setting. The setText calls in
    // Form_Load step 132 and in PushButton7_Click write it too.
    GuardedHandler handler(services_.errors, location::form1(QStringLiteral("Text1_Change")));
    handler.step(100, [&] { services_.settings.save(settingkey::OutputFolder, Text1->text()); });
}

void Form1::Option1_Click() {
    GuardedHandler handler(services_.errors, location::form1(QStringLiteral("Option1_Click")));
    // Both options are saved, not only the clicked one, because setOptionValue can leave both of
    // them clear.
    saveFormatOptions(handler);
    // BMP has no quality setting, so the slider is disabled.
    handler.step(104, [&] { Slider1->setEnabled(false); });
}

void Form1::Option2_Click() {
    GuardedHandler handler(services_.errors, location::form1(QStringLiteral("Option2_Click")));
    saveFormatOptions(handler);
    handler.step(104, [&] { Slider1->setEnabled(true); });
}

void Form1::saveFormatOptions(GuardedHandler& handler) {
    handler.step(100, [&] {
        services_.settings.save(settingkey::Option1, boolToSetting(Option1->isChecked()));
    });
    handler.step(102, [&] {
        services_.settings.save(settingkey::Option2, boolToSetting(Option2->isChecked()));
    });
}

void Form1::PushButton7_Click() {
    GuardedHandler handler(services_.errors, location::form1(QStringLiteral("PushButton7_Click")));
    QString lastFolderPath;
    QString picked;
    handler.step(100, [&] {
        // The last folder used seeds the picker. An empty pick ends the handler at step 102 and
        // leaves Text1 as it was.
        lastFolderPath = services_.settings.get(settingkey::LastFolder);
        picked = PickFolder(services_.dialogs, this, QStringLiteral("Please select folder:"),
                            lastFolderPath);
    });
    if (!handler.test(102, [&] { return !picked.isEmpty(); }))
        return;
    // The slash is added only when it is missing: "/tmp/out" becomes "/tmp/out/", while
    // "/tmp/out/" is set as it is.
    if (handler.test(104, [&] { return !picked.endsWith(QLatin1Char('/')); }))
        handler.step(106, [&] { Text1->setText(picked + QLatin1Char('/')); });
    else
        handler.step(108, [&] { Text1->setText(picked); });
}
