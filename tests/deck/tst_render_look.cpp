// Drawing what the slide shows of a picture shape beyond its pixels: colour effects, the
// shape's fill behind the picture, tiles, and the geometry that cuts it to its outline.

#include "deck/render/GeometryOutline.h"
#include "deck/render/GuideFormula.h"
#include "deck/render/PresetGeometry.h"
#include "deck/render/ShapeRenderer.h"
#include "fixtures/RenderFixtures.h"

#include <QPainter>
#include <QtTest>

using namespace renderfixtures;
using deck::ColourEffect;

namespace {

using Effects = std::vector<ColourEffect>;
using Colours = QList<QColor>; // expected at the quadrants: top left, top right, bottom ...

// Builds a colour effect from numbers alone; kinds that take no amount, such as Grayscale and
// AlphaInverse, are called with both amounts left at 0.
ColourEffect effect(ColourEffect::Kind kind, double amount = 0, double second = 0) {
    ColourEffect made;
    made.kind = kind;
    made.amount = amount;
    made.secondAmount = second;
    return made;
}

// Builds a colour effect from colours; one-colour kinds such as ColourReplace still pass a
// default-constructed QColor as the second colour.
ColourEffect colourEffect(ColourEffect::Kind kind, QColor first, QColor second = {}) {
    ColourEffect made;
    made.kind = kind;
    made.first = modelColour(first);
    made.second = modelColour(second);
    return made;
}

// The quadrant picture at its own size: each quadrant two pixels drawn as they are.
deck::Shape quadrants(Effects effects = {}) {
    // The box is 4 x 2 at the origin, the same size as the quadrant picture, so each copy pixel is
    // one picture pixel and quadrantCentres can sample it directly.
    deck::Shape shape =
        pictureShape(QStringLiteral("Picture 1"), QRectF(0, 0, 4, 2), quadrantPicture());
    shape.colourEffects = std::move(effects);
    return shape;
}

// On failure the detail is logged and a null image comes back, so the size comparison that follows
// fails instead of the test reading from a missing copy.
QImage rendered(const deck::Shape& shape) {
    auto image = deck::renderShape(shape);
    if (!image.ok()) {
        qWarning() << image.error().detail;
        return {};
    }
    return *image;
}

// The copy laid over white, as the extraction writes it.
QImage overWhite(const QImage& copy) {
    // RGB32 has no alpha, so drawing with the painter's default source-over blends each
    // translucent pixel onto white; a pixel of alpha 0 reads back as pure white.
    QImage canvas(copy.size(), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.drawImage(0, 0, copy);
    return canvas;
}

// In the 4 x 2 picture each quadrant is two pixels wide and one high: (0,0) top left, (3,0) top
// right, (1,1) bottom left, (2,1) bottom right, in the order of Colours.
const QList<QPoint> quadrantCentres = {{0, 0}, {3, 0}, {1, 1}, {2, 1}};

// A blend of two colours at a share, rounded as 8-bit channels are.
QColor blend(QColor from, QColor to, double share) {
    // Each channel moves the share of the way from one colour to the other and is rounded to
    // nearest: for dark red 20 to light red 250 at 0.3, 20 + 230 × 0.3 = 89.
    auto channel = [share](int a, int b) { return int(std::lround(a + (b - a) * share)); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()));
}

// Takes the shape by value, so the caller's shape keeps its own geometry.
deck::Shape withGeometry(deck::Shape shape, const QString& preset) {
    shape.geometry.preset = preset;
    return shape;
}

} // namespace

// These declarations let QTest columns and QFETCH carry the effect lists and colour lists.
Q_DECLARE_METATYPE(Effects)
Q_DECLARE_METATYPE(Colours)

