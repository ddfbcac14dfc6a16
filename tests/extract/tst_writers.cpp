// The image writers, the quiet deletion and the canvas that the writers take their image from.
#include "FakeServices.h"
#include "extract/BmpWriter.h"
#include "extract/ImageView.h"
#include "extract/JpegWriter.h"
#include "extract/PictureCanvas.h"
#include "platform/AppError.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

namespace {

// Gives back an empty array when the file cannot be opened, so a missing file never compares equal
// to a non-empty encoding.
QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A failing QVERIFY here returns only from this helper, but the failure is still recorded against
// the running test.
void writeText(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A picture with detail in it, so that the JPEG quality shows in the size.
QImage noisyPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    // The fixed seed makes every run draw the same blue values, so two encodings of one picture
    // can be compared byte for byte. Red and green follow the position: pixel (3,2) gets red 21
    // and green 10.
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, int(random.bounded(256))));
    return image;
}

// The error SaveJPG throws, or number -1 when it throws none.
AppError jpegFailure(const QImage& picture, const QString& fileName) {
    // Quality 85 is a valid value, so any throw comes from the picture or the file name.
    try {
        SaveJPG(picture, fileName, 85);
    } catch (const AppError& error) {
        return error;
    }
    // No test row expects number -1, so a call that throws nothing fails the number comparison
    // instead of passing unnoticed.
    return AppError(-1, QString());
}

} // namespace

class WritersTest : public QObject {
    Q_OBJECT
private slots:
    // Each row holds 3 pixels of 3 bytes, which is 9 bytes padded to 12. Two rows give 24 bytes,
    // and 54 header bytes plus 24 gives 78.
    void bmpOfThreeByTwoHasPaddedBottomUpRows() {
        QImage image(3, 2, QImage::Format_RGB32);
        image.setPixel(0, 0, qRgb(1, 2, 3));
        image.setPixel(1, 0, qRgb(4, 5, 6));
        image.setPixel(2, 0, qRgb(7, 8, 9));
        image.setPixel(0, 1, qRgb(10, 11, 12));
        image.setPixel(1, 1, qRgb(13, 14, 15));
        image.setPixel(2, 1, qRgb(16, 17, 18));
        const QByteArray expected = QByteArray::fromHex(
            // file header: "BM", size 78, reserved, pixels at 54
            "424d"
            "4e000000"
            "0000"
            "0000"
            "36000000"
            // info header: 40 bytes, 3 x 2, 1 plane, 24 bits, no compression, 24 bytes of
            // pixels, 3780 pixels a metre both ways, no palette
            "28000000"
            "03000000"
            "02000000"
            "0100"
            "1800"
            "00000000"
            "18000000"
            "c40e0000"
            "c40e0000"
            "00000000"
            "00000000"
            // bottom row first, blue-green-red, padded from 9 to 12 bytes
            "0c0b0a"
            "0f0e0d"
            "121110"
            "000000"
            "030201"
            "060504"
            "090807"
            "000000");
        // Comparing hex strings makes a mismatch print as readable bytes.
        QCOMPARE(encodeBmp(image).toHex(), expected.toHex());
    }

