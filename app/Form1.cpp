/*
 * Builds the fixed-size main window. Its controls are placed from twip geometry, painted white and
 * wired so that each button, the text box, the option buttons and the list signals call one Form1
 * handler. The pointer shape is also the busy state: isBusy reads whether the wait cursor is set.
 * While the window is not busy, the event filter on the buttons, frames, list and text box
 * switches between the hand pointer and the arrow. Construction only builds and wires the
 * controls; Form_Load is called afterwards, as main does, to name the list column, restore the
 * saved choices and load the hand pointer.
 */
#include "Form1.h"

#include "AppIcon.h"
#include "extract/ApplicationChecks.h"
#include "extract/PictureBox.h"
#include "filelist/FileListView.h"
#include "platform/Dialogs.h"
#include "services/Constants.h"
#include "services/FolderPicker.h"
#include "services/Services.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

namespace {

// Window geometry is designed in twips: 15 to a pixel at 96 dots per inch.
int px(int twips) {
    // Twips become pixels rounded to the nearest: the window's 8025 x 6495 twips give 535 x 433
    // pixels, and a button height of 405 gives 27.
    return qRound(twips / 15.0);
}
QRect twipRect(int left, int top, int width, int height) {
    return QRect(px(left), px(top), px(width), px(height));
}

QFont windowFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9);
    font.setBold(true);
    return font;
}

QFont buttonFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(11.25);
    font.setBold(true);
    return font;
}

// The Window role is painted only because autoFillBackground is switched on. The Button role
// covers push-button faces in styles that use it.
void paintWhite(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::Button, Qt::white);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

Form1::Form1(Services& services, QWidget* parent) : QWidget(parent), services_(services) {
    buildControls();
    wireHandlers();
}

Form1::~Form1() = default;

