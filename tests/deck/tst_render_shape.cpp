// Drawing shapes: size of the copy, cropping, fill insets, flips, rotation, groups, alpha and
// the errors for shapes that cannot be drawn.

#include "deck/Limits.h"
#include "deck/metafile/MetafileRenderer.h"
#include "deck/render/ShapeRenderer.h"
#include "fixtures/RenderFixtures.h"

#include <QtTest>

using namespace renderfixtures;

namespace {

// Checks deck::copySize and deck::renderShape against fixture shapes, mostly the four-colour
// quadrant picture in a 40 x 20 box placed at a fractional position. The data functions fill QTest
// rows with a shape or box and the expected copy size, sampled pixels or error, and the test
// function of the same name fetches each row, draws the shape and compares. Sample pairs a pixel
// of the drawn copy with the colour expected there, checked through sameColour. Failures are
// matched on ErrorCause plus a fragment of the detail text, and the SVG test skips itself when
// deck::renderVectorPicture cannot draw SVG.
struct Sample {
    QPoint at;
    QColor colour;
};

// Edge pixels are compared with QCOMPARE against this, so they must be fully zero in every
// channel, not merely of zero alpha.
const QColor transparent(0, 0, 0, 0);

// The box keeps the fractional origin (12.5, 7.25), yet the samples below sit at fixed pixels of
// the copy, so the position must not shift what is drawn; the huge-copy row overrides both sides
// with 20000.
deck::Shape quadrantShape(double width = 40, double height = 20) {
    return pictureShape(QStringLiteral("Picture 1"), QRectF(12.5, 7.25, width, height),
                        quadrantPicture());
}

} // namespace

// QTest::addColumn and QFETCH can only carry types registered here, which is why Sample and
// deck::Shape are declared before the data functions use them.
Q_DECLARE_METATYPE(Sample)
Q_DECLARE_METATYPE(deck::Shape)

class RenderShapeTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs every private slot as a test; a slot ending in _data is called first to supply
    // the rows that the slot of the same name then fetches one by one.
    void copySizeFollowsBoxAndRotation_data();
    void copySizeFollowsBoxAndRotation();
    void drawsPictureAsShapeShowsIt_data();
    void drawsPictureAsShapeShowsIt();
    void paddingAndFillLeaveExactTransparentEdges();
    void keepsAlpha();
    void turnsByArbitraryAngleInsideBoundingBox();
    void groupDrawsMembersInScaledChildSpace_data();
    void groupDrawsMembersInScaledChildSpace();
    void groupWithoutDrawableMembersFails_data();
    void groupWithoutDrawableMembersFails();
    void undrawableShapesFail_data();
    void undrawableShapesFail();
    void vectorPictureIsDrawnAtShownResolution();
};

// The copy size is the box rounded to whole pixels, swapped on quarter turns and grown to the
// turned rectangle's bounding box for other angles.
void RenderShapeTest::copySizeFollowsBoxAndRotation_data() {
    QTest::addColumn<QSizeF>("box");
    QTest::addColumn<double>("rotation");
    QTest::addColumn<QSize>("expected");

    QTest::newRow("rounded") << QSizeF(40.4, 20.6) << 0.0 << QSize(40, 21);
    // 0.2 x 0.4 rounds to 0 x 0, so the size is held at a minimum of one pixel per side.
    QTest::newRow("tiny box is one pixel") << QSizeF(0.2, 0.4) << 0.0 << QSize(1, 1);
    QTest::newRow("half turn keeps size") << QSizeF(40, 20) << 180.0 << QSize(40, 20);
    QTest::newRow("quarter turn swaps") << QSizeF(40.4, 20.6) << 90.0 << QSize(21, 40);
    QTest::newRow("three quarters swap") << QSizeF(40, 20) << 270.0 << QSize(20, 40);
    // -90 is taken modulo a full turn, so it behaves like 270 and swaps the sides.
    QTest::newRow("negative quarter swaps") << QSizeF(40, 20) << -90.0 << QSize(20, 40);
    // 450 is 360 + 90, so it swaps like a quarter turn.
    QTest::newRow("beyond a full turn") << QSizeF(40, 20) << 450.0 << QSize(20, 40);
    // 100 cos 45 + 50 sin 45 = 150 x 0.7071 = 106.07 on both sides, rounded to 106.
    QTest::newRow("45 degrees") << QSizeF(100, 50) << 45.0 << QSize(106, 106);
    // Width 100 cos 30 + 50 sin 30 = 86.6 + 25 = 111.6, rounded to 112; height 100 sin 30 + 50 cos
    // 30 = 50 + 43.3 = 93.3, rounded to 93.
    QTest::newRow("30 degrees") << QSizeF(100, 50) << 30.0 << QSize(112, 93);
}