class RenderLookTest : public QObject {
    Q_OBJECT

private slots:
    void colourEffectsRecolourThePicture_data();
    void colourEffectsRecolourThePicture();
    void greyAndDuotoneLeaveOnlyTheirColours();
    void changedColourShowsTheCanvas();
    void presetOutlinesCutThePicture_data();
    void presetOutlinesCutThePicture();
    void everyPresetOfTheTableLiesInItsBox();
    void shapeAdjustmentReplacesPresetDefault();
    void customPathsCutThePicture();
    void fillShowsThroughTransparentPixelsInsideTheOutline();
    void gradientAndPatternFillsShowBehindThePicture();
    void tilesRepeatAndMirror();
    void guideFormulas_data();
    void guideFormulas();
};

void RenderLookTest::colourEffectsRecolourThePicture_data() {
    using Kind = ColourEffect::Kind;
    QTest::addColumn<Effects>("effects");
    QTest::addColumn<Colours>("expected");

    // The picture's four quadrants in the order of quadrantCentres; the row named none shows them
    // unchanged.
    const QColor red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255), yellow(255, 255, 0);
    QTest::newRow("none") << Effects{} << Colours{red, green, blue, yellow};
    // The greys match weights of 0.30, 0.59 and 0.11: red 76.5 rounds to 77, green 150.45 to 150,
    // blue 28.05 to 28, and yellow 226.95 to 227.
    QTest::newRow("grey by luminance") << Effects{effect(Kind::Grayscale)}
                                       << Colours{QColor(77, 77, 77), QColor(150, 150, 150),
                                                  QColor(28, 28, 28), QColor(227, 227, 227)};
    // A half step up moves each channel halfway to 255, so 0 becomes 127.5, rounded to 128, and
    // 255 stays 255.
    QTest::newRow("brighter by half") << Effects{effect(Kind::BrightnessContrast, 0.5)}
                                      << Colours{QColor(255, 128, 128), QColor(128, 255, 128),
                                                 QColor(128, 128, 255), QColor(255, 255, 128)};
    // A half step down moves each channel halfway to 0, so 255 becomes 128 and 0 stays 0.
    QTest::newRow("darker by half")
        << Effects{effect(Kind::BrightnessContrast, -0.5)}
        << Colours{QColor(128, 0, 0), QColor(0, 128, 0), QColor(0, 0, 128), QColor(128, 128, 0)};
    QTest::newRow("full brightness is white")
        << Effects{effect(Kind::BrightnessContrast, 1)}
        << Colours{Qt::white, Qt::white, Qt::white, Qt::white};
    // With the threshold at half, red (luminance about 0.30) and blue (about 0.11) fall to black,
    // and green (about 0.59) and yellow (about 0.89) rise to white.
    QTest::newRow("two levels at the threshold")
        << Effects{effect(Kind::BiLevel, 0.5)}
        << Colours{Qt::black, Qt::white, Qt::black, Qt::white};
    QTest::newRow("replaced colour keeps nothing else")
        << Effects{colourEffect(Kind::ColourReplace, QColor(10, 20, 30))}
        << Colours{QColor(10, 20, 30), QColor(10, 20, 30), QColor(10, 20, 30), QColor(10, 20, 30)};
    // Alpha 255 × 0.5 = 127.5, rounded to 128; the colour channels stay as they were.
    QTest::newRow("half alpha") << Effects{effect(Kind::AlphaModFix, 0.5)}
                                << Colours{QColor(255, 0, 0, 128), QColor(0, 255, 0, 128),
                                           QColor(0, 0, 255, 128), QColor(255, 255, 0, 128)};
    // Inverting opaque alpha 255 gives 0, so every quadrant is fully transparent.
    QTest::newRow("inverted alpha of opaque pixels")
        << Effects{effect(Kind::AlphaInverse)}
        << Colours{QColor(0, 0, 0, 0), QColor(0, 0, 0, 0), QColor(0, 0, 0, 0), QColor(0, 0, 0, 0)};
    // Order matters: grey first gives 77, 150, 28 and 227, and against 0.55 × 255 ≈ 140 only 150
    // and 227 turn white.
    QTest::newRow("effects in order: grey, then two levels")
        << Effects{effect(Kind::Grayscale), effect(Kind::BiLevel, 0.55)}
        << Colours{Qt::black, Qt::white, Qt::black, Qt::white};
    // Zero saturation lands on the same luminance greys as Grayscale.
    QTest::newRow("no saturation is grey") << Effects{effect(Kind::Saturation, 0)}
                                           << Colours{QColor(77, 77, 77), QColor(150, 150, 150),
                                                      QColor(28, 28, 28), QColor(227, 227, 227)};
    // Half a turn sends each colour to its opposite: red to cyan, green to magenta, blue to
    // yellow, and yellow to blue.
    QTest::newRow("half turn of hue") << Effects{effect(Kind::HueSaturationLuminance, 180)}
                                      << Colours{QColor(0, 255, 255), QColor(255, 0, 255),
                                                 QColor(255, 255, 0), QColor(0, 0, 255)};
}

