// Decoding pictures: every raster kind the engine reads, CMYK JPEGs, bitmaps without their file
// header, the pixel bound checked from the header, damaged data and vector fallbacks.

#include "deck/Limits.h"
#include "deck/render/PictureDecoder.h"
#include "deck/render/ShapeRenderer.h"
#include "deck/render/codec/JpegDecoder.h"
#include "fixtures/Photographs.h"
#include "fixtures/RenderFixtures.h"

#include <QtEndian>
#include <QtTest>
#include <functional>

using namespace renderfixtures;

// Lets Crop be a QTest data column, as drawsReducedPictureUprightAsDecoded_data uses it.
Q_DECLARE_METATYPE(deck::Crop)

namespace {

// A pixel position and the colour the decoded picture should show there.
struct Sample {
    QPoint at;
    QColor colour;
};

// The quadrant picture at 16 x 8, each quadrant 8 x 4: large enough for lossy coding.
QImage largeQuadrants() {
    // QImage::scaled defaults to fast transformation, so each quadrant is filled with its colour
    // alone and the borders stay hard.
    return quadrantImage().scaled(16, 8);
}

// Each point lies at least two pixels from the quadrant borders at x = 8 and y = 4, away from the
// blur that lossy coding puts at an edge.
const QList<Sample> largeQuadrantSamples{{QPoint(2, 1), topLeftColour},
                                         {QPoint(13, 1), topRightColour},
                                         {QPoint(2, 6), bottomLeftColour},
                                         {QPoint(13, 6), bottomRightColour}};

// 16 x 8 CMYK JPEGs written with libjpeg the way Adobe programs write them: an APP14 "Adobe"
// marker and inverted ink values. Left half 100 % cyan; right half 100 % magenta and yellow
// on top, 50 % black below. One stores the inks as they are, the other as YCCK.
const QByteArray adobeCmykJpeg =
    QByteArray::fromHex("ffd8ffee000e41646f626500640000000000ffdb0043000101010101010101010101010101"
                        "0101010101010101010101"
                        "01010101010101010101010101010101010101010101010101010101010101010101010101"
                        "0101ffc000140800080010"
                        "044311004d11005911004b1100ffc4001f0000010501010101010100000000000000000102"
                        "030405060708090a0bffc4"
                        "00b5100002010303020403050504040000017d010203000411051221314106135161072271"
                        "14328191a1082342b1c115"
                        "52d1f02433627282090a161718191a25262728292a3435363738393a434445464748494a53"
                        "5455565758595a63646566"
                        "6768696a737475767778797a838485868788898a92939495969798999aa2a3a4a5a6a7a8a9"
                        "aab2b3b4b5b6b7b8b9bac2"
                        "c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae1e2e3e4e5e6e7e8e9eaf1f2f3f4f5f6f7f8f9fa"
                        "ffda000e0443004d005900"
                        "4b00003f00ff003ffafefe2bfbf8afefe2bfdfe2bf803ff8818ffeb28bff009a4dff00e571"
                        "5fc01ffc40c7ff005945ff"
                        "00cd26ff00f2b8afe7ff00fe1fa1ff0056b9ff0099b7ff00c51d7fffd9");

const QByteArray adobeYcckJpeg =
    QByteArray::fromHex("ffd8ffee000e41646f626500640000000002ffdb0043000101010101010101010101010101"
                        "0101010101010101010101"
                        "01010101010101010101010101010101010101010101010101010101010101010101010101"
                        "0101ffdb00430101010101"
                        "01010101010101010101010101010101010101010101010101010101010101010101010101"
                        "0101010101010101010101"
                        "010101010101010101010101ffc00014080008001004011100021101031101041100ffc400"
                        "1f00000105010101010101"
                        "00000000000000000102030405060708090a0bffc400b51000020103030204030505040400"
                        "00017d0102030004110512"
                        "2131410613516107227114328191a1082342b1c11552d1f02433627282090a161718191a25"
                        "262728292a343536373839"
                        "3a434445464748494a535455565758595a636465666768696a737475767778797a83848586"
                        "8788898a92939495969798"
                        "999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9"
                        "dae1e2e3e4e5e6e7e8e9ea"
                        "f1f2f3f4f5f6f7f8f9faffc4001f0100030101010101010101010000000000000102030405"
                        "060708090a0bffc400b511"
                        "00020102040403040705040400010277000102031104052131061241510761711322328108"
                        "144291a1b1c109233352f0"
                        "156272d10a162434e125f11718191a262728292a35363738393a434445464748494a535455"
                        "565758595a636465666768"
                        "696a737475767778797a82838485868788898a92939495969798999aa2a3a4a5a6a7a8a9aa"
                        "b2b3b4b5b6b7b8b9bac2c3"
                        "c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae2e3e4e5e6e7e8e9eaf2f3f4f5f6f7f8f9faffda00"
                        "0e04010002110311040000"
                        "3f00fc5faff29cff00bf83fbf8af6cff0088a27feac6ff00f3663ffc9fabfe813fe2673fea"
                        "88ff00cd97ff00c007fe40"
                        "ff00f142ff00faca3ffce25ffe570fe7ff00fe1fa1ff0056b9ff0099b7ff00c51d7fffd9");

// Following the description above: cyan ink is (0, 255, 255), magenta and yellow together are red,
// and 50 % black alone is mid grey. The 8-level tolerance in the test allows for JPEG coding.
const QList<Sample> cmykSamples{{QPoint(2, 2), QColor(0, 255, 255)},
                                {QPoint(13, 1), QColor(255, 0, 0)},
                                {QPoint(13, 6), QColor(127, 127, 127)}};

// A GIF with a four-colour table whose frames are rows of colour indices. The LZW stream is
// kept at three-bit codes by a clear code after every two pixels.
QByteArray gifOf(int width, int height, const QList<QColor>& colours,
                 const QList<QList<int>>& frames) {
    // The file starts with the GIF89a signature; put16 writes little-endian 16-bit values, as the
    // logical screen and image descriptors need.
    QByteArray gif("GIF89a");
    auto put16 = [&gif](int value) {
        gif.append(char(value & 0xFF));
        gif.append(char((value >> 8) & 0xFF));
    };
    put16(width);
    put16(height);
    // 0x91 sets the global colour table flag, a colour resolution field of 1 and a table size
    // field of 1. The table size field gives 2^(1+1) = 4 entries, which the loop below writes.
    gif.append(char(0x91)); // global table of 4 colours
    // Background colour index 0 and no pixel aspect ratio.
    gif.append('\0');
    gif.append('\0');
    for (int i = 0; i < 4; ++i) {
        // Colours the caller leaves out are filled with black, so the table always holds the four
        // entries the header announced.
        const QColor colour = i < colours.size() ? colours[i] : QColor(Qt::black);
        gif.append(char(colour.red())).append(char(colour.green())).append(char(colour.blue()));
    }
    for (const QList<int>& frame : frames) {
        gif.append(QByteArray::fromHex("21f904000a000000")); // 0.1 s per frame
        // Each frame's image descriptor puts it at 0,0 with the full width and height, and its
        // flags byte 0 means no local table and no interlacing.
        gif.append(char(0x2C));
        put16(0);
        put16(0);
        put16(width);
        put16(height);
        gif.append('\0');
        // With a minimum code size of 2, the clear code is 4, the end code is 5 and codes start 3
        // bits wide. That is why putCode writes 3 bits and the indices must stay within 0 to 3.
        gif.append(char(2)); // minimum code size

        QByteArray codes;
        quint32 bitBuffer = 0;
        int bitCount = 0;
        // GIF packs codes starting at the lowest bit; whole bytes move to `codes` as soon as 8
        // bits are gathered.
        auto putCode = [&](int code) {
            bitBuffer |= quint32(code) << bitCount;
            bitCount += 3;
            while (bitCount >= 8) {
                codes.append(char(bitBuffer & 0xFF));
                bitBuffer >>= 8;
                bitCount -= 8;
            }
        };
        // After a clear, two codes add at most one table entry, code 6. The next free code
        // therefore never reaches 8, and the decoder never widens to 4 bits.
        for (int i = 0; i < frame.size(); ++i) {
            if (i % 2 == 0)
                putCode(4);
            putCode(frame[i]);
        }
        // The end code closes the stream; any bits left are flushed in a final byte padded with
        // zeros.
        putCode(5);
        if (bitCount > 0)
            codes.append(char(bitBuffer & 0xFF));
        // LZW data goes out in sub-blocks of at most 255 bytes, each preceded by its length; the
        // zero byte after them ends the frame's data.
        for (qsizetype at = 0; at < codes.size(); at += 255) {
            const QByteArray block = codes.mid(at, 255);
            gif.append(char(block.size())).append(block);
        }
        gif.append('\0');
    }
    // 0x3B is the trailer that ends the file.
    gif.append(char(0x3B));
    return gif;
}

// The first frame holds the four quadrants as indices 0 to 3. The second frame is index 2 alone,
// the bottom-left colour everywhere, so a decoder that shows a later frame fails
// takesFirstGifFrame.
QByteArray quadrantGif() {
    QList<int> indices;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            indices << (y < 4 ? (x < 8 ? 0 : 1) : (x < 8 ? 2 : 3));
    return gifOf(16, 8, {topLeftColour, topRightColour, bottomLeftColour, bottomRightColour},
                 {indices, QList<int>(16 * 8, 2)});
}

// The bitwise CRC-32 with the reflected polynomial 0xEDB88320, the checksum PNG chunks carry. `0 -
// (crc & 1)` is all ones when the low bit is set, so the polynomial is applied only then.
quint32 crc32(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// A real picture whose header is changed to claim `width` x `height` pixels.
QByteArray pngClaiming(quint32 width, quint32 height) {
    QByteArray png = encoded(largeQuadrants(), "png");
    // PNG has an 8-byte signature, then the IHDR chunk's 4-byte length and 4-byte type, so the
    // width is at 16 and the height at 20. The CRC covers the type plus 13 data bytes, 17 bytes
    // from offset 12, and lies right after them at 29. Recomputing it keeps a checksum test from
    // refusing the file for another reason.
    qToBigEndian(width, png.data() + 16);
    qToBigEndian(height, png.data() + 20);
    qToBigEndian(crc32(png.mid(12, 17)), png.data() + 29);
    return png;
}

QByteArray bmpClaiming(qint32 width, qint32 height) {
    // The 14-byte file header and the info header's 4-byte size come first, so the width is at 18
    // and the height at 22. A negative height means rows are stored top-down, as the "bmp
    // top-down" row uses.
    QByteArray bmp = encoded(largeQuadrants(), "bmp");
    qToLittleEndian(width, bmp.data() + 18);
    qToLittleEndian(height, bmp.data() + 22);
    return bmp;
}

QByteArray jpegClaiming(quint16 width, quint16 height) {
    QByteArray jpeg = encoded(largeQuadrants(), "jpeg", 90);
    // In the first baseline frame header (FFC0), the marker and 2-byte length are followed by a
    // 1-byte precision, so the height is at +5 and the width at +7, both big-endian.
    const qsizetype frame = jpeg.indexOf(QByteArray::fromHex("ffc0"));
    qToBigEndian(height, jpeg.data() + frame + 5);
    qToBigEndian(width, jpeg.data() + frame + 7);
    return jpeg;
}

QByteArray gifClaiming(quint16 width, quint16 height) {
    QByteArray gif = quadrantGif();
    // Only the logical screen size after the 6-byte signature changes; the frames' own descriptors
    // still say 16 x 8.
    qToLittleEndian(width, gif.data() + 6);
    qToLittleEndian(height, gif.data() + 8);
    return gif;
}

// Qt's writer puts the width and height tags (256, 257) as LONG or SHORT values; both are
// replaced by LONG values.
QByteArray tiffClaiming(quint32 width, quint32 height) {
    QByteArray tiff = encoded(largeQuadrants(), "tiff");
    // The byte-order mark "II" means little-endian, otherwise big-endian; every field below is
    // read and written in that order.
    const bool little = tiff.startsWith("II");
    auto read16 = [&](qsizetype at) {
        return little ? qFromLittleEndian<quint16>(tiff.constData() + at)
                      : qFromBigEndian<quint16>(tiff.constData() + at);
    };
    auto write16 = [&](qsizetype at, quint16 value) {
        little ? qToLittleEndian(value, tiff.data() + at) : qToBigEndian(value, tiff.data() + at);
    };
    auto write32 = [&](qsizetype at, quint32 value) {
        little ? qToLittleEndian(value, tiff.data() + at) : qToBigEndian(value, tiff.data() + at);
    };
    // The offset of the first image directory is at byte 4. The directory starts with a 2-byte
    // entry count, followed by 12-byte entries: tag, type, count and a 4-byte value field.
    const qsizetype directory = little ? qFromLittleEndian<quint32>(tiff.constData() + 4)
                                       : qFromBigEndian<quint32>(tiff.constData() + 4);
    for (int i = 0; i < read16(directory); ++i) {
        const qsizetype entry = directory + 2 + i * 12;
        const quint16 tag = read16(entry);
        if (tag == 256 || tag == 257) {
            // Type 4 is LONG, whose single value fills the 4-byte field at entry + 8. This is why
            // a SHORT entry can be widened in place.
            write16(entry + 2, 4);
            write32(entry + 8, tag == 256 ? width : height);
        }
    }
    return tiff;
}

// Unlike pictureOf, the format is set explicitly, so a test can state it wrongly or leave it None.
std::shared_ptr<const deck::PictureData> pictureAs(const QByteArray& bytes,
                                                   deck::PictureFormat format) {
    auto picture = std::make_shared<deck::PictureData>();
    picture->bytes = bytes;
    picture->format = format;
    return picture;
}

// A picture of grain alone, so that every row takes about as many bytes as any other: a copy
// cut at half its bytes holds about half its rows.
QImage grain(QSize size) {
    // Each pixel takes 24 random bits from the generator, with full alpha, so no row compresses
    // much better than another.
    QImage image(size, QImage::Format_RGB32);
    quint32 state = 777;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            state = state * 1664525 + 1013904223;
            image.setPixel(x, y, 0xFF000000u | (state >> 8));
        }
    return image;
}

// Each index is taken from bits 16 and 17 of the state, one of the four quadrant colours; the GIF
// has a single frame.
QByteArray grainGif(QSize size) {
    QList<int> indices;
    quint32 state = 99;
    for (int i = 0; i < size.width() * size.height(); ++i) {
        state = state * 1664525 + 1013904223;
        indices << int((state >> 16) % 4);
    }
    return gifOf(size.width(), size.height(),
                 {topLeftColour, topRightColour, bottomLeftColour, bottomRightColour}, {indices});
}

// The picture with a byte of the checksum of its first chunk named `chunk` changed.
QByteArray withWrongChecksum(QByteArray png, const char* chunk) {
    // A chunk's 4-byte length sits just before its type, and its CRC follows the 4-byte type and
    // `length` data bytes. For IHDR, found at 12 with length 13, the CRC is at 29. XOR with 0x5A
    // changes its first byte.
    const qsizetype at = png.indexOf(chunk);
    const quint32 length = qFromBigEndian<quint32>(png.constData() + at - 4);
    png[at + 4 + qsizetype(length)] = char(png[at + 4 + qsizetype(length)] ^ 0x5A);
    return png;
}

// Used in failure messages: "decoded" on success, otherwise the cause's text and the detail.
QString describe(const deck::Result<QImage>& result) {
    return result.ok() ? QStringLiteral("decoded")
                       : deck::causeText(result.error().cause) + QStringLiteral(": ") +
                             result.error().detail;
}

} // namespace

