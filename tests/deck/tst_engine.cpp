// The engine as the presentation application: one instance, its life and end, and the
// operations with their errors, over presentations made in the test.

#include "deck/Engine.h"
#include "deck/engine/EngineApplication.h"
#include "deck/render/ShapeRenderer.h"
#include "fixtures/RenderFixtures.h"
#include "platform/AppError.h"

#include <QtTest>
#include <functional>

using namespace renderfixtures;

namespace {

// The one path FakeFiles serves the holiday presentation for, and the file name expected inside
// error messages.
const QString fileName = QStringLiteral("/presentations/holiday.pptx");

// Two slides: the first with a picture and a text box, the second with a picture that is
// linked and one whose part is missing.
deck::Document holidayDocument() {
    deck::Document document;
    // The engine names this path in its error texts, so the expected messages below are built from
    // fileName.
    document.path = fileName;

    // On slide 1, shape 1 is a 40 by 20 picture, the size copyPutsDrawnShapeOnClipboard expects of
    // its copy.
    deck::Slide first;
    first.shapes.push_back(
        pictureShape(QStringLiteral("Picture 3"), QRectF(10, 20, 40, 20), quadrantPicture()));
    // A text box with bounds but no picture; copying it fails with NothingToDraw.
    deck::Shape text;
    text.name = QStringLiteral("TextBox 4");
    text.kind = QStringLiteral("TextBox");
    text.bounds = QRectF(0, 0, 100, 30);
    text.hasBounds = true;
    first.shapes.push_back(text);

    deck::Slide second;
    // Has no picture data and is marked linked; its pictureProblem text becomes the detail of the
    // LinkedPicture copy failure.
    deck::Shape linked = pictureShape(QStringLiteral("Picture 7"), QRectF(0, 0, 50, 50), nullptr);
    linked.pictureLinked = true;
    linked.pictureProblem = QStringLiteral("the picture is at file:///beach.jpg");
    second.shapes.push_back(linked);
    // A name that holds a placeholder of a format string is shown as it stands.
    deck::Shape missing =
        pictureShape(QStringLiteral("Picture %4 8"), QRectF(0, 0, 50, 50), nullptr);
    // Not linked, so this problem is reported as NothingToDraw, with this text as the detail.
    missing.pictureProblem = QStringLiteral("the part /ppt/media/image2.png is missing");
    second.shapes.push_back(missing);

    document.slides = {first, second};
    return document;
}

// Opens the holiday presentation by its name, counting how often it is read.
struct FakeFiles {
    // Counted on every call of the opener, failed calls included; readsPresentationOnce expects
    // exactly one.
    int reads = 0;
    deck::DocumentOpener opener() {
        // The lambda captures this, so the FakeFiles must outlive whatever holds the opener.
        // StartedEngine declares files before automation, so files is built earlier and destroyed
        // later.
        return [this](const QString& path) -> deck::Result<deck::Document> {
            ++reads;
            if (path == fileName)
                return holidayDocument();
            // A second file with three empty slides, used to show that opening it replaces the
            // holiday presentation.
            if (path == QStringLiteral("/presentations/other.pptx")) {
                deck::Document other;
                other.path = path;
                other.slides.resize(3);
                return other;
            }
            // Every other path, such as /tmp/cut.pptx, fails as Damaged with this detail.
            return deck::makeError(deck::ErrorCause::Damaged,
                                   QStringLiteral("the slide list is cut short"));
        };
    }
};

// The engine over FakeFiles, started; with the holiday presentation open unless told not to.
struct StartedEngine {
    enum class Open { Holiday, Nothing };
    // The body runs after all members are initialized, so application already exists here. The
    // members rely on their declaration order: automation takes clipboard and files, and
    // application comes from automation.
    explicit StartedEngine(Open open = Open::Holiday) {
        if (open == Open::Holiday)
            application->open(fileName);
    }

    MemoryClipboard clipboard;
    FakeFiles files;
    deck::EngineAutomation automation{clipboard, files.opener()};
    std::shared_ptr<PresentationApplication> application = automation.create();
};

// Runs `operation` and gives the AppError it throws; fails the test when it throws none.
std::optional<AppError> failureOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const AppError& error) {
        return error;
    }
    return std::nullopt;
}

QString describe(const std::optional<AppError>& error) {
    // Gives text for QVERIFY2 messages, including when no error arrived.
    return error ? error->description() : QStringLiteral("(no error)");
}

} // namespace

