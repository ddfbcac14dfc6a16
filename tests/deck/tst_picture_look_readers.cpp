// Reading what lies around a picture: colour effects with their colours resolved through the
// theme and colour map, the shape's fill and geometry (.pptx), and the picture adjustments,
// fill and outline of a binary presentation's shape.

#include "deck/Open.h"
#include "deck/package/Xml.h"
#include "deck/ppt/PptDocument.h"
#include "deck/pptx/ColourResolver.h"
#include "deck/render/ShapeRenderer.h"
#include "deck/render/ToolkitColour.h"
#include "fixtures/PptRecordBuilder.h"
#include "fixtures/PptxBuilder.h"
#include "fixtures/RenderFixtures.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

using deck::ColourEffect;
using Kind = deck::ColourEffect::Kind;

namespace {

// Spliced into root elements so that "a:" prefixes in hand-written fragments parse.
const QString drawingNamespace =
    QStringLiteral("xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"");
// The shared prefix of the relationship types; the "%1" placeholders below are filled with it.
const QString relationshipTypes =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");

// A theme whose dark and light colours come from the system, as saved themes write them.
QByteArray themePart() {
    // dk1 and lt1 are system colours whose lastClr gives black and white. The colour tests expect
    // tx1, bg1 and tx2 to resolve to dk1, lt1 and dk2, and accent1 and accent2 to resolve to the
    // values here.
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a:theme ") +
            drawingNamespace +
            QStringLiteral(" name=\"T\"><a:themeElements><a:clrScheme name=\"C\">"
                           "<a:dk1><a:sysClr val=\"windowText\" lastClr=\"000000\"/></a:dk1>"
                           "<a:lt1><a:sysClr val=\"window\" lastClr=\"FFFFFF\"/></a:lt1>"
                           "<a:dk2><a:srgbClr val=\"1F497D\"/></a:dk2>"
                           "<a:lt2><a:srgbClr val=\"EEECE1\"/></a:lt2>"
                           "<a:accent1><a:srgbClr val=\"4F81BD\"/></a:accent1>"
                           "<a:accent2><a:srgbClr val=\"C0504D\"/></a:accent2>"
                           "</a:clrScheme></a:themeElements></a:theme>"))
        .toUtf8();
}

// The master with its layout and the theme above.
void addTheme(pptxfixtures::PptxBuilder& deck) {
    deck.setPart(QStringLiteral("ppt/theme/theme1.xml"), themePart());
    // The master's relationships must name both the layout and the theme. Without the theme link,
    // scheme colours such as accent1 would not resolve to these values.
    deck.setPart(QStringLiteral("ppt/slideMasters/_rels/slideMaster1.xml.rels"),
                 (QStringLiteral(
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\"%1slideLayout\" "
                      "Target=\"../slideLayouts/slideLayout1.xml\"/>"
                      "<Relationship Id=\"rId2\" Type=\"%1theme\" Target=\"../theme/theme1.xml\"/>"
                      "</Relationships>")
                      .arg(relationshipTypes))
                     .toUtf8());
}

// A picture frame of 40 x 20 pixels whose blip holds `blipChildren` and whose p:spPr ends with
// `properties` (geometry, fill).
QString pictureXml(const QString& embedId, const QString& blipChildren,
                   const QString& properties =
                       QStringLiteral("<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>")) {
    // The multi-argument arg fills %1 and %2 in one pass, so a '%' inside the blip children is
    // never substituted again. 40 × 9525 EMU is 40 pixels at 9525 EMU per pixel.
    return QStringLiteral("<p:pic><p:nvPicPr><p:cNvPr id=\"2\" name=\"Picture 1\"/><p:cNvPicPr/>"
                          "<p:nvPr/></p:nvPicPr><p:blipFill><a:blip r:embed=\"%1\">%2</a:blip>"
                          "<a:stretch><a:fillRect/></a:stretch></p:blipFill><p:spPr>")
               .arg(embedId, blipChildren) +
           pptxfixtures::xfrmXml(pptxfixtures::Xfrm(0, 0, 40 * 9525, 20 * 9525)) + properties +
           QStringLiteral("</p:spPr></p:pic>");
}

// The quadrant picture as a PNG part of the slide; returns its relationship id.
QString addQuadrantPicture(pptxfixtures::PptxBuilder& deck, int slide) {
    // Encodes the quadrant test image as PNG, stores it as media and links it from the slide. The
    // returned id is what r:embed must name.
    return deck.linkMedia(
        slide, deck.addMedia(renderfixtures::encoded(renderfixtures::quadrantImage(), "png"),
                             QStringLiteral("png")));
}

// A simple (not complex) entry of a shape property table.
pptfixtures::Property simple(quint16 id, quint32 value) {
    return pptfixtures::Property{id, value, std::nullopt, false};
}

} // namespace

