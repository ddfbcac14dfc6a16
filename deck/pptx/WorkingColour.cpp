/*
 * Reads and writes the alpha on whichever form the colour holds, so setting it keeps an HSL colour
 * in HSL form.
 */
#include "WorkingColour.h"

namespace deck::pptx {

float WorkingColour::alphaF() const {
    return hsl_ ? hsl_->alpha / float(Colour::channelMax) : channels_.alphaF();
}

void WorkingColour::setAlphaF(float alpha) {
    const quint16 channel = Colour::channelOf(alpha);
    if (hsl_)
        hsl_->alpha = channel;
    else
        channels_.alpha = channel;
}

} // namespace deck::pptx