void RenderLookTest::colourEffectsRecolourThePicture() {
    QFETCH(Effects, effects);
    QFETCH(Colours, expected);
    const QImage copy = rendered(quadrants(effects));
    // The copy keeps the 4 x 2 size, so the quadrant centres stay valid.
    QCOMPARE(copy.size(), QSize(4, 2));
    for (int i = 0; i < 4; ++i) {
        const QColor actual = copy.pixelColor(quadrantCentres[i]);
        QVERIFY2(
            sameColour(actual, expected[i], 2),
            qPrintable(QStringLiteral("quadrant %1: %2 instead of %3")
                           .arg(i)
                           .arg(actual.name(QColor::HexArgb), expected[i].name(QColor::HexArgb))));
    }
}

// Checks every pixel, not just the quadrant centres, so blended edge pixels are held to the same
// rules.
void RenderLookTest::greyAndDuotoneLeaveOnlyTheirColours() {
    using Kind = ColourEffect::Kind;
    const QColor dark(20, 40, 120), light(250, 220, 90);
    const QImage grey = rendered(quadrants({effect(Kind::Grayscale)}));
    const QImage duotone = rendered(quadrants({colourEffect(Kind::Duotone, dark, light)}));
    QVERIFY(!grey.isNull() && !duotone.isNull());
    for (int y = 0; y < grey.height(); ++y) {
        for (int x = 0; x < grey.width(); ++x) {
            const QColor g = grey.pixelColor(x, y);
            // A grey pixel has equal red, green and blue.
            QVERIFY2(g.red() == g.green() && g.green() == g.blue(),
                     qPrintable(QStringLiteral("(%1, %2) is not grey").arg(x).arg(y)));
            // Each duotone pixel lies on the line from the dark colour to the light one.
            const QColor d = duotone.pixelColor(x, y);
            // The share is read from the red channel alone, where dark and light differ most (20
            // against 250); the blend at that share must then match all three channels.
            const double share = double(d.red() - dark.red()) / (light.red() - dark.red());
            QVERIFY2(
                share >= -0.01 && share <= 1.01 && sameColour(d, blend(dark, light, share), 3),
                qPrintable(QStringLiteral("(%1, %2) %3 is no blend").arg(x).arg(y).arg(d.name())));
        }
    }
    // Red, 30 % luminance, takes 30 % of the way from dark to light.
    QVERIFY(sameColour(duotone.pixelColor(quadrantCentres[0]), blend(dark, light, 0.3), 2));
}

void RenderLookTest::changedColourShowsTheCanvas() {
    // Changes opaque red to a fully transparent red, so only the red quadrant is affected.
    const QImage copy = rendered(quadrants(
        {colourEffect(ColourEffect::Kind::ColourChange, QColor(255, 0, 0), QColor(255, 0, 0, 0))}));
    // The red quadrant loses its alpha rather than just its colour.
    QCOMPARE(copy.pixelColor(quadrantCentres[0]).alpha(), 0);
    // Written over white, the changed quadrant shows the canvas while green and yellow keep their
    // colours.
    const QImage written = overWhite(copy);
    QCOMPARE(written.pixelColor(quadrantCentres[0]), QColor(Qt::white));
    QCOMPARE(written.pixelColor(quadrantCentres[1]), QColor(0, 255, 0));
    QCOMPARE(written.pixelColor(quadrantCentres[3]), QColor(255, 255, 0));
}