Q_DECLARE_METATYPE(deck::Shape)

class PictureLookReadersTest : public QObject {
    Q_OBJECT

private slots:
    void coloursResolveWithModifiers_data();
    void coloursResolveWithModifiers();
    void readsDrawingNumbers_data();
    void readsDrawingNumbers();
    void negativeZeroKeepsItsSign();
    void blipEffectsAreReadInOrderWithThemeColours();
    void correctionsCountOnlyWhereThePictureIsUncorrected();
    void fillGeometryAndTileAreRead();
    void greyPictureOfAFileIsDrawnGrey();
    void binaryPictureAdjustmentsBecomeEffects();
    void binaryEllipseIsCutAndTransparentColourShowsTheCanvas();

private:
    // Writes the deck to a new file and opens it. On any failure it returns an empty Document,
    // which then fails the callers' slide-count checks.
    deck::Document readPptx(const pptxfixtures::PptxBuilder& deck);
    QTemporaryDir dir_;
    // Counts the files written, so each deck gets its own numbered name within this test object.
    int files_ = 0;
};

deck::Document PictureLookReadersTest::readPptx(const pptxfixtures::PptxBuilder& deck) {
    const QString path = dir_.filePath(QStringLiteral("look%1.pptx").arg(++files_));
    if (!deck.write(path))
        return {};
    auto document = deck::openPresentation(path);
    if (!document.ok()) {
        qWarning() << document.error().detail;
        return {};
    }
    // Moves the document out of the result instead of copying it.
    return std::move(document).value();
}

void PictureLookReadersTest::coloursResolveWithModifiers_data() {
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("hex") << "<a:srgbClr val=\"FF8000\"/>" << QColor(255, 128, 0);
    QTest::newRow("alpha") << "<a:srgbClr val=\"FF0000\"><a:alpha val=\"50000\"/></a:srgbClr>"
                           << QColor(255, 0, 0, 128);
    // Luminance is scaled by 0.75. For 4F81BD, (0xBD + 0x4F) / 510 ≈ 0.525 becomes ≈ 0.394, and
    // the expected 376092 has (0x92 + 0x37) / 510 ≈ 0.394.
    QTest::newRow("darker 25 %")
        << "<a:srgbClr val=\"4F81BD\"><a:lumMod val=\"75000\"/></a:srgbClr>"
        << QColor(0x37, 0x60, 0x92);
    // Luminance is scaled first and offset after: 0.525 × 0.6 + 0.4 ≈ 0.715. The expected 95B3D7
    // has (0xD7 + 0x95) / 510 ≈ 0.714.
    QTest::newRow("lighter 40 %")
        << "<a:srgbClr val=\"4F81BD\"><a:lumMod val=\"60000\"/><a:lumOff val=\"40000\"/>"
           "</a:srgbClr>"
        << QColor(0x95, 0xB3, 0xD7);
    // White, 1.0 in linear light, is halved to 0.5. Encoding 0.5 back to sRGB gives about 0.735,
    // which is 188 and not 128.
    QTest::newRow("shade in linear light")
        << "<a:srgbClr val=\"FFFFFF\"><a:shade val=\"50000\"/></a:srgbClr>"
        << QColor(188, 188, 188);
    // Black, 0 in linear light, moves halfway towards 1 and so also lands at 0.5 linear, or 188.
    QTest::newRow("tint in linear light")
        << "<a:srgbClr val=\"000000\"><a:tint val=\"50000\"/></a:srgbClr>" << QColor(188, 188, 188);
    // With no saturation, pure red keeps its luminance of 0.5, giving grey 128.
    QTest::newRow("no saturation")
        << "<a:srgbClr val=\"FF0000\"><a:satMod val=\"0\"/></a:srgbClr>" << QColor(128, 128, 128);
    QTest::newRow("preset dark name") << "<a:prstClr val=\"dkBlue\"/>" << QColor(0, 0, 139);
    QTest::newRow("preset plain name") << "<a:prstClr val=\"black\"/>" << QColor(0, 0, 0);
    QTest::newRow("linear rgb") << "<a:scrgbClr r=\"100000\" g=\"0\" b=\"0\"/>"
                                << QColor(255, 0, 0);
    // The hue is in 60000ths of a degree, so 14400000 is 240°, which is blue at full saturation
    // and half luminance.
    QTest::newRow("hsl") << "<a:hslClr hue=\"14400000\" sat=\"100000\" lum=\"50000\"/>"
                         << QColor(0, 0, 255);
    QTest::newRow("system colour as saved")
        << "<a:sysClr val=\"window\" lastClr=\"FEFEFE\"/>" << QColor(254, 254, 254);
    // The expected colours equal the lastClr values, so system colours resolve to their saved
    // values through the colour map.
    QTest::newRow("text through the map") << "<a:schemeClr val=\"tx1\"/>" << QColor(0, 0, 0);
    QTest::newRow("background through the map")
        << "<a:schemeClr val=\"bg1\"/>" << QColor(255, 255, 255);
    QTest::newRow("second text through the map")
        << "<a:schemeClr val=\"tx2\"/>" << QColor(0x1F, 0x49, 0x7D);
    QTest::newRow("accent with modifier")
        << "<a:schemeClr val=\"accent2\"><a:alpha val=\"0\"/></a:schemeClr>"
        << QColor(0xC0, 0x50, 0x4D, 0);
}