void RenderShapeTest::copySizeFollowsBoxAndRotation() {
    QFETCH(QSizeF, box);
    QFETCH(double, rotation);
    QFETCH(QSize, expected);

    // The origin (3, 4) is irrelevant to the expected size; only the box's size and the rotation
    // decide it.
    deck::Shape shape =
        pictureShape(QStringLiteral("Picture 1"), QRectF(QPointF(3, 4), box), quadrantPicture());
    shape.rotationDegrees = rotation;
    QCOMPARE(deck::copySize(shape), expected);

    // The predicted size and the drawn image are checked separately, so copySize and renderShape
    // must agree on rounding and on the turned bounding box.
    const auto drawn = deck::renderShape(shape);
    // The error detail is read only when drawing failed, so a successful result never has error()
    // called on it.
    QVERIFY2(drawn.ok(), qPrintable(drawn.ok() ? QString() : drawn.error().detail));
    QCOMPARE(drawn->size(), expected);
}

void RenderShapeTest::drawsPictureAsShapeShowsIt_data() {
    QTest::addColumn<deck::Shape>("shape");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<Sample>>("samples");

    // The quadrants stretched to 40 x 20: rows 0-4 and 15-19, columns 0-14 and 25-39 hold
    // pure colours; between them the smooth stretch blends.
    const QPoint topLeft(5, 2), topRight(34, 2), bottomLeft(5, 17), bottomRight(34, 17);

    // Each sample sits inside a pure-colour region named in the comment above, away from the
    // blended middle.
    QTest::newRow("plain") << quadrantShape() << QSize(40, 20)
                           << QList<Sample>{{topLeft, topLeftColour},
                                            {topRight, topRightColour},
                                            {bottomLeft, bottomLeftColour},
                                            {bottomRight, bottomRightColour}};

    deck::Shape rightHalf = quadrantShape();
    // Cropping away the left half stretches the right half over the whole box, so both left
    // samples show the right-hand colours.
    rightHalf.crop.left = 0.5;
    QTest::newRow("crop left half") << rightHalf << QSize(40, 20)
                                    << QList<Sample>{{topLeft, topRightColour},
                                                     {topRight, topRightColour},
                                                     {bottomLeft, bottomRightColour},
                                                     {bottomRight, bottomRightColour}};

    deck::Shape bottomHalf = quadrantShape();
    // Cropping away the top half stretches the bottom half over the whole box, so all four samples
    // show the bottom colours.
    bottomHalf.crop.top = 0.5;
    QTest::newRow("crop top half") << bottomHalf << QSize(40, 20)
                                   << QList<Sample>{{topLeft, bottomLeftColour},
                                                    {topRight, bottomRightColour},
                                                    {bottomLeft, bottomLeftColour},
                                                    {bottomRight, bottomRightColour}};

    deck::Shape mirrored = quadrantShape();
    // A left-right flip swaps the columns while keeping the rows.
    mirrored.flipHorizontal = true;
    QTest::newRow("flip left-right") << mirrored << QSize(40, 20)
                                     << QList<Sample>{{topLeft, topRightColour},
                                                      {topRight, topLeftColour},
                                                      {bottomLeft, bottomRightColour},
                                                      {bottomRight, bottomLeftColour}};

    deck::Shape upsideDown = quadrantShape();
    upsideDown.flipVertical = true;
    QTest::newRow("flip top-bottom") << upsideDown << QSize(40, 20)
                                     << QList<Sample>{{topLeft, bottomLeftColour},
                                                      {topRight, bottomRightColour},
                                                      {bottomLeft, topLeftColour},
                                                      {bottomRight, topRightColour}};

    deck::Shape halfTurn = quadrantShape();
    // A half turn takes every quadrant to the one diagonally opposite, leaving the size at 40 x
    // 20.
    halfTurn.rotationDegrees = 180;
    QTest::newRow("half turn") << halfTurn << QSize(40, 20)
                               << QList<Sample>{{topLeft, bottomRightColour},
                                                {topRight, bottomLeftColour},
                                                {bottomLeft, topRightColour},
                                                {bottomRight, topLeftColour}};

    // Turned clockwise the copy is 20 x 40: the top-left quadrant moves to the top right.
    deck::Shape quarterTurn = quadrantShape();
    // Clockwise: the box's left side becomes the copy's top, so the former left column (top-left
    // and bottom-left) ends up at x 17 and x 2 respectively, with y tracing the old x.
    quarterTurn.rotationDegrees = 90;
    QTest::newRow("quarter turn") << quarterTurn << QSize(20, 40)
                                  << QList<Sample>{{QPoint(17, 5), topLeftColour},
                                                   {QPoint(17, 34), topRightColour},
                                                   {QPoint(2, 5), bottomLeftColour},
                                                   {QPoint(2, 34), bottomRightColour}};

    // Flipped first, then turned.
    deck::Shape flippedTurn = quadrantShape();
    // The flip is applied before the turn: after the left-right swap, the colour that the plain
    // quarter turn puts at (17, 5) is the top-right one.
    flippedTurn.flipHorizontal = true;
    flippedTurn.rotationDegrees = 90;
    QTest::newRow("flip then quarter turn") << flippedTurn << QSize(20, 40)
                                            << QList<Sample>{{QPoint(17, 5), topRightColour},
                                                             {QPoint(17, 34), topLeftColour},
                                                             {QPoint(2, 5), bottomRightColour},
                                                             {QPoint(2, 34), bottomLeftColour}};

    deck::Shape counterTurn = quadrantShape();
    // A counter-clockwise quarter: the former top row lands on the left at x 2, with the old left
    // end at the bottom, y 34.
    counterTurn.rotationDegrees = 270;
    QTest::newRow("three quarter turn") << counterTurn << QSize(20, 40)
                                        << QList<Sample>{{QPoint(2, 34), topLeftColour},
                                                         {QPoint(2, 5), topRightColour},
                                                         {QPoint(17, 34), bottomLeftColour},
                                                         {QPoint(17, 5), bottomRightColour}};
}

