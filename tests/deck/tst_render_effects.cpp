// Outlines and effects around a shape's picture: the copy grows to hold them, the picture stays
// at the shape's size inside, the line lies half outside the box, shadows fall on their side.

#include "deck/Limits.h"
#include "deck/render/ShapeOutline.h"
#include "deck/render/ShapeRenderer.h"
#include "fixtures/RenderFixtures.h"

#include <QPainter>
#include <QtTest>

using namespace renderfixtures;

namespace {

const QColor pictureColour(0, 0, 255);
const QColor red(255, 0, 0);

// A 40 x 20 box showing one blue picture.
deck::Shape blueShape(double width = 40, double height = 20) {
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(pictureColour);
    return pictureShape(QStringLiteral("Picture 1"), QRectF(3, 4, width, height),
                        pictureOf(encoded(image, "png")));
}

deck::ShapeOutline redLine(double width) {
    deck::ShapeOutline outline;
    outline.width = width;
    outline.colour = modelColour(red);
    outline.join = deck::LineJoin::Miter;
    return outline;
}

deck::ShadowEffect blackShadow(double distance, double direction, double blur) {
    deck::ShadowEffect shadow;
    shadow.distance = distance;
    shadow.direction = direction;
    shadow.blur = blur;
    shadow.colour = modelColour(QColor(0, 0, 0));
    return shadow;
}

QImage drawn(const deck::Shape& shape) {
    auto image = deck::renderShape(shape);
    if (!image.ok()) {
        qWarning() << image.error().detail;
        return {};
    }
    return *image;
}

QString describe(const QColor& colour) {
    return colour.name(QColor::HexArgb);
}

} // namespace

Q_DECLARE_METATYPE(deck::Shape)

class RenderEffectsTest : public QObject {
    Q_OBJECT

private slots:
    void copyGrowsToHoldOutlineAndEffects_data();
    void copyGrowsToHoldOutlineAndEffects();
    void outlineLiesHalfOutsideTheBox();
    void doubleLineLeavesItsGapOpen();
    void dashedLineLeavesSpaces();
    void outlineFollowsTheGeometryItIsGiven();
    void shadowFallsBehindOnItsSide();
    void translucentShadowDarkensWhatIsBehind();
    void glowSurroundsTheShape();
    void softEdgesFadeTheBorder();
    void reflectionFadesBelowTheShape();
    void grownCopyStaysWithinThePixelBound();
};

