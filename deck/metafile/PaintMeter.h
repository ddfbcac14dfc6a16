#pragma once

#include <QPaintDevice>
#include <QPaintEngine>
#include <QSize>
#include <memory>

namespace deck::metafile {

// A paint device of a given size that draws nothing: it adds up the pixels each operation
// painted onto it would cover, counted as PaintBudget counts them, so that the cost of a
// drawing is known before it is drawn.
class PaintMeter : public QPaintDevice {
public:
    explicit PaintMeter(QSize size);
    ~PaintMeter() override;

    double paintedPixels() const;

    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QSize size_;
    std::unique_ptr<QPaintEngine> engine_;
};

} // namespace deck::metafile