void RenderShapeTest::drawsPictureAsShapeShowsIt() {
    QFETCH(deck::Shape, shape);
    QFETCH(QSize, size);
    QFETCH(QList<Sample>, samples);

    const auto drawn = deck::renderShape(shape);
    QVERIFY2(drawn.ok(), qPrintable(drawn.ok() ? QString() : drawn.error().detail));
    QCOMPARE(drawn->size(), size);
    // The copy is always checked as premultiplied ARGB32, the form that keeps alpha for later
    // compositing.
    QCOMPARE(drawn->format(), QImage::Format_ARGB32_Premultiplied);
    for (const Sample& sample : samples) {
        const QColor actual = drawn->pixelColor(sample.at);
        QVERIFY2(sameColour(actual, sample.colour),
                 qPrintable(
                     QStringLiteral("at %1,%2: %3, expected %4")
                         .arg(sample.at.x())
                         .arg(sample.at.y())
                         .arg(actual.name(QColor::HexArgb), sample.colour.name(QColor::HexArgb))));
    }
}

void RenderShapeTest::paddingAndFillLeaveExactTransparentEdges() {
    // A negative crop on the left adds the picture's own width of empty space: the picture
    // takes the right half of the box, opaque from its first column on.
    deck::Shape padded = quadrantShape();
    // A left crop of -1 adds one picture width of space, so the box shows two widths: columns 0-19
    // stay empty and the picture fills columns 20-39.
    padded.crop.left = -1;
    auto drawn = deck::renderShape(padded);
    QVERIFY(drawn.ok());
    QCOMPARE(drawn->size(), QSize(40, 20));
    for (int y = 0; y < 20; ++y) {
        // Column 19 must be exactly clear and column 20 fully opaque, so the padding boundary may
        // not be smoothed across the two pixels.
        QCOMPARE(drawn->pixelColor(19, y), transparent);
        QCOMPARE(drawn->pixelColor(20, y).alpha(), 255);
    }
    QVERIFY(sameColour(drawn->pixelColor(20, 2), topLeftColour));
    QVERIFY(sameColour(drawn->pixelColor(39, 17), bottomRightColour));

    // Fill insets put the picture in the bottom-right quarter of the box.
    deck::Shape inset = quadrantShape();
    // Insets of half the box on the left and top leave the picture in x 20-39, y 10-19 of the 40 x
    // 20 copy.
    inset.fill.left = 0.5;
    inset.fill.top = 0.5;
    drawn = deck::renderShape(inset);
    QVERIFY(drawn.ok());
    QCOMPARE(drawn->size(), QSize(40, 20));
    // (19, 15) lies left of the picture and (30, 9) lies just above it.
    QCOMPARE(drawn->pixelColor(19, 15), transparent);
    QCOMPARE(drawn->pixelColor(30, 9), transparent);
    QVERIFY(sameColour(drawn->pixelColor(20, 10), topLeftColour));
    QVERIFY(sameColour(drawn->pixelColor(39, 19), bottomRightColour));

    // Padding on every edge keeps the picture centred.
    deck::Shape framed = quadrantShape();
    // Vertically the padding of -0.5 on both sides makes the box two picture heights, so the
    // picture covers rows 5-14; horizontally -0.25 on each side gives 1.5 widths, roughly 26.7
    // columns, and the samples place it in columns 7-32.
    framed.crop = deck::Crop{-0.25, -0.5, -0.25, -0.5};
    drawn = deck::renderShape(framed);
    QVERIFY(drawn.ok());
    QCOMPARE(drawn->pixelColor(6, 10), transparent);
    QCOMPARE(drawn->pixelColor(20, 4), transparent);
    QCOMPARE(drawn->pixelColor(33, 10), transparent);
    QVERIFY(sameColour(drawn->pixelColor(7, 5), topLeftColour));
    QVERIFY(sameColour(drawn->pixelColor(32, 14), bottomRightColour));
}