void RenderEffectsTest::copyGrowsToHoldOutlineAndEffects_data() {
    QTest::addColumn<deck::Shape>("shape");
    QTest::addColumn<QSize>("size");
    // Where the picture's top-left pixel lands in the copy.
    QTest::addColumn<QPoint>("pictureAt");

    QTest::newRow("nothing around") << blueShape() << QSize(40, 20) << QPoint(0, 0);

    // Half the line outside on every side: 1.5 pixels, taken as 2 to keep the picture on
    // whole pixels.
    deck::Shape outlined = blueShape();
    outlined.outline = redLine(3);
    QTest::newRow("3 pixel line") << outlined << QSize(44, 24) << QPoint(2, 2);

    deck::Shape thin = blueShape();
    thin.outline = redLine(2);
    QTest::newRow("2 pixel line") << thin << QSize(42, 22) << QPoint(1, 1);

    deck::Shape turned = blueShape();
    turned.outline = redLine(4);
    turned.rotationDegrees = 90;
    QTest::newRow("line on a quarter turn") << turned << QSize(24, 44) << QPoint(2, 2);

    deck::Shape invisible = blueShape();
    invisible.outline = redLine(6);
    invisible.outline->colour = modelColour(QColor(255, 0, 0, 0));
    QTest::newRow("transparent line") << invisible << QSize(40, 20) << QPoint(0, 0);

    deck::Shape right = blueShape();
    right.effects.outerShadow = blackShadow(10, 0, 0);
    QTest::newRow("shadow to the right") << right << QSize(50, 20) << QPoint(0, 0);

    deck::Shape down = blueShape();
    down.effects.outerShadow = blackShadow(10, 90, 0);
    QTest::newRow("shadow below") << down << QSize(40, 30) << QPoint(0, 0);

    // 45 degrees: 7.07 each way plus the blur on that side; the blur of 4 stays inside the
    // box on the other sides.
    deck::Shape diagonal = blueShape();
    diagonal.effects.outerShadow = blackShadow(10, 45, 4);
    QTest::newRow("blurred shadow down right") << diagonal << QSize(52, 32) << QPoint(0, 0);

    deck::Shape left = blueShape();
    left.effects.outerShadow = blackShadow(6, 180, 2);
    QTest::newRow("blurred shadow to the left") << left << QSize(48, 24) << QPoint(8, 2);

    deck::Shape outlinedShadow = blueShape();
    outlinedShadow.outline = redLine(3);
    outlinedShadow.effects.outerShadow = blackShadow(5, 270, 0);
    QTest::newRow("line and shadow above") << outlinedShadow << QSize(44, 29) << QPoint(2, 7);

    deck::Shape glowing = blueShape();
    glowing.effects.glow = deck::GlowEffect{6, modelColour(QColor(255, 255, 0, 160))};
    QTest::newRow("glow") << glowing << QSize(52, 32) << QPoint(6, 6);

    deck::Shape soft = blueShape();
    soft.effects.softEdgeRadius = 5;
    QTest::newRow("soft edges") << soft << QSize(40, 20) << QPoint(0, 0);

    deck::Shape reflected = blueShape();
    deck::ReflectionEffect reflection;
    reflection.scaleY = -1;
    reflection.endPosition = 0.5;
    reflection.distance = 2;
    reflection.direction = 90;
    reflected.effects.reflection = reflection;
    QTest::newRow("reflection of half the height") << reflected << QSize(40, 32) << QPoint(0, 0);
}

void RenderEffectsTest::copyGrowsToHoldOutlineAndEffects() {
    QFETCH(deck::Shape, shape);
    QFETCH(QSize, size);
    QFETCH(QPoint, pictureAt);

    QCOMPARE(deck::copySize(shape), size);
    const QImage image = drawn(shape);
    QCOMPARE(image.size(), size);
    // The picture keeps the shape's size: its corners in place, undisturbed.
    const bool quarterTurn = shape.rotationDegrees == 90;
    const QSize picture = quarterTurn ? QSize(20, 40) : QSize(40, 20);
    const int inset = shape.effects.softEdgeRadius ? 10 : 3;
    for (const QPoint corner : {QPoint(inset, inset), QPoint(picture.width() - 1 - inset, inset),
                                QPoint(inset, picture.height() - 1 - inset)}) {
        const QColor colour = image.pixelColor(pictureAt + corner);
        QVERIFY2(sameColour(colour, pictureColour, 2), qPrintable(QStringLiteral("%1 at %2,%3")
                                                                      .arg(describe(colour))
                                                                      .arg(corner.x())
                                                                      .arg(corner.y())));
    }
}

void RenderEffectsTest::outlineLiesHalfOutsideTheBox() {
    deck::Shape shape = blueShape();
    shape.outline = redLine(3);
    const QImage image = drawn(shape);
    QCOMPARE(image.size(), QSize(44, 24));
    // The picture spans 2..41 across; the line 0.5..3.5: half a pixel, a whole one outside,
    // then one and a half inside over the picture.
    for (const int y : {5, 12, 18}) {
        QVERIFY(sameColour(image.pixelColor(1, y), red, 2));
        QVERIFY(sameColour(image.pixelColor(2, y), red, 2));
        QVERIFY(sameColour(image.pixelColor(42, y), red, 2));
        QVERIFY(sameColour(image.pixelColor(4, y), pictureColour, 2));
        const int halfCovered = image.pixelColor(0, y).alpha();
        QVERIFY2(halfCovered > 100 && halfCovered < 156, qPrintable(QString::number(halfCovered)));
    }
    for (const int x : {2, 20, 41}) {
        QVERIFY(sameColour(image.pixelColor(x, 1), red, 2));
        QVERIFY(sameColour(image.pixelColor(x, 22), red, 2));
    }
    QVERIFY(sameColour(image.pixelColor(20, 4), pictureColour, 2));
    // Mitred corners are square.
    QVERIFY(sameColour(image.pixelColor(1, 1), red, 2));
}

