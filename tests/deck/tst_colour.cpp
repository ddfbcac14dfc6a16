// The model's colours without the drawing toolkit: channels from fractions, hue, saturation and
// lightness both ways, and the preset colour names. Colours drawn are the toolkit's, so the
// conversions are held to give the toolkit's own channels.

#include "deck/Colour.h"
#include "deck/HslColour.h"
#include "deck/pptx/PresetColours.h"
#include "deck/render/ToolkitColour.h"

#include <QColor>
#include <QtTest>

namespace {

// Every channel value in steps of `step`, the top one included.
QList<int> steps(int top, int step) {
    // Counts up from 0 while below `top`, then appends `top` itself, so the top is present even
    // when `step` does not divide it: steps(255, 5) gives 0, 5, ..., 250, 255 (52 values), and
    // steps(65535, 4681) ends with 65534 and then 65535.
    QList<int> values;
    for (int value = 0; value < top; value += step)
        values.append(value);
    values.append(top);
    return values;
}

// Renders all four channels as one string, so a failed QCOMPARE prints the whole colour rather
// than a bare mismatch.
QString describe(const deck::Colour& colour) {
    return QStringLiteral("%1 %2 %3 %4")
        .arg(colour.red)
        .arg(colour.green)
        .arg(colour.blue)
        .arg(colour.alpha);
}

} // namespace

// Registers deck::Colour with the meta-type system, so it can be a QTest data column in
// hslOfKnownColours and be read back with QFETCH.
Q_DECLARE_METATYPE(deck::Colour)

class ColourTest : public QObject {
    Q_OBJECT
private slots:
    void fractionsRoundAsTheToolkitRounds_data();
    void fractionsRoundAsTheToolkitRounds();
    void hslOfChannelsIsTheToolkits();
    void channelsOfHslAreTheToolkits();
    void hslOfKnownColours_data();
    void hslOfKnownColours();
    void presetNames_data();
    void presetNames();
    void everyToolkitColourNameIsAPreset();
};

void ColourTest::fractionsRoundAsTheToolkitRounds_data() {
    QTest::addColumn<float>("fraction");
    // Whole values, a half, a third, values just below 1 and a value near 0 are all included, so
    // rounding to a channel step decides the result.
    for (const float fraction : {0.0f, 0.5f, 1.0f / 3.0f, 0.999999f, 1.0f, 0.2f, 0.00000763f})
        QTest::addRow("%g", double(fraction)) << fraction;
}

// Each fraction feeds the four channels differently: red and alpha take it as it is, green takes
// its complement and blue takes its half, so 0.5 gives 0.5, 0.5, 0.25, 0.5. Both sides are
// compared as 16-bit channels through rgba64.
void ColourTest::fractionsRoundAsTheToolkitRounds() {
    QFETCH(float, fraction);
    const deck::Colour ours =
        deck::Colour::fromFractions(fraction, 1 - fraction, fraction / 2, fraction);
    const QRgba64 theirs =
        QColor::fromRgbF(fraction, 1 - fraction, fraction / 2, fraction).rgba64();
    QCOMPARE(describe(ours),
             describe(deck::Colour{theirs.red(), theirs.green(), theirs.blue(), theirs.alpha()}));
    // Both alphas are set starting from the same converted colour, so only setAlphaF's rounding is
    // compared, at 16 bits and again with the toolkit's 8-bit alpha() and red().
    deck::Colour faded = ours;
    faded.setAlphaF(fraction / 3);
    QColor fadedTheirs = deck::toQColor(ours);
    fadedTheirs.setAlphaF(fraction / 3);
    QCOMPARE(faded.alpha, fadedTheirs.rgba64().alpha());
    QCOMPARE(faded.alpha8(), fadedTheirs.alpha());
    QCOMPARE(faded.red8(), fadedTheirs.red());
}