class EngineTest : public QObject {
    Q_OBJECT

private slots:
    void attachFailsUntilCreated();
    void createReachesTheRunningInstance();
    void namesItselfApartFromOtherPrograms();
    void hiddenInstanceEndsWithLastReference();
    void visibleInstanceLivesUntilQuit();
    void quitEndsInstanceAndClosesPresentation();
    void operationsNeedAnOpenPresentation_data();
    void operationsNeedAnOpenPresentation();
    void openFailureNamesFileAndCause();
    void openingMissingFileNamesIt();
    void countsAndNamesShapes();
    void outOfRangeNumbersFail_data();
    void outOfRangeNumbersFail();
    void selectionIsRemembered();
    void copyPutsDrawnShapeOnClipboard();
    void copyFailureNamesFileSlideShapeAndReason_data();
    void copyFailureNamesFileSlideShapeAndReason();
    void readsPresentationOnce();
};

// Before any create, attach throws with the ApplicationNotRunning number and this exact text.
void EngineTest::attachFailsUntilCreated() {
    MemoryClipboard clipboard;
    deck::EngineAutomation automation(clipboard);
    const auto failure = failureOf([&] { automation.attach(); });
    QVERIFY(failure);
    QCOMPARE(failure->description(), QStringLiteral("The presentation engine is not running."));
    QCOMPARE(failure->number(),
             deck::EngineAutomation::errorNumber(deck::ErrorCause::ApplicationNotRunning));
}

// While an instance lives, create and attach both return that same pointer instead of starting
// another.
void EngineTest::createReachesTheRunningInstance() {
    MemoryClipboard clipboard;
    deck::EngineAutomation automation(clipboard);
    const auto created = automation.create();
    QVERIFY(created);
    QCOMPARE(automation.create(), created);
    QCOMPARE(automation.attach(), created);

    // Each automation object has its own instance.
    deck::EngineAutomation another(clipboard);
    QVERIFY(another.create() != created);
}

void EngineTest::namesItselfApartFromOtherPrograms() {
    MemoryClipboard clipboard;
    deck::EngineAutomation automation(clipboard);
    const auto application = automation.create();
    QCOMPARE(application->name(), deck::EngineAutomation::applicationName());
    QCOMPARE(application->name(), QStringLiteral("Slide Picture Lifter Engine"));
    QVERIFY(application->name() != QStringLiteral("Microsoft PowerPoint"));
}

// An instance that was never made visible is held only by its callers' shared pointers. When the
// last one is reset the instance is gone, attach fails, and create starts a new one.
void EngineTest::hiddenInstanceEndsWithLastReference() {
    MemoryClipboard clipboard;
    deck::EngineAutomation automation(clipboard);
    auto first = automation.create();
    auto second = automation.attach();
    const std::weak_ptr<PresentationApplication> watched = first;
    first.reset();
    QVERIFY(automation.attach()); // `second` still holds it
    second.reset();
    QVERIFY(watched.expired());
    QVERIFY(failureOf([&] { automation.attach(); }));
    QVERIFY(automation.create());
}

// A visible instance stays alive after its callers let go, until quit. Hiding it again, or
// destroying the automation object, drops that extra hold.
void EngineTest::visibleInstanceLivesUntilQuit() {
    MemoryClipboard clipboard;
    deck::EngineAutomation automation(clipboard);
    std::weak_ptr<PresentationApplication> watched;
    {
        const auto application = automation.create();
        application->setVisible(true);
        watched = application;
    }
    QVERIFY(!watched.expired());
    QCOMPARE(automation.attach(), watched.lock());

    // The pointer attach returns is a temporary gone by the next line, so after quit nothing holds
    // the instance and the watched pointer expires.
    automation.attach()->quit();
    QVERIFY(watched.expired());
    QVERIFY(failureOf([&] { automation.attach(); }));

    // Hidden again, it ends with its last reference like any hidden instance.
    {
        const auto application = automation.create();
        application->setVisible(true);
        application->setVisible(false);
        watched = application;
    }
    QVERIFY(watched.expired());

    // The automation object gone, a visible instance no longer outlives its users.
    {
        deck::EngineAutomation shortLived(clipboard);
        const auto application = shortLived.create();
        application->setVisible(true);
        watched = application;
    }
    QVERIFY(watched.expired());
}

