#pragma once

#include <QTextStream>

namespace cli {

// A bar on one line of a terminal showing how many presentations of a batch are done. Lines
// told meanwhile go above it: hide it, tell them, show it again. A bar that is not shown
// writes nothing at all.
class ProgressBar {
public:
    ProgressBar(QTextStream& terminal, int total, bool shown);

    void show(int done);
    void hide();

private:
    QTextStream& terminal_;
    int total_;
    bool shown_;
    bool onScreen_ = false;
};

} // namespace cli