void PictureLookReadersTest::coloursResolveWithModifiers() {
    QFETCH(QString, xml);
    QFETCH(QColor, expected);
    auto theme = deck::package::parseXml(themePart(), QStringLiteral("theme"));
    QVERIFY(theme.ok());
    const deck::pptx::ColourScheme scheme =
        deck::pptx::ColourScheme::fromTheme((*theme)->document_element());
    // The fragment is wrapped in a root carrying the drawing namespace, and colourIn is handed
    // that wrapper, so it finds the colour among the wrapper's children.
    auto parsed = deck::package::parseXml((QStringLiteral("<a:root ") + drawingNamespace +
                                           QLatin1Char('>') + xml + QStringLiteral("</a:root>"))
                                              .toUtf8(),
                                          QStringLiteral("colour"));
    QVERIFY(parsed.ok());
    const auto colour = deck::pptx::colourIn((*parsed)->document_element(), scheme);
    QVERIFY(colour);
    // A tolerance of one level per channel absorbs rounding in the colour conversions.
    QVERIFY2(renderfixtures::sameColour(deck::toQColor(*colour), expected, 1),
             qPrintable(deck::toQColor(*colour).name(QColor::HexArgb)));
}

void PictureLookReadersTest::readsDrawingNumbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    // Whole numbers take a short way; the rest the general reading. Both must agree.
    QTest::newRow("whole") << "50000" << 50000.0;
    QTest::newRow("negative") << "-2700000" << -2700000.0;
    QTest::newRow("zero") << "0" << 0.0;
    QTest::newRow("leading zeros") << "007" << 7.0;
    QTest::newRow("fifteen digits") << "123456789012345" << 123456789012345.0;
    // This value lies above 2^53, so it is not exactly representable. The whole-number path must
    // round it the same way the double literal does.
    QTest::newRow("seventeen digits") << "12345678901234567" << 12345678901234567.0;
    QTest::newRow("fraction") << "1.5" << 1.5;
    QTest::newRow("exponent") << "1e3" << 1000.0;
    QTest::newRow("plus sign") << "+3" << 3.0;
    QTest::newRow("spaces") << " 7 " << 7.0;
    // Percentages are scaled by 1000, so 50% reads as 50000, the same as the plain integer form.
    QTest::newRow("percent") << "50%" << 50000.0;
    QTest::newRow("percent with fraction") << "12.5%" << 12500.0;
    // The fallback, -1 here, comes back for empty text, trailing junk, infinities and values that
    // overflow a double.
    QTest::newRow("empty") << "" << -1.0;
    QTest::newRow("minus alone") << "-" << -1.0;
    QTest::newRow("digits then text") << "12px" << -1.0;
    QTest::newRow("text") << "abc" << -1.0;
    QTest::newRow("infinite") << "inf" << -1.0;
    QTest::newRow("overflowing") << "1e999" << -1.0;
}