void RenderShapeTest::keepsAlpha() {
    // The source keeps straight (non-premultiplied) alpha: one half-transparent red pixel and one
    // fully clear pixel.
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixelColor(0, 0, QColor(255, 0, 0, 128));
    image.setPixelColor(1, 0, QColor(0, 0, 255, 0));
    const deck::Shape shape = pictureShape(QStringLiteral("Picture 2"), QRectF(0, 0, 20, 10),
                                           pictureOf(encoded(image, "png")));
    const auto drawn = deck::renderShape(shape);
    QVERIFY(drawn.ok());
    // Stretched to 20 x 10, column 2 falls inside the red pixel's half, away from the blend at the
    // middle, so its alpha of 128 must survive within the small tolerance.
    QVERIFY(sameColour(drawn->pixelColor(2, 5), QColor(255, 0, 0, 128), 2));
    QCOMPARE(drawn->pixelColor(18, 5).alpha(), 0);
}

void RenderShapeTest::turnsByArbitraryAngleInsideBoundingBox() {
    deck::Shape shape = quadrantShape();
    shape.rotationDegrees = 45;
    const auto drawn = deck::renderShape(shape);
    QVERIFY(drawn.ok());
    // (40 + 20) / sqrt(2) on each side.
    QCOMPARE(drawn->size(), QSize(42, 42));
    // Three corners of the bounding box lie outside the turned rectangle and stay clear, while the
    // centre (21, 21) is always covered.
    QCOMPARE(drawn->pixelColor(0, 0).alpha(), 0);
    QCOMPARE(drawn->pixelColor(41, 41).alpha(), 0);
    QCOMPARE(drawn->pixelColor(41, 0).alpha(), 0);
    QCOMPARE(drawn->pixelColor(21, 21).alpha(), 255);
    // A point deep in the top-left quadrant, (7, 2) of the box, lands near (17.5, 6.2).
    QVERIFY(sameColour(drawn->pixelColor(17, 6), topLeftColour, 40));
    // And one deep in the bottom-right quadrant, (33, 18): near (24.5, 35.8).
    QVERIFY(sameColour(drawn->pixelColor(24, 35), bottomRightColour, 40));
}