    // The stride is width times 3, rounded up to a multiple of 4. For example, 6 pixels take 18
    // bytes, and the next multiple of 4 is 20.
    void bmpRowPaddingFollowsTheWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("stride");
        QTest::newRow("1 pixel: 3 bytes padded to 4") << 1 << 4;
        QTest::newRow("4 pixels: 12 bytes, no padding") << 4 << 12;
        QTest::newRow("5 pixels: 15 bytes padded to 16") << 5 << 16;
        QTest::newRow("6 pixels: 18 bytes padded to 20") << 6 << 20;
    }
    void bmpRowPaddingFollowsTheWidth() {
        QFETCH(int, width);
        QFETCH(int, stride);
        const QImage image = noisyPicture(width, 3);
        const QByteArray bytes = encodeBmp(image);
        // For a width of 5 the file holds 54 + 16 × 3 = 102 bytes.
        QCOMPARE(bytes.size(), 54 + stride * 3);
        // Qt's own reader must skip the padding, and each RGB32 pixel must come back exactly,
        // because the 24-bit rows lose nothing.
        const QImage decoded = QImage::fromData(bytes, "BMP");
        QCOMPARE(decoded.size(), image.size());
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < width; ++x)
                QCOMPARE(decoded.pixel(x, y), image.pixel(x, y));
    }

    // The encoders read a view row by row at its stride: a view of part of a larger picture
    // gives the bytes of that part copied out. Premultiplied colours are refused, not written
    // darker than they are.
    void encodersReadAViewAtItsStride_data() {
        QTest::addColumn<bool>("jpeg");
        QTest::newRow("bmp") << false;
        QTest::newRow("jpeg") << true;
    }
    void encodersReadAViewAtItsStride() {
        QFETCH(bool, jpeg);
        // For JPEG only the bytes are compared; its status is dropped here.
        const auto encode = [jpeg](const deck::RasterView& view) {
            return jpeg ? encodeJpeg(view, 90).bytes : encodeBmp(view);
        };
        const QImage whole = noisyPicture(19, 11);
        const QRect part(3, 2, 5, 7);
        // The view now starts at column 3 of row 2 of the 19-wide picture but keeps the whole
        // picture's stride. An encoder that stepped rows by width would read the wrong pixels.
        deck::RasterView view = viewOf(whole);
        view.pixels = view.row(part.y()) + part.x();
        view.width = part.width();
        view.height = part.height();
        // The reference is the same 5×7 region copied into its own image, whose rows lie next to
        // each other.
        const QByteArray expected = encode(viewOf(whole.copy(part)));
        QVERIFY(!expected.isEmpty());
        QCOMPARE(encode(view).toHex(), expected.toHex());

        // The pixels are unchanged; only the declared kind differs, and that alone must make both
        // encoders return nothing.
        view.kind = deck::RasterPixels::Premultiplied;
        QVERIFY(encode(view).isEmpty());
    }

    void bmpOfAnEmptyImageFails() {
        QVERIFY(encodeBmp(QImage()).isEmpty());
        QTemporaryDir dir;
        try {
            // The description must name the target file, and the target must not be created.
            SaveBMP(QImage(), dir.filePath("empty.bmp"));
            QFAIL("an empty picture was written");
        } catch (const AppError& error) {
            QVERIFY(error.description().contains("empty.bmp"));
        }
        QVERIFY(!QFile::exists(dir.filePath("empty.bmp")));
    }

    void saveBmpReplacesAnExistingFileAndLeavesNoTemporaryFile() {
        QTemporaryDir dir;
        const QString name = dir.filePath("deck1.bmp");
        // The 5000-byte file is far longer than the new encoding. An exact match shows that no
        // tail of the old content survives.
        writeText(name, QByteArray(5000, 'x'));
        const QImage image = noisyPicture(10, 7);
        SaveBMP(image, name);
        QCOMPARE(readAll(name), encodeBmp(image));
        // Listing hidden files as well means any temporary file made during the write would show
        // up here.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"deck1.bmp"});
    }

    void saveBmpIntoAMissingFolderFailsNamingTheFile() {
        QTemporaryDir dir;
        // The folder "missing" is never created, so the write cannot open its target.
        const QString name = dir.filePath("missing/deck1.bmp");
        try {
            SaveBMP(noisyPicture(4, 4), name);
            QFAIL("the write did not fail");
        } catch (const AppError& error) {
            QVERIFY2(error.description().contains(name), qPrintable(error.description()));
        }
    }

    void jpegDecodesAtThePictureSizeAndLowerQualityIsSmaller() {
        QTemporaryDir dir;
        // The random blue channel gives the encoder detail to drop, so its size tracks the
        // quality.
        const QImage picture = noisyPicture(120, 80);
        SaveJPG(picture, dir.filePath("high.jpg"), 95);
        SaveJPG(picture, dir.filePath("low.jpg"), 10);
        // Quality 0 is still accepted, and it must decode at full size and be no larger than
        // quality 10.
        SaveJPG(picture, dir.filePath("zero.jpg"), 0);
        const QByteArray high = readAll(dir.filePath("high.jpg"));
        const QByteArray low = readAll(dir.filePath("low.jpg"));
        const QByteArray zero = readAll(dir.filePath("zero.jpg"));
        QVERIFY(high.startsWith("\xff\xd8"));
        QCOMPARE(QImage::fromData(high, "JPG").size(), picture.size());
        QCOMPARE(QImage::fromData(zero, "JPG").size(), picture.size());
        QVERIFY2(low.size() < high.size() / 2,
                 qPrintable(QString("%1 vs %2").arg(low.size()).arg(high.size())));
        QVERIFY(zero.size() <= low.size());
    }

    void jpegKeepsTheColours() {
        QImage picture(32, 32, QImage::Format_RGB32);
        // A uniform fill keeps compression error small, so the centre pixel at (16,16) must be
        // within 3 of each channel.
        picture.fill(qRgb(200, 40, 90));
        const JpegEncoding encoding = encodeJpeg(picture, 100);
        // The status is checked before decoding, so a refused encoding fails here rather than in
        // the pixel checks.
        QCOMPARE(encoding.status, jpegstatus::Ok);
        const QColor decoded = QImage::fromData(encoding.bytes, "JPG").pixelColor(16, 16);
        QVERIFY(qAbs(decoded.red() - 200) <= 3);
        QVERIFY(qAbs(decoded.green() - 40) <= 3);
        QVERIFY(qAbs(decoded.blue() - 90) <= 3);
    }

    void saveJpgReplacesAnExistingFile() {
        QTemporaryDir dir;
        const QString name = dir.filePath("deck1.jpg");
        // Because the old file is 100000 bytes, a smaller result shows the file was replaced
        // rather than overwritten in place.
        writeText(name, QByteArray(100000, 'x'));
        SaveJPG(noisyPicture(16, 16), name, 85);
        const QByteArray bytes = readAll(name);
        QVERIFY(bytes.startsWith("\xff\xd8"));
        QVERIFY(bytes.size() < 100000);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"deck1.jpg"});
    }

    // All three rows share error number 5; only the text after "Error:" and the added note tell
    // the causes apart.
    void saveJpgFailureTexts_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("emptyPicture");
        QTest::addColumn<QString>("description");
        QTest::newRow("missing folder")
            << "missing/deck1.jpg" << false << "Cannot save the image. GDI+ Error:10";
        QTest::newRow("name of a folder")
            << "folder" << false
            << "Cannot save the image. GDI+ Error:7 (the name is that of a folder)";
        QTest::newRow("empty picture")
            << "deck1.jpg" << true << "Cannot save the image. GDI+ Error:2";
    }
    void saveJpgFailureTexts() {
        QFETCH(QString, target);
        QFETCH(bool, emptyPicture);
        QFETCH(QString, description);
        QTemporaryDir dir;
        // "folder" is made for every row so that the folder row has a directory at its target. The
        // listing below counts files only, so "folder" itself does not appear in it.
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        const AppError error =
            jpegFailure(emptyPicture ? QImage() : noisyPicture(8, 8), dir.filePath(target));
        QCOMPARE(error.number(), 5);
        QCOMPARE(error.description(), description);
        // An empty list means no partial or temporary file is left after any of the failures.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void jpegRefusesQualityAboveHundredAndOversizedPictures() {
        QCOMPARE(encodeJpeg(noisyPicture(4, 4), 101).status, jpegstatus::InvalidParameter);
        // The image is one row of 65501 pixels; its contents do not matter, because only the size
        // is checked.
        const QImage tooWide(65501, 1, QImage::Format_RGB32);
        QCOMPARE(encodeJpeg(tooWide, 85).status, jpegstatus::ValueOverflow);
    }

    void canvasTakesThePictureSizeOverItsBackColour() {
        // The back colour is white, and the picture is transparent everywhere except two pixels.
        PictureCanvas canvas(Qt::white);
        QImage picture(300, 200, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        picture.setPixel(10, 10, qRgba(255, 0, 0, 255));
        picture.setPixel(20, 20, qRgba(0, 0, 255, 128));
        canvas.setPicture(picture);
        const QImage image = canvas.image();
        QCOMPARE(image.size(), QSize(300, 200));
        QCOMPARE(image.pixel(0, 0), qRgb(255, 255, 255));
        QCOMPARE(image.pixel(10, 10), qRgb(255, 0, 0));
        const QColor blended = image.pixelColor(20, 20);
        // Blue at alpha 128 over white gives red 0 × 128/255 + 255 × 127/255 ≈ 127, while blue
        // stays at 255.
        QVERIFY(qAbs(blended.red() - 127) <= 2 && blended.blue() == 255);

        // Clearing the picture leaves the canvas giving back the same image it composed last.
        canvas.setPicture(std::nullopt);
        QCOMPARE(canvas.image(), image);
    }
};

QTEST_MAIN(WritersTest)
#include "tst_writers.moc"
