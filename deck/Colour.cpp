/*
 * Turns fractions into 16-bit channels through channelOf, which both fromFractions and setAlphaF
 * share.
 */
#include "Colour.h"

#include <algorithm>
#include <cmath>

namespace deck {

quint16 Colour::channelOf(float fraction) {
    // Not-a-number reads as nothing of the channel.
    const float clamped = std::isnan(fraction) ? 0.0f : std::clamp(fraction, 0.0f, 1.0f);
    // Adding a half before truncating rounds to nearest, so 0.5 gives 32767.5 + 0.5 and becomes
    // 32768.
    return quint16(clamped * float(channelMax) + 0.5f);
}

Colour Colour::fromFractions(float r, float g, float b, float a) {
    return {channelOf(r), channelOf(g), channelOf(b), channelOf(a)};
}

void Colour::setAlphaF(float a) {
    alpha = channelOf(a);
}

} // namespace deck