void RenderShapeTest::groupDrawsMembersInScaledChildSpace_data() {
    QTest::addColumn<deck::Shape>("group");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<Sample>>("samples");

    // Child space 200 x 100 shown in a 100 x 50 box: each member 100 x 100 becomes 50 x 50.
    deck::Shape left =
        pictureShape(QStringLiteral("Picture 1"), QRectF(1000, 2000, 100, 100), quadrantPicture());
    deck::Shape right =
        pictureShape(QStringLiteral("Picture 2"), QRectF(1100, 2000, 100, 100), quadrantPicture());
    // The flipped right member shows its top-right colour at its own left edge, x 53, and its
    // top-left colour at x 96.
    right.flipHorizontal = true;
    // The text box spans the whole child space but draws nothing, and the group still draws;
    // undrawable members are passed over while others can be drawn.
    deck::Shape text;
    text.name = QStringLiteral("TextBox 3");
    text.kind = QStringLiteral("TextBox");
    text.bounds = QRectF(1000, 2000, 200, 100);
    text.hasBounds = true;
    const deck::Shape group = groupShape(QStringLiteral("Group 4"), QRectF(30, 40, 100, 50),
                                         QRectF(1000, 2000, 200, 100), {left, text, right});

    QTest::newRow("members side by side")
        << group << QSize(100, 50)
        << QList<Sample>{{QPoint(3, 3), topLeftColour},     {QPoint(46, 3), topRightColour},
                         {QPoint(3, 46), bottomLeftColour}, {QPoint(53, 3), topRightColour},
                         {QPoint(96, 3), topLeftColour},    {QPoint(96, 46), bottomLeftColour}};

    deck::Shape flipped = group;
    // Flipping the whole group moves every member's top row to the bottom of the copy.
    flipped.flipVertical = true;
    QTest::newRow("group flipped top-bottom") << flipped << QSize(100, 50)
                                              << QList<Sample>{{QPoint(3, 46), topLeftColour},
                                                               {QPoint(3, 3), bottomLeftColour},
                                                               {QPoint(96, 46), topLeftColour}};

    deck::Shape turned = group;
    // Turned clockwise, the copy becomes 50 x 100 and the members stack vertically down the right
    // edge, x 46.
    turned.rotationDegrees = 90;
    QTest::newRow("group turned") << turned << QSize(50, 100)
                                  << QList<Sample>{{QPoint(46, 3), topLeftColour},
                                                   {QPoint(46, 46), topRightColour},
                                                   {QPoint(46, 53), topRightColour},
                                                   {QPoint(46, 96), topLeftColour}};

    // A member turned on its own, inside an unturned group.
    deck::Shape memberTurned = group;
    // Only the left member turns, about its own centre, so its corners swap while the right member
    // stays as it was.
    memberTurned.children[0].rotationDegrees = 180;
    QTest::newRow("member turned") << memberTurned << QSize(100, 50)
                                   << QList<Sample>{{QPoint(3, 3), bottomRightColour},
                                                    {QPoint(46, 46), topLeftColour},
                                                    {QPoint(96, 3), topLeftColour}};

    // Groups inside groups.
    const deck::Shape inner = groupShape(
        QStringLiteral("Group 5"), QRectF(0, 0, 10, 10), QRectF(0, 0, 4, 2),
        {pictureShape(QStringLiteral("Picture 6"), QRectF(0, 0, 4, 2), quadrantPicture())});
    // The inner group maps child space 4 x 2 onto a 10 x 10 box and the outer maps 10 x 10 onto 40
    // x 20, so the picture ends up stretched to 40 x 20, matching the plain case.
    const deck::Shape outer =
        groupShape(QStringLiteral("Group 7"), QRectF(5, 5, 40, 20), QRectF(0, 0, 10, 10), {inner});
    QTest::newRow("nested groups") << outer << QSize(40, 20)
                                   << QList<Sample>{{QPoint(5, 2), topLeftColour},
                                                    {QPoint(34, 2), topRightColour},
                                                    {QPoint(5, 17), bottomLeftColour},
                                                    {QPoint(34, 17), bottomRightColour}};
}

void RenderShapeTest::groupDrawsMembersInScaledChildSpace() {
    QFETCH(deck::Shape, group);
    QFETCH(QSize, size);
    QFETCH(QList<Sample>, samples);

    QCOMPARE(deck::copySize(group), size);
    const auto drawn = deck::renderShape(group);
    QVERIFY2(drawn.ok(), qPrintable(drawn.ok() ? QString() : drawn.error().detail));
    QCOMPARE(drawn->size(), size);
    for (const Sample& sample : samples) {
        const QColor actual = drawn->pixelColor(sample.at);
        QVERIFY2(sameColour(actual, sample.colour),
                 qPrintable(
                     QStringLiteral("at %1,%2: %3, expected %4")
                         .arg(sample.at.x())
                         .arg(sample.at.y())
                         .arg(actual.name(QColor::HexArgb), sample.colour.name(QColor::HexArgb))));
    }
}