// Registers Sample with Qt's meta-type system, next to the Crop registration above.
Q_DECLARE_METATYPE(Sample)

class RenderDecodeTest : public QObject {
    Q_OBJECT

private slots:
    void decodesRasterPictures_data();
    void decodesRasterPictures();
    void keepsPngAlpha();
    void decodesAdobeCmykJpegColours_data();
    void decodesAdobeCmykJpegColours();
    void decodesBitFieldDibWithoutFileHeader();
    void takesFirstGifFrame();
    void refusesHeaderClaimingTooManyPixels_data();
    void refusesHeaderClaimingTooManyPixels();
    void refusesHeaderClaimingMoreThanBytesHold_data();
    void refusesHeaderClaimingMoreThanBytesHold();
    void reportsUndecodableData_data();
    void reportsUndecodableData();
    void damagedHeadersNeverCrash_data();
    void damagedHeadersNeverCrash();
    void readsPngOfEveryLayout_data();
    void readsPngOfEveryLayout();
    void drawsDamagedPictureAsFarAsItGoes_data();
    void drawsDamagedPictureAsFarAsItGoes();
    void drawsCutPictureAtItsShapesSize();
    void choosesSmallestJpegScaleStillShowingEveryPixel_data();
    void choosesSmallestJpegScaleStillShowingEveryPixel();
    void reducesLargePictureShownSmall_data();
    void reducesLargePictureShownSmall();
    void drawsReducedPictureUprightAsDecoded_data();
    void drawsReducedPictureUprightAsDecoded();
    void drawsVectorPictureAtHint();
    void fallsBackToRasterStandIn();
};

