// The .pptx reader on presentations built for each behaviour: shapes of every kind in
// document order, transforms, pictures and their crops, groups, placeholders, alternate
// content, and the bounds on what a file may ask for.
#include "deck/Limits.h"
#include "deck/Open.h"
#include "deck/render/ShapeRenderer.h"
#include "fixtures/PptxBuilder.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using deck::ErrorCause;
using deck::PictureFormat;
using deck::Shape;
using pptxfixtures::PictureDescription;
using pptxfixtures::Placeholder;
using pptxfixtures::PptxBuilder;
using pptxfixtures::RelativeRect;
using pptxfixtures::ShapeDescription;
using pptxfixtures::Xfrm;

// Registers these types with Qt's meta-type system. QTest::addColumn and QFETCH need that for
// every column type, and Xfrm and both RelativeRect forms are used as data columns below.
Q_DECLARE_METATYPE(deck::ErrorCause)
Q_DECLARE_METATYPE(pptxfixtures::Xfrm)
Q_DECLARE_METATYPE(pptxfixtures::RelativeRect)
Q_DECLARE_METATYPE(std::optional<pptxfixtures::RelativeRect>)

namespace {

// Encodes a solid-colour image as PNG in memory, so tests embed real picture bytes the reader can
// recognise. Different colours and sizes give different byte arrays, which later tests compare
// against to tell which picture was read. The default size is 4x3.
QByteArray pngBytes(QColor color, QSize size = QSize(4, 3)) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    // The buffer writes into bytes and must be opened for writing before QImage::save can fill it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A 4x3 SVG used as the vector half of an SVG picture with a PNG fallback; the reader's result is
// compared with it byte for byte.
const QByteArray svgBytes = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"3\">"
                            "<rect width=\"4\" height=\"3\" fill=\"red\"/></svg>";

// Builders take positions in EMU and the reader reports pixels, so 100 * emu written in an Xfrm is
// expected back as 100. For example, the hand-written slide below has an offset of 19050 EMU,
// which reads as 2.
constexpr qint64 emu = 9525; // one pixel

// Collects the names at one level only, in order, so comparing against a QStringList checks both
// which shapes were read and their order. Group children are not included.
QStringList namesOf(const std::vector<Shape>& shapes) {
    QStringList names;
    for (const Shape& shape : shapes)
        names.append(shape.name);
    return names;
}

// Collects kind strings such as "Shape", "Picture" or "Group" at one level, in the same order as
// namesOf.
QStringList kindsOf(const std::vector<Shape>& shapes) {
    QStringList kinds;
    for (const Shape& shape : shapes)
        kinds.append(shape.kind);
    return kinds;
}

// Absolute tolerance. Expected values here come from one division, such as 1234567 / 60000.0 or
// 15479 / 100000, so 1e-9 separates a correct result from a wrong unit.
bool near(double a, double b) {
    return std::abs(a - b) < 1e-9;
}

// Compares x, y, width and height one by one with the same absolute tolerance. A default QRectF
// compares equal to any rect whose four parts are zero.
bool sameRect(const QRectF& a, const QRectF& b) {
    return near(a.x(), b.x()) && near(a.y(), b.y()) && near(a.width(), b.width()) &&
           near(a.height(), b.height());
}

// Formats a rect as "x,y wxh" for failure messages. For example, the plain transform box prints as
// "100,200 1000x500".
QString text(const QRectF& rect) {
    return QStringLiteral("%1,%2 %3x%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

} // namespace

// Each slot builds its own PptxBuilder, writes it to a new file in one temporary directory and
// reads it back. Each _data slot supplies the rows for the slot of the same name.
class PptxTest : public QObject {
    Q_OBJECT

private slots:
    void readsEveryShapeKindInDocumentOrder();
    void readsTransforms_data();
    void readsTransforms();
    void readsCropAndFill_data();
    void readsCropAndFill();
    void sharesPicturesAndTellsFormats();
    void readsGroupsInTheirChildSpace();
    void placeholdersInheritPosition_data();
    void placeholdersInheritPosition();
    void choosesAlternateContent_data();
    void choosesAlternateContent();
    void drawsTheFallbackOfAChoiceWithoutPicture_data();
    void drawsTheFallbackOfAChoiceWithoutPicture();
    void explainsPicturesItCannotHave_data();
    void explainsPicturesItCannotHave();
    void takesSvgWithPngFallback();
    void readsWhateverPrefixesTheFileDeclares();
    void readsOlePreviewOfGraphicFrame();
    void boundsNestingShapesAndSlides_data();
    void boundsNestingShapesAndSlides();
    void refusesDamagedParts_data();
    void refusesDamagedParts();

private:
    // For tests that expect a successful read. It records a test failure on error and then returns
    // a default Document.
    deck::Document read(const PptxBuilder& builder);
    // For tests that expect a refusal: it returns the Result unchanged so the error cause can be
    // checked.
    deck::Result<deck::Document> tryRead(const PptxBuilder& builder);

    // One temporary directory lives as long as the test object. files_ numbers each write,
    // deck1.pptx, deck2.pptx and so on, so no row reads a file left by an earlier row.
    QTemporaryDir dir_;
    int files_ = 0;
};

// Turns a failed write into an error with cause FileUnreadable and detail "not written". Callers
// then handle builder and reader failures through one Result type. Otherwise it returns whatever
// openPresentation gives.
deck::Result<deck::Document> PptxTest::tryRead(const PptxBuilder& builder) {
    // Pre-increment, so the first file written is deck1.pptx.
    const QString path = dir_.filePath(QStringLiteral("deck%1.pptx").arg(++files_));
    if (!builder.write(path))
        return deck::makeError(ErrorCause::FileUnreadable, QStringLiteral("not written"));
    return deck::openPresentation(path);
}

deck::Document PptxTest::read(const PptxBuilder& builder) {
    auto document = tryRead(builder);
    if (!document.ok()) {
        // The failure is reported at this helper's file and line rather than the caller's, with
        // the reader's error detail appended to the message.
        QTest::qFail(qPrintable(QStringLiteral("reading failed: ") + document.error().detail),
                     __FILE__, __LINE__);
        return {};
    }
    return std::move(document).value();
}

// Puts one element of each kind on slide 1 and one plain shape on slide 2. The expected names and
// kinds check three things: document order is kept, a group stays one entry with its member in
// children, and nothing from slide 2 appears on slide 1.
void PptxTest::readsEveryShapeKindInDocumentOrder() {
    PptxBuilder deck;
    const int first = deck.addSlide();
    const int second = deck.addSlide();
    // addMedia adds the PNG as a package part and returns its name. linkMedia adds a relationship
    // from slide 1 to that part and returns the id the picture refers to.
    const QString image = deck.linkMedia(first, deck.addMedia(pngBytes(Qt::red), "png"));
    deck.add(first, pptxfixtures::shape({"Title 1"}));
    deck.add(first, pptxfixtures::picture({"Picture 2", Xfrm(), image}));
    deck.add(first, pptxfixtures::group({"Group 3"}, Xfrm(), {pptxfixtures::shape({"Member 4"})}));
    deck.add(first, pptxfixtures::graphicFrame({"Table 5"}));
    deck.add(first, pptxfixtures::connector({"Straight Connector 6"}));
    deck.add(first, pptxfixtures::contentPart({"Ink 7"}));
    // A Choice requiring "p14" is not taken (see the "p14" rows of choosesAlternateContent), so
    // the Fallback shape is read in place. That is why "Fallback 8" sits between "Ink 7" and "Last
    // 9" below.
    deck.add(first, pptxfixtures::alternateContent("p14", pptxfixtures::shape({"Choice 8"}),
                                                   pptxfixtures::shape({"Fallback 8"})));
    deck.add(first, pptxfixtures::shape({"Last 9"}));
    deck.add(second, pptxfixtures::shape({"Only on slide 2"}));

    const deck::Document document = read(deck);
    QCOMPARE(int(document.slides.size()), 2);
    const auto& shapes = document.slides[0].shapes;
    // Top level only: "Member 4" is in the group's children, not in this list.
    QCOMPARE(namesOf(shapes),
             QStringList({"Title 1", "Picture 2", "Group 3", "Table 5", "Straight Connector 6",
                          "Ink 7", "Fallback 8", "Last 9"}));
    // The shape taken from the alternate content has the plain kind "Shape"; the wrapper adds no
    // entry or kind of its own.
    QCOMPARE(kindsOf(shapes), QStringList({"Shape", "Picture", "Group", "Graphic Frame",
                                           "Connector", "Content Part", "Shape", "Shape"}));
    QCOMPARE(namesOf(shapes[2].children), QStringList({"Member 4"}));
    QVERIFY(shapes[2].isGroup);
    QVERIFY(shapes[1].picture);
    QCOMPARE(namesOf(document.slides[1].shapes), QStringList({"Only on slide 2"}));
}

// Each row gives an Xfrm in EMU and the expected pixel bounds, rotation in degrees and flips.
// Rotation is written in sixtieths of a thousandth of a degree: 5400000 / 60000 gives 90.
void PptxTest::readsTransforms_data() {
    QTest::addColumn<Xfrm>("xfrm");
    QTest::addColumn<QRectF>("bounds");
    QTest::addColumn<double>("rotation");
    QTest::addColumn<bool>("flipH");
    QTest::addColumn<bool>("flipV");
    const QRectF box(100, 200, 1000, 500);
    const Xfrm plain(100 * emu, 200 * emu, 1000 * emu, 500 * emu);
    QTest::newRow("plain") << plain << box << 0.0 << false << false;
    // The bounds stay the unrotated box: a rotation changes only rotationDegrees.
    QTest::newRow("quarter turn") << plain.rotated(5400000) << box << 90.0 << false << false;
    // Negative angles are brought into the positive range: -90 degrees must read as 270.
    QTest::newRow("negative turn") << plain.rotated(-5400000) << box << 270.0 << false << false;
    // No rounding: 1234567 / 60000 is about 20.576 degrees and must come back exactly that.
    QTest::newRow("odd angle") << plain.rotated(1234567) << box << 1234567 / 60000.0 << false
                               << false;
    QTest::newRow("flipped across") << plain.flipped(true, false) << box << 0.0 << true << false;
    QTest::newRow("flipped upside down")
        << plain.flipped(false, true) << box << 0.0 << false << true;
    // Flips and rotation are independent: both flips with 10800000 give 180 degrees and both flags
    // set.
    QTest::newRow("both flips and a turn")
        << plain.flipped(true, true).rotated(10800000) << box << 180.0 << true << true;
    // Negative offsets and sub-pixel sizes pass through unclamped and unrounded. For example, -1
    // EMU reads as -1/9525 px, and 4762 EMU, just under half a pixel, stays 4762/9525.
    QTest::newRow("off the slide")
        << Xfrm(-50 * emu, -1, 1, 4762) << QRectF(-50, -1.0 / emu, 1.0 / emu, 4762.0 / emu) << 0.0
        << false << false;
}

// The same transform goes on a shape, a graphic frame and a content part, so all three element
// kinds must read it alike. Each check names the failing shape.
void PptxTest::readsTransforms() {
    QFETCH(Xfrm, xfrm);
    QFETCH(QRectF, bounds);
    QFETCH(double, rotation);
    QFETCH(bool, flipH);
    QFETCH(bool, flipV);
    PptxBuilder deck;
    const int slide = deck.addSlide();
    deck.add(slide, pptxfixtures::shape({"Shape", xfrm}));
    deck.add(slide, pptxfixtures::graphicFrame({"Frame", xfrm}));
    deck.add(slide, pptxfixtures::contentPart({"Ink", xfrm}));
    const deck::Document document = read(deck);
    QCOMPARE(int(document.slides.at(0).shapes.size()), 3);
    for (const Shape& shape : document.slides[0].shapes) {
        QVERIFY2(shape.hasBounds, qPrintable(shape.name));
        QVERIFY2(sameRect(shape.bounds, bounds),
                 qPrintable(shape.name + ": " + text(shape.bounds)));
        QVERIFY2(near(shape.rotationDegrees, rotation), qPrintable(shape.name));
        QCOMPARE(shape.flipHorizontal, flipH);
        QCOMPARE(shape.flipVertical, flipV);
    }
}

// RelativeRect values are in thousandths of a percent, so 15479 reads as 0.15479. The expected
// crop and fill pack left, top, right and bottom into QRectF x, y, width and height. A default
// QRectF therefore stands for all four being zero.
void PptxTest::readsCropAndFill_data() {
    QTest::addColumn<std::optional<RelativeRect>>("srcRect");
    QTest::addColumn<std::optional<RelativeRect>>("fillRect");
    QTest::addColumn<QRectF>("crop"); // left, top, right, bottom as x, y, w, h
    QTest::addColumn<QRectF>("fill");
    const std::optional<RelativeRect> none;
    // With neither srcRect nor fillRect, crop and fill must be zero on all four sides.
    QTest::newRow("none") << none << none << QRectF() << QRectF();
    QTest::newRow("cropped") << std::optional(RelativeRect{15479, 25571, 10463, 25572}) << none
                             << QRectF(0.15479, 0.25571, 0.10463, 0.25572) << QRectF();
    // Negative values are kept with their sign: -25000 reads as -0.25 and -17647 as -0.17647.
    QTest::newRow("negative pads") << std::optional(RelativeRect{-25000, 0, 0, -17647}) << none
                                   << QRectF(-0.25, 0, 0, -0.17647) << QRectF();
    QTest::newRow("fill rect") << none << std::optional(RelativeRect{10000, 20000, 30000, 40000})
                               << QRectF() << QRectF(0.1, 0.2, 0.3, 0.4);
    // Crop and fill are read independently: a left crop of 0.5 and a right fill of -0.5 in one
    // picture.
    QTest::newRow("both") << std::optional(RelativeRect{50000, 0, 0, 0})
                          << std::optional(RelativeRect{0, 0, -50000, 0}) << QRectF(0.5, 0, 0, 0)
                          << QRectF(0, 0, -0.5, 0);
}

// The same blip fill is written once as a picture element and once as the fill of an ordinary
// shape. Both paths must yield a picture with identical crop and fill.
void PptxTest::readsCropAndFill() {
    QFETCH(std::optional<RelativeRect>, srcRect);
    QFETCH(std::optional<RelativeRect>, fillRect);
    QFETCH(QRectF, crop);
    QFETCH(QRectF, fill);
    PptxBuilder deck;
    const int slide = deck.addSlide();
    PictureDescription wanted("Picture 1", Xfrm(),
                              deck.linkMedia(slide, deck.addMedia(pngBytes(Qt::blue), "png")));
    wanted.srcRect = srcRect;
    wanted.fillRect = fillRect;
    deck.add(slide, pptxfixtures::picture(wanted));
    wanted.name = QStringLiteral("Rectangle 2");
    // A shape whose fill is an a:blipFill must carry a picture just as a picture element does.
    deck.add(slide,
             pptxfixtures::shape({"Rectangle 2"}, pptxfixtures::blipFillXml(wanted, "a:blipFill")));
    const deck::Document document = read(deck);
    QCOMPARE(int(document.slides.at(0).shapes.size()), 2);
    for (const Shape& shape : document.slides[0].shapes) {
        QVERIFY2(shape.picture, qPrintable(shape.name));
        // Each crop side is compared to the QRectF component that the data rows pack it into.
        QVERIFY(near(shape.crop.left, crop.x()) && near(shape.crop.top, crop.y()) &&
                near(shape.crop.right, crop.width()) && near(shape.crop.bottom, crop.height()));
        QVERIFY(near(shape.fill.left, fill.x()) && near(shape.fill.top, fill.y()) &&
                near(shape.fill.right, fill.width()) && near(shape.fill.bottom, fill.height()));
    }
}

// Puts one PNG part behind two relationships on slide 1, a shape's blip fill and a relationship on
// slide 2. All of these must give a picture equal to the first. A second PNG must give a different
// one. An unrecognisable part must still get its format.
void PptxTest::sharesPicturesAndTellsFormats() {
    PptxBuilder deck;
    const int first = deck.addSlide();
    const int second = deck.addSlide();
    const QByteArray red = pngBytes(Qt::red);
    // Green and 7x5 so its bytes differ from the red 4x3 PNG.
    const QByteArray green = pngBytes(Qt::green, QSize(7, 5));
    // Sixty-four 'x' bytes carry no image signature; this part is added under an "emf" name for
    // Picture 5.
    const QByteArray notSniffable = QByteArray(64, 'x');
    const QString redPart = deck.addMedia(red, "png");
    const QString greenPart = deck.addMedia(green, "png");
    const QString emfPart = deck.addMedia(notSniffable, "emf");
    const QString redOnFirst = deck.linkMedia(first, redPart);
    // A second relationship id on the same slide pointing to the same part.
    const QString redAgainOnFirst = deck.linkMedia(first, redPart);
    deck.add(first, pptxfixtures::picture({"Picture 1", Xfrm(), redOnFirst}));
    deck.add(first, pptxfixtures::picture({"Picture 2", Xfrm(), redAgainOnFirst}));
    // The description's empty name and transform are only there to build the fill markup; the
    // shape's own name is "Filled 3".
    deck.add(first, pptxfixtures::shape({"Filled 3"}, pptxfixtures::blipFillXml(
                                                          {"", {}, redOnFirst}, "a:blipFill")));
    deck.add(first, pptxfixtures::picture({"Picture 4", Xfrm(), deck.linkMedia(first, greenPart)}));
    deck.add(first, pptxfixtures::picture({"Picture 5", Xfrm(), deck.linkMedia(first, emfPart)}));
    deck.add(second, pptxfixtures::picture({"Picture 6", Xfrm(), deck.linkMedia(second, redPart)}));

    const deck::Document document = read(deck);
    const auto& shapes = document.slides.at(0).shapes;
    // Five pictures on slide 1; Picture 6 is the only shape on slide 2.
    QCOMPARE(int(shapes.size()), 5);
    const auto redPicture = shapes[0].picture;
    QVERIFY(redPicture);
    QCOMPARE(redPicture->format, PictureFormat::Png);
    QCOMPARE(redPicture->bytes, red);
    QCOMPARE(shapes[1].picture, redPicture);
    QCOMPARE(shapes[2].picture, redPicture);
    QCOMPARE(document.slides.at(1).shapes.at(0).picture, redPicture);
    QVERIFY(shapes[3].picture && shapes[3].picture != redPicture);
    QCOMPARE(shapes[3].picture->bytes, green);
    // Bytes of no known kind: the content type tells the format.
    QVERIFY(shapes[4].picture);
    QCOMPARE(shapes[4].picture->format, PictureFormat::Emf);
    // No picture in this test may carry a problem text, including the one whose format came from
    // its content type.
    for (const Shape& shape : shapes)
        QVERIFY2(shape.pictureProblem.isEmpty(), qPrintable(shape.pictureProblem));
}

// Group bounds are in slide pixels, and childSpace comes from the group's child transform. Child
// bounds are reported in child-space units, not mapped onto the slide. A nested group repeats the
// same rule inside its parent's child space.
void PptxTest::readsGroupsInTheirChildSpace() {
    PptxBuilder deck;
    const int slide = deck.addSlide();
    // The inner group sits at 10,10 with size 20x20 in the outer child space. Its own child space
    // is 2x2, and Dot at 1,1 with size 1x1 is in those units.
    const QString inner = pptxfixtures::group(
        {"Inner", Xfrm(10 * emu, 10 * emu, 20 * emu, 20 * emu)}, Xfrm(0, 0, 2 * emu, 2 * emu),
        {pptxfixtures::shape({"Dot", Xfrm(1 * emu, 1 * emu, emu, emu)})});
    deck.add(slide,
             pptxfixtures::group(
                 {"Group 1", Xfrm(100 * emu, 50 * emu, 200 * emu, 100 * emu).rotated(5400000)},
                 Xfrm(0, 0, 1000 * emu, 500 * emu),
                 {pptxfixtures::shape({"A", Xfrm(0, 0, 500 * emu, 500 * emu)}),
                  pptxfixtures::picture({"B", Xfrm(500 * emu, 0, 500 * emu, 500 * emu)}), inner}));
    // Without a:chOff/a:chExt the members are in the group's own box.
    deck.add(slide, pptxfixtures::shape({"After"}));
    const deck::Document document = read(deck);
    const auto& shapes = document.slides.at(0).shapes;
    QCOMPARE(namesOf(shapes), QStringList({"Group 1", "After"}));
    const Shape& group = shapes[0];
    QVERIFY(group.isGroup);
    // The group's bounds are its unrotated 200x100 box even though it is turned 90 degrees.
    QVERIFY(sameRect(group.bounds, QRectF(100, 50, 200, 100)));
    QVERIFY(near(group.rotationDegrees, 90));
    // The second Xfrm passed to group() becomes childSpace: 1000x500 EMU-scaled units read as 0,0
    // 1000x500.
    QVERIFY2(sameRect(group.childSpace, QRectF(0, 0, 1000, 500)),
             qPrintable(text(group.childSpace)));
    QCOMPARE(namesOf(group.children), QStringList({"A", "B", "Inner"}));
    QCOMPARE(kindsOf(group.children), QStringList({"Shape", "Picture", "Group"}));
    // B keeps 500,0 500x500 as written, not scaled into the group's 200x100 box.
    QVERIFY(sameRect(group.children[1].bounds, QRectF(500, 0, 500, 500)));
    const Shape& nested = group.children[2];
    QVERIFY(nested.isGroup);
    // The nested child space of 2x2 EMU-scaled units reads as 0,0 2x2, independent of the inner
    // group's 20x20 box.
    QVERIFY(sameRect(nested.childSpace, QRectF(0, 0, 2, 2)));
    QCOMPARE(namesOf(nested.children), QStringList({"Dot"}));
    QVERIFY(sameRect(nested.children[0].bounds, QRectF(1, 1, 1, 1)));
    // The shape after the group is read at top level with no children, so the group's members do
    // not spill into the slide list.
    QVERIFY(!shapes[1].isGroup && shapes[1].children.empty());
}

// Each row places placeholder shapes on the layout and master and one placeholder on the slide,
// then states the slide shape's expected bounds. A default QRectF means the shape must have no
// bounds at all.
void PptxTest::placeholdersInheritPosition_data() {
    QTest::addColumn<QStringList>("layout");
    QTest::addColumn<QStringList>("master");
    QTest::addColumn<QString>("slideShape");
    QTest::addColumn<QRectF>("bounds"); // null: no position at all

    const Xfrm onLayout(10 * emu, 20 * emu, 30 * emu, 40 * emu);
    const Xfrm onMaster(50 * emu, 60 * emu, 70 * emu, 80 * emu);
    const QRectF layoutBox(10, 20, 30, 40);
    const QRectF masterBox(50, 60, 70, 80);
    // Builds a shape carrying a placeholder of the given type and index. Title-like placeholders
    // are written here with index -1, and a missing xfrm means the shape has no position of its
    // own.
    const auto placeholderShape = [](const QString& name, std::optional<Xfrm> xfrm,
                                     const QString& type, int index) {
        ShapeDescription wanted(name, xfrm);
        wanted.placeholder = Placeholder(type, index);
        return pptxfixtures::shape(wanted);
    };
    // A slide placeholder with empty type, index 1 and no position, shared by the first three
    // rows.
    const QString bodyOnSlide = placeholderShape("Content 1", std::nullopt, "", 1);

    // The layout's index-1 placeholder has a position, so the layout box is taken and the master
    // is not consulted.
    QTest::newRow("from the layout by index")
        << QStringList{placeholderShape("L", onLayout, "", 1)}
        << QStringList{placeholderShape("M", onMaster, "body", 1)} << bodyOnSlide << layoutBox;
    // The layout match has no position, so the search continues to the master, whose body
    // placeholder with index 1 matches.
    QTest::newRow("from the master when the layout has no position")
        << QStringList{placeholderShape("L", std::nullopt, "", 1)}
        << QStringList{placeholderShape("M", onMaster, "body", 1)} << bodyOnSlide << masterBox;
    // The layout's only placeholder is a title, which does not match, so the master's box is used.
    QTest::newRow("from the master when the layout has no such placeholder")
        << QStringList{placeholderShape("L", onLayout, "title", -1)}
        << QStringList{placeholderShape("M", onMaster, "body", 1)} << bodyOnSlide << masterBox;
    // A slide title matches a centered title on the layout, so the layout box wins over the
    // master's title.
    QTest::newRow("title from centered title")
        << QStringList{placeholderShape("L", onLayout, "ctrTitle", -1)}
        << QStringList{placeholderShape("M", onMaster, "title", -1)}
        << placeholderShape("Title 1", std::nullopt, "title", -1) << layoutBox;
    // "Other" sits on the layout but carries the master's coordinates. A match by index 1 would
    // give the master box, so the expected layout box proves the picture placeholder matched "L"
    // by type despite indexes 13 and 20.
    QTest::newRow("by type when the index differs")
        << QStringList{placeholderShape("Other", onMaster, "", 1),
                       placeholderShape("L", onLayout, "pic", 13)}
        << QStringList{} << placeholderShape("Picture 1", std::nullopt, "pic", 20) << layoutBox;
    // Date has index 2 like the slide shape but is of another kind, and carries the master's
    // coordinates. The expected layout box shows the match fell on Body, not on Date.
    QTest::newRow("index of a placeholder of another kind is no match")
        << QStringList{placeholderShape("Date", onMaster, "dt", 2),
                       placeholderShape("Body", onLayout, "body", 3)}
        << QStringList{} << placeholderShape("Content 2", std::nullopt, "", 2) << layoutBox;
    // A slide placeholder with its own transform keeps it even when the layout has a match.
    QTest::newRow("own position wins")
        << QStringList{placeholderShape("L", onLayout, "", 1)} << QStringList{}
        << placeholderShape("Content 1", Xfrm(1 * emu, 2 * emu, 3 * emu, 4 * emu), "", 1)
        << QRectF(1, 2, 3, 4);
    // No footer placeholder exists on layout or master, so the slide shape has no bounds.
    QTest::newRow("nothing to inherit")
        << QStringList{placeholderShape("L", onLayout, "title", -1)} << QStringList{}
        << placeholderShape("Footer 1", std::nullopt, "ftr", 11) << QRectF();
    // Picture elements inherit placeholder positions the same way ordinary shapes do.
    QTest::newRow("a picture placeholder")
        << QStringList{placeholderShape("L", onLayout, "pic", 13)} << QStringList{} <<
        [] {
            PictureDescription wanted("Picture 3", std::nullopt);
            wanted.placeholder = Placeholder("pic", 13);
            return pptxfixtures::picture(wanted);
        }()
        << layoutBox;
}

// Builds layout, master and slide from the row. hasBounds must match whether a box is expected,
// and bounds are compared only when one is. A 0x0 box at the origin counts as null too, so no row
// can expect that box.
void PptxTest::placeholdersInheritPosition() {
    QFETCH(QStringList, layout);
    QFETCH(QStringList, master);
    QFETCH(QString, slideShape);
    QFETCH(QRectF, bounds);
    PptxBuilder deck;
    const int slide = deck.addSlide();
    for (const QString& shape : layout)
        deck.addToLayout(shape);
    for (const QString& shape : master)
        deck.addToMaster(shape);
    deck.add(slide, slideShape);
    const deck::Document document = read(deck);
    const Shape& shape = document.slides.at(0).shapes.at(0);
    QCOMPARE(shape.hasBounds, !bounds.isNull());
    if (!bounds.isNull())
        QVERIFY2(sameRect(shape.bounds, bounds), qPrintable(text(shape.bounds)));
}

// Each row gives the Requires list of an alternate-content Choice, extra namespace declarations,
// and the branch that must be read. The rows show that every listed prefix must be declared and
// implemented for the Choice to be taken; one unknown or undeclared prefix, or an empty list,
// takes the Fallback.
void PptxTest::choosesAlternateContent_data() {
    QTest::addColumn<QString>("required");
    QTest::addColumn<QString>("namespaces");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("presentation") << "p"
                                  << ""
                                  << "Choice";
    QTest::newRow("several implemented") << "a p"
                                         << ""
                                         << "Choice";
    // The prefix "pp" is not one the reader has seen before, but it is bound to the picture
    // namespace, so requirements are judged by the namespace a prefix is bound to.
    QTest::newRow("implemented under another prefix")
        << "pp"
        << "xmlns:pp=\"http://schemas.openxmlformats.org/drawingml/2006/picture\""
        << "Choice";
    QTest::newRow("SVG")
        << "asvg"
        << "xmlns:asvg=\"http://schemas.microsoft.com/office/drawing/2016/SVG/main\""
        << "Choice";
    // Known namespaces whose content the engine does not draw (ink, equations).
    QTest::newRow("PowerPoint 2010") << "p14"
                                     << ""
                                     << "Fallback";
    QTest::newRow("drawing 2010 beside presentation") << "p a14"
                                                      << ""
                                                      << "Fallback";
    QTest::newRow("Mac drawing")
        << "ma"
        << "xmlns:ma=\"http://schemas.microsoft.com/office/mac/drawingml/2008/main\""
        << "Fallback";
    QTest::newRow("unknown namespace") << "x9"
                                       << "xmlns:x9=\"urn:example:future\""
                                       << "Fallback";
    QTest::newRow("one of two unknown") << "p x9"
                                        << "xmlns:x9=\"urn:example:future\""
                                        << "Fallback";
    QTest::newRow("undeclared prefix") << "zz"
                                       << ""
                                       << "Fallback";
    QTest::newRow("undeclared beside implemented") << "p zz"
                                                   << ""
                                                   << "Fallback";
    // An empty Requires list falls back rather than counting as satisfied.
    QTest::newRow("empty requirement") << ""
                                       << ""
                                       << "Fallback";
}

// Each branch holds two elements, so the whole chosen branch must be read in order and nothing
// from the other. The shapes before and after check that the chosen elements take the wrapper's
// place.
void PptxTest::choosesAlternateContent() {
    QFETCH(QString, required);
    QFETCH(QString, namespaces);
    QFETCH(QString, chosen);
    PptxBuilder deck;
    const int slide = deck.addSlide();
    deck.add(slide, pptxfixtures::shape({"Before"}));
    deck.add(
        slide,
        pptxfixtures::alternateContent(
            required,
            pptxfixtures::shape({"Choice"}) + pptxfixtures::connector({"Choice connector"}),
            pptxfixtures::shape({"Fallback"}) + pptxfixtures::connector({"Fallback connector"}),
            namespaces));
    deck.add(slide, pptxfixtures::shape({"After"}));
    const deck::Document document = read(deck);
    QCOMPARE(namesOf(document.slides.at(0).shapes),
             QStringList({"Before", chosen, chosen + " connector", "After"}));
}

// Rows show when a taken Choice gives way to its Fallback. That happens when the Choice's picture
// is PDF or has no relationship. A Choice with a PNG is kept, and when neither branch has a
// picture the shape has none and cannot be rendered.
void PptxTest::drawsTheFallbackOfAChoiceWithoutPicture_data() {
    QTest::addColumn<QString>("required");
    QTest::addColumn<QString>("namespaces");
    QTest::addColumn<QString>("choicePicture"); // pdf, png, missing (no relationship)
    QTest::addColumn<bool>("fallbackHasPicture");
    QTest::addColumn<QString>("drawn"); // choice, fallback or nothing
    const QString mac =
        QStringLiteral("xmlns:ma=\"http://schemas.microsoft.com/office/mac/drawingml/2008/main\"");
    // As the Mac program writes a PDF picture: the Choice needs its own drawing namespace.
    QTest::newRow("Mac PDF picture, PNG fallback") << "ma" << mac << "pdf" << true << "fallback";
    QTest::newRow("taken choice with a PDF picture") << "p"
                                                     << ""
                                                     << "pdf" << true << "fallback";
    QTest::newRow("taken choice with a missing picture") << "p"
                                                         << ""
                                                         << "missing" << true << "fallback";
    QTest::newRow("taken choice with a picture") << "p"
                                                 << ""
                                                 << "png" << true << "choice";
    QTest::newRow("neither has a picture") << "p"
                                           << ""
                                           << "missing" << false << "nothing";
}

void PptxTest::drawsTheFallbackOfAChoiceWithoutPicture() {
    QFETCH(QString, required);
    QFETCH(QString, namespaces);
    QFETCH(QString, choicePicture);
    QFETCH(bool, fallbackHasPicture);
    QFETCH(QString, drawn);
    PptxBuilder deck;
    const int slide = deck.addSlide();
    const QByteArray choicePng = pngBytes(Qt::blue, QSize(8, 6));
    const QByteArray fallbackPng = pngBytes(Qt::green, QSize(4, 3));
    // No relationship with this id is created, so a Choice left with it has a missing picture.
    QString choiceImage = QStringLiteral("rId77"); // no such relationship
    if (choicePicture == "pdf")
        choiceImage = deck.linkMedia(slide, deck.addMedia("%PDF-1.3\n%%EOF\n", "pdf"));
    else if (choicePicture == "png")
        choiceImage = deck.linkMedia(slide, deck.addMedia(choicePng, "png"));
    // Without a fallback picture, the Fallback refers to rId78, which is never created either.
    const QString fallbackImage = fallbackHasPicture
                                      ? deck.linkMedia(slide, deck.addMedia(fallbackPng, "png"))
                                      : QStringLiteral("rId78");
    // 40x30 pixels, the size the rendered copy is expected to have.
    const Xfrm box(0, 0, 40 * emu, 30 * emu);
    deck.add(slide, pptxfixtures::shape({"Before"}));
    deck.add(slide, pptxfixtures::alternateContent(
                        required, pptxfixtures::picture({"Picture 2", box, choiceImage}),
                        pptxfixtures::picture({"Picture 2", box, fallbackImage}), namespaces));
    // A separate picture after the alternate content, which must still be read whatever became of
    // the Choice.
    deck.add(slide, pptxfixtures::picture({"Picture 3", box, fallbackImage}));
    const deck::Document document = read(deck);
    const auto& shapes = document.slides.at(0).shapes;
    // The alternate content yields one "Picture 2" whichever branch supplied its picture.
    QCOMPARE(namesOf(shapes), QStringList({"Before", "Picture 2", "Picture 3"}));
    const Shape& shape = shapes[1];
    // Rendering is attempted before the branch checks, so the "nothing" rows can also check that a
    // shape without a picture cannot be rendered.
    const auto copy = deck::renderShape(shape);
    if (drawn == "nothing") {
        QVERIFY(!shape.picture);
        QVERIFY(!copy.ok());
        return;
    }
    QVERIFY(shape.picture);
    // The choice PNG is blue 8x6 and the fallback green 4x3, so both the bytes and the centre
    // pixel of the 40x30 copy show which branch was drawn.
    QCOMPARE(shape.picture->bytes, drawn == "choice" ? choicePng : fallbackPng);
    // The error detail is read only when rendering failed; a successful Result has none.
    QVERIFY2(copy.ok(), qPrintable(copy.ok() ? QString() : copy.error().detail));
    QCOMPARE(copy->size(), QSize(40, 30));
    QCOMPARE(QColor(copy->pixel(20, 15)), drawn == "choice" ? QColor(Qt::blue) : QColor(Qt::green));
}

// Each row leaves Picture 1 without bytes in a different way. "linked" marks the two rows whose
// target is outside the package.
void PptxTest::explainsPicturesItCannotHave_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("linked");
    QTest::newRow("linked by r:link") << "link" << true;
    QTest::newRow("embedded from an external target") << "external embed" << true;
    QTest::newRow("part missing") << "missing part" << false;
    QTest::newRow("relationship missing") << "missing relationship" << false;
    QTest::newRow("no blip") << "no blip" << false;
}

// The shape must still be read by name with no picture and with a problem text. pictureLinked must
// be set only for external targets, and their text must mention "linked".
void PptxTest::explainsPicturesItCannotHave() {
    QFETCH(QString, how);
    QFETCH(bool, linked);
    PptxBuilder deck;
    const int slide = deck.addSlide();
    PictureDescription wanted("Picture 1");
    if (how == QLatin1String("link"))
        wanted.linkId = deck.linkExternal(slide, "file:///C:/pictures/photo.jpg");
    else if (how == QLatin1String("external embed"))
        wanted.embedId = deck.linkExternal(slide, "https://example.invalid/photo.jpg");
    else if (how == QLatin1String("missing part"))
        wanted.embedId = deck.linkMedia(slide, "/ppt/media/gone.png");
    else if (how == QLatin1String("missing relationship"))
        wanted.embedId = QStringLiteral("rId42");
    QString xml = pptxfixtures::picture(wanted);
    // Drops any empty a:blip element from the generated markup, leaving the picture's fill with no
    // blip to read.
    if (how == QLatin1String("no blip"))
        xml.replace(QStringLiteral("<a:blip/>"), QString());
    deck.add(slide, xml);
    const deck::Document document = read(deck);
    const Shape& shape = document.slides.at(0).shapes.at(0);
    QCOMPARE(shape.name, QStringLiteral("Picture 1"));
    QVERIFY(!shape.picture);
    QVERIFY(!shape.pictureProblem.isEmpty());
    QCOMPARE(shape.pictureLinked, linked);
    if (linked)
        QVERIFY2(shape.pictureProblem.contains(QStringLiteral("linked")),
                 qPrintable(shape.pictureProblem));
}

// One description carries both a PNG embed and an SVG embed. The picture must be SVG with the PNG
// as its fallback, and a second picture built from the same description must give an equal
// picture.
void PptxTest::takesSvgWithPngFallback() {
    PptxBuilder deck;
    const int slide = deck.addSlide();
    const QByteArray png = pngBytes(Qt::red);
    PictureDescription wanted("Graphic 1", Xfrm(),
                              deck.linkMedia(slide, deck.addMedia(png, "png")));
    wanted.svgEmbedId = deck.linkMedia(slide, deck.addMedia(svgBytes, "svg"));
    deck.add(slide, pptxfixtures::picture(wanted));
    wanted.name = QStringLiteral("Graphic 2");
    deck.add(slide, pptxfixtures::picture(wanted));
    const deck::Document document = read(deck);
    const auto& shapes = document.slides.at(0).shapes;
    QCOMPARE(int(shapes.size()), 2);
    const auto picture = shapes[0].picture;
    QVERIFY(picture);
    QCOMPARE(picture->format, PictureFormat::Svg);
    QCOMPARE(picture->bytes, svgBytes);
    QVERIFY(picture->fallback);
    QCOMPARE(picture->fallback->format, PictureFormat::Png);
    QCOMPARE(picture->fallback->bytes, png);
    QCOMPARE(shapes[1].picture, picture);
}

// The hand-written slide uses a default namespace for presentation elements and "d" and "rel" for
// drawing and relationships, so reading must go by namespace. The values check units too: 9525 and
// 19050 EMU read as 1 and 2, 95250 reads as 10, and srcRect l="50000" reads as a left crop of 0.5.
void PptxTest::readsWhateverPrefixesTheFileDeclares() {
    // The same slide as programs write it, with other prefixes and a default namespace.
    PptxBuilder deck;
    const int slide = deck.addSlide();
    const QString image = deck.linkMedia(slide, deck.addMedia(pngBytes(Qt::red), "png"));
    // Replaces the builder's slide markup but keeps the relationship made above, whose id is put
    // into rel:embed with arg().
    deck.setPart(PptxBuilder::slidePartName(slide),
                 QStringLiteral(
                     "<?xml version=\"1.0\"?><sld xmlns=\"http://schemas.openxmlformats.org/"
                     "presentationml/2006/main\" xmlns:d=\"http://schemas.openxmlformats.org/"
                     "drawingml/2006/main\" xmlns:rel=\"http://schemas.openxmlformats.org/"
                     "officeDocument/2006/relationships\"><cSld><spTree><nvGrpSpPr><cNvPr id=\"1\" "
                     "name=\"\"/><cNvGrpSpPr/><nvPr/></nvGrpSpPr><grpSpPr/><pic><nvPicPr>"
                     "<cNvPr id=\"2\" name=\"Picture 1\"/><cNvPicPr/><nvPr/></nvPicPr><blipFill>"
                     "<d:blip rel:embed=\"%1\"/><d:srcRect l=\"50000\"/></blipFill><spPr><d:xfrm>"
                     "<d:off x=\"9525\" y=\"19050\"/><d:ext cx=\"95250\" cy=\"95250\"/></d:xfrm>"
                     "</spPr></pic></spTree></cSld></sld>")
                     .arg(image)
                     .toUtf8());
    const deck::Document document = read(deck);
    const Shape& shape = document.slides.at(0).shapes.at(0);
    QCOMPARE(shape.name, QStringLiteral("Picture 1"));
    QCOMPARE(shape.kind, QStringLiteral("Picture"));
    QVERIFY(sameRect(shape.bounds, QRectF(1, 2, 10, 10)));
    QVERIFY(shape.picture);
    QVERIFY(near(shape.crop.left, 0.5));
}

void PptxTest::readsOlePreviewOfGraphicFrame() {
    // Current programs keep the preview of an OLE object in VML for the mc:Choice and as a
    // p:pic in the mc:Fallback; the preview is the same either way.
    PptxBuilder deck;
    const int slide = deck.addSlide();
    const QByteArray png = pngBytes(Qt::green);
    const QString image = deck.linkMedia(slide, deck.addMedia(png, "png"));
    // The oleObj start tag is left open, and each branch closes it after its own content. The
    // Choice holds only the embed, while the Fallback also holds a picture named "Preview". Only
    // the preview picture is checked; the object's own relationship is not created.
    const QString ole = QStringLiteral("<p:oleObj spid=\"_x0000_s1029\" name=\"Document\" "
                                       "r:id=\"rId9\" progId=\"Word.Document.12\"><p:embed/>");
    const QString data =
        QStringLiteral("<a:graphicData uri=\"http://schemas.openxmlformats.org/presentationml/"
                       "2006/ole\">") +
        pptxfixtures::alternateContent("v", ole + QStringLiteral("</p:oleObj>"),
                                       ole + pptxfixtures::picture({"Preview", Xfrm(), image}) +
                                           QStringLiteral("</p:oleObj>"),
                                       "xmlns:v=\"urn:schemas-microsoft-com:vml\"") +
        QStringLiteral("</a:graphicData>");
    // The graphic frame must stay a "Graphic Frame" yet carry the preview's PNG as its picture.
    deck.add(slide, pptxfixtures::graphicFrame({"Object 5"}, data));
    const deck::Document document = read(deck);
    const Shape& shape = document.slides.at(0).shapes.at(0);
    QCOMPARE(shape.kind, QStringLiteral("Graphic Frame"));
    QVERIFY(shape.picture);
    QCOMPARE(shape.picture->bytes, png);
}

// Each row builds one oversized or borderline file. Only the group chain exactly at the nesting
// limit must be accepted.
void PptxTest::boundsNestingShapesAndSlides_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("refused");
    QTest::newRow("groups nested to the limit") << "deep groups ok" << false;
    QTest::newRow("groups nested past the limit") << "deep groups" << true;
    QTest::newRow("too many shapes on a slide") << "many shapes" << true;
    QTest::newRow("too many slides") << "many slides" << true;
    QTest::newRow("too many XML elements in a slide") << "much markup" << true;
}