void RenderShapeTest::groupWithoutDrawableMembersFails_data() {
    QTest::addColumn<deck::Shape>("group");
    QTest::addColumn<deck::ErrorCause>("cause");
    QTest::addColumn<QString>("detailPart");

    // An empty group fails with a detail containing the word empty.
    QTest::newRow("empty") << groupShape(QStringLiteral("Group 1"), QRectF(0, 0, 10, 10),
                                         QRectF(0, 0, 10, 10), {})
                           << deck::ErrorCause::NothingToDraw << QStringLiteral("empty");

    deck::Shape text;
    text.name = QStringLiteral("TextBox 2");
    text.kind = QStringLiteral("TextBox");
    text.bounds = QRectF(0, 0, 5, 5);
    text.hasBounds = true;
    // A group holding only a text box fails as NothingToDraw and names that member in the detail.
    QTest::newRow("text only") << groupShape(QStringLiteral("Group 1"), QRectF(0, 0, 10, 10),
                                             QRectF(0, 0, 10, 10), {text})
                               << deck::ErrorCause::NothingToDraw << QStringLiteral("TextBox 2");

    // The picture is null; it is the pictureLinked flag and pictureProblem text that yield
    // LinkedPicture and the location in the detail.
    deck::Shape linked = pictureShape(QStringLiteral("Picture 3"), QRectF(0, 0, 5, 5), nullptr);
    linked.pictureLinked = true;
    linked.pictureProblem = QStringLiteral("the picture is at file:///photo.jpg");
    QTest::newRow("linked only") << groupShape(QStringLiteral("Group 1"), QRectF(0, 0, 10, 10),
                                               QRectF(0, 0, 10, 10), {linked})
                                 << deck::ErrorCause::LinkedPicture
                                 << QStringLiteral("file:///photo.jpg");

    // A member whose picture is broken fails the group rather than leaving a hole.
    deck::Shape broken = pictureShape(QStringLiteral("Picture 4"), QRectF(0, 0, 5, 5),
                                      pictureOf(QByteArray("\x89PNG\r\n\x1a\nbroken", 14)));
    // Even though Picture 5 could be drawn, the undecodable Picture 4 fails the whole group and is
    // named in the detail.
    QTest::newRow("broken member")
        << groupShape(
               QStringLiteral("Group 1"), QRectF(0, 0, 10, 10), QRectF(0, 0, 10, 10),
               {pictureShape(QStringLiteral("Picture 5"), QRectF(5, 5, 5, 5), quadrantPicture()),
                broken})
        << deck::ErrorCause::PictureUndecodable << QStringLiteral("Picture 4");
}

void RenderShapeTest::groupWithoutDrawableMembersFails() {
    QFETCH(deck::Shape, group);
    QFETCH(deck::ErrorCause, cause);
    QFETCH(QString, detailPart);

    const auto drawn = deck::renderShape(group);
    // The shared check for every row: drawing fails, the cause matches and the detail contains the
    // expected fragment.
    QVERIFY(!drawn.ok());
    QCOMPARE(drawn.error().cause, cause);
    QVERIFY2(drawn.error().detail.contains(detailPart), qPrintable(drawn.error().detail));
}