// Only the lossy JPEG row gets a tolerance (40 levels at quality 100); every other row must match
// exactly. `mid(14)` drops the 14-byte file header to leave a bare DIB.
void RenderDecodeTest::decodesRasterPictures_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<deck::PictureFormat>("format");
    QTest::addColumn<int>("tolerance");

    const QImage image = largeQuadrants();
    const QByteArray bmp = encoded(image, "bmp");
    // Threshold dithering maps the four quadrant colours into the palette without mixing in a
    // dither pattern, so the paletted rows can still be checked exactly.
    const QByteArray paletted =
        encoded(image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither), "bmp");

    QTest::newRow("png") << encoded(image, "png") << deck::PictureFormat::Png << 0;
    QTest::newRow("jpeg") << encoded(image, "jpeg", 100) << deck::PictureFormat::Jpeg << 40;
    QTest::newRow("bmp") << bmp << deck::PictureFormat::Bmp << 0;
    QTest::newRow("tiff") << encoded(image, "tiff") << deck::PictureFormat::Tiff << 0;
    QTest::newRow("gif") << quadrantGif() << deck::PictureFormat::Gif << 0;
    QTest::newRow("dib without file header") << bmp.mid(14) << deck::PictureFormat::Bmp << 0;
    QTest::newRow("paletted dib without file header")
        << paletted.mid(14) << deck::PictureFormat::Bmp << 0;
    // With no format given, a bare DIB is still recognised from its bytes.
    QTest::newRow("dib of unknown kind") << paletted.mid(14) << deck::PictureFormat::None << 0;
    // PNG bytes stated as JPEG still decode, so the decoder goes by what the bytes are rather than
    // by the stated format.
    QTest::newRow("format told wrongly") << encoded(image, "png") << deck::PictureFormat::Jpeg << 0;
}