void RenderEffectsTest::doubleLineLeavesItsGapOpen() {
    // Nine pixels as three: the outer line 1.5..4.5 outside, the gap over the edge, the inner
    // line 1.5..4.5 inside. The copy grows by 5 on each side; the box starts at 5.
    deck::Shape shape = blueShape();
    shape.outline = redLine(9);
    shape.outline->compound = deck::LineCompound::Double;
    const QImage image = drawn(shape);
    QCOMPARE(image.size(), QSize(50, 30));
    QVERIFY(sameColour(image.pixelColor(2, 15), red, 2));
    QCOMPARE(image.pixelColor(4, 15).alpha(), 0);
    QVERIFY(sameColour(image.pixelColor(5, 15), pictureColour, 2));
    QVERIFY(sameColour(image.pixelColor(7, 15), red, 2));
    QVERIFY(sameColour(image.pixelColor(10, 15), pictureColour, 2));
}

void RenderEffectsTest::dashedLineLeavesSpaces() {
    deck::Shape shape = blueShape(80, 20);
    shape.outline = redLine(2);
    shape.outline->dash = deck::LineDash::Dash; // 8 on, 6 off at width 2
    const QImage image = drawn(shape);
    QCOMPARE(image.size(), QSize(82, 22));
    int lined = 0;
    int open = 0;
    for (int x = 2; x < 80; ++x) {
        const QColor outside = image.pixelColor(x, 0);
        if (sameColour(outside, red, 2))
            ++lined;
        else if (outside.alpha() == 0)
            ++open;
    }
    // 78 pixels at 8 on, 6 off: about 44 on and 34 off.
    QVERIFY2(lined > 36 && lined < 52, qPrintable(QString::number(lined)));
    QVERIFY2(open > 26 && open < 42, qPrintable(QString::number(open)));
}