void ColourTest::hslOfChannelsIsTheToolkits() {
    // Greys, primaries, and colours between them; 254 and 255 apart (see hslOfKnownColours).
    const QList<int> values = steps(255, 5);
    for (int red : values)
        for (int green : values)
            for (int blue : values) {
                // Built from 8-bit channels and handed to the toolkit through toQColor, so both
                // HSL conversions start from identical channels.
                const deck::Colour colour = deck::Colour::fromRgb8(red, green, blue);
                const deck::HslColour ours = deck::hslOf(colour);
                const QColor theirs = deck::toQColor(colour).toHsl();
                if (ours.hueTurns() != theirs.hslHueF() ||
                    ours.saturationF() != theirs.hslSaturationF() ||
                    ours.lightnessF() != theirs.lightnessF())
                    QFAIL(qPrintable(QStringLiteral("%1 %2 %3: %4 %5 %6, toolkit %7 %8 %9")
                                         .arg(red)
                                         .arg(green)
                                         .arg(blue)
                                         .arg(ours.hueTurns())
                                         .arg(ours.saturationF())
                                         .arg(ours.lightnessF())
                                         .arg(theirs.hslHueF())
                                         .arg(theirs.hslSaturationF())
                                         .arg(theirs.lightnessF())));
            }
}

// Tries every hue from 0 to fullTurn inclusive, 10 saturations and 19 lightnesses; a hue equal to
// fullTurn gives h of exactly 1.0.
void ColourTest::channelsOfHslAreTheToolkits() {
    // Every hue; among the lightnesses some so dark that a channel lands one step above none.
    QList<int> lightnesses = steps(65535, 4681);
    lightnesses << 1 << 100 << 2341;
    for (int hue = 0; hue <= deck::HslColour::fullTurn; ++hue)
        for (int saturation : steps(65535, 8191))
            for (int lightness : lightnesses) {
                const float h = hue / float(deck::HslColour::fullTurn);
                const float s = saturation / 65535.0f;
                const float l = lightness / 65535.0f;
                // Alpha 0.75 on both sides, so the alpha channel is part of the equality check
                // below.
                const deck::HslColour hsl = deck::HslColour::fromFractions(h, s, l, 0.75f);
                const QColor theirs = QColor::fromHslF(h, s, l, 0.75f);
                // QCOMPARE on floats is fuzzy, so this hue check tolerates a last-bit difference.
                // The channel check below compares integers exactly.
                QCOMPARE(hsl.hueTurns(), theirs.hslHueF());
                const deck::Colour ours = deck::colourOf(hsl);
                const QRgba64 channels = theirs.rgba64();
                if (ours != deck::Colour{channels.red(), channels.green(), channels.blue(),
                                         channels.alpha()})
                    QFAIL(qPrintable(QStringLiteral("hue %1 saturation %2 lightness %3: %4")
                                         .arg(hue)
                                         .arg(saturation)
                                         .arg(lightness)
                                         .arg(describe(ours))));
            }
}

void ColourTest::hslOfKnownColours_data() {
    QTest::addColumn<deck::Colour>("colour");
    QTest::addColumn<float>("hueDegrees"); // below 0: none
    QTest::addColumn<float>("saturation");
    QTest::addColumn<float>("lightness");
    using deck::Colour;
    QTest::newRow("red") << Colour::fromRgb24(0xFF0000) << 0.0f << 1.0f << 0.5f;
    // Grey 0x808080 has equal channels, so its saturation is 0 and its hue must be the noHue
    // marker; its lightness is 128 / 255, about 0.502.
    QTest::newRow("grey has no hue")
        << Colour::fromRgb24(0x808080) << -1.0f << 0.0f << 128 / 255.0f;
    // Worked example: 0x4F81BD is 79, 129, 189. Lightness is (189 + 79) / 510 = 0.5255. That is
    // above one half, so saturation is 110 / (510 - 268) = 0.4545. Blue is largest, so hue is 60 ×
    // ((79 - 129) / 110 + 4) = 212.73 degrees.
    QTest::newRow("accent blue") << Colour::fromRgb24(0x4F81BD) << 212.73f << 0.4545f << 0.5255f;
    // Nearly white with a trace of blue is fully saturated; the toolkit's own conversion wraps
    // this saturation past its top to nearly none.
    QTest::newRow("nearly white") << Colour::fromRgb24(0xFEFEFF) << 240.0f << 1.0f << 0.998f;
    // Just below a whole turn the hue rounds to the turn itself.
    QTest::newRow("red with a trace of blue")
        << Colour{65535, 0, 1, 65535} << 360.0f << 1.0f << 0.5f;
}