void PictureLookReadersTest::readsDrawingNumbers() {
    QFETCH(QString, text);
    QFETCH(double, expected);
    pugi::xml_document document;
    pugi::xml_node node = document.append_child("a:lumMod");
    node.append_attribute("val").set_value(text.toUtf8().constData());
    QCOMPARE(deck::pptx::drawingNumber(node, "val", -1.0), expected);
    // A missing attribute also gives the fallback.
    QCOMPARE(deck::pptx::drawingNumber(node, "missing", -1.0), -1.0);
}

void PictureLookReadersTest::negativeZeroKeepsItsSign() {
    pugi::xml_document document;
    pugi::xml_node node = document.append_child("a:lumOff");
    node.append_attribute("val").set_value("-0");
    // Parsing "-0" as the integer 0 and then converting would lose the sign, so the whole-number
    // path must keep it.
    QVERIFY(std::signbit(deck::pptx::drawingNumber(node, "val", 1.0)));
}

void PictureLookReadersTest::blipEffectsAreReadInOrderWithThemeColours() {
    pptxfixtures::PptxBuilder deck;
    addTheme(deck);
    const int slide = deck.addSlide();
    const QString image = addQuadrantPicture(deck, slide);
    deck.add(slide,
             pictureXml(image, QStringLiteral(
                                   "<a:clrChange useA=\"0\"><a:clrFrom><a:srgbClr val=\"FF0000\"/>"
                                   "</a:clrFrom><a:clrTo><a:srgbClr val=\"FF0000\"><a:alpha "
                                   "val=\"0\"/></a:srgbClr></a:clrTo></a:clrChange>"
                                   "<a:duotone><a:prstClr val=\"black\"/><a:schemeClr "
                                   "val=\"accent1\"/></a:duotone>"
                                   "<a:lum bright=\"70000\" contrast=\"-70000\"/><a:grayscl/>"
                                   "<a:alphaModFix amt=\"25000\"/><a:biLevel thresh=\"25000\"/>"
                                   "<a:hsl hue=\"5400000\" sat=\"10000\" lum=\"-20000\"/>"
                                   "<a:tint hue=\"120000\" amt=\"50000\"/>"
                                   "<a:clrRepl><a:schemeClr val=\"tx1\"/></a:clrRepl>"
                                   "<a:alphaInv/>")));
    // The ten blip children must come back as ten effects, in document order.
    const deck::Document document = readPptx(deck);
    QCOMPARE(document.slides.size(), std::size_t(1));
    const auto& effects = document.slides[0].shapes.at(0).colourEffects;
    QCOMPARE(effects.size(), std::size_t(10));
    QCOMPARE(effects[0].kind, Kind::ColourChange);
    QCOMPARE(deck::toQColor(effects[0].first), QColor(255, 0, 0));
    QCOMPARE(deck::toQColor(effects[0].second), QColor(255, 0, 0, 0));
    QVERIFY(!effects[0].useAlpha);
    QCOMPARE(effects[1].kind, Kind::Duotone);
    QCOMPARE(deck::toQColor(effects[1].first), QColor(0, 0, 0));
    // The duotone's second colour is accent1, taken from the theme that addTheme links to the
    // master.
    QCOMPARE(deck::toQColor(effects[1].second), QColor(0x4F, 0x81, 0xBD));
    QCOMPARE(effects[2].kind, Kind::BrightnessContrast);
    QCOMPARE(effects[2].amount, 0.7);
    QCOMPARE(effects[2].secondAmount, -0.7);
    QCOMPARE(effects[3].kind, Kind::Grayscale);
    QCOMPARE(effects[4].kind, Kind::AlphaModFix);
    QCOMPARE(effects[4].amount, 0.25);
    QCOMPARE(effects[5].kind, Kind::BiLevel);
    QCOMPARE(effects[5].amount, 0.25);
    QCOMPARE(effects[6].kind, Kind::HueSaturationLuminance);
    // The hsl hue is in 60000ths of a degree, so 5400000 is 90°; sat and lum are in 100000ths,
    // giving 0.1 and -0.2.
    QCOMPARE(effects[6].amount, 90.0);
    QCOMPARE(effects[6].secondAmount, 0.1);
    QCOMPARE(effects[6].thirdAmount, -0.2);
    QCOMPARE(effects[7].kind, Kind::Tint);
    // The tint's hue of 120000 is 2°, and its amount of 50000 is 0.5.
    QCOMPARE(effects[7].amount, 2.0);
    QCOMPARE(effects[7].secondAmount, 0.5);
    QCOMPARE(effects[8].kind, Kind::ColourReplace);
    // tx1 resolves through the map to dk1, whose saved colour is black.
    QCOMPARE(deck::toQColor(effects[8].first), QColor(0, 0, 0));
    QCOMPARE(effects[9].kind, Kind::AlphaInverse);
}

