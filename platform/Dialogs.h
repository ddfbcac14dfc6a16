#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The modal dialogs of the program. The real one shows Qt dialogs; tests script the answers
// and read back what was shown.
class Dialogs {
public:
    enum class Buttons { Ok, YesNo };
    enum class Icon { None, Warning };
    enum class Answer { Ok, Yes, No };

    // What the open-file dialog gave: empty when cancelled; one full path when one file was
    // picked; otherwise the folder followed by the names in the dialog's order.
    struct OpenFileResult {
        QStringList parts;
    };

    virtual ~Dialogs() = default;

    virtual Answer messageBox(const QString& text, const QString& title, Buttons buttons,
                              Icon icon) = 0;
    // The text typed, or an empty text on Cancel.
    virtual QString inputBox(const QString& prompt, const QString& title,
                             const QString& defaultAnswer) = 0;
    // `filters` in Qt's form, the first selected initially.
    virtual OpenFileResult openFiles(const QString& title, const QStringList& filters) = 0;
    // The chosen folder without a trailing '/', except the root "/"; empty on cancel.
    virtual QString pickFolder(QWidget* owner, const QString& prompt,
                               const QString& initialFolder) = 0;
};

// The real dialogs, over Qt's widgets.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    Answer messageBox(const QString& text, const QString& title, Buttons buttons,
                      Icon icon) override;
    QString inputBox(const QString& prompt, const QString& title,
                     const QString& defaultAnswer) override;
    OpenFileResult openFiles(const QString& title, const QStringList& filters) override;
    QString pickFolder(QWidget* owner, const QString& prompt,
                       const QString& initialFolder) override;

private:
    QWidget* parent_;
};
