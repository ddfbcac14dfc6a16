// Lines and effects of .pptx picture shapes: a:ln and a:effectLst of the shape's properties,
// the theme's line and effect styles that p:style refers to, and the colours they name.

#include "deck/Open.h"
#include "deck/pptx/ColourResolver.h"
#include "deck/render/ShapeRenderer.h"
#include "deck/render/ToolkitColour.h"
#include "fixtures/PptxBuilder.h"
#include "fixtures/RenderFixtures.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>
#include <pugixml.hpp>

using namespace pptxfixtures;

namespace {

// 40 x 20 pixels.
const Xfrm box(0, 0, 40 * 9525, 20 * 9525);

// A theme whose accent2 is green, whose second line style is two pixels of the reference's
// colour and whose third effect style is a shadow and a glow in the reference's colour.
const QByteArray themeXml = QByteArrayLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"T\">"
    "<a:themeElements><a:clrScheme name=\"C\">"
    "<a:dk1><a:sysClr val=\"windowText\" lastClr=\"000000\"/></a:dk1>"
    "<a:lt1><a:sysClr val=\"window\" lastClr=\"FFFFFF\"/></a:lt1>"
    "<a:dk2><a:srgbClr val=\"1F497D\"/></a:dk2><a:lt2><a:srgbClr val=\"EEECE1\"/></a:lt2>"
    "<a:accent1><a:srgbClr val=\"4F81BD\"/></a:accent1>"
    "<a:accent2><a:srgbClr val=\"00FF00\"/></a:accent2>"
    "</a:clrScheme><a:fmtScheme name=\"F\"><a:fillStyleLst/>"
    "<a:lnStyleLst>"
    "<a:ln w=\"9525\"><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:ln>"
    "<a:ln w=\"19050\" cmpd=\"dbl\"><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>"
    "<a:prstDash val=\"sysDot\"/><a:bevel/></a:ln>"
    "<a:ln w=\"38100\"><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:ln>"
    "</a:lnStyleLst><a:effectStyleLst>"
    "<a:effectStyle><a:effectLst/></a:effectStyle>"
    "<a:effectStyle><a:effectLst/></a:effectStyle>"
    "<a:effectStyle><a:effectLst>"
    "<a:outerShdw blurRad=\"38100\" dist=\"95250\" dir=\"5400000\" algn=\"tl\">"
    "<a:srgbClr val=\"000000\"><a:alpha val=\"40000\"/></a:srgbClr></a:outerShdw>"
    "<a:glow rad=\"57150\"><a:schemeClr val=\"phClr\"/></a:glow>"
    "</a:effectLst><a:scene3d><a:camera prst=\"orthographicFront\"/>"
    "<a:lightRig rig=\"threePt\" dir=\"t\"/></a:scene3d><a:sp3d/></a:effectStyle>"
    "</a:effectStyleLst><a:bgFillStyleLst/></a:fmtScheme></a:themeElements></a:theme>");

// Puts `inProperties` just before the closing `</p:spPr>` and `style` right after it, so a
// `p:style` element follows the shape properties. QString::replace changes every occurrence, so
// each `</p:spPr>` in the picture XML gets the same insertion.
QString withProperties(const QString& pictureXml, const QString& inProperties,
                       const QString& style = {}) {
    QString xml = pictureXml;
    xml.replace(QStringLiteral("</p:spPr>"), inProperties + QStringLiteral("</p:spPr>") + style);
    return xml;
}

// Resolves the colour inside the wrapper element `xml` against a small scheme: dk1 black, lt1
// white, accent1 red. An invalid QColor means colourIn found no colour.
QColor colourOf(const char* xml) {
    pugi::xml_document theme;
    theme.load_string("<a:theme><a:themeElements><a:clrScheme>"
                      "<a:dk1><a:srgbClr val=\"000000\"/></a:dk1>"
                      "<a:lt1><a:srgbClr val=\"FFFFFF\"/></a:lt1>"
                      "<a:accent1><a:srgbClr val=\"FF0000\"/></a:accent1>"
                      "</a:clrScheme></a:themeElements></a:theme>");
    // The scheme is built from a theme with only three entries, so accent2 to accent6 and the
    // other slots are unknown. The "unknown scheme name" row relies on that.
    deck::pptx::ColourScheme scheme = deck::pptx::ColourScheme::fromTheme(theme.document_element());
    // Maps tx1 to lt1, so a schemeClr of tx1 comes out white rather than undefined. This is what
    // the "through the colour map" row checks.
    scheme.mapWith({{QStringLiteral("tx1"), QStringLiteral("lt1")}});
    pugi::xml_document document;
    document.load_string(xml);
    const auto colour =
        deck::pptx::colourIn(document.first_child(), scheme, deck::Colour::fromRgb8(10, 20, 30));
    // An empty result becomes an invalid QColor, which resolvesColoursWithModifiers tells apart
    // from a real colour by isValid alone.
    return colour ? deck::toQColor(*colour) : QColor();
}

} // namespace