void RenderShapeTest::undrawableShapesFail_data() {
    QTest::addColumn<deck::Shape>("shape");
    QTest::addColumn<deck::ErrorCause>("cause");
    QTest::addColumn<QString>("detailPart");

    deck::Shape unplaced = quadrantShape();
    // The box is still set, but without hasBounds the shape counts as having no position.
    unplaced.hasBounds = false;
    QTest::newRow("no box") << unplaced << deck::ErrorCause::NothingToDraw
                            << QStringLiteral("no position");

    deck::Shape missing = quadrantShape();
    missing.picture = nullptr;
    // The detail must carry the reason held in pictureProblem, checked here by the part's file
    // name.
    missing.pictureProblem = QStringLiteral("the part /ppt/media/image9.png is missing");
    QTest::newRow("missing picture")
        << missing << deck::ErrorCause::NothingToDraw << QStringLiteral("image9.png");

    deck::Shape text = quadrantShape();
    // With no picture and no problem text, the detail names the shape's kind instead.
    text.picture = nullptr;
    text.kind = QStringLiteral("TextBox");
    QTest::newRow("no picture") << text << deck::ErrorCause::NothingToDraw
                                << QStringLiteral("TextBox");

    deck::Shape linked = quadrantShape();
    linked.picture = nullptr;
    linked.pictureLinked = true;
    linked.pictureProblem = QStringLiteral("the picture is at C:\\photos\\a.jpg");
    QTest::newRow("linked") << linked << deck::ErrorCause::LinkedPicture << QStringLiteral("a.jpg");

    deck::Shape croppedAway = quadrantShape();
    // The left and right crops add up to 1.1, more than the whole picture, so nothing remains to
    // draw.
    croppedAway.crop.left = 0.6;
    croppedAway.crop.right = 0.5;
    QTest::newRow("cropped away") << croppedAway << deck::ErrorCause::NothingToDraw
                                  << QStringLiteral("cropped");

    deck::Shape garbage = quadrantShape();
    // The expected detail mentions jpeg, so the format is named in the failure even though the
    // data cannot be decoded.
    garbage.picture = pictureOf(QByteArray("\xFF\xD8\xFF\xE0 this is not a jpeg", 23));
    QTest::newRow("undecodable") << garbage << deck::ErrorCause::PictureUndecodable
                                 << QStringLiteral("jpeg");

    // 20000 x 20000 passes the bound on drawn pixels; refused before anything is allocated.
    QTest::newRow("huge copy") << quadrantShape(20000, 20000) << deck::ErrorCause::LimitExceeded
                               << QStringLiteral("20000 x 20000");
}

// The huge-copy row expects LimitExceeded with the requested size in the detail, so the check on
// drawn pixels uses the copy size before any image exists.
void RenderShapeTest::undrawableShapesFail() {
    QFETCH(deck::Shape, shape);
    QFETCH(deck::ErrorCause, cause);
    QFETCH(QString, detailPart);

    const auto drawn = deck::renderShape(shape);
    QVERIFY(!drawn.ok());
    QCOMPARE(drawn.error().cause, cause);
    QVERIFY2(drawn.error().detail.contains(detailPart), qPrintable(drawn.error().detail));
}

void RenderShapeTest::vectorPictureIsDrawnAtShownResolution() {
    // 80 one-unit stripes, black and white by turns. Cropped to its right half and shown 40
    // pixels wide, it must be drawn 80 pixels wide so that each stripe is one sharp pixel.
    QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 80 20' "
                     "width='80' height='20' shape-rendering='crispEdges'>";
    // Even x gives black, odd x white; crispEdges keeps each one-unit stripe from being
    // antialiased.
    for (int x = 0; x < 80; ++x)
        svg += QStringLiteral("<rect x='%1' y='0' width='1' height='20' fill='%2'/>")
                   .arg(x)
                   .arg(x % 2 ? QStringLiteral("#ffffff") : QStringLiteral("#000000"))
                   .toUtf8();
    svg += "</svg>";
    const auto picture = pictureOf(svg);
    // pictureOf must recognise the data as SVG for the vector path to be taken at all.
    QCOMPARE(picture->format, deck::PictureFormat::Svg);
    // The probe renders the whole picture at its natural 80 x 20; if that fails, the test is
    // skipped rather than failed.
    if (!deck::renderVectorPicture(*picture, QSize(80, 20)).ok())
        QSKIP("the vector renderer does not draw SVG pictures");

    deck::Shape shape = pictureShape(QStringLiteral("Picture 1"), QRectF(0, 0, 40, 20), picture);
    // The remaining right half is stripes 40-79, shown in a 40-pixel box, which means the whole
    // picture has to be drawn 80 wide before cropping.
    shape.crop.left = 0.5;
    const auto drawn = deck::renderShape(shape);
    QVERIFY2(drawn.ok(), qPrintable(drawn.ok() ? QString() : drawn.error().detail));
    QCOMPARE(drawn->size(), QSize(40, 20));
    // The outermost columns 0 and 39 are not checked, leaving room for blending at the picture's
    // edges.
    for (int x = 1; x < 39; ++x) {
        // Column x shows stripe 40 + x, white when that is odd; for example x = 1 is stripe 41,
        // white, 255.
        const int expected = (40 + x) % 2 ? 255 : 0;
        QVERIFY2(
            std::abs(qGray(drawn->pixel(x, 10)) - expected) < 40,
            qPrintable(QStringLiteral("column %1 is %2").arg(x).arg(qGray(drawn->pixel(x, 10)))));
    }
}

QTEST_MAIN(RenderShapeTest)
#include "tst_render_shape.moc"