void RenderDecodeTest::decodesRasterPictures() {
    QFETCH(QByteArray, bytes);
    QFETCH(deck::PictureFormat, format);
    QFETCH(int, tolerance);

    // An empty size asks for the picture at its own 16 x 8.
    const auto decoded = deck::decodePicture(*pictureAs(bytes, format), QSize());
    QVERIFY2(decoded.ok(), qPrintable(describe(decoded)));
    QCOMPARE(decoded->size(), QSize(16, 8));
    for (const Sample& sample : largeQuadrantSamples) {
        const QColor actual = decoded->pixelColor(sample.at);
        QVERIFY2(sameColour(actual, sample.colour, tolerance),
                 qPrintable(QStringLiteral("at %1,%2: %3, expected %4")
                                .arg(sample.at.x())
                                .arg(sample.at.y())
                                .arg(actual.name(), sample.colour.name())));
    }
}

// The colour of the fully clear pixel is not compared, since premultiplication leaves nothing of
// it. The alpha-100 pixel may drift by 2 from premultiplied rounding, while the opaque one must be
// exact.
void RenderDecodeTest::keepsPngAlpha() {
    QImage image(3, 1, QImage::Format_ARGB32);
    image.setPixelColor(0, 0, QColor(255, 0, 0, 0));
    image.setPixelColor(1, 0, QColor(0, 255, 0, 100));
    image.setPixelColor(2, 0, QColor(0, 0, 255, 255));
    const auto decoded = deck::decodePicture(*pictureOf(encoded(image, "png")), QSize());
    QVERIFY2(decoded.ok(), qPrintable(describe(decoded)));
    QVERIFY(decoded->hasAlphaChannel());
    QCOMPARE(decoded->pixelColor(0, 0).alpha(), 0);
    QVERIFY(sameColour(decoded->pixelColor(1, 0), QColor(0, 255, 0, 100), 2));
    QCOMPARE(decoded->pixelColor(2, 0), QColor(0, 0, 255, 255));
}

void RenderDecodeTest::decodesAdobeCmykJpegColours_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("cmyk") << adobeCmykJpeg;
    QTest::newRow("ycck") << adobeYcckJpeg;
}

// pictureOf must recognise the CMYK data as JPEG by itself before decoding; the samples allow 8
// levels for coding loss.
void RenderDecodeTest::decodesAdobeCmykJpegColours() {
    QFETCH(QByteArray, bytes);
    const auto picture = pictureOf(bytes);
    QCOMPARE(picture->format, deck::PictureFormat::Jpeg);
    const auto decoded = deck::decodePicture(*picture, QSize());
    QVERIFY2(decoded.ok(), qPrintable(describe(decoded)));
    QCOMPARE(decoded->size(), QSize(16, 8));
    for (const Sample& sample : cmykSamples) {
        const QColor actual = decoded->pixelColor(sample.at);
        QVERIFY2(sameColour(actual, sample.colour, 8),
                 qPrintable(QStringLiteral("at %1,%2: %3, expected %4")
                                .arg(sample.at.x())
                                .arg(sample.at.y())
                                .arg(actual.name(), sample.colour.name())));
    }
}

void RenderDecodeTest::decodesBitFieldDibWithoutFileHeader() {
    // 16-bit 5-6-5 pixels described by three masks after the info header: the pixels start
    // only after the masks.
    QByteArray dib(40 + 12 + 4, '\0');
    // The 40-byte info header, three 4-byte masks and one 4-byte row: 2 pixels of 2 bytes, already
    // a multiple of 4, so the row needs no padding. A positive height of 1 means one bottom-up
    // row.
    char* at = dib.data();
    qToLittleEndian<quint32>(40, at);     // header size
    qToLittleEndian<qint32>(2, at + 4);   // width
    qToLittleEndian<qint32>(1, at + 8);   // height
    qToLittleEndian<quint16>(1, at + 12); // planes
    qToLittleEndian<quint16>(16, at + 14);
    qToLittleEndian<quint32>(3, at + 16); // BI_BITFIELDS
    // The red, green and blue masks for 5-6-5 follow the 40-byte header at 40, 44 and 48, so the
    // pixels start at 52.
    qToLittleEndian<quint32>(0xF800, at + 40);
    qToLittleEndian<quint32>(0x07E0, at + 44);
    qToLittleEndian<quint32>(0x001F, at + 48);
    qToLittleEndian<quint16>(0xF800, at + 52); // red
    qToLittleEndian<quint16>(0x001F, at + 54); // blue

    const auto decoded = deck::decodePicture(*pictureAs(dib, deck::PictureFormat::Bmp), QSize());
    QVERIFY2(decoded.ok(), qPrintable(describe(decoded)));
    QCOMPARE(decoded->size(), QSize(2, 1));
    QVERIFY(sameColour(decoded->pixelColor(0, 0), QColor(255, 0, 0), 8));
    QVERIFY(sameColour(decoded->pixelColor(1, 0), QColor(0, 0, 255), 8));
}

