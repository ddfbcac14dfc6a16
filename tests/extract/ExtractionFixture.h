#pragma once

// Shared by the extraction tests: pictures, scripted presentations and a look at the files an
// extraction left.
#include "FakeAutomation.h"

#include <QDirIterator>
#include <QImage>
#include <QRandomGenerator>
#include <QStringList>

namespace fixture {

// A picture whose size tells it apart: picture k of a deck is (20 + k) x (10 + k).
inline QImage numberedPicture(int k) {
    QImage image(20 + k, 10 + k, QImage::Format_ARGB32);
    image.fill(QColor::fromHsv((k * 47) % 360, 200, 200));
    return image;
}

// A picture with detail, the same for every k, so that only the JPEG quality changes a size.
inline QImage detailedPicture() {
    QImage image(96, 64, QImage::Format_RGB32);
    QRandomGenerator random(11);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 2, y * 3, int(random.bounded(256))));
    return image;
}

// One slide holding `count` picture shapes named "Picture 1"..., pictures numbered from 1.
inline FakeAutomation::Presentation pictureDeck(int count) {
    FakeAutomation::Slide slide;
    for (int k = 1; k <= count; ++k)
        slide.append({QStringLiteral("Picture %1").arg(k), numberedPicture(k)});
    return {slide};
}

// Every file under a folder, as paths relative to it, sorted.
inline QStringList filesUnder(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next().mid(folder.size() + 1));
    files.sort();
    return files;
}

} // namespace fixture
