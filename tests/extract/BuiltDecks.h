#pragma once

// Presentations built for the extraction tests over the real engine.
#include "ExtractionFixture.h"
#include "fixtures/PptxBuilder.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QSize>
#include <QtTest>

namespace fixture {

inline QByteArray pngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A presentation of two slides: picture shapes of the given pixel sizes (the first two on
// slide 1 after a text shape, the rest on slide 2), each showing a detailed picture. With
// emptyPlaceholder, an empty picture placeholder named "Picture Placeholder %4", as a template
// leaves it, comes before them on slide 1.
inline void writeDeck(const QString& path,
                      const QList<QSize>& sizes = {{120, 80}, {64, 64}, {30, 90}},
                      bool emptyPlaceholder = false) {
    constexpr qint64 emu = 9525; // one pixel
    QDir().mkpath(QFileInfo(path).absolutePath());
    pptxfixtures::PptxBuilder deck;
    const int first = deck.addSlide();
    const int second = deck.addSlide();
    deck.add(first, pptxfixtures::shape(pptxfixtures::ShapeDescription("Title 1")));
    if (emptyPlaceholder) {
        pptxfixtures::ShapeDescription placeholder("Picture Placeholder %4",
                                                   pptxfixtures::Xfrm(0, 0, 50 * emu, 50 * emu));
        placeholder.placeholder = pptxfixtures::Placeholder(QStringLiteral("pic"), 1);
        placeholder.id = 9;
        deck.add(first, pptxfixtures::shape(placeholder));
    }
    for (int k = 0; k < sizes.size(); ++k) {
        const int slide = k < 2 ? first : second;
        const QString media =
            deck.linkMedia(slide, deck.addMedia(pngBytes(detailedPicture()), "png"));
        pptxfixtures::PictureDescription frame(
            QStringLiteral("Picture %1").arg(k + 2),
            pptxfixtures::Xfrm(0, 0, sizes[k].width() * emu, sizes[k].height() * emu), media);
        frame.id = 10 + k;
        deck.add(slide, pptxfixtures::picture(frame));
    }
    QVERIFY(deck.write(path));
}

} // namespace fixture
