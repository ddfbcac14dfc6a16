#pragma once

#include "platform/PresentationApplication.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>

class PictureClipboard;

// A scripted presentation application. Presentations are given by path as lists of slides of
// named shapes; copying a shape puts its picture on the clipboard (a shape without a picture
// leaves the clipboard empty). Every call is recorded in order; a failure can be forced at a
// chosen call; a hook runs at every call.
//
// Records: "create", "attach", then operations prefixed by the reference they were made on,
// "created." or "attached." (e.g. "created.setVisible(true)", "attached.open(/in/deck.pptx)",
// "attached.shapeName(1,2)", "attached.copyShape(1,2)", "attached.quit").
class FakeAutomation : public PresentationAutomation {
public:
    struct Shape {
        QString name;
        QImage picture;
    };
    using Slide = QList<Shape>;
    using Presentation = QList<Slide>;

    explicit FakeAutomation(PictureClipboard& clipboard) : clipboard_(clipboard) {}

    std::shared_ptr<PresentationApplication> create() override;
    std::shared_ptr<PresentationApplication> attach() override;

    // The presentations that can be opened, by path.
    QMap<QString, Presentation> presentations;
    // What name() reports.
    QString applicationName = QStringLiteral("Fake Presentation Application");
    // Whether an instance runs: attach() fails while it does not; create() starts it and
    // quit() ends it.
    bool running = false;
    // Calls that fail with AppError, named as recorded without the reference's prefix
    // ("open(/in/bad.pptx)", "copyShape(1,2)", "create"); they fail every time they come.
    QSet<QString> failingCalls;
    // Runs at every call, after it is recorded and before it acts.
    std::function<void(const QString& call)> onCall;

    QStringList calls;
    // Recorded calls of one operation, without prefix and arguments ("copyShape").
    QStringList callsOf(const QString& operation) const;

    // The application as the handles reach it.
    class Instance;

private:
    void record(const QString& prefix, const QString& operation);
    const Slide& slide(int number) const;
    const Shape& shape(int slide, int number) const;

    friend class Instance;
    PictureClipboard& clipboard_;
    QString openPath_;
    bool open_ = false;
};