void PptxTest::boundsNestingShapesAndSlides() {
    QFETCH(QString, what);
    QFETCH(bool, refused);
    PptxBuilder deck;
    const int slide = deck.addSlide();
    if (what.startsWith(QLatin1String("deep groups"))) {
        // At maxNestingDepth groups the file is accepted; one more group must be refused.
        const int depth = deck::limits::maxNestingDepth + (refused ? 1 : 0);
        QString xml = pptxfixtures::shape({"Core"});
        // Each pass wraps the markup so far in a new outer group, so "Group 0" is innermost around
        // "Core".
        for (int level = 0; level < depth; ++level)
            xml = pptxfixtures::group({QStringLiteral("Group %1").arg(level)}, Xfrm(), {xml});
        deck.add(slide, xml);
    } else if (what == QLatin1String("many shapes")) {
        const QString one = pptxfixtures::connector({"C"});
        QString xml;
        // One connector more than maxShapesPerSlide; reserve sizes the string once for all of
        // them.
        xml.reserve(one.size() * (deck::limits::maxShapesPerSlide + 1));
        for (int i = 0; i <= deck::limits::maxShapesPerSlide; ++i)
            xml += one;
        deck.add(slide, xml);
    } else if (what == QLatin1String("much markup")) {
        // Tiny elements cost the parsed tree far more than their bytes.
        QString xml = pptxfixtures::shape({"Text"});
        // Every empty paragraph in the shape's markup becomes 2100000 of them in one slide.
        xml.replace(QStringLiteral("<a:p/>"), QStringLiteral("<a:p/>").repeated(2100000));
        deck.add(slide, xml);
    } else if (what == QLatin1String("many slides")) {
        // Every entry names the one slide: the count alone is refused.
        QByteArray presentation = deck.parts().at(QStringLiteral("ppt/presentation.xml"));
        QByteArray ids;
        for (int i = 0; i <= deck::limits::maxSlides; ++i)
            ids += "<p:sldId id=\"" + QByteArray::number(256 + i) + "\" r:id=\"rId2\"/>";
        // The new entries go right after the list's opening tag, ahead of whatever the list
        // already holds.
        presentation.replace("<p:sldIdLst>", "<p:sldIdLst>" + ids);
        deck.setPart(QStringLiteral("ppt/presentation.xml"), presentation);
    }
    // tryRead rather than read, so an expected refusal is not recorded as a failed read.
    auto document = tryRead(deck);
    if (!refused) {
        QVERIFY2(document.ok(), qPrintable(document.ok() ? QString() : document.error().detail));
        // For the accepted chain, each group must have exactly one child. Walking down must count
        // maxNestingDepth groups and end at "Core", so no level was dropped or merged.
        const Shape* shape = &document->slides.at(0).shapes.at(0);
        int depth = 0;
        while (shape->isGroup) {
            QCOMPARE(int(shape->children.size()), 1);
            shape = &shape->children[0];
            ++depth;
        }
        QCOMPARE(depth, deck::limits::maxNestingDepth);
        QCOMPARE(shape->name, QStringLiteral("Core"));
        return;
    }
    QVERIFY(!document.ok());
    // Limits must be reported as LimitExceeded, distinct from the Damaged cause of broken files.
    QCOMPARE(document.error().cause, ErrorCause::LimitExceeded);
}