// Four corrections are given, but only brightness/contrast, saturation and temperature become
// effects. The artistic blur yields none.
void PictureLookReadersTest::correctionsCountOnlyWhereThePictureIsUncorrected() {
    const QString corrections = QStringLiteral(
        "<a14:imgEffect><a14:brightnessContrast bright=\"20000\" contrast=\"-40000\"/>"
        "</a14:imgEffect><a14:imgEffect><a14:saturation sat=\"0\"/></a14:imgEffect>"
        "<a14:imgEffect><a14:colorTemperature colorTemp=\"4700\"/></a14:imgEffect>"
        "<a14:imgEffect><a14:artisticBlur/></a14:imgEffect>");
    const QString extension =
        QStringLiteral("<a:extLst><a:ext uri=\"{BEBA8EAE-BF5A-486C-A8C5-ECC9F3942E4B}\">"
                       "<a14:imgProps "
                       "xmlns:a14=\"http://schemas.microsoft.com/office/drawing/2010/main\">"
                       "<a14:imgLayer%1>%2</a14:imgLayer></a14:imgProps></a:ext></a:extLst>");
    pptxfixtures::PptxBuilder deck;
    const int slide = deck.addSlide();
    const QString image = addQuadrantPicture(deck, slide);
    deck.add(slide, pictureXml(image, extension.arg(QString(), corrections)));
    // The second picture's layer names the same image through r:embed, unlike the first.
    deck.add(slide, pictureXml(image, extension.arg(QStringLiteral(" r:embed=\"%1\"").arg(image),
                                                    corrections)));
    const deck::Document document = readPptx(deck);
    QCOMPARE(document.slides.size(), std::size_t(1));
    const auto& uncorrected = document.slides[0].shapes.at(0).colourEffects;
    QCOMPARE(uncorrected.size(), std::size_t(3));
    QCOMPARE(uncorrected[0].kind, Kind::BrightnessContrast);
    QCOMPARE(uncorrected[0].amount, 0.2);
    QCOMPARE(uncorrected[0].secondAmount, -0.4);
    QCOMPARE(uncorrected[1].kind, Kind::Saturation);
    QCOMPARE(uncorrected[1].amount, 0.0);
    QCOMPARE(uncorrected[2].kind, Kind::Temperature);
    QCOMPARE(uncorrected[2].amount, 4700.0);
    // The blip's picture already shows the corrections made to the layer's picture.
    QVERIFY(document.slides[0].shapes.at(1).colourEffects.empty());
}