void RenderDecodeTest::takesFirstGifFrame() {
    // The second frame is all bottom-left colour; the first one must come out.
    const auto decoded = deck::decodePicture(*pictureOf(quadrantGif()), QSize());
    QVERIFY2(decoded.ok(), qPrintable(describe(decoded)));
    // (13, 1) is top-right in the first frame but bottom-left in the second, so only the first
    // frame passes.
    QCOMPARE(decoded->pixelColor(13, 1), topRightColour);
}

void RenderDecodeTest::refusesHeaderClaimingTooManyPixels_data() {
    QTest::addColumn<QByteArray>("bytes");
    // Each header claims a size past the pixel bound, for example 40000 × 25000 = 10^9 pixels.
    // (2^32 − 1)² is about 1.8 × 10^19 and does not fit a signed 64-bit number. The JPEG and GIF
    // rows use the largest sizes their 16-bit fields allow or near them.
    QTest::newRow("png 40000 x 25000") << pngClaiming(40000, 25000);
    QTest::newRow("png 2^31 wide") << pngClaiming(0x7FFFFFFF, 2);
    QTest::newRow("png 2^32 - 1 square") << pngClaiming(0xFFFFFFFF, 0xFFFFFFFF);
    QTest::newRow("bmp 40000 x 25000") << bmpClaiming(40000, 25000);
    QTest::newRow("bmp top-down 40000 x 25000") << bmpClaiming(40000, -25000);
    QTest::newRow("jpeg 65000 x 65000") << jpegClaiming(65000, 65000);
    QTest::newRow("gif 65535 x 65535") << gifClaiming(65535, 65535);
    QTest::newRow("tiff 100000 x 100000") << tiffClaiming(100000, 100000);
}

// Refusals must name LimitExceeded, not a generic decoding failure, so they can be told apart from
// damaged data.
void RenderDecodeTest::refusesHeaderClaimingTooManyPixels() {
    QFETCH(QByteArray, bytes);
    const auto decoded = deck::decodePicture(*pictureOf(bytes), QSize());
    QVERIFY2(!decoded.ok(), "a picture past the pixel bound was decoded");
    QCOMPARE(decoded.error().cause, deck::ErrorCause::LimitExceeded);
}

void RenderDecodeTest::refusesHeaderClaimingMoreThanBytesHold_data() {
    // Within the pixel bound, but far more than the few bytes behind the header can fill:
    // refused before a picture of that size is allocated.
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("png 12000 x 12000") << pngClaiming(12000, 12000);
    QTest::newRow("bmp 10000 x 10000") << bmpClaiming(10000, 10000);
    QTest::newRow("dib 10000 x 10000") << bmpClaiming(10000, 10000).mid(14);
    QTest::newRow("jpeg 12000 x 12000") << jpegClaiming(12000, 12000);
    QTest::newRow("gif 12000 x 12000") << gifClaiming(12000, 12000);
}

void RenderDecodeTest::refusesHeaderClaimingMoreThanBytesHold() {
    QFETCH(QByteArray, bytes);
    // Every row is stated as Bmp whatever it holds, so detection from the bytes must route each to
    // its own decoder. "more than its" in the detail marks the refusal of sizes the data cannot
    // fill.
    const auto decoded = deck::decodePicture(*pictureAs(bytes, deck::PictureFormat::Bmp), QSize());
    QVERIFY(!decoded.ok());
    QCOMPARE(decoded.error().cause, deck::ErrorCause::PictureUndecodable);
    QVERIFY2(decoded.error().detail.contains(QStringLiteral("more than its")),
             qPrintable(describe(decoded)));
}

void RenderDecodeTest::reportsUndecodableData_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<deck::PictureFormat>("format");

    // A fixed byte pattern, (i × 7919 + 13) mod 256, is not the start of any picture format, so
    // each run sees the same noise.
    QByteArray noise(300, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) & 0xFF);
    const QByteArray png = encoded(largeQuadrants(), "png");

    QTest::newRow("noise said to be png") << noise << deck::PictureFormat::Png;
    QTest::newRow("noise of no kind") << noise << deck::PictureFormat::None;
    QTest::newRow("empty") << QByteArray() << deck::PictureFormat::Png;
    // 8 bytes are the PNG signature alone. 20 bytes end inside IHDR, just after the width. The 30
    // BMP bytes stop inside the info header.
    QTest::newRow("png signature only") << png.left(8) << deck::PictureFormat::Png;
    QTest::newRow("png cut in its header") << png.left(20) << deck::PictureFormat::Png;
    QTest::newRow("bmp header only")
        << encoded(largeQuadrants(), "bmp").left(30) << deck::PictureFormat::Bmp;
}

void RenderDecodeTest::reportsUndecodableData() {
    QFETCH(QByteArray, bytes);
    QFETCH(deck::PictureFormat, format);
    const auto decoded = deck::decodePicture(*pictureAs(bytes, format), QSize());
    QVERIFY(!decoded.ok());
    QCOMPARE(decoded.error().cause, deck::ErrorCause::PictureUndecodable);
    QVERIFY(!decoded.error().detail.isEmpty());
}

void RenderDecodeTest::damagedHeadersNeverCrash_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QImage image = largeQuadrants();
    QTest::newRow("png") << encoded(image, "png");
    QTest::newRow("jpeg") << encoded(image, "jpeg", 90);
    QTest::newRow("bmp") << encoded(image, "bmp");
    QTest::newRow("dib") << encoded(image.convertToFormat(QImage::Format_Indexed8), "bmp").mid(14);
    QTest::newRow("tiff") << encoded(image, "tiff");
    QTest::newRow("gif") << quadrantGif();
}

