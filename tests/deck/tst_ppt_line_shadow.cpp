// Lines and shadows of binary presentations' picture frames, from the shape's property table,
// and the copies they make.

#include "deck/ppt/PptDocument.h"
#include "deck/render/ShapeRenderer.h"
#include "deck/render/ToolkitColour.h"
#include "fixtures/PptRecordBuilder.h"
#include "fixtures/RenderFixtures.h"

#include <QTest>

using namespace pptfixtures;

namespace {

// Property ids of a shape's property table; the tests pass them through simple() as plain 32-bit
// values.
constexpr quint16 lineColor = 0x01C0;
constexpr quint16 lineWidth = 0x01CB;
constexpr quint16 lineStyle = 0x01CD;
constexpr quint16 lineDashing = 0x01CE;
constexpr quint16 lineStyleBooleans = 0x01FF;
constexpr quint16 shadowColor = 0x0201;
constexpr quint16 shadowOffsetX = 0x0205;
constexpr quint16 shadowOffsetY = 0x0206;
constexpr quint16 shadowStyleBooleans = 0x023F;

constexpr quint32 lineOn = 0x00080008;  // fUsefLine, fLine
constexpr quint32 lineOff = 0x00080000; // fUsefLine only
constexpr quint32 shadowOn = 0x00020002;

// Builds a simple, non-complex property entry; every other Property field keeps its default.
Property simple(quint16 id, quint32 value) {
    Property property;
    property.id = id;
    property.value = value;
    return property;
}

// A 40 x 20 pixel picture frame (240 x 120 master units) with the given properties.
deck::Shape frameWith(std::vector<Property> properties) {
    // Each call builds a whole presentation of one slide and one picture frame, so shapes from
    // different calls share nothing.
    PresentationBuilder deck;
    const quint32 png = deck.addPicture(rasterBlip(0xF01E, pngImage(4, 4)));
    ShapeDescription frame;
    frame.anchor = QRect(600, 600, 240, 120);
    // The picture reference is appended after the caller's properties.
    properties.push_back(pibProperty(png));
    frame.properties = properties;
    deck.addSlide(drawing({shape(frame)}));
    auto document = deck::ppt::readPptStreams(deck.streams(), QStringLiteral("test.ppt"));
    // When reading fails, a default Shape comes back, so the caller's checks then fail on an empty
    // shape.
    if (!document || document->slides.empty() || document->slides.front().shapes.empty()) {
        qWarning() << (document ? QStringLiteral("no shape") : document.error().detail);
        return {};
    }
    return document->slides.front().shapes.front();
}

} // namespace

class PptLineShadowTest : public QObject {
    Q_OBJECT

private slots:
    void readsTheLineWhenItIsOn();
    void lineThatIsOffOrUnsaidIsNotDrawn();
    void schemeColouredLineTakesTheSchemeColour();
    void readsTheShadowWhenItIsOn();
    void outlinedFrameGrowsByItsLine();
};

void PptLineShadowTest::readsTheLineWhenItIsOn() {
    const deck::Shape shape =
        frameWith({simple(lineStyleBooleans, lineOn), simple(lineColor, 0x000000FF),
                   simple(lineWidth, 28575), simple(lineDashing, 2), simple(lineStyle, 1)});
    // Width 28575 becomes 3 pixels (28575 / 9525), dashing 2 becomes SystemDot and style 1 becomes
    // Double. No join property is given, so Round is what the reader yields without one. A line
    // alone adds no effects.
    QVERIFY(shape.outline);
    QCOMPARE(deck::toQColor(shape.outline->colour), QColor(255, 0, 0));
    QCOMPARE(shape.outline->width, 3.0);
    QCOMPARE(shape.outline->dash, deck::LineDash::SystemDot);
    QCOMPARE(shape.outline->compound, deck::LineCompound::Double);
    QCOMPARE(shape.outline->join, deck::LineJoin::Round);
    QVERIFY(!shape.effects.any());
}

