/*
 * Draws and clears a one-line count of finished presentations, redrawing its line from a carriage
 * return.
 */
#include "ProgressBar.h"

#include <QString>

namespace cli {

namespace {

constexpr int barWidth = 30;

} // namespace

ProgressBar::ProgressBar(QTextStream& terminal, int total, bool shown)
    : terminal_(terminal), total_(total), shown_(shown && total > 0) {}

void ProgressBar::show(int done) {
    if (!shown_)
        return;
    // For example, 1 of 4 done gives 30*1/4 = 7 '#' and 23 '.'. The 64-bit product cannot
    // overflow.
    const int filled = int(qint64(barWidth) * done / total_);
    terminal_ << QStringLiteral("\r[%1%2] %3/%4 presentations")
                     .arg(QString(filled, QLatin1Char('#')),
                          QString(barWidth - filled, QLatin1Char('.')))
                     .arg(done)
                     .arg(total_);
    terminal_.flush();
    // Lets hide write nothing when nothing was drawn.
    onScreen_ = true;
}

void ProgressBar::hide() {
    if (!onScreen_)
        return;
    // Back to the start of the line, and the line cleared.
    terminal_ << "\r\x1b[K";
    terminal_.flush();
    onScreen_ = false;
}

} // namespace cli