void Form1::buildControls() {
    // Together with setFixedSize these flags leave out a maximise button and keep the window from
    // being resized.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(px(8025), px(6495));
    setFont(windowFont());
    paintWhite(this);
    // Mouse tracking sends move events without a button held down. Both mouseMoveEvent and
    // eventFilter rely on these to set the pointer.
    setMouseTracking(true);

    auto makeButton = [this](const QString& caption, QRect geometry, QWidget* parent) {
        auto* button = new QPushButton(caption, parent);
        button->setGeometry(geometry);
        button->setFont(buttonFont());
        paintWhite(button);
        button->setMouseTracking(true);
        // Each button runs through this window's eventFilter, which gives it the hand pointer.
        button->installEventFilter(this);
        return button;
    };
    auto makeFrame = [this](const QString& caption, QRect geometry) {
        auto* frame = new QGroupBox(caption, this);
        frame->setGeometry(geometry);
        paintWhite(frame);
        frame->setMouseTracking(true);
        frame->installEventFilter(this);
        return frame;
    };

    // Created in tab order.
    ListView1 = new FileListView(this);
    ListView1->setGeometry(twipRect(120, 630, 7800, 2535));
    ListView1->setMouseTracking(true);
    // The mouse moves of a scroll view arrive at its viewport, so the viewport is tracked and
    // filtered as well as the list itself.
    ListView1->viewport()->setMouseTracking(true);
    ListView1->installEventFilter(this);
    ListView1->viewport()->installEventFilter(this);
    // The column is added by the start-up sequence.
    ListView1->setHeaderLabels({QString()});

    PushButton3 = makeButton(QStringLiteral("Help"), twipRect(120, 120, 7800, 405), this);
    PushButton1 =
        makeButton(QStringLiteral("Add PowerPoint File(s)"), twipRect(120, 3250, 3840, 405), this);
    PushButton4 = makeButton(QStringLiteral("Add All File(s) In Folder"),
                             twipRect(4080, 3250, 3840, 405), this);
    PushButton5 = makeButton(QStringLiteral("Clear List"), twipRect(120, 3760, 3840, 405), this);
    PushButton6 = makeButton(QStringLiteral("Load Sample/Example Files"),
                             twipRect(4080, 3760, 3840, 405), this);
    PushButton2 =
        makeButton(QStringLiteral("Start Extracting"), twipRect(120, 5970, 7800, 405), this);

    Frame2 = makeFrame(QStringLiteral("Save Output Files As"), twipRect(120, 4230, 2400, 735));
    Option1 = new QRadioButton(QStringLiteral("BMP"), Frame2);
    Option1->setGeometry(twipRect(240, 270, 795, 330));
    paintWhite(Option1);
    // BMP starts checked. Form_Load step 134 then sets both options from the saved settings.
    Option1->setChecked(true);
    // Option1 and Option2 share Frame2 as their parent, so as auto-exclusive radio buttons,
    // checking one clears the other.
    Option2 = new QRadioButton(QStringLiteral("JPG"), Frame2);
    Option2->setGeometry(twipRect(1440, 270, 675, 330));
    paintWhite(Option2);

    Frame3 = makeFrame(QStringLiteral("JPG Image Quality"), twipRect(2640, 4230, 5280, 735));
    Slider1 = new QSlider(Qt::Horizontal, Frame3);
    Slider1->setGeometry(twipRect(120, 225, 5040, 480));
    // Quality runs from 0 to 100 and starts at 85. The page step of 10 matches the tick interval.
    Slider1->setRange(0, 100);
    Slider1->setValue(85);
    Slider1->setSingleStep(1);
    Slider1->setPageStep(10);
    Slider1->setTickPosition(QSlider::TicksBelow);
    Slider1->setTickInterval(10);

    Frame1 =
        makeFrame(QStringLiteral("Save Image(s) To This Folder"), twipRect(120, 5040, 7800, 810));
    Text1 = new QLineEdit(Frame1);
    Text1->setGeometry(twipRect(240, 300, 6660, 345));
    Text1->setMouseTracking(true);
    Text1->installEventFilter(this);
    // This button is a child of Frame1, so its geometry is relative to the frame and not to the
    // window.
    PushButton7 = makeButton(QStringLiteral("..."), twipRect(6960, 300, 600, 345), Frame1);

    Creator = new PictureBox(this);
    // Creator is never shown; PushButton2_Click passes it to ExtractionRun.
    Creator->setGeometry(twipRect(1800, 0, 255, 255));
    Creator->hide();

    // The chain runs from the list to the browse button. It sets the order for controls that are
    // created inside frames after the top-level buttons.
    setTabOrder(ListView1, PushButton3);
    setTabOrder(PushButton3, PushButton1);
    setTabOrder(PushButton1, PushButton4);
    setTabOrder(PushButton4, PushButton5);
    setTabOrder(PushButton5, PushButton6);
    setTabOrder(PushButton6, PushButton2);
    setTabOrder(PushButton2, Option1);
    setTabOrder(Option1, Option2);
    setTabOrder(Option2, Slider1);
    setTabOrder(Slider1, Text1);
    setTabOrder(Text1, PushButton7);
    ListView1->setFocus();
}

void Form1::wireHandlers() {
    connect(PushButton1, &QPushButton::clicked, this, &Form1::PushButton1_Click);
    connect(PushButton2, &QPushButton::clicked, this, &Form1::PushButton2_Click);
    connect(PushButton3, &QPushButton::clicked, this, &Form1::PushButton3_Click);
    connect(PushButton4, &QPushButton::clicked, this, &Form1::PushButton4_Click);
    connect(PushButton5, &QPushButton::clicked, this, &Form1::PushButton5_Click);
    connect(PushButton6, &QPushButton::clicked, this, &Form1::PushButton6_Click);
    connect(PushButton7, &QPushButton::clicked, this, &Form1::PushButton7_Click);
    connect(Text1, &QLineEdit::textChanged, this, &Form1::Text1_Change);
    // toggled fires both for the button that loses the check and for the one that gains it. The
    // lambda runs the click handler only on a gain, so switching from BMP to JPG runs
    // Option2_Click once and never Option1_Click.
    connect(Option1, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            Option1_Click();
    });
    connect(Option2, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            Option2_Click();
    });
    connect(ListView1, &FileListView::doubleClickedInList, this, &Form1::ListView1_DblClick);
    connect(ListView1, &FileListView::keyPressedInList, this, &Form1::ListView1_KeyDown);
    connect(ListView1, &FileListView::pathsDropped, this, &Form1::ListView1_OLEDragDrop);
}