// `application` refers to the pointer StartedEngine holds, so the object itself survives quit.
// Every call on it must still throw ApplicationNotRunning.
void EngineTest::quitEndsInstanceAndClosesPresentation() {
    StartedEngine started;
    const auto& application = started.application;
    QCOMPARE(application->slideCount(), 2);
    application->quit();

    QVERIFY(failureOf([&] { started.automation.attach(); }));
    const auto afterQuit = failureOf([&] { application->slideCount(); });
    QVERIFY(afterQuit);
    QCOMPARE(afterQuit->number(),
             deck::EngineAutomation::errorNumber(deck::ErrorCause::ApplicationNotRunning));
    QVERIFY(failureOf([&] { application->open(fileName); }));

    // A new instance starts without the presentation.
    const auto restarted = started.automation.create();
    // create after quit gives a different object with no presentation, so slideCount fails with
    // NoPresentationOpen rather than ApplicationNotRunning.
    QVERIFY(restarted != application);
    const auto nothingOpen = failureOf([&] { restarted->slideCount(); });
    QVERIFY(nothingOpen);
    QCOMPARE(nothingOpen->number(),
             deck::EngineAutomation::errorNumber(deck::ErrorCause::NoPresentationOpen));
}

// Every row uses numbers that would be valid in the holiday presentation, so the only possible
// failure is that nothing is open.
void EngineTest::operationsNeedAnOpenPresentation_data() {
    QTest::addColumn<std::function<void(PresentationApplication&)>>("operation");
    using Operation = std::function<void(PresentationApplication&)>;
    QTest::newRow("slideCount") << Operation([](auto& a) { a.slideCount(); });
    QTest::newRow("shapeCount") << Operation([](auto& a) { a.shapeCount(1); });
    QTest::newRow("shapeName") << Operation([](auto& a) { a.shapeName(1, 1); });
    QTest::newRow("selectSlide") << Operation([](auto& a) { a.selectSlide(1); });
    QTest::newRow("selectShape") << Operation([](auto& a) { a.selectShape(1, 1); });
    QTest::newRow("copyShape") << Operation([](auto& a) { a.copyShape(1, 1); });
    QTest::newRow("setViewType") << Operation([](auto& a) { a.setViewType(9); });
}

// Each row gets a fresh engine with nothing open.
void EngineTest::operationsNeedAnOpenPresentation() {
    QFETCH(std::function<void(PresentationApplication&)>, operation);
    StartedEngine started(StartedEngine::Open::Nothing);
    const auto& application = started.application;
    const auto failure = failureOf([&] { operation(*application); });
    QVERIFY(failure);
    QCOMPARE(failure->number(),
             deck::EngineAutomation::errorNumber(deck::ErrorCause::NoPresentationOpen));
    QVERIFY(failure->description().contains(QStringLiteral("No presentation is open")));
}

// The expected text is "Cannot open", the quoted path, the cause text and the opener's detail,
// joined by colons.
void EngineTest::openFailureNamesFileAndCause() {
    StartedEngine started(StartedEngine::Open::Nothing);
    const auto& application = started.application;
    const auto failure = failureOf([&] { application->open(QStringLiteral("/tmp/cut.pptx")); });
    QVERIFY(failure);
    QCOMPARE(failure->description(),
             QStringLiteral("Cannot open \"/tmp/cut.pptx\": %1: the slide list is cut short")
                 .arg(deck::causeText(deck::ErrorCause::Damaged)));
    QCOMPARE(failure->number(), deck::EngineAutomation::errorNumber(deck::ErrorCause::Damaged));

    // A failed open leaves the presentation that was open before.
    application->open(fileName);
    // This failed open follows a good one, and the 2 slides of the holiday file must survive it.
    QVERIFY(failureOf([&] { application->open(QStringLiteral("/tmp/cut.pptx")); }));
    QCOMPARE(application->slideCount(), 2);
}

// Uses an automation without FakeFiles and a path in the temp folder, and expects FileNotFound.
// Only the start of the text is checked.
void EngineTest::openingMissingFileNamesIt() {
    MemoryClipboard clipboard;
    deck::EngineAutomation automation(clipboard);
    const auto application = automation.create();
    const QString missing = QDir::temp().filePath(QStringLiteral("no-such-deck-4711.pptx"));
    const auto failure = failureOf([&] { application->open(missing); });
    QVERIFY(failure);
    QVERIFY2(failure->description().startsWith(QStringLiteral("Cannot open \"%1\"").arg(missing)),
             qPrintable(describe(failure)));
    QCOMPARE(failure->number(),
             deck::EngineAutomation::errorNumber(deck::ErrorCause::FileNotFound));
}