// Three shapes are read back: a preset with an adjustment and a scheme fill, a custom geometry
// with a gradient, and a rectangle with a tiled picture fill.
void PictureLookReadersTest::fillGeometryAndTileAreRead() {
    pptxfixtures::PptxBuilder deck;
    addTheme(deck);
    const int slide = deck.addSlide();
    const QString image = addQuadrantPicture(deck, slide);
    deck.add(slide, pictureXml(image, {},
                               QStringLiteral("<a:prstGeom prst=\"roundRect\"><a:avLst><a:gd "
                                              "name=\"adj\" fmla=\"val 30000\"/></a:avLst>"
                                              "</a:prstGeom><a:solidFill><a:schemeClr "
                                              "val=\"accent2\"/></a:solidFill>")));
    deck.add(slide, pictureXml(image, {},
                               QStringLiteral("<a:custGeom><a:gdLst><a:gd name=\"half\" "
                                              "fmla=\"*/ w 1 2\"/></a:gdLst><a:pathLst><a:path "
                                              "w=\"10\" h=\"10\"><a:moveTo><a:pt x=\"0\" "
                                              "y=\"0\"/></a:moveTo><a:arcTo wR=\"5\" hR=\"5\" "
                                              "stAng=\"0\" swAng=\"5400000\"/><a:close/>"
                                              "</a:path></a:pathLst></a:custGeom>"
                                              "<a:gradFill><a:gsLst><a:gs pos=\"100000\">"
                                              "<a:srgbClr val=\"0000FF\"/></a:gs><a:gs pos=\"0\">"
                                              "<a:srgbClr val=\"FF0000\"/></a:gs></a:gsLst>"
                                              "<a:lin ang=\"5400000\"/></a:gradFill>")));
    pptxfixtures::PictureDescription tiled(QStringLiteral("Rectangle 3"),
                                           pptxfixtures::Xfrm(0, 0, 952500, 952500), image);
    QString fill = pptxfixtures::blipFillXml(tiled, QStringLiteral("a:blipFill"));
    // Replaces the fixture's stretch with a tile, so that offsets, scales, flips and alignment are
    // all read.
    fill.replace(QStringLiteral("<a:stretch/>"),
                 QStringLiteral("<a:tile tx=\"19050\" ty=\"-9525\" sx=\"50000\" sy=\"200000\" "
                                "flip=\"xy\" algn=\"ctr\"/>"));
    deck.add(slide,
             pptxfixtures::shape(
                 pptxfixtures::ShapeDescription(QStringLiteral("Rectangle 3"), tiled.xfrm), fill));
    const deck::Document document = readPptx(deck);
    QCOMPARE(document.slides.size(), std::size_t(1));
    const auto& shapes = document.slides[0].shapes;
    QCOMPARE(shapes.size(), std::size_t(3));

    QCOMPARE(shapes[0].geometry.preset, QStringLiteral("roundRect"));
    QCOMPARE(shapes[0].geometry.adjustments.size(), std::size_t(1));
    // Adjustment formulas are kept as text, not evaluated.
    QCOMPARE(shapes[0].geometry.adjustments[0].formula, QStringLiteral("val 30000"));
    QCOMPARE(shapes[0].shapeFill.kind, deck::ShapeFill::Kind::Solid);
    QCOMPARE(deck::toQColor(shapes[0].shapeFill.colour), QColor(0xC0, 0x50, 0x4D));

    const deck::ShapeGeometry& custom = shapes[1].geometry;
    QVERIFY(custom.preset.isEmpty());
    QCOMPARE(custom.guides.size(), std::size_t(1));
    QCOMPARE(custom.paths.size(), std::size_t(1));
    QCOMPARE(custom.paths[0].width, 10.0);
    QCOMPARE(custom.paths[0].commands.size(), std::size_t(3));
    QCOMPARE(custom.paths[0].commands[1].kind, deck::GeometryCommand::Kind::ArcTo);
    // Arc arguments stay as the strings written, so guide names could stand in their place.
    QCOMPARE(custom.paths[0].commands[1].arguments,
             (std::vector<QString>{"5", "5", "0", "5400000"}));
    QCOMPARE(shapes[1].shapeFill.kind, deck::ShapeFill::Kind::LinearGradient);
    QCOMPARE(shapes[1].shapeFill.angleDegrees, 90.0);
    QCOMPARE(shapes[1].shapeFill.stops.size(), std::size_t(2));
    // The stops were written at positions 100000 and then 0. Red comes first here, so the stops
    // are ordered by position rather than by document order.
    QCOMPARE(deck::toQColor(shapes[1].shapeFill.stops[0].colour), QColor(255, 0, 0));

    QVERIFY(shapes[2].tile);
    // Offsets are given in EMU: 19050 is 2 pixels and -9525 is -1 pixel. The scales are in
    // 100000ths, giving 0.5 and 2.0.
    QCOMPARE(shapes[2].tile->offsetX, 2.0);
    QCOMPARE(shapes[2].tile->offsetY, -1.0);
    QCOMPARE(shapes[2].tile->scaleX, 0.5);
    QCOMPARE(shapes[2].tile->scaleY, 2.0);
    QVERIFY(shapes[2].tile->flipX && shapes[2].tile->flipY);
    QCOMPARE(shapes[2].tile->alignment, QStringLiteral("ctr"));
    QCOMPARE(shapes[2].geometry.preset, QStringLiteral("rect"));
}