void RenderLookTest::presetOutlinesCutThePicture_data() {
    QTest::addColumn<QString>("preset");
    // Points that must be transparent (cut away by the outline) and points that must be fully
    // opaque.
    QTest::addColumn<QList<QPoint>>("outside");
    QTest::addColumn<QList<QPoint>>("inside");

    // The four corner pixels of the 40 x 40 box.
    const QList<QPoint> corners = {{0, 0}, {39, 0}, {0, 39}, {39, 39}};
    const QList<QPoint> centre = {{20, 20}};
    QTest::newRow("ellipse") << "ellipse" << corners
                             << QList<QPoint>{{20, 20}, {20, 1}, {1, 20}, {38, 20}, {20, 38}};
    // A plain rectangle cuts nothing, so no point may be transparent and every corner is drawn.
    QTest::newRow("rectangle keeps its corners") << "rect" << QList<QPoint>{} << corners;
    QTest::newRow("unknown preset is its box") << "noSuchShape" << QList<QPoint>{} << corners;
    QTest::newRow("rounded rectangle")
        << "roundRect" << corners << QList<QPoint>{{20, 0}, {0, 20}, {39, 20}, {20, 39}};
    QTest::newRow("one snipped corner")
        << "snip1Rect" << QList<QPoint>{{39, 0}} << QList<QPoint>{{0, 0}, {0, 39}, {39, 39}};
    QTest::newRow("two snipped corners on top")
        << "snip2SameRect" << QList<QPoint>{{0, 0}, {39, 0}} << QList<QPoint>{{0, 39}, {39, 39}};
    QTest::newRow("one rounded corner")
        << "round1Rect" << QList<QPoint>{{39, 0}} << QList<QPoint>{{0, 0}, {0, 39}, {39, 39}};
    QTest::newRow("two rounded corners on top")
        << "round2SameRect" << QList<QPoint>{{0, 0}, {39, 0}} << QList<QPoint>{{0, 39}, {39, 39}};
    QTest::newRow("triangle") << "triangle" << QList<QPoint>{{0, 0}, {39, 0}, {5, 20}}
                              << QList<QPoint>{{20, 5}, {3, 38}, {36, 38}};
    QTest::newRow("diamond") << "diamond" << corners << QList<QPoint>{{20, 20}, {2, 20}, {20, 2}};
    // The hexagon's slanted sides cut the pixels one step in from the corners, at (1,1) and
    // (38,38).
    QTest::newRow("hexagon") << "hexagon" << QList<QPoint>{{1, 1}, {38, 38}} << centre;
    QTest::newRow("octagon") << "octagon" << corners << centre;
    QTest::newRow("pentagon") << "pentagon" << QList<QPoint>{{0, 0}, {39, 0}, {1, 38}} << centre;
    QTest::newRow("star") << "star5" << QList<QPoint>{{0, 0}, {39, 39}, {20, 36}} << centre;
    QTest::newRow("heart") << "heart" << QList<QPoint>{{0, 39}, {39, 39}, {20, 3}}
                           << QList<QPoint>{{20, 20}, {10, 8}, {30, 8}};
}

void RenderLookTest::presetOutlinesCutThePicture() {
    QFETCH(QString, preset);
    QFETCH(QList<QPoint>, outside);
    QFETCH(QList<QPoint>, inside);
    // A 40 x 40 box, so the copy has no extra margin and each listed point is a box pixel.
    const deck::Shape shape = withGeometry(
        pictureShape(QStringLiteral("Picture 1"), QRectF(0, 0, 40, 40), quadrantPicture()), preset);
    const QImage copy = rendered(shape);
    QCOMPARE(copy.size(), QSize(40, 40));
    for (const QPoint& point : outside)
        QVERIFY2(copy.pixelColor(point).alpha() == 0,
                 qPrintable(QStringLiteral("(%1, %2) is drawn").arg(point.x()).arg(point.y())));
    for (const QPoint& point : inside)
        QVERIFY2(copy.pixelColor(point).alpha() == 255,
                 qPrintable(QStringLiteral("(%1, %2) is not drawn").arg(point.x()).arg(point.y())));
    // Outside the outline the written copy shows the white canvas.
    const QImage written = overWhite(copy);
    // Each cut-away pixel must come out pure white, so not even partial alpha is left there.
    for (const QPoint& point : outside)
        QCOMPARE(written.pixelColor(point), QColor(Qt::white));
}

