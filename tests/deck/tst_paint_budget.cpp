// The bound on the pixels a vector picture paints: what a fill and a stroke count, what falls
// outside the image, when the budget is spent, and outlines whose curves cannot be measured.
#include "deck/metafile/PaintBudget.h"

#include <QtTest>
#include <limits>

using deck::metafile::PaintBudget;

namespace {

const QRectF image(0, 0, 1000, 1000);

QPainterPath line(QPointF from, QPointF to) {
    QPainterPath path(from);
    path.lineTo(to);
    return path;
}

} // namespace

class PaintBudgetTest : public QObject {
    Q_OBJECT

private slots:
    void countsWhatLiesWithinTheImage_data();
    void countsWhatLiesWithinTheImage();
    void countsStrokesByLengthTimesWidth_data();
    void countsStrokesByLengthTimesWidth();
    void isSpentPastItsAllowance();
};

void PaintBudgetTest::countsWhatLiesWithinTheImage_data() {
    QTest::addColumn<QRectF>("area");
    QTest::addColumn<double>("least");
    QTest::addColumn<double>("most");
    QTest::newRow("whole image") << image << 1e6 << 1.01e6;
    QTest::newRow("far larger than the image") << QRectF(-1e9, -1e9, 2e9, 2e9) << 1e6 << 1.01e6;
    QTest::newRow("outside") << QRectF(2000, 2000, 50, 50) << 0.0 << 0.0;
    // Never more than the image, whatever the coordinates.
    QTest::newRow("not finite") << QRectF(0, 0, std::numeric_limits<double>::quiet_NaN(), 1e9)
                                << 0.0 << 1.01e6;
    QTest::newRow("quarter") << QRectF(500, 500, 800, 800) << 2.5e5 << 2.6e5;
}

void PaintBudgetTest::countsWhatLiesWithinTheImage() {
    QFETCH(QRectF, area);
    QFETCH(double, least);
    QFETCH(double, most);
    const double pixels = PaintBudget::coveredPixels(image, area);
    QVERIFY2(pixels >= least && pixels <= most, qPrintable(QString::number(pixels)));
}

void PaintBudgetTest::countsStrokesByLengthTimesWidth_data() {
    QTest::addColumn<QPainterPath>("outline");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("most");
    // The box of a diagonal is the whole image; a thin one covers a few thousand pixels.
    QTest::newRow("thin diagonal") << line({0, 0}, {1000, 1000}) << 1.0 << 5000.0;
    QTest::newRow("wide diagonal") << line({0, 0}, {1000, 1000}) << 400.0 << 1.01e6;
    QPainterPath extreme(QPointF(0, 0));
    extreme.cubicTo(QPointF(1e300, -1e300), QPointF(-1e300, 1e300), QPointF(500, 500));
    // Measured by its control points, never by subdividing the curve.
    QTest::newRow("curve at extreme coordinates") << extreme << 1.0 << 1.01e6;
    QPainterPath infinite(QPointF(0, 0));
    infinite.lineTo(std::numeric_limits<double>::infinity(), 0);
    QTest::newRow("infinite length") << infinite << 1.0 << 1.01e6;
}

void PaintBudgetTest::countsStrokesByLengthTimesWidth() {
    QFETCH(QPainterPath, outline);
    QFETCH(double, width);
    QFETCH(double, most);
    const double pixels = PaintBudget::strokedPixels(image, outline, width);
    QVERIFY2(std::isfinite(pixels) && pixels >= 0 && pixels <= most,
             qPrintable(QString::number(pixels)));
}

void PaintBudgetTest::isSpentPastItsAllowance() {
    PaintBudget budget(image);
    QCOMPARE(budget.allowedPixels(),
             PaintBudget::budgetInImages * PaintBudget::smallestBudgetedImage);
    // A 1000 x 1000 image is counted as the smallest budgeted one: 64 Mi pixels.
    int fills = 0;
    while (budget.spend(image))
        ++fills;
    QVERIFY2(fills >= 64 && fills <= 68, qPrintable(QString::number(fills)));
    QVERIFY(budget.spent());
    QVERIFY(!budget.spend(QRectF(0, 0, 1, 1)));
    QVERIFY(!budget.spendStroke(line({0, 0}, {1, 1}), 1));
}

QTEST_MAIN(PaintBudgetTest)
#include "tst_paint_budget.moc"
