// Taking items out of the list: double-click, Delete, "Clear List", and the busy pointer.
#include "FilelistFixtures.h"
#include "app/Form1.h"
#include "filelist/FileListView.h"

#include <QPushButton>
#include <QTest>
#include <memory>

// Each test function gets a fresh Form1 built on its own FilelistEnvironment. List rows, settings
// writes and recorded dialogs therefore never carry over from one test to the next.
class ListEditingTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void deleteKeyRemovesTheSelectedItem_data();
    void deleteKeyRemovesTheSelectedItem();
    void doubleClickRemovesTheItemClicked();
    void otherKeysLeaveTheList_data();
    void otherKeysLeaveTheList();
    void removingWithoutSelectionOrItemsDoesNothing();
    void removingOneOfTwoEqualPathsLeavesTheOther();
    void clearListEmptiesIt();
    void busyPointerRefusesEveryEdit();

private:
    // selected is one-based: 0 clears the selection, and n makes the nth appended row current
    // through topLevelItem(n - 1). For example, fill({"/a.ppt", "/b.ppt", "/c.ppt"}, 2) makes
    // /b.ppt current.
    void fill(const QStringList& paths, int selected);
    QStringList paths() const { return form_->ListView1->paths(); }

    std::unique_ptr<FilelistEnvironment> env_;
    std::unique_ptr<Form1> form_;
};

// The form is shown and awaited because keyClick and mouseDClick go through real event delivery.
// They need an exposed window whose item rectangles are laid out.
void ListEditingTest::init() {
    env_ = std::make_unique<FilelistEnvironment>();
    form_ = std::make_unique<Form1>(env_->services);
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

// The form is destroyed before the environment it was built from, which reverses the order init
// created them in.
void ListEditingTest::cleanup() {
    form_.reset();
    env_.reset();
}

void ListEditingTest::fill(const QStringList& paths, int selected) {
    for (const QString& path : paths)
        form_->ListView1->append(path);
    if (selected > 0)
        form_->ListView1->setCurrentItem(form_->ListView1->topLevelItem(selected - 1));
    else
        form_->ListView1->clearSelection();
}

// Modifiers travel as int rows. Delete must remove the current row whether Shift, Ctrl or neither
// is held.
void ListEditingTest::deleteKeyRemovesTheSelectedItem_data() {
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Delete") << int(Qt::NoModifier);
    QTest::newRow("Shift+Delete") << int(Qt::ShiftModifier);
    QTest::newRow("Ctrl+Delete") << int(Qt::ControlModifier);
}

void ListEditingTest::deleteKeyRemovesTheSelectedItem() {
    QFETCH(int, modifiers);
    fill({"/a.ppt", "/b.ppt", "/c.ppt"}, 2);
    QTest::keyClick(form_->ListView1, Qt::Key_Delete, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(paths(), QStringList({"/a.ppt", "/c.ppt"}));
    // The recorded dialog list stays empty, so the removal happens without any confirmation
    // prompt.
    QVERIFY(env_->dialogs().shown.isEmpty());
}

// Row 1 is current, but the double-click lands on the centre of row 2's rectangle. This shows the
// clicked row is removed, not the selected one.
void ListEditingTest::doubleClickRemovesTheItemClicked() {
    fill({"/a.ppt", "/b.ppt", "/c.ppt"}, 1);
    QTreeWidgetItem* second = form_->ListView1->topLevelItem(1);
    const QPoint centre = form_->ListView1->visualItemRect(second).center();
    QTest::mouseDClick(form_->ListView1->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QCOMPARE(paths(), QStringList({"/a.ppt", "/c.ppt"}));
}

// None of these keys may remove anything; only Delete edits the list.
void ListEditingTest::otherKeysLeaveTheList_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Backspace") << int(Qt::Key_Backspace);
    QTest::newRow("Insert") << int(Qt::Key_Insert);
    QTest::newRow("letter D") << int(Qt::Key_D);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
    QTest::newRow("Enter") << int(Qt::Key_Return);
}

void ListEditingTest::otherKeysLeaveTheList() {
    QFETCH(int, key);
    fill({"/a.ppt", "/b.ppt"}, 1);
    QTest::keyClick(form_->ListView1, Qt::Key(key));
    QCOMPARE(paths(), QStringList({"/a.ppt", "/b.ppt"}));
}

// The handlers are called directly, without events. They run first on an empty list, then on a
// filled list with nothing selected (fill with 0). Neither case may remove a row or raise a
// dialog.
void ListEditingTest::removingWithoutSelectionOrItemsDoesNothing() {
    form_->ListView1_DblClick();
    form_->ListView1_KeyDown(Qt::Key_Delete);
    QCOMPARE(form_->ListView1->count(), 0);
    fill({"/a.ppt", "/b.ppt"}, 0);
    form_->ListView1_DblClick();
    form_->ListView1_KeyDown(Qt::Key_Delete);
    QCOMPARE(paths(), QStringList({"/a.ppt", "/b.ppt"}));
    QVERIFY(env_->dialogs().shown.isEmpty());
}

// Selection 3 is the second "/same.ppt". The expected result keeps the first copy ahead of
// "/other.ppt", so removal goes by row, not by matching the path text.
void ListEditingTest::removingOneOfTwoEqualPathsLeavesTheOther() {
    fill({"/same.ppt", "/other.ppt", "/same.ppt"}, 3);
    form_->ListView1_KeyDown(Qt::Key_Delete);
    QCOMPARE(paths(), QStringList({"/same.ppt", "/other.ppt"}));
}

// Clear List must be harmless on an empty list and must empty a filled one whatever is selected.
// Neither case shows a dialog.
void ListEditingTest::clearListEmptiesIt() {
    QTest::mouseClick(form_->PushButton5, Qt::LeftButton);
    QCOMPARE(form_->ListView1->count(), 0);
    fill({"/a.ppt", "/b.ppt"}, 1);
    QTest::mouseClick(form_->PushButton5, Qt::LeftButton);
    QCOMPARE(form_->ListView1->count(), 0);
    QVERIFY(env_->dialogs().shown.isEmpty());
}

// While the busy pointer is set, the Delete key, the double-click handler and Clear List are all
// refused. After setDefaultPointer the same handler removes the current /b.ppt, which shows the
// refusal came from the pointer state.
void ListEditingTest::busyPointerRefusesEveryEdit() {
    fill({"/a.ppt", "/b.ppt", "/c.ppt"}, 2);
    form_->setBusyPointer();
    QTest::keyClick(form_->ListView1, Qt::Key_Delete);
    form_->ListView1_DblClick();
    QTest::mouseClick(form_->PushButton5, Qt::LeftButton);
    QCOMPARE(paths(), QStringList({"/a.ppt", "/b.ppt", "/c.ppt"}));
    form_->setDefaultPointer();
    form_->ListView1_DblClick();
    QCOMPARE(paths(), QStringList({"/a.ppt", "/c.ppt"}));
}

QTEST_MAIN(ListEditingTest)
#include "tst_listediting.moc"
