// The start-up sequence of the main window.
#include "AppIcon.h"
#include "DesktopFolder.h"
#include "Form1.h"
#include "HandCursor.h"
#include "services/ApplicationTitle.h"
#include "services/Constants.h"
#include "services/Services.h"
#include "extract/ApplicationChecks.h"
#include "filelist/FileListView.h"
#include "filelist/SampleFiles.h"
#include "platform/AppError.h"
#include "platform/FileSystem.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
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

void Form1::SetApplicationTitle() {
    services_.applicationTitle = makeApplicationTitle(product::name);
    QApplication::setApplicationDisplayName(services_.applicationTitle);
}

void Form1::ApplySkin() {
    const QString skinFile = services_.programFolder + QStringLiteral("/x/o.cjs");
    const auto attributes = services_.fileSystem.attributes(skinFile);
    if (!attributes || (*attributes & (attr::Directory | attr::Hidden | attr::System)))
        return;
    const QColor buttonFace = palette().color(QPalette::Button);
    auto paintButtonFace = [&](QWidget* widget) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, buttonFace);
        widget->setPalette(palette);
    };
    paintButtonFace(this);
    for (QWidget* control :
         std::initializer_list<QWidget*>{Frame1, Frame2, Frame3, Option1, Option2})
        paintButtonFace(control);
    QFile skin(skinFile);
    if (!skin.open(QIODevice::ReadOnly))
        throw AppError(75, QStringLiteral("Path/File access error: ") + skinFile);
    qApp->setStyleSheet(QString::fromUtf8(skin.readAll()));
}
