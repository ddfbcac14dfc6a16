/*
 * Records every dialog request in shown and answers each from its own queue, taking the front
 * entry, so a test scripts answers in call order. When a queue is empty a default answer is
 * returned. messages and messageTexts narrow that record to message boxes. Only messageBox calls
 * onShow, after recording and before answering, so a hook already finds its own box in shown.
 */
#include "ScriptedDialogs.h"

QList<ScriptedDialogs::Shown> ScriptedDialogs::messages() const {
    QList<Shown> result;
    for (const Shown& entry : shown)
        if (entry.kind == Shown::Kind::Message)
            result.append(entry);
    return result;
}

QStringList ScriptedDialogs::messageTexts() const {
    QStringList result;
    for (const Shown& entry : messages())
        result.append(entry.text);
    return result;
}

Dialogs::Answer ScriptedDialogs::messageBox(const QString& text, const QString& title,
                                            Buttons buttons, Icon icon) {
    Shown entry{Shown::Kind::Message, text, title, buttons, icon, {}, {}};
    shown.append(entry);
    if (onShow)
        onShow(entry);
    // With nothing scripted, an Ok-only box answers Ok and any other set of buttons answers No.
    if (messageAnswers.empty())
        return buttons == Buttons::Ok ? Answer::Ok : Answer::No;
    const Answer answer = messageAnswers.front();
    messageAnswers.pop_front();
    return answer;
}

QString ScriptedDialogs::inputBox(const QString& prompt, const QString& title,
                                  const QString& defaultAnswer) {
    shown.append(
        Shown{Shown::Kind::Input, prompt, title, Buttons::Ok, Icon::None, defaultAnswer, {}});
    if (inputAnswers.empty())
        return {};
    const QString answer = inputAnswers.front();
    inputAnswers.pop_front();
    return answer;
}

Dialogs::OpenFileResult ScriptedDialogs::openFiles(const QString& title,
                                                   const QStringList& filters) {
    // The title is stored as text too, so checks on text work the same for every kind of dialog.
    shown.append(Shown{Shown::Kind::OpenFiles, title, title, Buttons::Ok, Icon::None, {}, filters});
    if (openFileAnswers.empty())
        return {};
    const OpenFileResult answer = openFileAnswers.front();
    openFileAnswers.pop_front();
    return answer;
}

QString ScriptedDialogs::pickFolder(QWidget*, const QString& prompt, const QString& initialFolder) {
    shown.append(
        Shown{Shown::Kind::PickFolder, prompt, {}, Buttons::Ok, Icon::None, initialFolder, {}});
    if (folderAnswers.empty())
        return {};
    const QString answer = folderAnswers.front();
    folderAnswers.pop_front();
    return answer;
}