// Each line and effect test writes a one-slide deck to disk with PptxBuilder, opens it through
// openPresentation and inspects the only shape. The colour test calls colourIn directly.
class PptxLineEffectsTest : public QObject {
    Q_OBJECT

private slots:
    void resolvesColoursWithModifiers_data();
    void resolvesColoursWithModifiers();
    void readsOwnLine();
    void lineWithoutFillIsNoLine();
    void readsOwnEffects();
    void themeStylesStandInWhereThePropertiesAreSilent();
    void ownEmptyEffectListReplacesTheStyle();
    void outlinedPictureGrowsByTheLine();

private:
    deck::Shape onlyShape(const PptxBuilder& builder);
    deck::Shape pictureWith(const QString& inProperties, const QString& style = {},
                            bool withTheme = false);

    // Holds every deck written by this object. It lives as long as the test object, so the files
    // stay until all slots have run.
    QTemporaryDir dir_;
    // Counts the decks written so far, so each call writes to a new path (deck1.pptx, deck2.pptx,
    // …) and no test reads another test's file.
    int files_ = 0;
};

// Any failure returns a default Shape: the write failing, the open failing (its detail is logged),
// or the deck having no slide or no shape. The callers' checks on outline and effects then fail
// instead of reading a missing shape.
deck::Shape PptxLineEffectsTest::onlyShape(const PptxBuilder& builder) {
    const QString path = dir_.filePath(QStringLiteral("deck%1.pptx").arg(++files_));
    if (!builder.write(path))
        return {};
    auto document = deck::openPresentation(path);
    if (!document.ok()) {
        qWarning() << document.error().detail;
        return {};
    }
    if (document->slides.empty() || document->slides.front().shapes.empty())
        return {};
    return document->slides.front().shapes.front();
}

// Builds a slide with one picture shape in `box`, 40 x 20 pixels, showing a 4 x 4 blue PNG
// stretched to fill it. `inProperties` and `style` are spliced in by withProperties. With
// `withTheme`, it also adds the theme part and the master's relationships that link it.
deck::Shape PptxLineEffectsTest::pictureWith(const QString& inProperties, const QString& style,
                                             bool withTheme) {
    PptxBuilder deck;
    const int slide = deck.addSlide();
    // Blue is what outlinedPictureGrowsByTheLine expects inside the line, distinct from the red
    // lines the tests draw.
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    const QString media =
        deck.linkMedia(slide, deck.addMedia(renderfixtures::encoded(image, "png"), "png"));
    deck.add(slide,
             withProperties(picture(PictureDescription(QStringLiteral("Picture 1"), box, media)),
                            inProperties, style));
    // Without these two parts the deck has no theme reachable from the master, so lnRef and
    // effectRef have no style lists to index. themeStylesStandInWhereThePropertiesAreSilent relies
    // on that for its last case.
    if (withTheme) {
        deck.setPart(QStringLiteral("ppt/theme/theme1.xml"), themeXml);
        // rId1 keeps the master's link to its layout; rId2 adds the link to the theme written just
        // above. Replacing this part with only the theme link would cut the layout off.
        deck.setPart(
            QStringLiteral("ppt/slideMasters/_rels/slideMaster1.xml.rels"),
            QByteArrayLiteral(
                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><Relationships "
                "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
                "officeDocument/2006/relationships/slideLayout\" "
                "Target=\"../slideLayouts/slideLayout1.xml\"/>"
                "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/"
                "officeDocument/2006/relationships/theme\" Target=\"../theme/theme1.xml\"/>"
                "</Relationships>"));
    }
    return onlyShape(deck);
}

