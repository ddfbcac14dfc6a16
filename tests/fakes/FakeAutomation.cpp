/*
 * Provides a scripted presentation application for tests, built on FakeAutomation's public maps,
 * flags and call log. create and attach record themselves and hand out an Instance tagged
 * "created." or "attached.". Every Instance call first passes through record, which logs it, runs
 * the hook and throws if the call is listed as failing; only then does the call act. All instances
 * share the owner's open-presentation state and clipboard, so a presentation opened through one
 * reference is seen through every other. Slide and shape numbers are 1-based and checked against
 * the open presentation, which must exist first.
 */
#include "FakeAutomation.h"

#include "platform/AppError.h"
#include "platform/Clipboard.h"

namespace {
// Formats arguments so that recorded calls read like "shapeCount(2)" or "shapeName(1,3)".
QString numbers(int a) {
    return QStringLiteral("(%1)").arg(a);
}
QString numbers(int a, int b) {
    return QStringLiteral("(%1,%2)").arg(a).arg(b);
}
} // namespace

// A reference to the application, created or attached; each call goes to the shared state.
class FakeAutomation::Instance : public PresentationApplication {
public:
    Instance(FakeAutomation& owner, QString prefix) : owner_(owner), prefix_(std::move(prefix)) {}

    QString name() const override {
        owner_.record(prefix_, QStringLiteral("name"));
        return owner_.applicationName;
    }
    void setVisible(bool visible) override {
        owner_.record(prefix_, visible ? QStringLiteral("setVisible(true)")
                                       : QStringLiteral("setVisible(false)"));
    }
    void open(const QString& fileName) override {
        owner_.record(prefix_, QStringLiteral("open(") + fileName + QLatin1Char(')'));
        // The call is recorded before this check, so a failed open still appears in calls.
        if (!owner_.presentations.contains(fileName))
            throw AppError(-2147467259,
                           QStringLiteral("The fake application cannot open ") + fileName);
        // The open path lives on the owner, so every instance reads the same presentation.
        owner_.openPath_ = fileName;
        owner_.open_ = true;
    }
    void setViewType(int viewType) override {
        owner_.record(prefix_, QStringLiteral("setViewType") + numbers(viewType));
    }
    int slideCount() override {
        owner_.record(prefix_, QStringLiteral("slideCount"));
        if (!owner_.open_)
            throw AppError(-2147188160, QStringLiteral("No presentation is open."));
        return int(owner_.presentations[owner_.openPath_].size());
    }
    int shapeCount(int slide) override {
        owner_.record(prefix_, QStringLiteral("shapeCount") + numbers(slide));
        return int(owner_.slide(slide).size());
    }
    QString shapeName(int slide, int shape) override {
        owner_.record(prefix_, QStringLiteral("shapeName") + numbers(slide, shape));
        return owner_.shape(slide, shape).name;
    }
    void selectSlide(int slide) override {
        owner_.record(prefix_, QStringLiteral("selectSlide") + numbers(slide));
        // This only checks that the slide exists; a bad number throws just as slide() does.
        owner_.slide(slide);
    }
    void selectShape(int slide, int shape) override {
        owner_.record(prefix_, QStringLiteral("selectShape") + numbers(slide, shape));
        owner_.shape(slide, shape);
    }
    void copyShape(int slide, int shape) override {
        owner_.record(prefix_, QStringLiteral("copyShape") + numbers(slide, shape));
        const QImage picture = owner_.shape(slide, shape).picture;
        // A shape without a picture empties the clipboard rather than leaving an earlier picture
        // on it.
        if (picture.isNull())
            owner_.clipboard_.clear();
        else
            owner_.clipboard_.setPicture(picture);
    }
    void quit() override {
        owner_.record(prefix_, QStringLiteral("quit"));
        // After quit, attach throws until create runs again, and every slide or shape query throws
        // because nothing is open.
        owner_.running = false;
        owner_.open_ = false;
    }

private:
    FakeAutomation& owner_;
    QString prefix_;
};

std::shared_ptr<PresentationApplication> FakeAutomation::create() {
    record({}, QStringLiteral("create"));
    running = true;
    return std::make_shared<Instance>(*this, QStringLiteral("created."));
}

std::shared_ptr<PresentationApplication> FakeAutomation::attach() {
    record({}, QStringLiteral("attach"));
    if (!running)
        throw AppError(429, QStringLiteral("ActiveX component can't create object"));
    return std::make_shared<Instance>(*this, QStringLiteral("attached."));
}

QStringList FakeAutomation::callsOf(const QString& operation) const {
    QStringList result;
    for (const QString& call : calls) {
        // Everything up to the first '.' is dropped; a call without a prefix, such as "create",
        // gives index -1 + 1 = 0 and is kept whole. Matching on the name plus '(' keeps "shape"
        // from matching "shapeCount(1)".
        const QString bare = call.mid(call.indexOf(QLatin1Char('.')) + 1);
        if (bare == operation || bare.startsWith(operation + QLatin1Char('(')))
            result.append(call);
    }
    return result;
}

// The order is log, then hook, then forced failure. A failing call is therefore still recorded and
// seen by onCall, and create throws before it sets running.
void FakeAutomation::record(const QString& prefix, const QString& operation) {
    calls.append(prefix + operation);
    if (onCall)
        onCall(prefix + operation);
    // The lookup uses the operation without its prefix, so one entry fails on both created and
    // attached references.
    if (failingCalls.contains(operation))
        throw AppError(-2147467259, QStringLiteral("The fake application failed at ") + operation);
}

const FakeAutomation::Slide& FakeAutomation::slide(int number) const {
    if (!open_)
        throw AppError(-2147188160, QStringLiteral("No presentation is open."));
    const Presentation& presentation = *presentations.find(openPath_);
    // Numbers are 1-based: 0 or a number above the slide count throws, and slide 1 is index 0.
    if (number < 1 || number > presentation.size())
        throw AppError(-2147188160, QStringLiteral("Slide %1 is out of range.").arg(number));
    return presentation[number - 1];
}

const FakeAutomation::Shape& FakeAutomation::shape(int slideNumber, int number) const {
    const Slide& shapes = slide(slideNumber);
    if (number < 1 || number > shapes.size())
        throw AppError(-2147188160, QStringLiteral("Shape %1 is out of range.").arg(number));
    return shapes[number - 1];
}
