/*
 * Provides a paint device whose engine draws nothing and keeps only a running pixel count.
 * QPainter forwards state changes to updateState, which keeps the current transform, pen and
 * brush. Each draw call maps its geometry into device pixels with that transform and adds
 * PaintBudget's estimate of the area covered. A caller paints onto a PaintMeter and reads
 * paintedPixels() afterwards to learn the cost before drawing for real. metric() reports a 32-bit,
 * 96 dpi device of the given size, so QPainter lays out text and sizes as it would on the real
 * image.
 */
#include "PaintMeter.h"

#include "PaintBudget.h"

#include <QPainterPath>
#include <QPolygonF>
#include <QTextItem>
#include <cmath>

namespace deck::metafile {
namespace {

class MeteringEngine : public QPaintEngine {
public:
    explicit MeteringEngine(QSize size)
        : QPaintEngine(QPaintEngine::AllFeatures), imageRect_(QPointF(0, 0), size) {}

    double painted() const { return painted_; }

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    // Only the parts marked dirty are copied, so an unchanged pen or brush keeps its earlier value
    // for the draw calls that follow.
    void updateState(const QPaintEngineState& state) override {
        const DirtyFlags dirty = state.state();
        if (dirty & DirtyTransform)
            transform_ = state.transform();
        if (dirty & DirtyPen)
            pen_ = state.pen();
        if (dirty & DirtyBrush)
            brush_ = state.brush();
    }

    void drawPath(const QPainterPath& path) override {
        const QPainterPath image = transform_.map(path);
        if (brush_.style() != Qt::NoBrush)
            add(image.controlPointRect());
        if (pen_.style() != Qt::NoPen) {
            // Cosmetic pens are already in device pixels and count as at least 1 wide. Other
            // widths scale with the transform: a 2-wide pen under a 3x scale counts as 6.
            const double width =
                pen_.isCosmetic() ? std::max(1.0, pen_.widthF()) : pen_.widthF() * scale();
            painted_ += PaintBudget::strokedPixels(imageRect_, image, width);
        }
    }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        QPainterPath path;
        path.addPolygon(QPolygonF(QList<QPointF>(points, points + count)));
        // A polyline is an open outline, so the brush is cleared for this one call and only the
        // stroke is counted; the brush is then restored.
        if (mode == PolylineMode) {
            const QBrush brush = brush_;
            brush_ = Qt::NoBrush;
            drawPath(path);
            brush_ = brush;
        } else {
            drawPath(path);
        }
    }

    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override {
        QList<QPointF> floats;
        floats.reserve(count);
        for (int i = 0; i < count; ++i)
            floats.append(points[i]);
        drawPolygon(floats.constData(), count, mode);
    }

    void drawPixmap(const QRectF& target, const QPixmap&, const QRectF&) override {
        add(transform_.mapRect(target));
    }

    void drawImage(const QRectF& target, const QImage&, const QRectF&,
                   Qt::ImageConversionFlags) override {
        add(transform_.mapRect(target));
    }

    void drawTiledPixmap(const QRectF& target, const QPixmap&, const QPointF&) override {
        add(transform_.mapRect(target));
    }

    // Counts the text's box, from ascent above the baseline to descent below it and across the
    // advance width, rather than the inked glyphs.
    void drawTextItem(const QPointF& at, const QTextItem& text) override {
        const QRectF box(at.x(), at.y() - text.ascent(), text.width(),
                         text.ascent() + text.descent());
        add(transform_.mapRect(box));
    }

private:
    // The square root of the determinant's magnitude is the mean linear scale: scaling by 2 and 8
    // gives sqrt(16) = 4.
    double scale() const { return std::sqrt(std::abs(transform_.determinant())); }
    void add(const QRectF& imageArea) {
        painted_ += PaintBudget::coveredPixels(imageRect_, imageArea);
    }

    QRectF imageRect_;
    QTransform transform_;
    QPen pen_;
    QBrush brush_;
    double painted_ = 0;
};

} // namespace

PaintMeter::PaintMeter(QSize size) : size_(size), engine_(std::make_unique<MeteringEngine>(size)) {}

PaintMeter::~PaintMeter() = default;

double PaintMeter::paintedPixels() const {
    return static_cast<const MeteringEngine&>(*engine_).painted();
}

QPaintEngine* PaintMeter::paintEngine() const {
    return engine_.get();
}

int PaintMeter::metric(PaintDeviceMetric metric) const {
    switch (metric) {
    case PdmWidth:
        return size_.width();
    case PdmHeight:
        return size_.height();
    case PdmWidthMM:
        // Millimetre sizes follow from 96 dpi: 960 pixels are 254 mm.
        return qRound(size_.width() * 25.4 / 96);
    case PdmHeightMM:
        return qRound(size_.height() * 25.4 / 96);
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return 96;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    }
    return 0;
}

} // namespace deck::metafile