// The expected values follow from the resolving rules. Alpha 50000 is half of 255, rounded to 128.
// lumMod 50000 halves the HSL lightness of red (0.5 to 0.25), giving 128. sysClr uses its lastClr
// 102030, that is 16, 32, 48.
void PptxLineEffectsTest::resolvesColoursWithModifiers_data() {
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QColor>("expected");

    QTest::newRow("rgb") << "<f><a:srgbClr val=\"FF8000\"/></f>" << QColor(255, 128, 0);
    QTest::newRow("alpha")
        << "<f><a:srgbClr val=\"FF0000\"><a:alpha val=\"50000\"/></a:srgbClr></f>"
        << QColor(255, 0, 0, 128);
    QTest::newRow("preset with short prefix")
        << "<f><a:prstClr val=\"dkGreen\"/></f>" << QColor(0, 100, 0);
    QTest::newRow("theme colour") << "<f><a:schemeClr val=\"accent1\"/></f>" << QColor(255, 0, 0);
    QTest::newRow("through the colour map")
        << "<f><a:schemeClr val=\"tx1\"/></f>" << QColor(255, 255, 255);
    QTest::newRow("placeholder") << "<f><a:schemeClr val=\"phClr\"/></f>" << QColor(10, 20, 30);
    QTest::newRow("luminance halved")
        << "<f><a:schemeClr val=\"accent1\"><a:lumMod val=\"50000\"/></a:schemeClr></f>"
        << QColor(128, 0, 0);
    // Lightness 0.5 × 0.6 + 0.4 = 0.7 at full saturation spans 0.4 to 1.0, so red becomes (255,
    // 102, 102).
    QTest::newRow("luminance raised")
        << "<f><a:schemeClr val=\"accent1\"><a:lumMod val=\"60000\"/><a:lumOff "
           "val=\"40000\"/></a:schemeClr></f>"
        << QColor(255, 102, 102);
    // Shade and tint work on linear light: half of white is 188 once encoded again.
    QTest::newRow("shade")
        << "<f><a:srgbClr val=\"FFFFFF\"><a:shade val=\"50000\"/></a:srgbClr></f>"
        << QColor(188, 188, 188);
    // Black tinted halfway towards white also lands at half linear light, so it meets the shade
    // row at the same 188.
    QTest::newRow("tint") << "<f><a:srgbClr val=\"000000\"><a:tint val=\"50000\"/></a:srgbClr></f>"
                          << QColor(188, 188, 188);
    QTest::newRow("system colour")
        << "<f><a:sysClr val=\"windowText\" lastClr=\"102030\"/></f>" << QColor(16, 32, 48);
    // accent6 has no entry in colourOf's scheme, so nothing resolves rather than a default colour.
    QTest::newRow("unknown scheme name") << "<f><a:schemeClr val=\"accent6\"/></f>" << QColor();
    // A noFill child holds no colour at all, so the result is empty just as for an unknown name.
    QTest::newRow("no colour") << "<f><a:noFill/></f>" << QColor();
}

// Validity is compared first, so rows expecting no colour pass only when none came back. Valid
// colours may differ by one level per channel; a failure prints the actual colour as #AARRGGBB.
void PptxLineEffectsTest::resolvesColoursWithModifiers() {
    QFETCH(QString, xml);
    QFETCH(QColor, expected);
    const QColor actual = colourOf(xml.toUtf8().constData());
    QCOMPARE(actual.isValid(), expected.isValid());
    if (expected.isValid())
        QVERIFY2(renderfixtures::sameColour(actual, expected, 1),
                 qPrintable(actual.name(QColor::HexArgb)));
}

// 28575 EMU at 9525 per pixel is 3 pixels. The ds lengths are in thousandths of a percent of the
// line width: 300 % and 100 %, that is 3 and 1 widths. The miter element alone sets the join.
void PptxLineEffectsTest::readsOwnLine() {
    const deck::Shape shape = pictureWith(QStringLiteral(
        "<a:ln w=\"28575\" cmpd=\"thickThin\" cap=\"rnd\"><a:solidFill><a:srgbClr val=\"FF0000\"/>"
        "</a:solidFill><a:custDash><a:ds d=\"300000\" sp=\"100000\"/></a:custDash>"
        "<a:miter lim=\"800000\"/></a:ln>"));
    QVERIFY(shape.outline);
    QCOMPARE(shape.outline->width, 3.0);
    QCOMPARE(deck::toQColor(shape.outline->colour), QColor(255, 0, 0));
    QCOMPARE(shape.outline->compound, deck::LineCompound::ThickThin);
    QCOMPARE(shape.outline->cap, deck::LineCap::Round);
    QCOMPARE(shape.outline->join, deck::LineJoin::Miter);
    QCOMPARE(shape.outline->dash, deck::LineDash::Custom);
    QCOMPARE(shape.outline->customDash, (std::vector<double>{3.0, 1.0}));
    // No effectLst and no p:style are given, so no effect may appear from anywhere.
    QVERIFY(!shape.effects.any());
}

