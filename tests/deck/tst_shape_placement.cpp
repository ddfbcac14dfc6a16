// A member of groups placed on the slide: the box, turn and flips its groups give it.

#include "deck/render/ShapePlacement.h"
#include "fixtures/RenderFixtures.h"

#include <QtTest>
#include <cmath>

using renderfixtures::groupShape;
using renderfixtures::pictureShape;
using renderfixtures::quadrantPicture;

// Registering deck::Shape lets it sit in a QTest data column and be taken back out with QFETCH.
Q_DECLARE_METATYPE(deck::Shape)

namespace {

// Each of the four coordinates is compared on its own, with an absolute tolerance of 1e-6, so
// boxes that come out of scaling and turning in floating point still match.
bool near(const QRectF& actual, const QRectF& expected) {
    return std::abs(actual.x() - expected.x()) < 1e-6 &&
           std::abs(actual.y() - expected.y()) < 1e-6 &&
           std::abs(actual.width() - expected.width()) < 1e-6 &&
           std::abs(actual.height() - expected.height()) < 1e-6;
}

// The shape is taken by value, and a copy comes back with its turn and both flips replaced. The
// flips default to false, so turned(shape, 0, true) sets the horizontal flip and clears any
// vertical one.
deck::Shape turned(deck::Shape shape, double degrees, bool flipH = false, bool flipV = false) {
    shape.rotationDegrees = degrees;
    shape.flipHorizontal = flipH;
    shape.flipVertical = flipV;
    return shape;
}

} // namespace

class ShapePlacementTest : public QObject {
    Q_OBJECT

private slots:
    // Each row holds a group with one member, and the member's expected box on the slide, its turn
    // and its flips once the group has been applied.
    void placesMembers_data() {
        QTest::addColumn<deck::Shape>("group");
        QTest::addColumn<QRectF>("box");
        QTest::addColumn<double>("degrees");
        QTest::addColumn<bool>("flipH");
        QTest::addColumn<bool>("flipV");

        const deck::Shape member = pictureShape("m", QRectF(0, 0, 8, 4), quadrantPicture());
        // The group box is 16x8 over a child space of 8x4, so both axes scale by 2: the member at
        // 0,0,8,4 lands on 10+0, 10+0, 8*2, 4*2, which is 10,10,16,8.
        QTest::newRow("stretched twice")
            << groupShape("g", QRectF(10, 10, 16, 8), QRectF(0, 0, 8, 4), {member})
            << QRectF(10, 10, 16, 8) << 0.0 << false << false;
        // The child space starts at 100,100, and the member sits 4 right of it. At scale 1 it
        // lands 4 right of the group's 10,10, giving 14,10, and keeps its 4x4 size.
        QTest::newRow("child space elsewhere")
            << groupShape("g", QRectF(10, 10, 8, 4), QRectF(100, 100, 8, 4),
                          {pictureShape("m", QRectF(104, 100, 4, 4), quadrantPicture())})
            << QRectF(14, 10, 4, 4) << 0.0 << false << false;
        const deck::Shape left = pictureShape("m", QRectF(0, 0, 10, 10), quadrantPicture());
        // The member fills the left half, so its centre (5,5) is 5 left of the group centre
        // (10,5). The quarter turn carries that centre to 5 above the group centre, (10,0), giving
        // the box 5,-5,10,10, and the member takes on the group's 90 degrees.
        QTest::newRow("group turned a quarter")
            << turned(groupShape("g", QRectF(0, 0, 20, 10), QRectF(0, 0, 20, 10), {left}), 90)
            << QRectF(5, -5, 10, 10) << 90.0 << false << false;
        // Mirroring the group moves the member's centre from (5,5) to (15,5), which gives the box
        // 10,0,10,10. The member's own 30 degrees turn the other way, becoming -30, and the member
        // gains the horizontal flip.
        QTest::newRow("group mirrored")
            << turned(
                   groupShape("g", QRectF(0, 0, 20, 10), QRectF(0, 0, 20, 10), {turned(left, 30)}),
                   0, true)
            << QRectF(10, 0, 10, 10) << -30.0 << true << false;
        // The horizontal flip moves the centre to (15,5), and the vertical flip about y=5 leaves
        // it there. Two mirrors reverse the turn twice, so the member keeps 30 degrees and carries
        // both flips.
        QTest::newRow("group turned upside down by both flips")
            << turned(
                   groupShape("g", QRectF(0, 0, 20, 10), QRectF(0, 0, 20, 10), {turned(left, 30)}),
                   0, true, true)
            << QRectF(10, 0, 10, 10) << 30.0 << true << true;
    }
    void placesMembers() {
        QFETCH(deck::Shape, group);
        QFETCH(QRectF, box);
        QFETCH(double, degrees);
        QFETCH(bool, flipH);
        QFETCH(bool, flipV);
        // The enclosing groups are given as an array, outermost first; here there is only one.
        const deck::Shape* groups[] = {&group};
        const deck::Shape placed = deck::placedOnSlide(group.children.front(), groups);
        // On failure the message prints the box that was actually computed, since near() alone
        // reports nothing.
        QVERIFY2(near(placed.bounds, box), qPrintable(QStringLiteral("%1 %2 %3 %4")
                                                          .arg(placed.bounds.x())
                                                          .arg(placed.bounds.y())
                                                          .arg(placed.bounds.width())
                                                          .arg(placed.bounds.height())));
        QCOMPARE(placed.rotationDegrees, degrees);
        QCOMPARE(placed.flipHorizontal, flipH);
        QCOMPARE(placed.flipVertical, flipV);
        // The member's picture must come through placement unchanged.
        QCOMPARE(placed.picture, group.children.front().picture);
    }

    // The inner group maps 4x2 onto 8x4 and the outer maps 8x4 onto 16x8 at 100,50, so each
    // doubles. The member 1,1,2,1 becomes 2,2,4,2 in the outer group's child space and then 100+4,
    // 50+4, 8, 4 on the slide.
    void nestedGroupsStretchTogether() {
        const deck::Shape member = pictureShape("m", QRectF(1, 1, 2, 1), quadrantPicture());
        const deck::Shape inner =
            groupShape("inner", QRectF(0, 0, 8, 4), QRectF(0, 0, 4, 2), {member});
        const deck::Shape outer =
            groupShape("outer", QRectF(100, 50, 16, 8), QRectF(0, 0, 8, 4), {inner});
        // The chain is ordered outermost first, as each enclosing group is applied in turn.
        const deck::Shape* groups[] = {&outer, &outer.children.front()};
        const deck::Shape placed =
            deck::placedOnSlide(outer.children.front().children.front(), groups);
        QVERIFY(near(placed.bounds, QRectF(104, 54, 8, 4)));
    }

    void aGroupWithoutABoxLeavesTheMemberAsItIs() {
        deck::Shape group = groupShape("g", QRectF(0, 0, 16, 8), QRectF(0, 0, 8, 4),
                                       {pictureShape("m", QRectF(1, 1, 2, 2), quadrantPicture())});
        // Without a box the group's doubling is skipped, so the member stays at 1,1,2,2.
        group.hasBounds = false;
        const deck::Shape* groups[] = {&group};
        QVERIFY(
            near(deck::placedOnSlide(group.children.front(), groups).bounds, QRectF(1, 1, 2, 2)));
    }
};

QTEST_GUILESS_MAIN(ShapePlacementTest)
#include "tst_shape_placement.moc"