void RenderLookTest::everyPresetOfTheTableLiesInItsBox() {
    // Walks the whole built-in definition table and checks each preset's outline against a 300 x
    // 200 box offset from the origin.
    const QString table = QString::fromUtf8(deck::presetShapeDefinitionsXml());
    // Matches lines indented exactly two spaces that hold nothing but an opening tag, which picks
    // out the top-level definitions and not their nested elements.
    static const QRegularExpression topLevel(QStringLiteral("^  <([A-Za-z0-9]+)>$"),
                                             QRegularExpression::MultilineOption);
    int presets = 0;
    const QRectF box(10, 20, 300, 200);
    QStringList outside;
    QStringList collapsed;
    QStringList unread;
    for (auto match = topLevel.globalMatch(table); match.hasNext();) {
        const QString name = match.next().captured(1);
        ++presets;
        // A name the table holds but presetGeometry does not return is collected as unread.
        if (!deck::presetGeometry(name)) {
            unread << name;
            continue;
        }
        deck::ShapeGeometry geometry;
        geometry.preset = name;
        const auto outline = deck::geometryOutline(geometry, box);
        // A missing outline is skipped, not counted as a failure.
        if (!outline)
            continue; // the box itself, or only lines that fill nothing
        const QRectF bounds = outline->boundingRect();
        // The heart's lobes reach a little past its box, as the table draws them.
        const double slack = box.width() / 100;
        // Callouts point their tail at a place beyond the box, as the table draws them.
        const bool callout = name.endsWith(QLatin1String("Callout"));
        // Callouts are exempt from the box check because their tails may point outside it.
        if (!callout && !box.adjusted(-slack, -slack, slack, slack).contains(bounds))
            outside << QStringLiteral("%1 (%2 %3 %4 %5)")
                           .arg(name)
                           .arg(bounds.left())
                           .arg(bounds.top())
                           .arg(bounds.right())
                           .arg(bounds.bottom());
        // Each outline spans a fair part of its box: a formula read wrongly collapses it.
        if (bounds.width() < box.width() * 0.2 && bounds.height() < box.height() * 0.2)
            collapsed << name;
    }
    QVERIFY2(unread.isEmpty(), qPrintable(unread.join(QStringLiteral(", "))));
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QStringLiteral(", "))));
    QVERIFY2(collapsed.isEmpty(), qPrintable(collapsed.join(QStringLiteral(", "))));
    // The count of top-level definitions, so a table that gains or loses entries fails here.
    QCOMPARE(presets, 187);
    // Names of the table that are no definition: its root, and elements inside definitions.
    for (const char* name : {"presetShapeDefinitons", "avLst", "gdLst", "gd", "pathLst", "path"})
        QVERIFY2(!deck::presetGeometry(QString::fromLatin1(name)), name);
}

void RenderLookTest::shapeAdjustmentReplacesPresetDefault() {
    deck::ShapeGeometry geometry;
    geometry.preset = QStringLiteral("roundRect");
    const QRectF box(0, 0, 100, 100);
    // No rounding at all: the outline is the box.
    geometry.adjustments = {{QStringLiteral("adj"), QStringLiteral("val 0")}};
    const auto square = deck::geometryOutline(geometry, box);
    QVERIFY(square);
    QVERIFY(square->contains(QPointF(0.5, 0.5)));
    // Half rounding: a circle.
    geometry.adjustments = {{QStringLiteral("adj"), QStringLiteral("val 50000")}};
    const auto circle = deck::geometryOutline(geometry, box);
    QVERIFY(circle);
    QVERIFY(!circle->contains(QPointF(10, 10)));
    QVERIFY(circle->contains(QPointF(50, 1)));
}