void PictureLookReadersTest::greyPictureOfAFileIsDrawnGrey() {
    pptxfixtures::PptxBuilder deck;
    const int slide = deck.addSlide();
    const QString image = addQuadrantPicture(deck, slide);
    deck.add(slide, pictureXml(image, QStringLiteral("<a:grayscl/>"),
                               QStringLiteral("<a:prstGeom prst=\"ellipse\"><a:avLst/>"
                                              "</a:prstGeom>")));
    const deck::Document document = readPptx(deck);
    QCOMPARE(document.slides.size(), std::size_t(1));
    // The shape is rendered to a 40 × 20 image. The ellipse leaves the corner at (0, 0)
    // transparent.
    auto copy = deck::renderShape(document.slides[0].shapes.at(0));
    QVERIFY(copy.ok());
    QCOMPARE(copy->size(), QSize(40, 20));
    QCOMPARE(copy->pixelColor(0, 0).alpha(), 0);
    // One point falls in each quadrant of the picture, and all lie inside the ellipse. Each must
    // be opaque and grey, with equal channels.
    for (const QPoint& at : {QPoint(10, 8), QPoint(30, 8), QPoint(10, 12), QPoint(30, 12)}) {
        const QColor pixel = copy->pixelColor(at);
        QCOMPARE(pixel.alpha(), 255);
        QVERIFY(pixel.red() == pixel.green() && pixel.green() == pixel.blue());
    }
}