void RenderEffectsTest::outlineFollowsTheGeometryItIsGiven() {
    // An ellipse in a 40 x 20 box placed at 5,5 of a 50 x 30 image, with a double line.
    QImage image(50, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QRectF box(0, 0, 40, 20);
    QPainterPath ellipse;
    ellipse.addEllipse(box);
    deck::ShapeOutline outline = redLine(6);
    outline.compound = deck::LineCompound::Double;
    {
        QPainter painter(&image);
        deck::drawOutline(painter, outline, box, QTransform::fromTranslate(5, 5), ellipse);
    }
    // The box's corners stay empty; the lines cross the top of the ellipse at x = 25: the
    // outer one 2..4 above the box's top edge, the inner one 2..4 below it.
    QCOMPARE(image.pixelColor(5, 5).alpha(), 0);
    QCOMPARE(image.pixelColor(44, 24).alpha(), 0);
    for (const int y : {2, 3, 6, 7}) {
        const QColor colour = image.pixelColor(25, y);
        QVERIFY2(colour.alpha() > 200 && colour.red() > 200 && colour.green() == 0,
                 qPrintable(QStringLiteral("%1 at %2").arg(describe(colour)).arg(y)));
    }
    QCOMPARE(image.pixelColor(25, 5).alpha(), 0);
}

void RenderEffectsTest::shadowFallsBehindOnItsSide() {
    deck::Shape shape = blueShape();
    shape.effects.outerShadow = blackShadow(10, 0, 0);
    const QImage image = drawn(shape);
    QCOMPARE(image.size(), QSize(50, 20));
    QVERIFY(sameColour(image.pixelColor(45, 10), QColor(0, 0, 0), 2));
    QVERIFY(sameColour(image.pixelColor(35, 10), pictureColour, 2)); // the picture covers it
    QCOMPARE(image.pixelColor(5, 10), pictureColour);
}

void RenderEffectsTest::translucentShadowDarkensWhatIsBehind() {
    deck::Shape shape = blueShape();
    shape.effects.outerShadow = blackShadow(8, 90, 4);
    shape.effects.outerShadow->colour = modelColour(QColor(0, 0, 0, 100));
    const QImage image = drawn(shape);
    QCOMPARE(image.size(), QSize(48, 32));
    QImage onWhite(image.size(), QImage::Format_RGB32);
    onWhite.fill(Qt::white);
    QPainter(&onWhite).drawImage(0, 0, image);
    // Below the picture, in the shadow's middle: darker than white, lighter than black.
    const QColor under = onWhite.pixelColor(24, 24);
    QVERIFY2(under.red() < 200 && under.red() > 100, qPrintable(describe(under)));
    QCOMPARE(under.red(), under.blue());
    // The blur fades it out towards its end.
    QVERIFY(onWhite.pixelColor(24, 31).red() > under.red());
}

void RenderEffectsTest::glowSurroundsTheShape() {
    deck::Shape shape = blueShape();
    shape.effects.glow = deck::GlowEffect{6, modelColour(QColor(255, 255, 0))};
    const QImage image = drawn(shape);
    QCOMPARE(image.size(), QSize(52, 32));
    for (const QPoint near : {QPoint(5, 16), QPoint(46, 16), QPoint(26, 5), QPoint(26, 26)}) {
        const QColor colour = image.pixelColor(near);
        QVERIFY2(colour.alpha() > 160, qPrintable(describe(colour)));
        QVERIFY(sameColour(colour, QColor(255, 255, 0, colour.alpha()), 3));
    }
    // It fades away at its reach.
    QVERIFY(image.pixelColor(0, 16).alpha() < 40);
    QVERIFY(image.pixelColor(0, 0).alpha() < 20);
}

void RenderEffectsTest::softEdgesFadeTheBorder() {
    deck::Shape shape = blueShape();
    shape.effects.softEdgeRadius = 6;
    const QImage image = drawn(shape);
    QCOMPARE(image.size(), QSize(40, 20));
    QVERIFY(image.pixelColor(0, 10).alpha() < 40);
    QVERIFY(image.pixelColor(3, 10).alpha() > image.pixelColor(0, 10).alpha());
    QCOMPARE(image.pixelColor(20, 10).alpha(), 255);
    QVERIFY(image.pixelColor(0, 0).alpha() < image.pixelColor(0, 10).alpha() + 1);
}

void RenderEffectsTest::reflectionFadesBelowTheShape() {
    deck::Shape shape = blueShape();
    deck::ReflectionEffect reflection;
    reflection.scaleY = -1;
    reflection.startAlpha = 0.5;
    reflection.endAlpha = 0;
    reflection.endPosition = 0.5;
    reflection.direction = 90;
    shape.effects.reflection = reflection;
    const QImage image = drawn(shape);
    QCOMPARE(image.size(), QSize(40, 30));
    const QColor first = image.pixelColor(20, 20);
    QVERIFY2(first.alpha() > 100 && first.alpha() < 128, qPrintable(describe(first)));
    QVERIFY(sameColour(first, QColor(0, 0, 255, first.alpha()), 2));
    QVERIFY(image.pixelColor(20, 25).alpha() < first.alpha());
    QVERIFY(image.pixelColor(20, 29).alpha() < 20);
}

void RenderEffectsTest::grownCopyStaysWithinThePixelBound() {
    // 10000 x 9000 fits the bound; a shadow 2000 pixels to the side does not.
    deck::Shape shape = blueShape(10000, 9000);
    shape.effects.outerShadow = blackShadow(2000, 0, 0);
    QCOMPARE(deck::copySize(shape), QSize(12000, 9000));
    const auto image = deck::renderShape(shape);
    QVERIFY(!image.ok());
    QCOMPARE(image.error().cause, deck::ErrorCause::LimitExceeded);
}

QTEST_MAIN(RenderEffectsTest)
#include "tst_render_effects.moc"