void EngineTest::countsAndNamesShapes() {
    StartedEngine started;
    const auto& application = started.application;
    // setViewType(9) is accepted once a presentation is open. Slides and shapes are numbered from
    // 1.
    application->setViewType(9);
    QCOMPARE(application->slideCount(), 2);
    QCOMPARE(application->shapeCount(1), 2);
    QCOMPARE(application->shapeCount(2), 2);
    QCOMPARE(application->shapeName(1, 1), QStringLiteral("Picture 3"));
    QCOMPARE(application->shapeName(1, 2), QStringLiteral("TextBox 4"));
    // The name comes back exactly as stored, its format placeholder included.
    QCOMPARE(application->shapeName(2, 2), QStringLiteral("Picture %4 8"));

    // Opening another presentation replaces the first.
    application->open(QStringLiteral("/presentations/other.pptx"));
    // other.pptx has three slides and no shapes, so slide 3 reports 0.
    QCOMPARE(application->slideCount(), 3);
    QCOMPARE(application->shapeCount(3), 0);
}

void EngineTest::outOfRangeNumbersFail_data() {
    QTest::addColumn<std::function<void(PresentationApplication&)>>("operation");
    QTest::addColumn<deck::ErrorCause>("cause");
    QTest::addColumn<QString>("message");
    using Operation = std::function<void(PresentationApplication&)>;

    // Both holiday slides have 2 shapes, so both counts in these texts are fixed at 2. Chaining
    // arg is sound here because fileName holds no percent sign.
    const QString noSlide = QStringLiteral("\"%1\" has no slide %2; it has 2 slides.");
    const QString noShape = QStringLiteral("Slide %1 of \"%2\" has no shape %3; it has 2 shapes.");
    QTest::newRow("slide 0") << Operation([](auto& a) { a.shapeCount(0); })
                             << deck::ErrorCause::NoSuchSlide << noSlide.arg(fileName).arg(0);
    QTest::newRow("slide past the last")
        << Operation([](auto& a) { a.selectSlide(3); }) << deck::ErrorCause::NoSuchSlide
        << noSlide.arg(fileName).arg(3);
    // Negative numbers fail the same way as numbers that are too large, and the number is shown as
    // it was given.
    QTest::newRow("negative slide")
        << Operation([](auto& a) { a.shapeName(-1, 1); }) << deck::ErrorCause::NoSuchSlide
        << noSlide.arg(fileName).arg(-1);
    // The slide is checked before the shape, so the slide error is reported and shape 1 is never
    // looked at.
    QTest::newRow("copy on missing slide")
        << Operation([](auto& a) { a.copyShape(5, 1); }) << deck::ErrorCause::NoSuchSlide
        << noSlide.arg(fileName).arg(5);
    QTest::newRow("shape 0") << Operation([](auto& a) { a.shapeName(1, 0); })
                             << deck::ErrorCause::NoSuchShape
                             << noShape.arg(1).arg(fileName).arg(0);
    QTest::newRow("shape past the last")
        << Operation([](auto& a) { a.selectShape(2, 3); }) << deck::ErrorCause::NoSuchShape
        << noShape.arg(2).arg(fileName).arg(3);
    QTest::newRow("copy of missing shape")
        << Operation([](auto& a) { a.copyShape(1, 9); }) << deck::ErrorCause::NoSuchShape
        << noShape.arg(1).arg(fileName).arg(9);
}

// Each row runs on a fresh engine with the holiday presentation open, and both the text and the
// error number must match.
void EngineTest::outOfRangeNumbersFail() {
    QFETCH(std::function<void(PresentationApplication&)>, operation);
    QFETCH(deck::ErrorCause, cause);
    QFETCH(QString, message);

    StartedEngine started;
    const auto& application = started.application;
    const auto failure = failureOf([&] { operation(*application); });
    QVERIFY(failure);
    QCOMPARE(failure->description(), message);
    QCOMPARE(failure->number(), deck::EngineAutomation::errorNumber(cause));
}

void EngineTest::selectionIsRemembered() {
    StartedEngine started;
    const auto& application = started.application;
    // The selection is not part of PresentationApplication, so the concrete EngineApplication is
    // reached through dynamic_cast; a null result fails the QVERIFY that follows.
    const auto* engine = dynamic_cast<deck::engine::EngineApplication*>(application.get());
    QVERIFY(engine);

    application->selectShape(2, 1);
    QCOMPARE(engine->selectedSlide(), 2);
    QCOMPARE(engine->selectedShape(), 1);
    // Slide 1 has only 2 shapes, so shape 7 is refused.
    QVERIFY(failureOf([&] { application->selectShape(1, 7); }));
    QCOMPARE(engine->selectedSlide(), 2); // a refused selection changes nothing
    QCOMPARE(engine->selectedShape(), 1);
    // Selecting a slide resets the shape selection to 0.
    application->selectSlide(1);
    QCOMPARE(engine->selectedSlide(), 1);
    QCOMPARE(engine->selectedShape(), 0);
}

