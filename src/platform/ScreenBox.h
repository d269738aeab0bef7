#pragma once

#include <QRect>
#include <QSize>

// A window box from numbers read in a file, each kept within what a window
// can be, so that a damaged file cannot overflow the box's arithmetic.
QRect boxFromNumbers(int left, int top, int width, int height);

// A window box made to fit the available screen: no smaller than the
// window's minimum, no larger than the screen, and moved onto it.
QRect clampOntoScreen(const QRect& box, const QRect& screen, const QSize& minimum);
