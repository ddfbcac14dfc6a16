#pragma once

#include <QString>
#include <QStringList>

// Large pictures drawn into large copies, each run in a process of its own so that the peak
// memory it reaches is its own: the picture is made in code (never held whole while it is made),
// put in a picture shape and drawn as the engine draws a shape's copy.
namespace largepictures {

// The names of the cases, e.g. "png-200mp-as-100mp".
QStringList caseNames();

// Makes and draws the case in this process; false when the name is unknown or drawing failed
// (the cause goes to standard error).
bool drawCase(const QString& name);

struct Peak {
    bool drawn = false;
    double seconds = 0;
    long peakKilobytes = 0;
};

// Runs `program --draw-large-picture NAME` and reports its peak resident memory.
Peak measureInChild(const QString& program, const QString& name);

} // namespace largepictures
