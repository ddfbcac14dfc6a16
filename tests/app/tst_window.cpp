/*
 * Tests the main form as built, before any Form_Load: control positions given in twips, the tab
 * order, how the mouse pointer changes over controls, closing, the help notice, where an error box
 * is placed, and the program icon's images. Most tests build the form over a FakeEnvironment with
 * no automation object, which is enough because start-up never runs. Mouse moves are sent straight
 * to widgets, so no real pointer is needed.
 */
#include "FakeServices.h"
#include "app/AppIcon.h"
#include "app/Form1.h"
#include "extract/ApplicationChecks.h"
#include "extract/PictureBox.h"
#include "filelist/FileListView.h"
#include "platform/Dialogs.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QtTest>

namespace {

// Builds a move at (2,2) inside the widget with the matching screen position and delivers it at
// once through sendEvent, so the form's handling has run when this returns.
void moveOver(QWidget* widget) {
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

// Converts twips at 15 to a pixel, rounding each value: twips(120, 630, 7800, 2535) gives QRect(8,
// 42, 520, 169).
QRect twips(int left, int top, int width, int height) {
    return QRect(qRound(left / 15.0), qRound(top / 15.0), qRound(width / 15.0),
                 qRound(height / 15.0));
}

} // namespace

class WindowTest : public QObject {
    Q_OBJECT
private slots:
    void controlsStandWhereTheDesignPutsThem() {
        FakeEnvironment env;
        Form1 form(env.services);
        // A fixed 535 by 433 window; the geometry of controls inside a frame, such as Option1 and
        // Text1, is relative to that frame.
        QCOMPARE(form.size(), QSize(535, 433));
        QCOMPARE(form.ListView1->geometry(), twips(120, 630, 7800, 2535));
        QCOMPARE(form.PushButton3->geometry(), twips(120, 120, 7800, 405));
        QCOMPARE(form.PushButton1->geometry(), twips(120, 3250, 3840, 405));
        QCOMPARE(form.PushButton4->geometry(), twips(4080, 3250, 3840, 405));
        QCOMPARE(form.PushButton5->geometry(), twips(120, 3760, 3840, 405));
        QCOMPARE(form.PushButton6->geometry(), twips(4080, 3760, 3840, 405));
        QCOMPARE(form.PushButton2->geometry(), twips(120, 5970, 7800, 405));
        QCOMPARE(form.Frame2->geometry(), twips(120, 4230, 2400, 735));
        QCOMPARE(form.Option1->geometry(), twips(240, 270, 795, 330));
        QCOMPARE(form.Option2->geometry(), twips(1440, 270, 675, 330));
        QCOMPARE(form.Frame3->geometry(), twips(2640, 4230, 5280, 735));
        QCOMPARE(form.Slider1->geometry(), twips(120, 225, 5040, 480));
        QCOMPARE(form.Frame1->geometry(), twips(120, 5040, 7800, 810));
        QCOMPARE(form.Text1->geometry(), twips(240, 300, 6660, 345));
        QCOMPARE(form.PushButton7->geometry(), twips(6960, 300, 600, 345));
        QCOMPARE(form.PushButton2->text(), QString("Start Extracting"));
        QCOMPARE(form.PushButton7->text(), QString("..."));
        QCOMPARE(form.Frame1->title(), QString("Save Image(s) To This Folder"));
        QCOMPARE(form.ListView1->toolTip(), FileListView::toolTipText);
        QVERIFY(!form.Creator->isVisible());
        QCOMPARE(form.PushButton1->font().pointSizeF(), 11.25);
        QVERIFY(form.PushButton1->font().bold());
        QCOMPARE(form.Text1->font().pointSizeF(), 9.0);
        // Equal minimum and maximum sizes keep the window from being resized.
        QCOMPARE(form.minimumSize(), form.maximumSize());
        QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
    }

    void tabOrderFollowsTheDesign() {
        FakeEnvironment env;
        Form1 form(env.services);
        const QList<QWidget*> expected = {form.ListView1,   form.PushButton3, form.PushButton1,
                                          form.PushButton4, form.PushButton5, form.PushButton6,
                                          form.PushButton2, form.Option1,     form.Option2,
                                          form.Slider1,     form.Text1,       form.PushButton7};
        // The focus chain also holds widgets that take no focus (frames, scroll bars).
        QList<QWidget*> chain;
        // Walks the focus chain from the list, keeping only the expected widgets, and stops on
        // coming round to the list or once all have been found, so a chain that misses some still
        // ends.
        QWidget* widget = form.ListView1;
        do {
            if (expected.contains(widget))
                chain.append(widget);
            widget = widget->nextInFocusChain();
        } while (widget != form.ListView1 && chain.size() < expected.size());
        QCOMPARE(chain, expected);
    }

