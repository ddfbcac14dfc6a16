// Shapes of binary presentations: names (stored or made up the way the presentation
// program makes them), geometry in master units, groups, rotation and flips, crops, and the
// pictures behind picture frames and picture fills in every stored format.
#include "deck/ppt/PptDocument.h"
#include "fixtures/PptRecordBuilder.h"

#include <QBuffer>
#include <QImage>
#include <QTest>
#include <QtEndian>

using deck::ErrorCause;
using deck::PictureFormat;
using namespace pptfixtures;

namespace {

// Record types of stored pictures, as these tests use them.
constexpr quint16 pngBlip = 0xF01E;
constexpr quint16 jpegBlip = 0xF01D;
constexpr quint16 dibBlip = 0xF01F;
constexpr quint16 emfBlip = 0xF01A;
constexpr quint16 wmfBlip = 0xF01B;
constexpr quint16 pictBlip = 0xF01C;

// Builds the streams afresh on each call and reads them under a fixed file name.
deck::Result<deck::Document> read(const PresentationBuilder& builder) {
    return deck::ppt::readPptStreams(builder.streams(), QStringLiteral("test.ppt"));
}

// Reads a slide holding the given top-level shapes; an empty list when reading fails.
std::vector<deck::Shape> slideShapes(const PresentationBuilder& builder) {
    auto document = read(builder);
    if (!document || document->slides.empty()) {
        qWarning() << (document ? QStringLiteral("no slide") : document.error().detail);
        return {};
    }
    return document->slides.front().shapes;
}

// Encodes the image with Qt's writer for the given format. A format Qt cannot write leaves the
// array empty.
QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A packed DIB of 4 x 2 pixels: left half red, right half blue.
QByteArray paletteDib(int bitCount, quint32 coloursUsed) {
    const int width = 4;
    const int height = 2;
    // A 40-byte info header: width 4, height 2 (positive, so rows run bottom-up), one plane, the
    // bit count, no compression, a zero image size, a resolution, then coloursUsed and zero.
    QByteArray dib = u32(40) + u32(width) + u32(height) + u16(1) + u16(quint16(bitCount)) + u32(0) +
                     u32(0) + u32(2835) + u32(2835) + u32(coloursUsed) + u32(0);
    // A zero count means a full palette: 256 entries for 8 bits and 16 for 4. Otherwise there are
    // exactly coloursUsed entries, such as 3 in the short-palette row.
    const int entries = coloursUsed ? int(coloursUsed) : 1 << bitCount;
    // Entry 1 is red and entry 2 is blue. Every other entry is green, so a pixel read through a
    // wrong index would show green.
    for (int i = 0; i < entries; ++i) {
        if (i == 1)
            dib.append(QByteArray::fromHex("0000ff00")); // red (blue, green, red, 0)
        else if (i == 2)
            dib.append(QByteArray::fromHex("ff000000")); // blue
        else
            dib.append(QByteArray::fromHex("00ff0000"));
    }
    // Both rows are equal, so bottom-up order cannot swap colours. At 8 bits the indices 1, 1, 2,
    // 2 take 4 bytes. At 4 bits, 0x11 and 0x22 pack the same four pixels into 2 bytes, and two
    // zero bytes pad the row to 4.
    for (int row = 0; row < height; ++row) {
        if (bitCount == 8)
            dib.append(QByteArray::fromHex("01010202"));
        else
            dib.append(QByteArray::fromHex("11220000")); // 4 bits a pixel, rows padded to 4
    }
    return dib;
}

QByteArray trueColourDib() {
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (int y = 0; y < 2; ++y) {
        image.setPixel(2, y, qRgb(0, 0, 255));
        image.setPixel(3, y, qRgb(0, 0, 255));
    }
    // mid(14) drops the BMP file header and leaves the bare DIB that a blip stores.
    return encoded(image, "BMP").mid(14);
}

// A tiny WMF: header and an end record.
QByteArray tinyWmf() {
    // Nine header words (18 bytes) plus the 3-word end record make the declared total of 12 words,
    // or 24 bytes. 3 words is also the largest record.
    return u16(1) + u16(9) + u16(0x0300) + u32(12) + u16(0) + u32(3) + u16(0) + u32(3) + u16(0);
}

// A tiny EMF: the header record and an end record.
QByteArray tinyEmf() {
    // Header record type 1, 88 bytes long, with zeroed bounds and frame, the signature and
    // version, then a file size of 88 + 20 = 108 bytes in 2 records.
    QByteArray header = u32(1) + u32(88) + QByteArray(32, '\0') + u32(0x464D4520) + u32(0x10000) +
                        u32(88 + 20) + u32(2) + u16(0) + u16(0) + u32(0) + u32(0) + u32(0) +
                        QByteArray(16, '\0');
    // Anything past 88 bytes is cut so that the declared record size holds.
    header.resize(88);
    // The end record: type 14, 20 bytes long, with no palette entries, a palette offset of 16 and
    // its own size 20 once more.
    return header + u32(14) + u32(20) + u32(0) + u32(16) + u32(20);
}

// The blip with other stored bytes and another declared unpacked size.
QByteArray withStoredBytes(const QByteArray& blip, const QByteArray& stored, quint32 declared) {
    // The instance is the upper 12 bits of the first header word, and the type is the second word.
    const quint16 instance = quint16(qFromLittleEndian<quint16>(blip.constData()) >> 4);
    // Keeps one 16-byte id and the 34-byte metafile header after the 8-byte record header,
    // dropping the old stored bytes. The blip must therefore carry a single id.
    QByteArray body = blip.mid(8, 16 + 34);
    // Body offset 16 is the declared unpacked size, and 16 + 28 is the stored size, which is set
    // to the new bytes' length.
    body.replace(16, 4, u32(declared));
    body.replace(16 + 28, 4, u32(quint32(stored.size())));
    return atom(qFromLittleEndian<quint16>(blip.constData() + 2), body + stored, instance);
}

// Some hundred kilobytes of metafile that deflate packs into several blocks.
QByteArray largeMetafile() {
    // A fixed seed makes every run build the same 300000 or so bytes. Each value is 0 to 22, taken
    // from the upper bits of a linear congruential step.
    QByteArray bytes = tinyEmf();
    quint32 state = 12345;
    while (bytes.size() < 300000) {
        state = state * 1103515245u + 12345u;
        bytes.append(char((state >> 16) % 23));
    }
    return bytes;
}
} // namespace