// A width and a join are present, but noFill leaves nothing to draw, so no outline is made. The
// empty effectLst keeps effects empty too.
void PptxLineEffectsTest::lineWithoutFillIsNoLine() {
    const deck::Shape shape =
        pictureWith(QStringLiteral("<a:ln w=\"9525\"><a:noFill/><a:miter lim=\"800000\"/></a:ln>"
                                   "<a:effectLst/>"));
    QVERIFY(!shape.outline);
    QVERIFY(!shape.effects.any());
    // With no line and no effect the copy keeps the shape's own 40 x 20, unlike
    // outlinedPictureGrowsByTheLine.
    QCOMPARE(deck::copySize(shape), QSize(40, 20));
}

// Lengths are EMU over 9525. Glow radius 63500 gives 6.67; shadow distance 38100 gives 4;
// reflection distance 9525 gives 1. The direction is in 60000ths of a degree, so 2700000 is 45.
// Scales and alphas are thousandths of a percent: 90000 is 0.9, alpha 40000 is 102 of 255, alpha
// 60000 is 153.
void PptxLineEffectsTest::readsOwnEffects() {
    const deck::Shape shape = pictureWith(QStringLiteral(
        "<a:effectLst><a:glow rad=\"63500\"><a:srgbClr val=\"FFFF00\"><a:alpha val=\"40000\"/>"
        "</a:srgbClr></a:glow><a:outerShdw blurRad=\"50800\" dist=\"38100\" dir=\"2700000\" "
        "sx=\"90000\" sy=\"-50000\" algn=\"bl\" rotWithShape=\"0\"><a:prstClr val=\"black\">"
        "<a:alpha val=\"60000\"/></a:prstClr></a:outerShdw><a:reflection blurRad=\"6350\" "
        "stA=\"52000\" endA=\"300\" endPos=\"35000\" dist=\"9525\" dir=\"5400000\" "
        "sy=\"-100000\" algn=\"bl\" rotWithShape=\"0\"/><a:softEdge rad=\"31750\"/>"
        "</a:effectLst>"));
    QVERIFY(!shape.outline);
    QVERIFY(shape.effects.glow);
    QCOMPARE(shape.effects.glow->radius, 6.666666666666667);
    QCOMPARE(deck::toQColor(shape.effects.glow->colour), QColor(255, 255, 0, 102));
    QVERIFY(shape.effects.outerShadow);
    const deck::ShadowEffect& shadow = *shape.effects.outerShadow;
    QCOMPARE(shadow.blur, 50800 / 9525.0);
    QCOMPARE(shadow.distance, 4.0);
    QCOMPARE(shadow.direction, 45.0);
    QCOMPARE(shadow.scaleX, 0.9);
    QCOMPARE(shadow.scaleY, -0.5);
    QCOMPARE(shadow.align, deck::EffectAlign::BottomLeft);
    QCOMPARE(deck::toQColor(shadow.colour), QColor(0, 0, 0, 153));
    QVERIFY(shape.effects.reflection);
    QCOMPARE(shape.effects.reflection->startAlpha, 0.52);
    QCOMPARE(shape.effects.reflection->endPosition, 0.35);
    QCOMPARE(shape.effects.reflection->scaleY, -1.0);
    QCOMPARE(shape.effects.reflection->distance, 1.0);
    QCOMPARE(*shape.effects.softEdgeRadius, 31750 / 9525.0);
}

