#pragma once

#include <QByteArray>
#include <QImage>

// The pictures of the shipped sample presentations, drawn from fixed seeds so that every run
// gives the same images: synthetic photographs (gradients, shapes and film grain), a logo
// with transparent parts, and a chart with hard edges.
namespace samplepictures {

QImage mountainLake();
QImage cityAtNight();
QImage flower();
QImage beachSunset();
QImage transparentLogo();
QImage barChart();

// Encoded bytes of an image.
QByteArray jpeg(const QImage& image, int quality = 88);
QByteArray png(const QImage& image);

} // namespace samplepictures
