#pragma once

#include "platform/Dialogs.h"

#include <QList>
#include <QStringList>
#include <deque>
#include <functional>

// Dialogs whose answers the test scripts and whose calls it reads back.
class ScriptedDialogs : public Dialogs {
public:
    struct Shown {
        enum class Kind { Message, Input, OpenFiles, PickFolder } kind;
        QString text; // message text, input prompt, dialog title or picker prompt
        QString title;
        Buttons buttons = Buttons::Ok;
        Icon icon = Icon::None;
        QString defaultAnswer; // input default, picker initial folder
        QStringList filters;
    };

    // Answers, taken in order; when a queue is empty the default applies (Ok/No, empty text,
    // cancelled dialog, cancelled picker).
    std::deque<Answer> messageAnswers;
    std::deque<QString> inputAnswers;
    std::deque<OpenFileResult> openFileAnswers;
    std::deque<QString> folderAnswers;
    // Called when a message box is shown, before it answers (e.g. to act during a run).
    std::function<void(const Shown&)> onShow;

    QList<Shown> shown;

    QList<Shown> messages() const;
    QStringList messageTexts() const;

    Answer messageBox(const QString& text, const QString& title, Buttons buttons,
                      Icon icon) override;
    QString inputBox(const QString& prompt, const QString& title,
                     const QString& defaultAnswer) override;
    OpenFileResult openFiles(const QString& title, const QStringList& filters) override;
    QString pickFolder(QWidget* owner, const QString& prompt,
                       const QString& initialFolder) override;
};