void EngineTest::copyPutsDrawnShapeOnClipboard() {
    StartedEngine started;
    const auto& application = started.application;
    // Copies Picture 3 from slide 1.
    application->copyShape(1, 1);

    const QImage copied = started.clipboard.picture();
    QCOMPARE(copied.size(), QSize(40, 20));
    // The reference image is drawn from a freshly built copy of the same shape, so the clipboard
    // must hold exactly what renderShape gives.
    const auto expected = deck::renderShape(holidayDocument().slides[0].shapes[0]);
    QVERIFY(expected.ok());
    QCOMPARE(copied, *expected);
}

void EngineTest::copyFailureNamesFileSlideShapeAndReason_data() {
    QTest::addColumn<int>("slide");
    QTest::addColumn<int>("shape");
    QTest::addColumn<deck::ErrorCause>("cause");
    QTest::addColumn<QString>("message");

    // Built by joining: a shape name may hold "%4".
    const auto copyFailure = [](int shape, const QString& name, int slide, deck::ErrorCause cause,
                                const QString& detail) {
        // For the text box row this reads: Cannot copy shape 2 ("TextBox 4") on slide 1 of
        // "/presentations/holiday.pptx": followed by the cause text, a colon and the detail.
        return QStringLiteral("Cannot copy shape ") + QString::number(shape) +
               QStringLiteral(" (\"") + name + QStringLiteral("\") on slide ") +
               QString::number(slide) + QStringLiteral(" of \"") + fileName +
               QStringLiteral("\": ") + deck::causeText(cause) + QStringLiteral(": ") + detail;
    };
    // Shape 2 of slide 1 is the text box. It has no pictureProblem, so its detail is the engine's
    // own text.
    QTest::newRow("text box") << 1 << 2 << deck::ErrorCause::NothingToDraw
                              << copyFailure(2, "TextBox 4", 1, deck::ErrorCause::NothingToDraw,
                                             "the TextBox shape shows no picture");
    QTest::newRow("linked picture")
        << 2 << 1 << deck::ErrorCause::LinkedPicture
        << copyFailure(1, "Picture 7", 2, deck::ErrorCause::LinkedPicture,
                       "the picture is at file:///beach.jpg");
    QTest::newRow("missing part, %4 in the name")
        << 2 << 2 << deck::ErrorCause::NothingToDraw
        << copyFailure(2, "Picture %4 8", 2, deck::ErrorCause::NothingToDraw,
                       "the part /ppt/media/image2.png is missing");
}

// A good copy is made first, so the final check shows that the failed copy left no picture behind,
// not merely that the clipboard was never filled.
void EngineTest::copyFailureNamesFileSlideShapeAndReason() {
    QFETCH(int, slide);
    QFETCH(int, shape);
    QFETCH(deck::ErrorCause, cause);
    QFETCH(QString, message);

    StartedEngine started;
    const auto& application = started.application;
    application->copyShape(1, 1); // something on the clipboard from before

    const auto failure = failureOf([&] { application->copyShape(slide, shape); });
    QVERIFY(failure);
    // The reason check that follows takes everything after the first `": `, which comes after the
    // file name because the shape part closes with `")`. The +3 skips the quote, colon and space,
    // leaving the cause text, ": " and the detail.
    QCOMPARE(failure->description(), message);
    // The reason alone: what follows the file's name.
    QCOMPARE(failure->reason(), message.mid(message.indexOf(QStringLiteral("\": ")) + 3));
    QCOMPARE(failure->number(), deck::EngineAutomation::errorNumber(cause));
    // The earlier picture must not pass for this shape's.
    QVERIFY(failureOf([&] { started.clipboard.picture(); }));
}

// Walks every slide and shape, calling each operation and ignoring copy failures. The loop bounds
// are queried again on every pass, yet the opener must still have run only once, at open.
void EngineTest::readsPresentationOnce() {
    StartedEngine started;
    const auto& application = started.application;
    for (int slide = 1; slide <= application->slideCount(); ++slide) {
        for (int shape = 1; shape <= application->shapeCount(slide); ++shape) {
            application->shapeName(slide, shape);
            application->selectShape(slide, shape);
            failureOf([&] { application->copyShape(slide, shape); });
        }
    }
    QCOMPARE(started.files.reads, 1);
}

QTEST_MAIN(EngineTest)
#include "tst_engine.moc"
