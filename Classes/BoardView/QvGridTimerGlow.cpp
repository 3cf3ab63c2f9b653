#include "QvGridTimerGlow.h"

#include "QvConstants.h"

QvGridTimerGlow QvGridTimerGlow::forFill(float fill) {
    QvGridTimerGlow glow;
    if (fill > 0.6f) {
        glow = {accentColor[2], (fill - 0.6f) * 150.0f, 210, true};
    } else if (fill < 0.4f) {
        glow = {accentColor[0], (0.4f - fill) * 180.0f, 210, true};
    }
    return glow;
}