void PictureLookReadersTest::binaryPictureAdjustmentsBecomeEffects() {
    using namespace pptfixtures;
    PresentationBuilder builder;
    // addPicture returns the picture's index, and pibProperty links a shape to it.
    const quint32 png = builder.addPicture(rasterBlip(0xF01E, pngImage(8, 8)));
    ShapeDescription adjusted;
    adjusted.id = 1026;
    adjusted.properties = {pibProperty(png),
                           simple(0x0107, 0x0000FF00), // green is transparent
                           simple(0x0108, 0x8000),     // half contrast
                           simple(0x0109, 0x4000),     // brightness up by half
                           simple(0x013F, 0x00040004), // grey
                           simple(0x01BF, 0x00100010), // filled
                           simple(0x0181, 0x00FF0000)};
    ShapeDescription blackAndWhite;
    blackAndWhite.id = 1027;
    blackAndWhite.properties = {pibProperty(png), simple(0x013F, 0x00060006),
                                simple(0x0108, 0x20000)};
    ShapeDescription plain;
    plain.id = 1028;
    plain.properties = {pibProperty(png), simple(0x013F, 0x00000004)}; // grey bit not in use
    ShapeDescription schemeFilled;
    schemeFilled.id = 1029;
    schemeFilled.properties = {pibProperty(png), simple(0x01BF, 0x00100010),
                               simple(0x0181, 0x08000004)}; // the scheme's fill colour
    builder.addSlide(
        drawing({shape(adjusted), shape(blackAndWhite), shape(plain), shape(schemeFilled)}));
    auto document = deck::ppt::readPptStreams(builder.streams(), QStringLiteral("test.ppt"));
    QVERIFY(document.ok());
    const auto& shapes = document->slides.at(0).shapes;
    QCOMPARE(shapes.size(), std::size_t(4));

    const auto& effects = shapes[0].colourEffects;
    QCOMPARE(effects.size(), std::size_t(3));
    QCOMPARE(effects[0].kind, Kind::ColourChange);
    QCOMPARE(deck::toQColor(effects[0].first), QColor(0, 255, 0));
    QCOMPARE(effects[0].second.alpha, 0);
    QCOMPARE(effects[1].kind, Kind::BrightnessContrast);
    // 0x4000 gives a brightness of 0.5, and 0x8000 a contrast factor of -0.5, matching the
    // comments above.
    QCOMPARE(effects[1].amount, 0.5);
    QCOMPARE(effects[1].secondAmount, -0.5);
    QCOMPARE(effects[2].kind, Kind::Grayscale);
    QCOMPARE(shapes[0].shapeFill.kind, deck::ShapeFill::Kind::Solid);
    QCOMPARE(deck::toQColor(shapes[0].shapeFill.colour), QColor(0, 0, 255));

    const auto& twoLevels = shapes[1].colourEffects;
    QCOMPARE(twoLevels.size(), std::size_t(2));
    // With the property set as here, the shape gets two effects, contrast followed by a two-level
    // threshold. No fill properties are given, so the fill kind is None.
    QCOMPARE(twoLevels[0].secondAmount, 0.5); // a doubled contrast factor
    QCOMPARE(twoLevels[1].kind, Kind::BiLevel);
    QCOMPARE(shapes[1].shapeFill.kind, deck::ShapeFill::Kind::None);

    // A set grey flag counts only when its in-use bit is also set.
    QVERIFY(shapes[2].colourEffects.empty());
    // A fill named by its index in the colour scheme takes the default scheme's colour.
    QCOMPARE(shapes[3].shapeFill.kind, deck::ShapeFill::Kind::Solid);
    QCOMPARE(deck::toQColor(shapes[3].shapeFill.colour), QColor(0xBB, 0xE0, 0xE3));
}

void PictureLookReadersTest::binaryEllipseIsCutAndTransparentColourShowsTheCanvas() {
    using namespace pptfixtures;
    PresentationBuilder builder;
    const quint32 png = builder.addPicture(
        rasterBlip(0xF01E, renderfixtures::encoded(renderfixtures::quadrantImage(), "png")));
    ShapeDescription oval;
    oval.id = 1026;
    oval.type = 3;                                                    // ellipse
    oval.anchor = QRect(0, 0, 240, 240);                              // 40 x 40 pixels
    oval.properties = {pibProperty(png), simple(0x0107, 0x000000FF)}; // red is transparent
    builder.addSlide(drawing({shape(oval)}));
    auto document = deck::ppt::readPptStreams(builder.streams(), QStringLiteral("test.ppt"));
    QVERIFY(document.ok());
    // The shape's type becomes the ellipse preset, which the renderer uses to cut the picture.
    const deck::Shape& read = document->slides.at(0).shapes.at(0);
    QCOMPARE(read.geometry.preset, QStringLiteral("ellipse"));
    auto copy = deck::renderShape(read);
    QVERIFY(copy.ok());
    QCOMPARE(copy->size(), QSize(40, 40));
    QCOMPARE(copy->pixelColor(0, 0).alpha(), 0);
    QCOMPARE(copy->pixelColor(39, 39).alpha(), 0);
    // (10, 5) lies inside the circle of radius 20 centred at (20, 20), so this pixel is
    // transparent because of its colour, not because of the cut.
    QCOMPARE(copy->pixelColor(10, 5).alpha(), 0); // red, made transparent
    QCOMPARE(copy->pixelColor(28, 5), QColor(0, 255, 0));
    // The green and yellow quadrants keep their exact colours, so the transparent colour removes
    // only red.
    QCOMPARE(copy->pixelColor(28, 35), QColor(255, 255, 0));
}

// QTEST_MAIN, unlike the GUI-less form, gives these rendering tests a GUI application object.
QTEST_MAIN(PictureLookReadersTest)
#include "tst_picture_look_readers.moc"