void RenderDecodeTest::damagedHeadersNeverCrash() {
    // Bytes of the first 64 changed and the tail cut, by a fixed sequence of damage: every
    // result is a picture or an error the engine names.
    QFETCH(QByteArray, bytes);
    // A fixed seed makes the 300 rounds of damage the same each run, so a crash found here can be
    // replayed.
    quint32 state = 12345;
    auto next = [&state] {
        state = state * 1103515245 + 12345;
        return state >> 16;
    };
    for (int round = 0; round < 300; ++round) {
        QByteArray damaged = bytes;
        for (int change = 0; change < 4; ++change)
            damaged[next() % std::min<qsizetype>(64, damaged.size())] = char(next() & 0xFF);
        if (round % 3 == 0)
            damaged.truncate(next() % damaged.size());
        const auto decoded =
            deck::decodePicture(*pictureAs(damaged, deck::PictureFormat::None), QSize(16, 8));
        // A success must be a non-null picture. A failure must be one of the three causes the
        // engine names, not a crash or an unexpected cause.
        if (decoded.ok()) {
            QVERIFY(!decoded->isNull());
            continue;
        }
        const deck::ErrorCause cause = decoded.error().cause;
        QVERIFY2(cause == deck::ErrorCause::PictureUndecodable ||
                     cause == deck::ErrorCause::LimitExceeded ||
                     cause == deck::ErrorCause::NothingToDraw,
                 qPrintable(describe(decoded)));
    }
}

void RenderDecodeTest::readsPngOfEveryLayout_data() {
    // Layouts Qt's writer does not make: interlaced rows, 16-bit channels, a palette with
    // transparent entries. Each is compared with Qt's own reading of it.
    QTest::addColumn<QByteArray>("bytes");
    // Neither side is a multiple of 8, so interlaced passes end in partial blocks and rows of odd
    // length.
    const QSize size(37, 23);
    const auto rows = [size](int y, quint32* row) { photographs::photographRow(size, 5, y, row); };
    // Replaces each pixel's alpha with (x × 7 + y × 3) mod 256, so every alpha value from 0 to 255
    // appears.
    const auto translucentRows = [size](int y, quint32* row) {
        photographs::photographRow(size, 6, y, row);
        for (int x = 0; x < size.width(); ++x)
            row[x] = (row[x] & 0xFFFFFF) | quint32((x * 7 + y * 3) % 256) << 24;
    };
    QImage paletted(size, QImage::Format_Indexed8);
    // Palette entries are opaque red, fully clear green and blue at alpha 90; pixels cycle through
    // them by (x + y) mod 3.
    paletted.setColorTable({qRgba(255, 0, 0, 255), qRgba(0, 255, 0, 0), qRgba(0, 0, 255, 90)});
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            paletted.setPixel(x, y, uint((x + y) % 3));

    QTest::newRow("interlaced") << photographs::pngOfRows(size, rows, true);
    QTest::newRow("interlaced with alpha")
        << photographs::pngOfRows(size, translucentRows, true, true);
    QTest::newRow("alpha") << photographs::pngOfRows(size, translucentRows, false, true);
    QTest::newRow("16 bits a channel")
        << encoded(photographs::photograph(size, 7).convertToFormat(QImage::Format_RGBA64), "png");
    QTest::newRow("palette with transparency") << encoded(paletted, "png");
    QTest::newRow("grey") << encoded(
        photographs::photograph(size, 8).convertToFormat(QImage::Format_Grayscale8), "png");
}

// Each of the four channels is compared within 2 levels after converting both pictures to
// premultiplied ARGB32.
void RenderDecodeTest::readsPngOfEveryLayout() {
    QFETCH(QByteArray, bytes);
    const auto decoded = deck::decodePicture(*pictureOf(bytes), QSize());
    QVERIFY2(decoded.ok(), qPrintable(describe(decoded)));
    // Compared premultiplied, as the engine keeps them: nearly transparent colours round apart.
    const QImage expected =
        QImage::fromData(bytes, "png").convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage actual = decoded->convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(actual.size(), expected.size());
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            for (int shift = 0; shift < 32; shift += 8) {
                const int a = int((actual.pixel(x, y) >> shift) & 0xFF);
                const int b = int((expected.pixel(x, y) >> shift) & 0xFF);
                QVERIFY2(std::abs(a - b) <= 2, qPrintable(QStringLiteral("at %1,%2: %3 against %4")
                                                              .arg(x)
                                                              .arg(y)
                                                              .arg(actual.pixel(x, y), 8, 16)
                                                              .arg(expected.pixel(x, y), 8, 16)));
            }
}

void RenderDecodeTest::drawsDamagedPictureAsFarAsItGoes_data() {
    // `damaged` is drawn at the size of `intact`: when `lowerRowsLost`, its upper rows as the
    // intact picture has them and its lowest rows transparent; otherwise all of it.
    QTest::addColumn<QByteArray>("damaged");
    QTest::addColumn<QByteArray>("intact");
    QTest::addColumn<bool>("lowerRowsLost");

    // The grain pictures split evenly by bytes, so a cut at half the bytes loses about the lower
    // half of the rows. The photographs check checksum errors and progressive passes, where the
    // whole picture must survive.
    const QByteArray png = encoded(grain(QSize(48, 64)), "png");
    const QByteArray photoPng = encoded(photographs::photograph(QSize(48, 64), 3), "png");
    const QByteArray jpeg = encoded(grain(QSize(48, 128)), "jpeg", 90);
    const auto photoRows = [](int y, quint32* row) {
        photographs::photographRow(QSize(64, 128), 4, y, row);
    };
    const QByteArray progressive = photographs::jpegOfRows(QSize(64, 128), photoRows, 90, true);
    const QByteArray gif = grainGif(QSize(40, 40));

    QTest::newRow("png with a wrong checksum in its data")
        << withWrongChecksum(photoPng, "IDAT") << photoPng << false;
    QTest::newRow("png with a wrong checksum in its header")
        << withWrongChecksum(photoPng, "IHDR") << photoPng << false;
    QTest::newRow("png cut half-way") << png.left(png.size() / 2) << png << true;
    // The last 12 bytes of a PNG are the IEND chunk (length, type and CRC), and the last 2 of a
    // JPEG are its end marker. Without them every row is still present, so these rows do not
    // expect lost rows.
    QTest::newRow("png without its end") << png.left(png.size() - 12) << png << false;
    QTest::newRow("jpeg cut half-way") << jpeg.left(jpeg.size() / 2) << jpeg << true;
    QTest::newRow("jpeg without its end") << jpeg.left(jpeg.size() - 2) << jpeg << false;
    QTest::newRow("progressive jpeg cut in a later pass")
        << progressive.left(progressive.size() * 3 / 4) << progressive << false;
    QTest::newRow("gif cut half-way") << gif.left(gif.size() / 2) << gif << true;
}