// Hue must match within 0.01 degree, and saturation and lightness within 0.001. The round trip
// through colourOf must then land within one step of each colour channel; alpha is not compared.
void ColourTest::hslOfKnownColours() {
    QFETCH(deck::Colour, colour);
    QFETCH(float, hueDegrees);
    QFETCH(float, saturation);
    QFETCH(float, lightness);
    const deck::HslColour hsl = deck::hslOf(colour);
    // A negative expected hue selects the exact comparison with noHue instead of the degree
    // tolerance.
    if (hueDegrees < 0)
        QCOMPARE(hsl.hue, deck::HslColour::noHue);
    else
        QVERIFY2(qAbs(hsl.hueTurns() * 360 - hueDegrees) < 0.01f,
                 qPrintable(QString::number(hsl.hueTurns() * 360)));
    QVERIFY2(qAbs(hsl.saturationF() - saturation) < 0.001f,
             qPrintable(QString::number(hsl.saturationF())));
    QVERIFY2(qAbs(hsl.lightnessF() - lightness) < 0.001f,
             qPrintable(QString::number(hsl.lightnessF())));
    // Back to channels: the colour again, within one step of each channel.
    const deck::Colour again = deck::colourOf(hsl);
    // Each pair is cast to int before subtracting, so the difference is signed before qAbs takes
    // its size.
    for (const auto& [back, original] :
         {std::pair{again.red, colour.red}, std::pair{again.green, colour.green},
          std::pair{again.blue, colour.blue}})
        QVERIFY2(qAbs(int(back) - int(original)) <= 1, qPrintable(describe(again)));
}

void ColourTest::presetNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("rgb"); // -1: no colour
    QTest::newRow("plain") << "black" << 0x000000;
    QTest::newRow("camel case") << "cornflowerBlue" << 0x6495ED;
    // The short dk form and the spelled-out dark form must give the same colour.
    QTest::newRow("dark spelled short") << "dkBlue" << 0x00008B;
    QTest::newRow("dark spelled out") << "darkBlue" << 0x00008B;
    QTest::newRow("light spelled short") << "ltGoldenrodYellow" << 0xFAFAD2;
    QTest::newRow("medium spelled short") << "medSeaGreen" << 0x3CB371;
    QTest::newRow("medium spelled out") << "mediumBlue" << 0x0000CD;
    QTest::newRow("grey either way") << "dkGrey" << 0xA9A9A9;
    QTest::newRow("unknown") << "notAColour" << -1;
    // A hex string is not read as a colour value: presetColour answers only to names.
    QTest::newRow("a hex number is no name") << "#FF0000" << -1;
    QTest::newRow("empty") << "" << -1;
}

// presetColour gives an empty optional for a name it does not know. A known name must equal the
// 0xRRGGBB value read with fromRgb24.
void ColourTest::presetNames() {
    QFETCH(QString, name);
    QFETCH(int, rgb);
    const std::optional<deck::Colour> colour = deck::pptx::presetColour(name);
    if (rgb < 0) {
        QVERIFY(!colour);
        return;
    }
    QVERIFY(colour);
    QCOMPARE(describe(*colour), describe(deck::Colour::fromRgb24(quint32(rgb))));
}

// QColor::colorNames() lists lower-case names such as cornflowerblue, so the lookup must take
// these spellings as well as the camel-case ones above. Each name must also convert to the same
// QColor the toolkit gives for it.
void ColourTest::everyToolkitColourNameIsAPreset() {
    // The toolkit knows the CSS names too: a typing slip in the table shows here.
    for (const QString& name : QColor::colorNames()) {
        // "transparent" is left out, so it is not required of the preset table.
        if (name == QLatin1String("transparent"))
            continue;
        const std::optional<deck::Colour> ours = deck::pptx::presetColour(name);
        QVERIFY2(ours, qPrintable(name));
        QCOMPARE(deck::toQColor(*ours), QColor::fromString(name));
    }
}

QTEST_MAIN(ColourTest)
#include "tst_colour.moc"