class TestPptShapes : public QObject {
    Q_OBJECT

private slots:
    void namesShapesLikeThePresentationProgram_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<quint32>("id");
        QTest::addColumn<quint32>("extraFlags");
        QTest::addColumn<int>("placeholder");
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        // Each row gives a shape type, an id, extra flags and a placeholder type (-1 for none). A
        // made-up name's number is ((id - 1) mod 1024) + 1, so 13318 gives 6, and 3072 gives 1024,
        // not 0.
        const quint32 none = 0;
        QTest::newRow("unnamed picture frame") << 75 << 13318u << none << -1 << ""
                                               << "Picture 6"
                                               << "Picture";
        // A stored name is kept verbatim, trailing space included. A name of only spaces counts as
        // absent.
        QTest::newRow("stored name used as is") << 75 << 13318u << none << -1 << "Logo (old) "
                                                << "Logo (old) "
                                                << "Picture";
        QTest::newRow("blank stored name") << 75 << 3075u << none << -1 << "  "
                                           << "Picture 3"
                                           << "Picture";
        QTest::newRow("rectangle") << 1 << 2050u << none << -1 << ""
                                   << "Rectangle 2"
                                   << "Rectangle";
        QTest::newRow("text box") << 202 << 19464u << none << -1 << ""
                                  << "Text Box 8"
                                  << "Text Box";
        QTest::newRow("line") << 20 << 4101u << none << -1 << ""
                              << "Line 5"
                              << "Line";
        QTest::newRow("ellipse") << 3 << 4099u << none << -1 << ""
                                 << "Oval 3"
                                 << "Oval";
        QTest::newRow("freeform") << 0 << 4105u << none << -1 << ""
                                  << "Freeform 9"
                                  << "Freeform";
        // Types without a name of their own, such as 100, 15 and 32 here, fall back to AutoShape.
        QTest::newRow("unlisted preset") << 100 << 4106u << none << -1 << ""
                                         << "AutoShape 10"
                                         << "AutoShape";
        QTest::newRow("pentagon arrow") << 15 << 4107u << none << -1 << ""
                                        << "AutoShape 11"
                                        << "AutoShape";
        QTest::newRow("connector") << 32 << 4108u << none << -1 << ""
                                   << "AutoShape 12"
                                   << "AutoShape";
        QTest::newRow("WordArt") << 136 << 4109u << none << -1 << ""
                                 << "WordArt 13"
                                 << "WordArt";
        // Flag 0x010 turns a picture frame into an Object.
        QTest::newRow("OLE object") << 75 << 5124u << 0x010u << -1 << ""
                                    << "Object 4"
                                    << "Object";
        // A placeholder's type names the shape ahead of its shape type.
        QTest::newRow("title placeholder") << 1 << 2049u << none << 0x0D << ""
                                           << "Title 1"
                                           << "Title";
        QTest::newRow("body placeholder") << 1 << 2050u << none << 0x0E << ""
                                          << "Text Placeholder 2"
                                          << "Text Placeholder";
        QTest::newRow("object placeholder") << 1 << 2050u << none << 0x13 << ""
                                            << "Content Placeholder 2"
                                            << "Content Placeholder";
        QTest::newRow("subtitle placeholder") << 1 << 2050u << none << 0x10 << ""
                                              << "Subtitle 2"
                                              << "Subtitle";
        QTest::newRow("date placeholder") << 1 << 2051u << none << 0x07 << ""
                                          << "Date Placeholder 3"
                                          << "Date Placeholder";
        QTest::newRow("footer placeholder") << 1 << 2052u << none << 0x09 << ""
                                            << "Footer Placeholder 4"
                                            << "Footer Placeholder";
        QTest::newRow("slide number placeholder") << 1 << 2053u << none << 0x08 << ""
                                                  << "Slide Number Placeholder 5"
                                                  << "Slide Number Placeholder";
        // A filled picture placeholder keeps its placeholder name although its type is a picture
        // frame.
        QTest::newRow("filled picture placeholder") << 75 << 2052u << none << 0x1A << ""
                                                    << "Picture Placeholder 4"
                                                    << "Picture Placeholder";
        QTest::newRow("id at a block boundary") << 75 << 3072u << none << -1 << ""
                                                << "Picture 1024"
                                                << "Picture";
    }
    void namesShapesLikeThePresentationProgram() {
        QFETCH(int, type);
        QFETCH(quint32, id);
        QFETCH(quint32, extraFlags);
        QFETCH(int, placeholder);
        QFETCH(QString, storedName);
        QFETCH(QString, name);
        QFETCH(QString, kind);
        // Only the fields a row sets differ from ShapeDescription's defaults.
        ShapeDescription wanted;
        wanted.type = quint16(type);
        wanted.id = id;
        wanted.flags |= extraFlags;
        if (placeholder >= 0)
            wanted.placeholder = quint8(placeholder);
        if (!storedName.isEmpty())
            wanted.properties.push_back(nameProperty(storedName));
        PresentationBuilder builder;
        builder.addSlide(drawing({shape(wanted)}));
        const auto shapes = slideShapes(builder);
        QCOMPARE(shapes.size(), std::size_t(1));
        QCOMPARE(shapes[0].name, name);
        QCOMPARE(shapes[0].kind, kind);
        // nameGenerated holds exactly when the stored name is absent or blank.
        QCOMPARE(shapes[0].nameGenerated, storedName.trimmed().isEmpty());
    }

    void readsGroupsWithTheirMembers() {
        ShapeDescription picture;
        picture.id = 43013;
        picture.childAnchor = true;
        picture.anchor = QRect(100, 200, 300, 400);
        ShapeDescription text;
        text.type = 202;
        text.id = 43014;
        text.childAnchor = true;
        text.anchor = QRect(0, 0, 60, 60);
        ShapeDescription groupShape;
        groupShape.id = 43011;
        // In pixels this anchor is 100, 200, 200, 100: master units divided by 6.
        groupShape.anchor = QRect(600, 1200, 1200, 600);
        groupShape.flags |= flagFlipH;
        ShapeDescription patriarchLike; // a deleted shape is no shape
        patriarchLike.id = 43020;
        patriarchLike.flags |= flagDeleted;
        PresentationBuilder builder;
        builder.addSlide(
            drawing({group(groupShape, QRect(0, 0, 2400, 1200), {shape(picture), shape(text)}),
                     shape(patriarchLike)},
                    43008));
        const auto shapes = slideShapes(builder);
        // The deleted shape is dropped, so the slide holds only the group.
        QCOMPARE(shapes.size(), std::size_t(1));
        const deck::Shape& g = shapes[0];
        QVERIFY(g.isGroup);
        QCOMPARE(g.name, QStringLiteral("Group 3"));
        // The child space of 2400 x 1200 comes out as 400 x 200 on the same 6-to-1 scale.
        QCOMPARE(g.bounds, QRectF(100, 200, 200, 100));
        QCOMPARE(g.childSpace, QRectF(0, 0, 400, 200));
        QVERIFY(g.flipHorizontal);
        QVERIFY(!g.picture);
        QCOMPARE(g.children.size(), std::size_t(2));
        QCOMPARE(g.children[0].name, QStringLiteral("Picture 5"));
        // Member bounds stay in the group's child space, divided by 6 but not mapped onto the
        // slide: 100, 200, 300, 400 becomes 100/6, 200/6, 50, 400/6.
        QCOMPARE(g.children[0].bounds, QRectF(100 / 6.0, 200 / 6.0, 50, 400 / 6.0));
        QCOMPARE(g.children[1].name, QStringLiteral("Text Box 6"));
    }

    void placesShapesInPixels_data() {
        QTest::addColumn<bool>("wide");
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QRectF>("bounds");
        // Both forms divide by 6: 576 / 6 = 96 and 60000 / 6 = 10000.
        QTest::newRow("16-bit edges")
            << false << QRect(576, 288, 1152, 60) << QRectF(96, 48, 192, 10);
        QTest::newRow("32-bit edges")
            << true << QRect(60000, 6, 600, 12) << QRectF(10000, 1, 100, 2);
    }
    void placesShapesInPixels() {
        QFETCH(bool, wide);
        QFETCH(QRect, anchor);
        QFETCH(QRectF, bounds);
        ShapeDescription wanted;
        wanted.anchor = anchor;
        wanted.wideClientAnchor = wide;
        PresentationBuilder builder;
        builder.addSlide(drawing({shape(wanted)}));
        const auto shapes = slideShapes(builder);
        QCOMPARE(shapes.size(), std::size_t(1));
        QVERIFY(shapes[0].hasBounds);
        QCOMPARE(shapes[0].bounds, bounds);
    }

    void turnsAndFlipsShapes_data() {
        QTest::addColumn<double>("storedDegrees");
        QTest::addColumn<quint32>("flips");
        QTest::addColumn<QRectF>("bounds");
        QTest::addColumn<double>("rotation");
        // Stored box: 120 x 60 pixels centred on (160, 130).
        const QRectF asStored(100, 100, 120, 60);
        // Exchanged, the 60 x 120 box keeps the centre (160, 130): 160 - 30 = 130 and 130 - 60 =
        // 70.
        const QRectF exchanged(130, 70, 60, 120);
        // Of these rows, 45, 90, 134 and 270 exchange the box, and so does -90, which is reported
        // as 270. The angles 0, 30, 180 and 315 keep it.
        QTest::newRow("unturned") << 0.0 << 0u << asStored << 0.0;
        QTest::newRow("30 degrees keeps the box") << 30.0 << 0u << asStored << 30.0;
        QTest::newRow("45 degrees exchanges") << 45.0 << 0u << exchanged << 45.0;
        QTest::newRow("90 degrees exchanges") << 90.0 << 0u << exchanged << 90.0;
        QTest::newRow("134 degrees exchanges") << 134.0 << 0u << exchanged << 134.0;
        QTest::newRow("180 degrees keeps the box") << 180.0 << 0u << asStored << 180.0;
        QTest::newRow("270 degrees exchanges") << 270.0 << 0u << exchanged << 270.0;
        QTest::newRow("-90 degrees exchanges") << -90.0 << 0u << exchanged << 270.0;
        QTest::newRow("315 degrees keeps the box") << 315.0 << 0u << asStored << 315.0;
        // A horizontal flip turns the angle the other way, 360 - 30 = 330. Flipping both ways
        // leaves it at 30, and flips never change the bounds.
        QTest::newRow("flipped and turned") << 30.0 << flagFlipH << asStored << 330.0;
        QTest::newRow("flipped both ways and turned")
            << 30.0 << (flagFlipH | flagFlipV) << asStored << 30.0;
    }
    void turnsAndFlipsShapes() {
        QFETCH(double, storedDegrees);
        QFETCH(quint32, flips);
        QFETCH(QRectF, bounds);
        QFETCH(double, rotation);
        ShapeDescription wanted;
        // 720 x 360 master units at (600, 600) are 120 x 60 pixels at (100, 100).
        wanted.anchor = QRect(600, 600, 720, 360);
        wanted.flags |= flips;
        wanted.properties = {fixedProperty(0x0004, storedDegrees)};
        PresentationBuilder builder;
        builder.addSlide(drawing({shape(wanted)}));
        const auto shapes = slideShapes(builder);
        QCOMPARE(shapes.size(), std::size_t(1));
        QCOMPARE(shapes[0].bounds, bounds);
        QCOMPARE(shapes[0].rotationDegrees, rotation);
        QCOMPARE(shapes[0].flipHorizontal, bool(flips & flagFlipH));
        QCOMPARE(shapes[0].flipVertical, bool(flips & flagFlipV));
    }

    void exchangesTurnedMemberBoxesOnTheSlide() {
        // The group stretches its members twice as wide as tall: a member turned by 90
        // degrees covers 60 x 120 pixels on the slide, so unturned it is 120 x 60 there,
        // which is 60 x 60 in the group's units.
        ShapeDescription member;
        member.id = 1030;
        member.childAnchor = true;
        member.anchor = QRect(0, 0, 180, 720); // 30 x 120 px in the group's units
        member.properties = {fixedProperty(0x0004, 90)};
        ShapeDescription groupShape;
        groupShape.id = 1029;
        // 1440 x 720 master units on the slide against a 720 x 720 child space stretch members 2
        // to 1 across.
        groupShape.anchor = QRect(0, 0, 1440, 720);
        PresentationBuilder builder;
        builder.addSlide(drawing({group(groupShape, QRect(0, 0, 720, 720), {shape(member)})}));
        const auto shapes = slideShapes(builder);
        QCOMPARE(shapes.size(), std::size_t(1));
        const deck::Shape& turned = shapes[0].children.at(0);
        // The member's centre in the group's units is (15, 60). The exchanged 60 x 60 box about it
        // starts at 15 - 30 = -15 and 60 - 30 = 30.
        QCOMPARE(turned.bounds, QRectF(-15, 30, 60, 60));
    }

    void readsCropAndSharesPictures() {
        PresentationBuilder builder;
        const quint32 png = builder.addPicture(rasterBlip(pngBlip, pngImage(40, 30)));
        ShapeDescription cropped;
        cropped.id = 1026;
        // Properties 0x0100 to 0x0103 are the top, bottom, left and right crops as fractions. A
        // negative crop is kept as given.
        cropped.properties = {pibProperty(png), fixedProperty(0x0100, 0.25),
                              fixedProperty(0x0101, -0.125), fixedProperty(0x0102, 0.5),
                              fixedProperty(0x0103, 0.0625)};
        ShapeDescription plain;
        plain.id = 1027;
        plain.properties = {pibProperty(png)};
        builder.addSlide(drawing({shape(cropped), shape(plain)}));
        const auto shapes = slideShapes(builder);
        QCOMPARE(shapes.size(), std::size_t(2));
        QCOMPARE(shapes[0].crop.top, 0.25);
        QCOMPARE(shapes[0].crop.bottom, -0.125);
        QCOMPARE(shapes[0].crop.left, 0.5);
        QCOMPARE(shapes[0].crop.right, 0.0625);
        QCOMPARE(shapes[1].crop.top, 0.0);
        QVERIFY(shapes[0].picture);
        // Two frames naming the same store entry share one picture object.
        QCOMPARE(shapes[0].picture.get(), shapes[1].picture.get());
        QCOMPARE(shapes[0].picture->format, PictureFormat::Png);
        QCOMPARE(QImage::fromData(shapes[0].picture->bytes).size(), QSize(40, 30));
    }

    void decodesRasterPictures_data() {
        QTest::addColumn<QByteArray>("blip");
        QTest::addColumn<bool>("delayed");
        QTest::addColumn<int>("format");
        QTest::addColumn<QSize>("size");
        QImage photo(24, 16, QImage::Format_RGB32);
        photo.fill(Qt::darkGreen);
        const QByteArray jpeg = encoded(photo, "JPEG");
        // delayed puts the blip in the Pictures stream; otherwise it is stored right after its
        // entry.
        QTest::newRow("PNG in the Pictures stream") << rasterBlip(pngBlip, pngImage(7, 5)) << true
                                                    << int(PictureFormat::Png) << QSize(7, 5);
        QTest::newRow("PNG embedded after its entry")
            << rasterBlip(pngBlip, pngImage(9, 4)) << false << int(PictureFormat::Png)
            << QSize(9, 4);
        QTest::newRow("JPEG with two ids") << rasterBlip(jpegBlip, jpeg, true) << true
                                           << int(PictureFormat::Jpeg) << QSize(24, 16);
        QTest::newRow("DIB of true colour") << rasterBlip(dibBlip, trueColourDib()) << true
                                            << int(PictureFormat::Bmp) << QSize(4, 2);
        QTest::newRow("DIB of 8 bits, full palette")
            << rasterBlip(dibBlip, paletteDib(8, 0)) << true << int(PictureFormat::Bmp)
            << QSize(4, 2);
        QTest::newRow("DIB of 8 bits, short palette")
            << rasterBlip(dibBlip, paletteDib(8, 3)) << true << int(PictureFormat::Bmp)
            << QSize(4, 2);
        QTest::newRow("DIB of 4 bits") << rasterBlip(dibBlip, paletteDib(4, 0)) << false
                                       << int(PictureFormat::Bmp) << QSize(4, 2);
    }
    void decodesRasterPictures() {
        QFETCH(QByteArray, blip);
        QFETCH(bool, delayed);
        QFETCH(int, format);
        QFETCH(QSize, size);
        PresentationBuilder builder;
        // This first entry makes the tested picture's index something other than the first.
        builder.addPicture(rasterBlip(pngBlip, pngImage(3, 3))); // an entry before it
        const quint32 index = builder.addPicture(blip, delayed);
        ShapeDescription wanted;
        wanted.properties = {pibProperty(index)};
        builder.addSlide(drawing({shape(wanted)}));
        const auto shapes = slideShapes(builder);
        QCOMPARE(shapes.size(), std::size_t(1));
        // When no picture comes out, the reader's pictureProblem is printed.
        QVERIFY2(shapes[0].picture, qPrintable(shapes[0].pictureProblem));
        QCOMPARE(int(shapes[0].picture->format), format);
        const QImage image = QImage::fromData(shapes[0].picture->bytes);
        QCOMPARE(image.size(), size);
        // QImage must decode the returned bytes, so a DIB has to come out readable as BMP, with
        // red on the left and blue on the right whichever palette or depth it had.
        if (shapes[0].picture->format == PictureFormat::Bmp) {
            QCOMPARE(image.pixelColor(0, 0), QColor(Qt::red));
            QCOMPARE(image.pixelColor(3, 1), QColor(Qt::blue));
        }
    }

    void unpacksMetafiles_data() {
        QTest::addColumn<quint16>("type");
        QTest::addColumn<QByteArray>("metafile");
        QTest::addColumn<bool>("compress");
        QTest::addColumn<int>("format");
        QTest::newRow("deflated EMF") << emfBlip << tinyEmf() << true << int(PictureFormat::Emf);
        QTest::newRow("stored EMF") << emfBlip << tinyEmf() << false << int(PictureFormat::Emf);
        QTest::newRow("deflated WMF") << wmfBlip << tinyWmf() << true << int(PictureFormat::Wmf);
        QTest::newRow("deflated PICT")
            << pictBlip << QByteArray(40, '\x11') << true << int(PictureFormat::Pict);
    }
    void unpacksMetafiles() {
        QFETCH(quint16, type);
        QFETCH(QByteArray, metafile);
        QFETCH(bool, compress);
        QFETCH(int, format);
        PresentationBuilder builder;
        // The frame is 2000 x 1000 at 1440 units per inch, and its size is in EMUs: 2000 * 914400
        // / 1440 = 1270000 and 1000 * 914400 / 1440 = 635000.
        const quint32 index =
            builder.addPicture(metafileBlip(type, metafile, compress, QRect(0, 0, 2000, 1000),
                                            QSize(2000 * 914400 / 1440, 1000 * 914400 / 1440)));
        ShapeDescription wanted;
        wanted.properties = {pibProperty(index)};
        builder.addSlide(drawing({shape(wanted)}));
        const auto shapes = slideShapes(builder);
        QCOMPARE(shapes.size(), std::size_t(1));
        QVERIFY2(shapes[0].picture, qPrintable(shapes[0].pictureProblem));
        QCOMPARE(int(shapes[0].picture->format), format);
        const QByteArray& bytes = shapes[0].picture->bytes;
        // EMF and PICT come back exactly as stored once unpacked; only WMF is given more.
        if (type != wmfBlip) {
            QCOMPARE(bytes, metafile);
            return;
        }
        // A placeable header with the frame 0,0-2000,1000 at 1440 units to the inch.
        QCOMPARE(bytes.size(), metafile.size() + 22);
        QCOMPARE(bytes.mid(22), metafile);
        // Past its 4-byte key, the header holds the right and bottom edges at offsets 10 and 12
        // and the units per inch at 14.
        QCOMPARE(bytes.left(4), u32(0x9AC6CDD7));
        QCOMPARE(bytes.mid(10, 4), u16(2000) + u16(1000));
        QCOMPARE(bytes.mid(14, 2), u16(1440));
        QCOMPARE(deck::sniffPictureFormat(bytes), PictureFormat::Wmf);
    }

    // However the stored stream is wrapped, and whatever size its header declares, the picture
    // holds what the stream unpacks to within that size; a stream cut short keeps what came out.
    void unpacksMetafilesWhateverTheirHeaderSays_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<qint64>("declaredChange");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zlib stream of the declared size") << "zlib" << qint64(0) << "whole";
        QTest::newRow("raw DEFLATE stream") << "raw" << qint64(0) << "whole";
        QTest::newRow("declared larger than it unpacks") << "zlib" << qint64(5000) << "whole";
        QTest::newRow("declared smaller than it unpacks") << "zlib" << qint64(-5000) << "declared";
        QTest::newRow("stream cut short") << "cut" << qint64(0) << "part";
        QTest::newRow("checksum wrong") << "checksum" << qint64(0) << "none";
    }
    void unpacksMetafilesWhateverTheirHeaderSays() {
        QFETCH(QString, stored);
        QFETCH(qint64, declaredChange);
        QFETCH(QString, expected);
        const QByteArray metafile = largeMetafile();
        // qCompress puts a 4-byte size before the zlib stream. mid(4) leaves that stream: a 2-byte
        // header, the DEFLATE data and a 4-byte checksum.
        const QByteArray zlib = qCompress(metafile).mid(4);
        QByteArray bytes = zlib;
        // raw drops that header and checksum, cut keeps the first half, and checksum alters the
        // last byte, which belongs to the checksum.
        if (stored == "raw")
            bytes = zlib.mid(2).chopped(4);
        else if (stored == "cut")
            bytes = zlib.left(zlib.size() / 2);
        else if (stored == "checksum")
            bytes[bytes.size() - 1] = char(bytes.back() ^ 0x55);
        // The declared size moves by declaredChange: with +5000 the whole metafile still comes
        // out, and with -5000 only its first declared bytes do.
        const auto declared = quint32(metafile.size() + declaredChange);
        PresentationBuilder builder;
        ShapeDescription wanted;
        wanted.properties = {pibProperty(builder.addPicture(
            withStoredBytes(metafileBlip(emfBlip, tinyEmf(), true), bytes, declared)))};
        builder.addSlide(drawing({shape(wanted)}));
        const auto shapes = slideShapes(builder);
        QCOMPARE(shapes.size(), std::size_t(1));
        // A wrong checksum yields no picture at all, although the DEFLATE data before it is
        // intact.
        if (expected == "none") {
            QVERIFY(!shapes[0].picture);
            QVERIFY2(shapes[0].pictureProblem.contains("corrupt"),
                     qPrintable(shapes[0].pictureProblem));
            return;
        }
        QVERIFY2(shapes[0].picture, qPrintable(shapes[0].pictureProblem));
        const QByteArray& unpacked = shapes[0].picture->bytes;
        // whole expects the stream's full output, and declared expects that output cut at the
        // declared size.
        if (expected == "whole")
            QCOMPARE(unpacked, metafile);
        else if (expected == "declared")
            QCOMPARE(unpacked, metafile.left(declared));
        else {
            // Half the stream still gives out more than 1000 bytes, and all of them are a prefix
            // of the metafile.
            QVERIFY(unpacked.size() > 1000);
            QVERIFY(unpacked.size() < metafile.size());
            QCOMPARE(unpacked, metafile.left(unpacked.size()));
        }
    }

    void findsPictureFills_data() {
        QTest::addColumn<quint32>("fillType");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<bool>("hasPicture");
        QTest::newRow("picture fill") << 3u << true << true;
        QTest::newRow("picture fill switched off") << 3u << false << false;
        QTest::newRow("texture fill") << 2u << true << false;
        QTest::newRow("solid fill") << 0u << true << false;
    }
    void findsPictureFills() {
        QFETCH(quint32, fillType);
        QFETCH(bool, filled);
        QFETCH(bool, hasPicture);
        PresentationBuilder builder;
        const quint32 png = builder.addPicture(rasterBlip(pngBlip, pngImage(5, 5)));
        ShapeDescription wanted;
        wanted.type = 1;
        // Property 0x0180 is the fill type and 0x0186 refers to the picture. In 0x01BF, the rows
        // toggle 0x10 for filled and keep 0x100000 set in every row.
        wanted.properties = {
            Property{0x0180, fillType, std::nullopt, false},
            Property{0x0186, png, std::nullopt, true},
            Property{0x01BF, (filled ? 0x10u : 0u) | 0x100000u, std::nullopt, false}};
        builder.addSlide(drawing({shape(wanted)}));
        const auto shapes = slideShapes(builder);
        QCOMPARE(shapes.size(), std::size_t(1));
        // Only fill type 3 with 0x10 set yields a picture. Texture and solid fills with the same
        // reference yield none.
        QCOMPARE(bool(shapes[0].picture), hasPicture);
        QCOMPARE(shapes[0].name, QStringLiteral("Rectangle 1"));
    }

    void explainsMissingPictures_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<bool>("linked");
        QTest::newRow("index past the store") << "index"
                                              << "refers to picture 9" << false;
        QTest::newRow("entry without its picture") << "empty"
                                                   << "not saved" << false;
        QTest::newRow("frame without a picture") << "none"
                                                 << "holds no picture" << false;
        QTest::newRow("linked picture") << "linked"
                                        << "linked to C:\\logo.png" << true;
        QTest::newRow("unpacks too much") << "bomb"
                                          << "unpack" << false;
        QTest::newRow("broken deflate data") << "corrupt"
                                             << "corrupt" << false;
    }
    void explainsMissingPictures() {
        QFETCH(QString, fault);
        QFETCH(QString, problem);
        QFETCH(bool, linked);
        PresentationBuilder builder;
        builder.addPicture(rasterBlip(pngBlip, pngImage(5, 5)));
        ShapeDescription wanted;
        if (fault == "index") {
            // Only one entry exists, so index 9 lies past the store.
            wanted.properties = {pibProperty(9)};
        } else if (fault == "empty") {
            wanted.properties = {pibProperty(builder.addEmptyPictureEntry())};
        } else if (fault == "linked") {
            QByteArray name;
            // The file name goes in as UTF-16 code units, followed by a zero unit.
            for (QChar c : QStringLiteral("C:\\logo.png"))
                name.append(u16(c.unicode()));
            wanted.properties = {Property{0x0105, 0, name + u16(0), false},
                                 Property{0x0106, 0x0C, std::nullopt, false}};
        } else if (fault == "bomb" || fault == "corrupt") {
            // 200000 zero bytes, stored deflated.
            QByteArray blip = metafileBlip(emfBlip, QByteArray(200000, '\0'), true);
            // Body offset 16 holds the declared unpacked size, as in withStoredBytes. The corrupt
            // row instead overwrites 8 stored bytes with 0xFF, starting 2 bytes in, just past the
            // zlib header.
            if (fault == "bomb")
                blip.replace(8 + 16, 4, u32(0x7FFFFFF0)); // claims far more than it holds
            else
                blip.replace(8 + 16 + 34 + 2, 8, QByteArray(8, '\xFF'));
            wanted.properties = {pibProperty(builder.addPicture(blip))};
        }
        builder.addSlide(drawing({shape(wanted)}));
        const auto shapes = slideShapes(builder);
        QCOMPARE(shapes.size(), std::size_t(1));
        QVERIFY(!shapes[0].picture);
        QVERIFY2(shapes[0].pictureProblem.contains(problem), qPrintable(shapes[0].pictureProblem));
        // Only the linked row is flagged as linked; the other pictures are missing for other
        // reasons.
        QCOMPARE(shapes[0].pictureLinked, linked);
    }
};

QTEST_GUILESS_MAIN(TestPptShapes)
#include "tst_ppt_shapes.moc"