// lnRef idx 2 selects the theme's second a:ln: 19050 EMU (2 px), double, sysDot, bevel. Its phClr
// becomes the reference's accent2, green. effectRef idx 3 selects the third effect style. Its
// shadow keeps its own 40 %-alpha black (102), at 95250 EMU = 10 px and 5400000 = 90°, while the
// glow's phClr takes the reference's FF00FF.
void PptxLineEffectsTest::themeStylesStandInWhereThePropertiesAreSilent() {
    const QString style =
        QStringLiteral("<p:style><a:lnRef idx=\"2\"><a:schemeClr val=\"accent2\"/></a:lnRef>"
                       "<a:fillRef idx=\"1\"><a:schemeClr val=\"accent1\"/></a:fillRef>"
                       "<a:effectRef idx=\"3\"><a:srgbClr val=\"FF00FF\"/></a:effectRef>"
                       "<a:fontRef idx=\"minor\"><a:schemeClr val=\"lt1\"/></a:fontRef></p:style>");
    const deck::Shape styled = pictureWith(QString(), style, true);
    QVERIFY(styled.outline);
    QCOMPARE(styled.outline->width, 2.0);
    QCOMPARE(deck::toQColor(styled.outline->colour), QColor(0, 255, 0));
    QCOMPARE(styled.outline->compound, deck::LineCompound::Double);
    QCOMPARE(styled.outline->dash, deck::LineDash::SystemDot);
    QCOMPARE(styled.outline->join, deck::LineJoin::Bevel);
    QVERIFY(styled.effects.outerShadow);
    QCOMPARE(styled.effects.outerShadow->distance, 10.0);
    QCOMPARE(styled.effects.outerShadow->direction, 90.0);
    QCOMPARE(styled.effects.outerShadow->align, deck::EffectAlign::TopLeft);
    QCOMPARE(deck::toQColor(styled.effects.outerShadow->colour), QColor(0, 0, 0, 102));
    QVERIFY(styled.effects.glow);
    QCOMPARE(deck::toQColor(styled.effects.glow->colour), QColor(255, 0, 255));

    // What the shape's own line says wins over the style, attribute by attribute.
    const deck::Shape own = pictureWith(
        QStringLiteral("<a:ln w=\"57150\"><a:prstDash val=\"solid\"/></a:ln>"), style, true);
    QVERIFY(own.outline);
    QCOMPARE(own.outline->width, 6.0);
    QCOMPARE(deck::toQColor(own.outline->colour), QColor(0, 255, 0));
    QCOMPARE(own.outline->dash, deck::LineDash::Solid);
    QCOMPARE(own.outline->compound, deck::LineCompound::Double);

    // Without a theme part the style refers to nothing.
    const deck::Shape withoutTheme = pictureWith(QString(), style, false);
    QVERIFY(!withoutTheme.outline);
    QVERIFY(!withoutTheme.effects.any());
}

// lnRef idx 0 selects no line style, so there is no outline. The shape's own empty effectLst
// overrides effectRef idx 3, so neither the shadow nor the glow of the third style appears. The
// size therefore stays 40 x 20.
void PptxLineEffectsTest::ownEmptyEffectListReplacesTheStyle() {
    const deck::Shape shape = pictureWith(
        QStringLiteral("<a:effectLst/>"),
        QStringLiteral("<p:style><a:lnRef idx=\"0\"><a:schemeClr val=\"accent2\"/></a:lnRef>"
                       "<a:fillRef idx=\"1\"><a:schemeClr val=\"accent1\"/></a:fillRef>"
                       "<a:effectRef idx=\"3\"><a:srgbClr val=\"FF00FF\"/></a:effectRef>"
                       "<a:fontRef idx=\"minor\"/></p:style>"),
        true);
    QVERIFY(!shape.outline);
    QVERIFY(!shape.effects.any());
    QCOMPARE(deck::copySize(shape), QSize(40, 20));
}

// A 3-pixel red line on the 40 x 20 picture makes the copy 44 x 24, two pixels more on each side.
// Pixel (1, 12) lies in the line on the left edge, and (22, 12) lies in the blue picture near its
// middle.
void PptxLineEffectsTest::outlinedPictureGrowsByTheLine() {
    const deck::Shape shape = pictureWith(QStringLiteral(
        "<a:ln w=\"28575\"><a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill></a:ln>"));
    const auto image = deck::renderShape(shape);
    QVERIFY(image.ok());
    QCOMPARE(image->size(), QSize(44, 24));
    QVERIFY(renderfixtures::sameColour(image->pixelColor(1, 12), QColor(255, 0, 0), 2));
    QVERIFY(renderfixtures::sameColour(image->pixelColor(22, 12), QColor(0, 0, 255), 2));
}

QTEST_MAIN(PptxLineEffectsTest)
#include "tst_pptx_line_effects.moc"
