/*
 * Implements the dialogs with Qt widgets, each parented to parent_ unless the call names an owner
 * of its own. Message boxes map Buttons and Icon onto QMessageBox. The open-file dialog is set up
 * by setUpOpenFilesDialog, and its selection is reshaped into parts. The folder picker uses Qt's
 * own dialog, showing folders only.
 */
#include "Dialogs.h"
#include "OpenFilesDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QScreen>

Dialogs::Answer QtDialogs::messageBox(const QString& text, const QString& title, Buttons buttons,
                                      Icon icon) {
    QMessageBox box(icon == Icon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon, title, text,
                    buttons == Buttons::YesNo ? (QMessageBox::Yes | QMessageBox::No)
                                              : QMessageBox::Ok,
                    parent_);
    // Qt centres a box over a parent that shows; before the window first shows (the start-up
    // reports) the box is centred on the screen, as the window will be. The box takes its
    // final size when it shows.
    if (!parent_ || !parent_->isVisible()) {
        // The box is shown first so its frame has its final size, then moved so that its centre
        // lands on the centre of the available area; a 400×200 frame on a 1920×1040 area at the
        // origin goes to (759, 419), the area's centre (959, 519) less (200, 100).
        if (const QScreen* screen =
                parent_ ? parent_->screen() : QGuiApplication::primaryScreen()) {
            // Application modality is set because the box shows here, before exec would make it
            // modal.
            box.setWindowModality(Qt::ApplicationModal);
            box.show();
            const QRect frame = box.frameGeometry();
            box.move(screen->availableGeometry().center() -
                     QPoint(frame.width() / 2, frame.height() / 2));
        }
    }
    const int chosen = box.exec();
    // With only an Ok button, closing the box in any way counts as Ok.
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    // Any result but Yes, closing the box included, counts as No.
    return chosen == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

QString QtDialogs::inputBox(const QString& prompt, const QString& title,
                            const QString& defaultAnswer) {
    bool accepted = false;
    const QString answer =
        QInputDialog::getText(parent_, title, prompt, QLineEdit::Normal, defaultAnswer, &accepted);
    // Cancelling gives an empty text, and so does accepting an empty field.
    return accepted ? answer : QString();
}

Dialogs::OpenFileResult QtDialogs::openFiles(const QString& title, const QStringList& filters) {
    QFileDialog dialog(parent_, title);
    setUpOpenFilesDialog(dialog, filters);
    OpenFileResult result;
    if (dialog.exec() != QDialog::Accepted)
        return result;
    const QStringList files = dialog.selectedFiles();
    // One file gives its full path as the only part.
    if (files.size() == 1) {
        result.parts = files;
        return result;
    }
    if (files.isEmpty())
        return result;
    // Several files give the folder of the first file, then each file's bare name: "/d/a.ppt" and
    // "/d/b.ppt" give "/d", "a.ppt", "b.ppt". The folder is taken from the first file alone.
    result.parts.append(QFileInfo(files.first()).absolutePath());
    for (const QString& file : files)
        result.parts.append(QFileInfo(file).fileName());
    return result;
}

QString QtDialogs::pickFolder(QWidget* owner, const QString& prompt, const QString& initialFolder) {
    // A start that is not an existing folder becomes empty, so the dialog opens at its default
    // place.
    const QString start = QFileInfo(initialFolder).isDir() ? initialFolder : QString();
    const QString folder = QFileDialog::getExistingDirectory(owner ? owner : parent_, prompt, start,
                                                             QFileDialog::ShowDirsOnly |
                                                                 QFileDialog::DontUseNativeDialog);
    if (folder.isEmpty())
        return {};
    // cleanPath drops a trailing '/' and folds repeated ones.
    QString cleaned = QDir::cleanPath(folder);
    return cleaned;
}
