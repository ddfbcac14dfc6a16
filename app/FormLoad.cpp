// The start-up sequence of the main window.
#include "AppIcon.h"
#include "DesktopFolder.h"
#include "Form1.h"
#include "HandCursor.h"
#include "extract/ApplicationChecks.h"
#include "filelist/FileListView.h"
#include "filelist/SampleFiles.h"
#include "platform/AppError.h"
#include "platform/FileSystem.h"
#include "services/ApplicationTitle.h"
#include "services/Constants.h"
#include "services/Services.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

void Form1::Form_Load() {
    GuardedHandler handler(services_.errors, location::FormLoad);
    const QString handPointerFile = services_.programFolder + QStringLiteral("/HAND-M.CUR");

    handler.step(100, [&] { ApplySkin(); });
    if (handler.test(104, [&] { return FileExists(services_.fileSystem, handPointerFile); }))
        handler.step(106, [&] { handPointer_ = loadCursorFile(handPointerFile); });
    if (handler.test(108, [&] { return services_.settings.get(settingkey::Snapshot).isEmpty(); }))
        handler.step(108, [&] { SaveSampleList(services_); });
    if (handler.test(124, [&] { return services_.settings.get(settingkey::Snapshot).isEmpty(); }))
        handler.step(124, [&] { SaveSampleList(services_); });
    handler.step(126, [&] {
        setWindowTitle(product::name);
        setWindowIcon(appIcon());
        SetApplicationTitle();
    });
    handler.step(128, [&] { ListView1->setHeaderLabels({QStringLiteral("PowerPoint File(s)")}); });
    handler.step(130, [&] { ListView1->header()->resizeSection(0, qRound(6000 / 15.0)); });
    handler.step(132, [&] {
        const QString desktop = GetDesktopFolder();
        Text1->setText(services_.settings.get(settingkey::OutputFolder, desktop));
    });
    handler.step(134, [&] {
        setOptionValue(Option1, settingToBool(services_.settings.get(settingkey::Option1,
                                                                     QStringLiteral("1"))));
    });
    handler.step(136, [&] {
        setOptionValue(Option2, settingToBool(services_.settings.get(settingkey::Option2,
                                                                     QStringLiteral("0"))));
    });
    // The slider follows the chosen format from the start, as the option handlers keep it.
    Slider1->setEnabled(Option2->isChecked());
    handler.step(138, [&] { CheckPowerPointInstalled(services_); });
}

// The title is given to each message box by name. It is not the toolkit's display name: that
// one would be added to the end of every window title on the title bar.
void Form1::SetApplicationTitle() {
    services_.applicationTitle = makeApplicationTitle(product::name);
}

void Form1::ApplySkin() {
    const QString skinFile = services_.programFolder + QStringLiteral("/x/o.cjs");
    const auto attributes = services_.fileSystem.attributes(skinFile);
    if (!attributes || (*attributes & (attr::Directory | attr::Hidden | attr::System)))
        return;
    // The system's button face: the window's own palette holds the design's white.
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    auto paintButtonFace = [&](QWidget* widget) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, buttonFace);
        if (qobject_cast<QPushButton*>(widget))
            palette.setColor(QPalette::Button, buttonFace);
        widget->setPalette(palette);
    };
    paintButtonFace(this);
    for (QWidget* control :
         std::initializer_list<QWidget*>{Frame1, Frame2, Frame3, Option1, Option2})
        paintButtonFace(control);
    // The push buttons take the button face in place of the design's white; the skin's own
    // button colours, where it has them, come over it.
    for (QWidget* button :
         std::initializer_list<QWidget*>{PushButton1, PushButton2, PushButton3, PushButton4,
                                         PushButton5, PushButton6, PushButton7})
        paintButtonFace(button);
    QFile skin(skinFile);
    if (!skin.open(QIODevice::ReadOnly))
        throw AppError(75, QStringLiteral("Path/File access error: ") + skinFile);
    qApp->setStyleSheet(QString::fromUtf8(skin.readAll()));
}
