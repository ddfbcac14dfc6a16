// Decoded pictures kept between copies: a picture is decoded once while it is kept, the cache
// stays within its bound of pixels, and the engine never draws a picture of a presentation it
// has let go of.

#include "deck/Engine.h"
#include "deck/render/PictureCache.h"
#include "fixtures/Photographs.h"
#include "fixtures/RenderFixtures.h"
#include "platform/Clipboard.h"

#include <QtTest>

using namespace renderfixtures;

namespace {

// A picture of one colour, width x height, as PNG picture data.
std::shared_ptr<const deck::PictureData> solidPicture(QColor colour, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return pictureOf(encoded(image, "png"));
}

// One slide whose picture shape shows a picture of the colour.
deck::Document solidDocument(const QString& path, QColor colour) {
    deck::Document document;
    document.path = path;
    deck::Slide slide;
    slide.shapes.push_back(
        pictureShape(QStringLiteral("Picture 1"), QRectF(0, 0, 6, 4), solidPicture(colour, 3, 2)));
    document.slides.push_back(slide);
    return document;
}

} // namespace

class RenderCacheTest : public QObject {
    Q_OBJECT
private slots:
    void aKeptPictureIsDecodedOnce() {
        deck::PictureCache cache;
        const auto picture = solidPicture(Qt::red, 3, 2);
        const auto first = cache.decoded(*picture, QSize());
        const auto second = cache.decoded(*picture, QSize(30, 20));
        QVERIFY(first.ok() && second.ok());
        QCOMPARE(second->cacheKey(), first->cacheKey());
    }

    // A raster picture is kept by the size it is shown at: that size is served from the cache,
    // and every other size has the picture decoded for it, so that a copy is the same whatever
    // was drawn before it (a picture reduced for one copy and resampled again for a smaller
    // one would not be).
    void eachShownSizeHasItsOwnDecode() {
        deck::PictureCache cache;
        const auto picture = pictureOf(encoded(photographs::photograph(QSize(64, 48), 1), "png"));
        auto shownAt = [](int width, int height) {
            return deck::PictureSize{QSize(), QSize(width, height)};
        };
        const auto small = cache.decoded(*picture, shownAt(16, 12));
        QVERIFY(small.ok());
        QCOMPARE(small->size(), QSize(16, 12));
        QCOMPARE(cache.decoded(*picture, shownAt(16, 12))->cacheKey(), small->cacheKey());
        const auto whole = cache.decoded(*picture, QSize());
        QCOMPARE(whole->size(), QSize(64, 48));
        const auto smaller = cache.decoded(*picture, shownAt(8, 6));
        QCOMPARE(smaller->size(), QSize(8, 6));
        deck::PictureCache fresh;
        QCOMPARE(*smaller, *fresh.decoded(*picture, shownAt(8, 6)));
        QCOMPARE(cache.decoded(*picture, shownAt(16, 12))->cacheKey(), small->cacheKey());
        QCOMPARE(cache.decoded(*picture, shownAt(32, 12))->size(), QSize(32, 12));
    }

    void theBoundOfPixelsIsKept_data() {
        QTest::addColumn<qint64>("maxPixels");
        QTest::addColumn<bool>("firstKept");
        QTest::newRow("room for both") << qint64(12) << true;
        QTest::newRow("room for one: the first goes") << qint64(8) << false;
        QTest::newRow("room for neither") << qint64(5) << false;
    }
    void theBoundOfPixelsIsKept() {
        QFETCH(qint64, maxPixels);
        QFETCH(bool, firstKept);
        deck::PictureCache cache(maxPixels);
        const auto first = solidPicture(Qt::red, 3, 2);
        const auto second = solidPicture(Qt::blue, 3, 2);
        const auto firstDecoded = cache.decoded(*first, QSize());
        QVERIFY(firstDecoded.ok());
        QVERIFY(cache.decoded(*second, QSize()).ok());
        const auto again = cache.decoded(*first, QSize());
        QVERIFY(again.ok());
        QCOMPARE(again->cacheKey() == firstDecoded->cacheKey(), firstKept);
        QCOMPARE(again->pixelColor(0, 0), QColor(Qt::red));
    }

    // Presentations opened one after another: a new one's pictures may lie where a closed
    // one's lay, and must still be drawn as they are.
    void everyOpenedPresentationShowsItsOwnPictures() {
        const QList<QColor> colours{Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan};
        MemoryClipboard clipboard;
        deck::EngineAutomation automation(clipboard, [&](const QString& path) {
            return deck::Result<deck::Document>(
                solidDocument(path, colours[path.toInt() % colours.size()]));
        });
        const auto application = automation.create();
        for (int round = 0; round < 3 * int(colours.size()); ++round) {
            application->open(QString::number(round));
            application->copyShape(1, 1);
            const QImage copy = clipboard.picture();
            QCOMPARE(copy.size(), QSize(6, 4));
            QVERIFY2(sameColour(copy.pixelColor(3, 2), colours[round % colours.size()]),
                     qPrintable(QStringLiteral("round %1").arg(round)));
        }
        application->quit();
    }

    void shapesSharingAPictureEachGetTheirOwnSizeAndCrop() {
        const auto picture = quadrantPicture();
        deck::Document document;
        deck::Slide slide;
        slide.shapes.push_back(
            pictureShape(QStringLiteral("Picture 1"), QRectF(0, 0, 8, 4), picture));
        deck::Shape cropped =
            pictureShape(QStringLiteral("Picture 2"), QRectF(0, 0, 4, 2), picture);
        cropped.crop.left = 0.5; // the right half only: green over yellow
        slide.shapes.push_back(cropped);
        document.slides.push_back(slide);
        MemoryClipboard clipboard;
        deck::EngineAutomation automation(
            clipboard, [&](const QString&) { return deck::Result<deck::Document>(document); });
        const auto application = automation.create();
        application->open(QStringLiteral("shared.pptx"));

        application->copyShape(1, 1);
        const QImage whole = clipboard.picture();
        QCOMPARE(whole.size(), QSize(8, 4));
        QVERIFY(sameColour(whole.pixelColor(0, 0), topLeftColour, 8));
        QVERIFY(sameColour(whole.pixelColor(7, 3), bottomRightColour, 8));

        application->copyShape(1, 2);
        const QImage half = clipboard.picture();
        QCOMPARE(half.size(), QSize(4, 2));
        QVERIFY(sameColour(half.pixelColor(0, 0), topRightColour, 8));
        QVERIFY(sameColour(half.pixelColor(3, 1), bottomRightColour, 8));
        application->quit();
    }
};

QTEST_MAIN(RenderCacheTest)
#include "tst_render_cache.moc"