void RenderDecodeTest::drawsDamagedPictureAsFarAsItGoes() {
    QFETCH(QByteArray, damaged);
    QFETCH(QByteArray, intact);
    QFETCH(bool, lowerRowsLost);

    const auto expected = deck::decodePicture(*pictureOf(intact), QSize());
    QVERIFY2(expected.ok(), qPrintable(describe(expected)));
    const auto decoded = deck::decodePicture(*pictureOf(damaged), QSize());
    QVERIFY2(decoded.ok(), qPrintable(describe(decoded)));
    // Even damaged, the picture keeps the size its header gives, so it is placed and scaled like
    // the intact one.
    QCOMPARE(decoded->size(), expected->size());

    const int height = decoded->height();
    if (!lowerRowsLost) {
        // A later pass of a progressive picture only sharpens it.
        QVERIFY2(photographs::psnr(*decoded, *expected) > 30,
                 qPrintable(QString::number(photographs::psnr(*decoded, *expected))));
        return;
    }
    for (int x = 0; x < decoded->width(); ++x) {
        // Row height / 8 lies well above the cut and must match the intact picture exactly; the
        // last row must be fully clear.
        QCOMPARE(decoded->pixel(x, height / 8), expected->pixel(x, height / 8));
        QCOMPARE(decoded->pixelColor(x, height - 1).alpha(), 0);
    }
    // About half the rows are kept: the cut lies in the middle half.
    QCOMPARE(decoded->pixelColor(0, height / 4).alpha(), 255);
    QCOMPARE(decoded->pixelColor(0, height * 7 / 8).alpha(), 0);
}

void RenderDecodeTest::drawsCutPictureAtItsShapesSize() {
    const QByteArray png = encoded(grain(QSize(48, 64)), "png");
    // The 48 x 64 picture cut at half its bytes is shown in a 96 x 128 shape, twice its size.
    const deck::Shape shape = pictureShape(QStringLiteral("Picture 1"), QRectF(0, 0, 96, 128),
                                           pictureOf(png.left(png.size() / 2)));
    const auto copy = deck::renderShape(shape);
    QVERIFY2(copy.ok(), qPrintable(describe(copy)));
    // The copy still takes the shape's full size. Pixel (40, 20) is in the kept upper part and
    // opaque; (40, 120) is near the bottom, where lost rows are clear.
    QCOMPARE(copy->size(), QSize(96, 128));
    QCOMPARE(copy->pixelColor(40, 20).alpha(), 255);
    QCOMPARE(copy->pixelColor(40, 120).alpha(), 0);
}

// `eighths` is the smallest n from 1 to 8 whose own size × n / 8, rounded up, still covers the
// shown size on both sides. 4000 / 8 = 500 covers 400 and 500, but 501 needs 2. Height 1200 needs
// n ≥ 3.2 of 3000, so 4. 4001 / 8 rounds up to 501 and 3001 / 8 to 376, so 1 suffices. No size,
// own size or larger all give 8.
void RenderDecodeTest::choosesSmallestJpegScaleStillShowingEveryPixel_data() {
    QTest::addColumn<QSize>("own");
    QTest::addColumn<QSize>("shownAt");
    QTest::addColumn<int>("eighths");
    QTest::newRow("a tenth") << QSize(4000, 3000) << QSize(400, 300) << 1;
    QTest::newRow("an eighth exactly") << QSize(4000, 3000) << QSize(500, 375) << 1;
    QTest::newRow("just past an eighth") << QSize(4000, 3000) << QSize(501, 300) << 2;
    QTest::newRow("the taller side decides") << QSize(4000, 3000) << QSize(100, 1200) << 4;
    QTest::newRow("odd sizes round up") << QSize(4001, 3001) << QSize(501, 376) << 1;
    QTest::newRow("shown at its own size") << QSize(4000, 3000) << QSize(4000, 3000) << 8;
    QTest::newRow("shown larger") << QSize(400, 300) << QSize(800, 600) << 8;
    QTest::newRow("no size asked") << QSize(4000, 3000) << QSize() << 8;
}

void RenderDecodeTest::choosesSmallestJpegScaleStillShowingEveryPixel() {
    QFETCH(QSize, own);
    QFETCH(QSize, shownAt);
    QFETCH(int, eighths);
    QCOMPARE(deck::jpegEighthsFor(own, shownAt), eighths);
}

void RenderDecodeTest::reducesLargePictureShownSmall_data() {
    // A photograph shown at `shownAt` comes at that size, as close to the whole picture
    // smoothly scaled as smoothing itself allows.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("shownAt");
    QTest::addColumn<QSize>("size");

    // 1600 x 1200 is large enough for the JPEG scales to matter; every row draws from the same
    // photograph generator.
    const QSize own(1600, 1200);
    const auto rows = [own](int y, quint32* row) { photographs::photographRow(own, 11, y, row); };
    const QByteArray jpeg = photographs::jpegOfRows(own, rows, 92);
    const QByteArray png = photographs::pngOfRows(own, rows);
    QTest::newRow("jpeg at an eighth") << jpeg << QSize(200, 150) << QSize(200, 150);
    QTest::newRow("jpeg between scales") << jpeg << QSize(700, 500) << QSize(700, 500);
    // Asked for 3200 x 300, the picture comes at 1600 x 300: it is reduced where it is shown
    // smaller, never enlarged beyond its own width.
    QTest::newRow("jpeg stretched one way") << jpeg << QSize(3200, 300) << QSize(1600, 300);
    QTest::newRow("progressive jpeg")
        << photographs::jpegOfRows(own, rows, 92, true) << QSize(300, 225) << QSize(300, 225);
    QTest::newRow("png") << png << QSize(333, 250) << QSize(333, 250);
    QTest::newRow("interlaced png")
        << photographs::pngOfRows(own, rows, true) << QSize(400, 300) << QSize(400, 300);
}