// No separate flag exists: the window counts as busy exactly while its own cursor is the wait
// cursor that setBusyPointer sets.
bool Form1::isBusy() const {
    return cursor().shape() == Qt::WaitCursor;
}

void Form1::setBusyPointer() {
    setCursor(Qt::WaitCursor);
}

void Form1::setDefaultPointer() {
    setCursor(Qt::ArrowCursor);
}

// Falls back to the arrow when no hand pointer was loaded, for example when HAND-M.CUR is absent.
void Form1::setCustomPointer() {
    if (handPointer_)
        setCursor(*handPointer_);
    else
        setCursor(Qt::ArrowCursor);
}

// An auto-exclusive radio button cannot be unchecked directly while it is the checked one in its
// group. Exclusivity is therefore switched off for the uncheck and then restored. Checking through
// setChecked(true) emits toggled, which runs the click handler through wireHandlers only if the
// button was not already checked.
void Form1::setOptionValue(QRadioButton* option, bool value) {
    if (value) {
        option->setChecked(true);
        return;
    }
    const bool exclusive = option->autoExclusive();
    option->setAutoExclusive(false);
    option->setChecked(false);
    option->setAutoExclusive(exclusive);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    // Only mouse moves count, and none of them while busy, so the wait cursor stays up for a whole
    // long action.
    if (event->type() == QEvent::MouseMove && !isBusy()) {
        const bool overButton = watched == PushButton1 || watched == PushButton2 ||
                                watched == PushButton3 || watched == PushButton4 ||
                                watched == PushButton5 || watched == PushButton6 ||
                                watched == PushButton7;
        // A move that a child did not take reaches its parent too; only the control under the
        // pointer counts, so moves over the option buttons and the slider change nothing.
        const bool overFrame = watched == Frame1 || watched == Frame2 || watched == Frame3;
        const auto* move = static_cast<QMouseEvent*>(event);
        // childAt returns a child of the frame under the pointer, such as an option button, the
        // slider or the text box, and is null over the frame's bare area.
        const bool fromChild =
            overFrame && static_cast<QWidget*>(watched)->childAt(move->position().toPoint());
        if (overButton)
            setCustomPointer();
        else if ((overFrame && !fromChild) || watched == ListView1 ||
                 watched == ListView1->viewport() || watched == Text1)
            setDefaultPointer();
    }
    // The event always goes on to the base class and is never consumed here, so the controls still
    // receive their moves.
    return QWidget::eventFilter(watched, event);
}

void Form1::mouseMoveEvent(QMouseEvent* event) {
    // Moves over the bare window, away from every child, bring back the arrow. Moves over children
    // are handled by eventFilter instead.
    if (!isBusy() && !childAt(event->position().toPoint()))
        setDefaultPointer();
    QWidget::mouseMoveEvent(event);
}

void Form1::closeEvent(QCloseEvent* event) {
    event->accept();
    // The close is accepted first; Form_Unload then calls services_.endProgram(0).
    Form_Unload();
}

void Form1::Form_Unload() {
    services_.endProgram(0);
}

// --- handlers of the shell ---

void Form1::PushButton3_Click() {
    GuardedHandler handler(services_.errors, location::form1(QStringLiteral("PushButton3_Click")));
    // The help notice is shown with the application title that SetApplicationTitle stored during
    // Form_Load.
    handler.step(100, [&] {
        services_.dialogs.messageBox(checktext::helpNotice(), services_.applicationTitle,
                                     Dialogs::Buttons::Ok, Dialogs::Icon::None);
    });
}