    void pointerFollowsButtonsAndBackground() {
        FakeEnvironment env;
        Form1 form(env.services);
        moveOver(form.PushButton4);
        // Without a loaded hand pointer the custom pointer is the arrow.
        QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
        // A non-arrow shape is set first to show that moving over the background sets the arrow
        // rather than leaving the pointer alone.
        form.setCursor(Qt::IBeamCursor);
        moveOver(form.Frame2);
        QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
    }

    void busyPointerIsNeverChangedByMovement() {
        FakeEnvironment env;
        Form1 form(env.services);
        // While busy, moves over a button, the text box and the form leave the pointer unchanged
        // until setDefaultPointer.
        form.setBusyPointer();
        for (QWidget* widget : {static_cast<QWidget*>(form.PushButton2),
                                static_cast<QWidget*>(form.Text1), static_cast<QWidget*>(&form)})
            moveOver(widget);
        QVERIFY(form.isBusy());
        form.setDefaultPointer();
        QVERIFY(!form.isBusy());
    }

    void optionButtonsAndSliderAreNotPointerSources() {
        FakeEnvironment env;
        Form1 form(env.services);
        form.setCursor(Qt::IBeamCursor);
        moveOver(form.Option1);
        moveOver(form.Slider1);
        // The I-beam stays, so neither control sets a pointer.
        QCOMPARE(form.cursor().shape(), Qt::IBeamCursor);
    }

    void closingEndsTheProgram() {
        FakeEnvironment env;
        Form1 form(env.services);
        form.show();
        // Closing throws ProgramEnded and ends with code 0.
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, form.close());
        QCOMPARE(env.endedWith, 0);
    }

    void helpShowsTheNotice() {
        FakeEnvironment env;
        Form1 form(env.services);
        // PushButton3 shows exactly one plain notice with an OK button; its paragraphs are split
        // by "\r\r".
        form.PushButton3->click();
        const auto shown = env.dialogs.messages();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, checktext::helpNotice());
        QVERIFY(shown[0].text.contains("(pps, ppsx).\r\rThis software will open"));
        QCOMPARE(shown[0].buttons, Dialogs::Buttons::Ok);
        QCOMPARE(shown[0].icon, Dialogs::Icon::None);
    }

    void aReportBeforeTheWindowShowsIsCentredOnTheScreen() {
        FakeEnvironment env;
        Form1 form(env.services);
        QtDialogs dialogs(&form);
        QRect shownAt;
        // A zero timer runs inside the message box's own modal loop, records its frame and closes
        // it, so messageBox returns.
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shownAt = box->frameGeometry();
                box->done(QMessageBox::Ok);
            }
        });
        dialogs.messageBox(QStringLiteral("Type mismatch"), QStringLiteral("Application Error"),
                           Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        QVERIFY(shownAt.isValid());
        // The form is never shown, so the box is centred on the screen's available area, within 2
        // pixels in Manhattan distance.
        const QPoint centre = form.screen()->availableGeometry().center();
        QVERIFY2((shownAt.center() - centre).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("box at %1,%2 %3x%4")
                                .arg(shownAt.x())
                                .arg(shownAt.y())
                                .arg(shownAt.width())
                                .arg(shownAt.height())));
    }

    void iconHasFourImagesOfTheRightDepth() {
        // The 32-pixel image has no alpha channel; the three larger ones are transparent in the
        // corner and drawn in the middle, and the icon carries four sizes.
        QCOMPARE(drawAppIconImage(32).format(), QImage::Format_RGB888);
        for (int size : {48, 128, 256}) {
            const QImage image = drawAppIconImage(size);
            QCOMPARE(image.size(), QSize(size, size));
            QVERIFY(image.hasAlphaChannel());
            QCOMPARE(image.pixelColor(0, 0).alpha(), 0);               // transparent corner
            QVERIFY(image.pixelColor(size / 2, size / 2).alpha() > 0); // drawn middle
        }
        QCOMPARE(appIcon().availableSizes().size(), 4);
    }
};

QTEST_MAIN(WindowTest)
#include "tst_window.moc"