void RenderDecodeTest::reducesLargePictureShownSmall() {
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, shownAt);
    QFETCH(QSize, size);
    const auto picture = pictureOf(bytes);
    const auto reduced = deck::decodePicture(*picture, deck::PictureSize{QSize(), shownAt});
    QVERIFY2(reduced.ok(), qPrintable(describe(reduced)));
    QCOMPARE(reduced->size(), size);

    const QImage whole = QImage::fromData(bytes);
    QVERIFY(!whole.isNull());
    // The reference is Qt's smooth scaling of the fully decoded picture; above 38 dB the reduced
    // decode must be nearly indistinguishable from it.
    const QImage scaled = whole.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double decibels = photographs::psnr(*reduced, scaled);
    QVERIFY2(decibels > 38, qPrintable(QStringLiteral("%1 dB").arg(decibels)));
}

void RenderDecodeTest::drawsReducedPictureUprightAsDecoded_data() {
    // A group member at a fractional place is drawn over whole device pixels: `target`, its
    // rounded edges. The picture is decoded at `whole`, the size whose shown part (cropped as
    // the shape crops it) is exactly the target, and that part is drawn as it was decoded.
    QTest::addColumn<QRectF>("bounds");
    QTest::addColumn<deck::Crop>("crop");
    QTest::addColumn<QRect>("target");
    QTest::addColumn<QSize>("whole");
    QTest::addColumn<QRect>("shown");
    QTest::addColumn<bool>("flipped");
    // The edges 0.6, 60.8 and 0.6, 45.8 round to 1, 61 and 1, 46, giving the 60 x 45 target at
    // 1,1.
    const QRectF bounds(0.6, 0.6, 60.2, 45.2);
    const QRect target(1, 1, 60, 45);
    QTest::newRow("uncropped") << bounds << deck::Crop{} << target << QSize(60, 45)
                               << QRect(0, 0, 60, 45) << false;
    // 60.2 / 0.75 rounds up to 81, of which 61 would show; of 80, 60 show.
    QTest::newRow("cropped") << bounds << deck::Crop{0.25, 0.1, 0, 0.1} << target << QSize(80, 57)
                             << QRect(20, 6, 60, 45) << false;
    QTest::newRow("flipped") << bounds << deck::Crop{} << target << QSize(60, 45)
                             << QRect(0, 0, 60, 45) << true;
}

void RenderDecodeTest::drawsReducedPictureUprightAsDecoded() {
    QFETCH(QRectF, bounds);
    QFETCH(deck::Crop, crop);
    QFETCH(QRect, target);
    QFETCH(QSize, whole);
    QFETCH(QRect, shown);
    QFETCH(bool, flipped);
    const auto picture = pictureOf(encoded(photographs::photograph(QSize(200, 150), 7), "png"));
    deck::Shape member = pictureShape(QStringLiteral("Picture 1"), bounds, picture);
    member.crop = crop;
    member.flipHorizontal = flipped;
    // The group's bounds and child bounds are equal, so the member keeps its own coordinates
    // inside the copy.
    const deck::Shape group =
        groupShape(QStringLiteral("Group 1"), QRectF(0, 0, 80, 60), QRectF(0, 0, 80, 60), {member});
    const auto copy = deck::renderShape(group);
    QVERIFY2(copy.ok(), qPrintable(describe(copy)));

    const auto decoded = deck::decodePicture(*picture, deck::PictureSize{QSize(), whole});
    QVERIFY2(decoded.ok(), qPrintable(describe(decoded)));
    QCOMPARE(decoded->size(), whole);
    // The expected drawing is the shown part of the picture decoded at `whole`, mirrored left to
    // right when flipped. It is compared exactly, so any further resampling on drawing fails.
    const QImage expected = decoded->copy(shown).mirrored(flipped, false);
    const QImage drawn = copy->copy(target).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(drawn.size(), expected.size());
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            QCOMPARE(drawn.pixel(x, y), expected.pixel(x, y));
}

void RenderDecodeTest::drawsVectorPictureAtHint() {
    // A 4 x 2 view box, red on the left half and blue on the right, drawn at the 30 x 20 hint. It
    // is stretched non-uniformly, yet (3, 10) stays red and (27, 10) blue.
    const auto svg = pictureOf("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 4 2'>"
                               "<rect width='2' height='2' fill='#ff0000'/>"
                               "<rect x='2' width='2' height='2' fill='#0000ff'/></svg>");
    QCOMPARE(svg->format, deck::PictureFormat::Svg);
    const auto drawn = deck::decodePicture(*svg, QSize(30, 20));
    // Skipped rather than failed when no SVG renderer is available in the build.
    if (!drawn.ok())
        QSKIP(qPrintable(QStringLiteral("the vector renderer does not draw SVG: ") +
                         describe(drawn)));
    QCOMPARE(drawn->size(), QSize(30, 20));
    QVERIFY(sameColour(drawn->pixelColor(3, 10), QColor(255, 0, 0), 8));
    QVERIFY(sameColour(drawn->pixelColor(27, 10), QColor(0, 0, 255), 8));

    // Without a size to draw at there is nothing to draw.
    const auto unsized = deck::decodePicture(*svg, QSize());
    QVERIFY(!unsized.ok());
}

// EMF bytes of 0x01 alone cannot be drawn, so without a fallback the decode fails.
void RenderDecodeTest::fallsBackToRasterStandIn() {
    auto broken = std::make_shared<deck::PictureData>();
    broken->format = deck::PictureFormat::Emf;
    broken->bytes = QByteArray(16, '\x01');
    const auto failed = deck::decodePicture(*broken, QSize(30, 20));
    QVERIFY(!failed.ok());

    // With a raster fallback set, that picture is decoded instead, at its own 4 x 2 rather than
    // the 30 x 20 hint.
    broken->fallback = quadrantPicture();
    const auto standIn = deck::decodePicture(*broken, QSize(30, 20));
    QVERIFY2(standIn.ok(), qPrintable(describe(standIn)));
    QCOMPARE(standIn->size(), QSize(4, 2));
    QCOMPARE(standIn->pixelColor(0, 0), topLeftColour);
}

QTEST_MAIN(RenderDecodeTest)
#include "tst_render_decode.moc"
