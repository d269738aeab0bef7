#pragma once

#include <QRect>
#include <QSize>

// A window box made to fit the available screen: no smaller than the
// window's minimum, no larger than the screen, and moved onto it.
QRect clampOntoScreen(const QRect& box, const QRect& screen, const QSize& minimum);
