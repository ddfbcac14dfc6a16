// The clipboard capture: how often it reads, and what it gives back.
#include "extract/ClipboardCapture.h"
#include "extract/PictureBox.h"
#include "platform/AppError.h"
#include "platform/Clipboard.h"

#include <QtTest>

namespace {

// A clipboard whose reads fail a given number of times before the picture comes; it counts
// every read.
class CountingClipboard : public PictureClipboard {
public:
    void setPicture(const QImage& picture) override { picture_ = picture; }
    void clear() override { picture_ = QImage(); }
    // Every call counts as a read. It throws until reads exceeds failuresBeforePicture, so with 5
    // failures reads 1 to 5 throw and read 6 returns the picture. An empty picture throws every
    // time.
    QImage picture() override {
        ++reads;
        if (reads <= failuresBeforePicture || picture_.isNull())
            throw AppError(QStringLiteral("The clipboard is busy."));
        return picture_;
    }

    int failuresBeforePicture = 0;
    int reads = 0;

private:
    QImage picture_;
};

} // namespace

class CaptureTest : public QObject {
    Q_OBJECT
private slots:
    // With 999 failures the 1000th read succeeds. With 1000 failures all 1000 reads throw and
    // nothing is captured, which puts the cap at 1000 reads.
    void readsUntilThePictureComesAtMostAThousandTimes_data() {
        QTest::addColumn<bool>("holdsPicture");
        QTest::addColumn<int>("failuresBeforePicture");
        QTest::addColumn<int>("reads");
        QTest::addColumn<bool>("captured");
        QTest::newRow("picture there: one read") << true << 0 << 1 << true;
        QTest::newRow("busy five times") << true << 5 << 6 << true;
        QTest::newRow("comes at the last read") << true << 999 << 1000 << true;
        QTest::newRow("comes one read too late") << true << 1000 << 1000 << false;
        QTest::newRow("no picture at all") << false << 0 << 1000 << false;
    }
    void readsUntilThePictureComesAtMostAThousandTimes() {
        QFETCH(bool, holdsPicture);
        QFETCH(int, failuresBeforePicture);
        QFETCH(int, reads);
        QFETCH(bool, captured);
        CountingClipboard clipboard;
        QImage picture(7, 5, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        if (holdsPicture)
            clipboard.setPicture(picture);
        clipboard.failuresBeforePicture = failuresBeforePicture;

        // An empty optional means the reads ran out without a picture.
        const std::optional<QImage> result = GetClipboardPicture(clipboard, 0);
        QCOMPARE(clipboard.reads, reads);
        QCOMPARE(result.has_value(), captured);
        if (captured)
            QCOMPARE(*result, picture);
    }

    // The box starts at 17x17 and must take on the picture's 640x480 size.
    void pictureBoxGrowsToALargePictureAndKeepsItWhenGivenNothing() {
        PictureBox box;
        box.resize(17, 17);
        QPalette palette = box.palette();
        palette.setColor(QPalette::Base, QColor(10, 20, 30));
        box.setPalette(palette);
        QImage picture(640, 480, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        picture.setPixel(1, 1, qRgb(0, 255, 0));
        box.setPicture(picture);
        QCOMPARE(box.size(), QSize(640, 480));
        QCOMPARE(box.image().size(), QSize(640, 480));
        // A transparent pixel shows the palette's Base colour, while the opaque green pixel shows
        // as itself.
        QCOMPARE(box.image().pixel(0, 0), qRgb(10, 20, 30));
        QCOMPARE(box.image().pixel(1, 1), qRgb(0, 255, 0));

        // Being given nothing keeps the earlier image rather than clearing it.
        box.setPicture(std::nullopt);
        QCOMPARE(box.image().size(), QSize(640, 480));
    }
};

QTEST_MAIN(CaptureTest)
#include "tst_capture.moc"