void RenderLookTest::customPathsCutThePicture() {
    using Kind = deck::GeometryCommand::Kind;
    deck::Shape shape =
        pictureShape(QStringLiteral("Picture 1"), QRectF(0, 0, 40, 40), quadrantPicture());
    // A diamond in a path space of its own, and a line that fills nothing.
    deck::GeometryPath diamond;
    // A 2 x 2 path space is stretched over the 40 x 40 box, so each path unit is 20 pixels.
    diamond.width = 2;
    diamond.height = 2;
    // The right vertex uses the guide r2, which evaluates to 2 and so lands on the box's right
    // edge at x = 40; (37,20) near that vertex must be drawn.
    diamond.commands = {{Kind::MoveTo, {"1", "0"}},
                        {Kind::LineTo, {"r2", "1"}},
                        {Kind::LineTo, {"1", "2"}},
                        {Kind::LineTo, {"0", "1"}},
                        {Kind::Close, {}}};
    deck::GeometryPath line;
    line.filled = false;
    // This unfilled line runs corner to corner with the built-in names l, t, r and b; the corners
    // staying transparent shows it adds nothing to the cut.
    line.commands = {{Kind::MoveTo, {"l", "t"}}, {Kind::LineTo, {"r", "b"}}};
    shape.geometry.guides = {{QStringLiteral("r2"), QStringLiteral("val 2")}};
    shape.geometry.paths = {diamond, line};
    const QImage copy = rendered(shape);
    QCOMPARE(copy.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(copy.pixelColor(39, 39).alpha(), 0);
    QCOMPARE(copy.pixelColor(20, 20).alpha(), 255);
    QCOMPARE(copy.pixelColor(37, 20).alpha(), 255);
}

void RenderLookTest::fillShowsThroughTransparentPixelsInsideTheOutline() {
    // Left half red and right half transparent; stretched over 80 x 40, the red covers x 0..39 and
    // the transparent part x 40..79.
    QImage picture(4, 2, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y)
            picture.setPixelColor(x, y, Qt::red);
    deck::Shape shape = pictureShape(QStringLiteral("Picture 1"), QRectF(0, 0, 80, 40),
                                     pictureOf(encoded(picture, "png")));
    shape.shapeFill.kind = deck::ShapeFill::Kind::Solid;
    shape.shapeFill.colour = modelColour(QColor(0, 0, 255));
    QImage copy = rendered(shape);
    // Red picture pixels hide the fill; the blue fill shows through the transparent half, out to
    // the corner (79,0) of the box.
    QCOMPARE(copy.pixelColor(20, 20), QColor(255, 0, 0));
    QCOMPARE(copy.pixelColor(60, 20), QColor(0, 0, 255));
    QCOMPARE(copy.pixelColor(79, 0), QColor(0, 0, 255));

    // Under an ellipse the same fill stops at the outline, so the box corners become transparent.
    shape.geometry.preset = QStringLiteral("ellipse");
    copy = rendered(shape);
    QCOMPARE(copy.pixelColor(60, 20), QColor(0, 0, 255));
    QCOMPARE(copy.pixelColor(79, 0).alpha(), 0);
    QCOMPARE(copy.pixelColor(0, 39).alpha(), 0);
}

void RenderLookTest::gradientAndPatternFillsShowBehindThePicture() {
    // A fully transparent picture, so each sampled pixel is the fill alone.
    QImage clear(2, 2, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    deck::Shape shape = pictureShape(QStringLiteral("Picture 1"), QRectF(0, 0, 100, 20),
                                     pictureOf(encoded(clear, "png")));
    shape.shapeFill.kind = deck::ShapeFill::Kind::LinearGradient;
    shape.shapeFill.stops = {{0, modelColour(QColor(255, 0, 0))},
                             {1, modelColour(QColor(0, 0, 255))}};
    QImage copy = rendered(shape);
    QVERIFY(sameColour(copy.pixelColor(0, 10), QColor(255, 0, 0), 6));
    // Halfway along the 100-pixel width the gradient is an even mix, 128 red and 128 blue.
    QVERIFY(sameColour(copy.pixelColor(50, 10), QColor(128, 0, 128), 6));
    QVERIFY(sameColour(copy.pixelColor(99, 10), QColor(0, 0, 255), 6));
    // Turned a quarter: top to bottom.
    shape.shapeFill.angleDegrees = 90;
    copy = rendered(shape);
    // Turned a quarter, the gradient runs down the 20-pixel height.
    QVERIFY(sameColour(copy.pixelColor(50, 0), QColor(255, 0, 0), 16));
    QVERIFY(sameColour(copy.pixelColor(50, 19), QColor(0, 0, 255), 16));

    // A pattern shows both its colours and nothing else.
    shape.shapeFill = deck::ShapeFill{};
    shape.shapeFill.kind = deck::ShapeFill::Kind::Pattern;
    shape.shapeFill.pattern = QStringLiteral("pct50");
    shape.shapeFill.colour = modelColour(QColor(0, 0, 0));
    shape.shapeFill.background = modelColour(QColor(255, 255, 255));
    copy = rendered(shape);
    int black = 0, white = 0;
    for (int x = 0; x < 100; ++x) {
        const QColor pixel = copy.pixelColor(x, 10);
        black += pixel == QColor(0, 0, 0);
        white += pixel == QColor(255, 255, 255);
    }
    // Along the row every pixel must be one of the two pattern colours, and each colour must cover
    // at least 40 of the 100.
    QCOMPARE(black + white, 100);
    QVERIFY(black >= 40 && white >= 40);
}

void RenderLookTest::tilesRepeatAndMirror() {
    // An 8 x 8 picture of four 4 x 4 quadrants at 96 dots per inch: 8 x 8 tiles in a 40 x 40 box.
    QImage picture(8, 8, QImage::Format_ARGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            picture.setPixelColor(x, y,
                                  y < 4 ? (x < 4 ? topLeftColour : topRightColour)
                                        : (x < 4 ? bottomLeftColour : bottomRightColour));
    // 3780 dots per metre is about 96 per inch, so each 8 x 8 picture tiles as 8 x 8 pixels.
    picture.setDotsPerMeterX(3780);
    picture.setDotsPerMeterY(3780);
    deck::Shape shape = pictureShape(QStringLiteral("Picture 1"), QRectF(0, 0, 40, 40),
                                     pictureOf(encoded(picture, "png")));
    shape.tile = deck::TileFill{};
    QImage copy = rendered(shape);
    QCOMPARE(copy.size(), QSize(40, 40));
    // Each of these points sits one pixel into a tile: (9,1) in the second tile, (33,17) and
    // (17,33) further on, so all read top left.
    for (const QPoint& at : {QPoint(1, 1), QPoint(9, 1), QPoint(33, 17), QPoint(17, 33)})
        QVERIFY2(sameColour(copy.pixelColor(at), topLeftColour, 8),
                 qPrintable(copy.pixelColor(at).name()));
    // (14,14) is six pixels into a tile, in its bottom-right quadrant.
    QVERIFY(sameColour(copy.pixelColor(14, 14), bottomRightColour, 8));

    // Every other tile mirrored: the second tile starts with the first one's right half.
    shape.tile->flipX = true;
    copy = rendered(shape);
    // With flipX the second tile (x 8..15) is mirrored: x 9 reads picture column 6, top right, and
    // x 14 reads column 1, top left; x 17 starts the third, unmirrored tile.
    QVERIFY(sameColour(copy.pixelColor(1, 1), topLeftColour, 8));
    QVERIFY(sameColour(copy.pixelColor(9, 1), topRightColour, 8));
    QVERIFY(sameColour(copy.pixelColor(14, 1), topLeftColour, 8));
    QVERIFY(sameColour(copy.pixelColor(17, 1), topLeftColour, 8));

    // Twice the size, aligned to the bottom right: a tile ends at the box's far corner.
    shape.tile = deck::TileFill{};
    // At twice the size the tiles are 16 pixels wide, and bottom-right alignment makes them end at
    // 40, starting at 8 and 24.
    shape.tile->scaleX = 2;
    shape.tile->scaleY = 2;
    shape.tile->alignment = QStringLiteral("br");
    copy = rendered(shape);
    // (38,38) is 14 into the last tile, bottom right; (25,25) is 1 in, top left; (21,21) is 13
    // into the tile starting at 8, bottom right.
    QVERIFY(sameColour(copy.pixelColor(38, 38), bottomRightColour, 8));
    QVERIFY(sameColour(copy.pixelColor(25, 25), topLeftColour, 8));
    QVERIFY(sameColour(copy.pixelColor(21, 21), bottomRightColour, 8));
}

void RenderLookTest::guideFormulas_data() {
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("expected");
    // Box 200 x 100.
    QTest::newRow("multiply divide") << "*/ w 3 4" << 150.0;
    // 200 + 100 − 50 = 250.
    QTest::newRow("add subtract") << "+- w h 50" << 250.0;
    // (200 + 100) / 3 = 100.
    QTest::newRow("add divide") << "+/ w h 3" << 100.0;
    // The first argument picks between the second and third: h = 100 is positive, so 1.
    QTest::newRow("if positive") << "?: h 1 2" << 1.0;
    QTest::newRow("if not positive") << "?: -1 1 2" << 2.0;
    QTest::newRow("absolute") << "abs -7" << 7.0;
    // Angles count in 60000ths of a degree: a vector of (1,1) is at 45 degrees, 45 × 60000 =
    // 2700000.
    QTest::newRow("angle of vector") << "at2 1 1" << 2700000.0;
    // 10 × the cosine of the angle of (1,0), which is zero, gives 10; the sine row likewise takes
    // the angle of (0,1), a quarter turn.
    QTest::newRow("cosine of the vector's angle") << "cat2 10 1 0" << 10.0;
    QTest::newRow("sine of the vector's angle") << "sat2 10 0 1" << 10.0;
    // cd2 is half a turn, so 10 × −1 = −10; cd4 in the next row is a quarter turn, so 10 × 1.
    QTest::newRow("cosine") << "cos 10 cd2" << -10.0;
    QTest::newRow("sine") << "sin 10 cd4" << 10.0;
    QTest::newRow("tangent") << "tan 10 2700000" << 10.0;
    QTest::newRow("maximum") << "max w h" << 200.0;
    QTest::newRow("minimum") << "min w h" << 100.0;
    // sqrt(3² + 4² + 0²) = 5.
    QTest::newRow("length") << "mod 3 4 0" << 5.0;
    // The middle argument is clamped between the first and last.
    QTest::newRow("pinned low") << "pin 0 -5 10" << 0.0;
    QTest::newRow("pinned high") << "pin 0 50 10" << 10.0;
    QTest::newRow("pinned inside") << "pin 0 5 10" << 5.0;
    QTest::newRow("square root") << "sqrt 16" << 4.0;
    // ss is the box's shorter side, 100.
    QTest::newRow("value of a built-in") << "val ss" << 100.0;
    // 200 / 4 + 100 / 5 − 100 / 8 = 50 + 20 − 12.5 = 57.5.
    QTest::newRow("fractions of the box") << "+- wd4 hd5 ssd8" << 57.5;
    // Division by zero, an unknown name and an unknown operator each yield 0 instead of failing.
    QTest::newRow("division by zero") << "*/ w 1 0" << 0.0;
    QTest::newRow("unknown name") << "val nothing" << 0.0;
    QTest::newRow("unknown operator") << "pow 2 3" << 0.0;
}

void RenderLookTest::guideFormulas() {
    QFETCH(QString, formula);
    QFETCH(double, expected);
    // Built-in names such as w, h and ss come from the 200 x 100 box given here.
    deck::GuideValues values(200, 100);
    QVERIFY2(std::abs(values.formula(formula) - expected) < 1e-6,
             qPrintable(QString::number(values.formula(formula))));
}

// The moc include is needed because the Q_OBJECT test class is declared in this source file.
QTEST_MAIN(RenderLookTest)
#include "tst_render_look.moc"