void PptxTest::refusesDamagedParts_data() {
    QTest::addColumn<QString>("what");
    QTest::newRow("slide not well-formed") << QStringLiteral("slide not well-formed");
    QTest::newRow("slide part missing") << QStringLiteral("slide part missing");
    QTest::newRow("slide list names no relationship")
        << QStringLiteral("slide list names no relationship");
    QTest::newRow("slide part is no slide") << QStringLiteral("slide part is no slide");
}

// Each row breaks slide 1 in one way. Every row must be refused with cause Damaged and a non-empty
// detail, rather than yielding a partial document.
void PptxTest::refusesDamagedParts() {
    QFETCH(QString, what);
    PptxBuilder deck;
    const int slide = deck.addSlide();
    deck.add(slide, pptxfixtures::shape({"Rectangle 1"}));
    const QString slidePart = PptxBuilder::slidePartName(slide);
    if (what == QLatin1String("slide not well-formed")) {
        QByteArray xml = deck.parts().at(slidePart);
        // Dropping the last 10 bytes cuts off the end of the markup, so the XML is no longer
        // well-formed.
        xml.chop(10);
        deck.setPart(slidePart, xml);
    } else if (what == QLatin1String("slide part missing")) {
        // The presentation still lists the slide, but its part is gone from the package.
        deck.removePart(slidePart);
    } else if (what == QLatin1String("slide list names no relationship")) {
        QByteArray presentation = deck.parts().at(QStringLiteral("ppt/presentation.xml"));
        // The slide list's reference to rId2 is changed to an id with no relationship.
        presentation.replace("r:id=\"rId2\"", "r:id=\"rId77\"");
        deck.setPart(QStringLiteral("ppt/presentation.xml"), presentation);
    } else {
        // A notes root element stands where a slide root is expected; the markup is well-formed,
        // only the wrong kind.
        deck.setPart(slidePart, "<p:notes xmlns:p=\"http://schemas.openxmlformats.org/"
                                "presentationml/2006/main\"/>");
    }
    auto document = tryRead(deck);
    QVERIFY(!document.ok());
    QCOMPARE(document.error().cause, ErrorCause::Damaged);
    QVERIFY(!document.error().detail.isEmpty());
}

// Creates a non-GUI application object and runs every private slot. The moc include below is
// needed because PptxTest, a Q_OBJECT, is declared in this .cpp.
QTEST_GUILESS_MAIN(PptxTest)
#include "tst_pptx.moc"