void PptLineShadowTest::lineThatIsOffOrUnsaidIsNotDrawn() {
    const deck::Shape off = frameWith({simple(lineStyleBooleans, lineOff),
                                       simple(lineColor, 0x000000FF), simple(lineWidth, 28575)});
    QVERIFY(!off.outline);
    // Without a line, the copy keeps the frame's own 40 x 20 pixels, unlike the 44 x 24 of the
    // outlined frame further down.
    QCOMPARE(deck::copySize(off), QSize(40, 20));
    // fLine without its "use" bit is not set.
    const deck::Shape unsaid =
        frameWith({simple(lineStyleBooleans, 0x8), simple(lineWidth, 28575)});
    QVERIFY(!unsaid.outline);
}

void PptLineShadowTest::schemeColouredLineTakesTheSchemeColour() {
    // Index 1 of the colour scheme: text and lines. Default width: three quarters of a point.
    const deck::Shape shape =
        frameWith({simple(lineStyleBooleans, lineOn), simple(lineColor, 0x08000001)});
    // The default of three quarters of a point comes out as 0.75 * 96 / 72 = 1 pixel, and the test
    // expects scheme index 1 to resolve to black.
    QVERIFY(shape.outline);
    QCOMPARE(deck::toQColor(shape.outline->colour), QColor(0, 0, 0));
    QCOMPARE(shape.outline->width, 1.0);
}

void PptLineShadowTest::readsTheShadowWhenItIsOn() {
    const deck::Shape shape =
        frameWith({simple(shadowStyleBooleans, shadowOn), simple(shadowColor, 0x00404040),
                   simple(shadowOffsetX, 0), simple(shadowOffsetY, quint32(-76200))});
    // A y offset of -76200 is 8 pixels up (76200 / 9525), which gives distance 8 and direction
    // -90. The copy grows by those 8 pixels in height only: 20 + 8 = 28.
    QVERIFY(shape.effects.outerShadow);
    QCOMPARE(deck::toQColor(shape.effects.outerShadow->colour), QColor(64, 64, 64));
    QCOMPARE(shape.effects.outerShadow->distance, 8.0);
    QCOMPARE(shape.effects.outerShadow->direction, -90.0);
    QCOMPARE(deck::copySize(shape), QSize(40, 28));
    const auto image = deck::renderShape(shape);
    QVERIFY(image.ok());
    QCOMPARE(image->size(), QSize(40, 28));
    // The frame now starts at row 8, so row 3 in the middle column holds only the shadow's colour.
    QVERIFY(renderfixtures::sameColour(image->pixelColor(20, 3), QColor(64, 64, 64), 2));

    // Default offsets: two points right and down.
    const deck::Shape defaults = frameWith({simple(shadowStyleBooleans, shadowOn)});
    QVERIFY(defaults.effects.outerShadow);
    // Without a colour the shadow is grey. Two points are 2 * 96 / 72, about 2.67 pixels each way,
    // which the copy rounds up to 3: 40 + 3 by 20 + 3.
    QCOMPARE(deck::toQColor(defaults.effects.outerShadow->colour), QColor(128, 128, 128));
    QCOMPARE(defaults.effects.outerShadow->direction, 45.0);
    QCOMPARE(deck::copySize(defaults), QSize(43, 23));
}

void PptLineShadowTest::outlinedFrameGrowsByItsLine() {
    const deck::Shape shape = frameWith({simple(lineStyleBooleans, lineOn),
                                         simple(lineColor, 0x000000FF), simple(lineWidth, 28575)});
    const auto image = deck::renderShape(shape);
    QVERIFY(image.ok());
    // The 3-pixel line straddles the frame's edge, and the image grows by 2 pixels on each side:
    // 40 + 4 by 20 + 4.
    QCOMPARE(image->size(), QSize(44, 24));
    // Column 1 lies within the line's outer part, left of the frame, which starts at column 2.
    QVERIFY(renderfixtures::sameColour(image->pixelColor(1, 12), QColor(255, 0, 0), 2));
    QVERIFY(renderfixtures::sameColour(image->pixelColor(22, 12), QColor(200, 40, 40), 2));
}

QTEST_MAIN(PptLineShadowTest)
#include "tst_ppt_line_shadow.moc"
