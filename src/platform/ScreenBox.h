#pragma once

#include <QRect>
#include <QSize>

class QMainWindow;

// A window box from numbers read in a file, each kept within what a window
// can be, so that a damaged file cannot overflow the box's arithmetic.
QRect boxFromNumbers(int left, int top, int width, int height);

// A window box made to fit the available screen: no smaller than the
// window's minimum, no larger than the screen, and moved onto it.
QRect clampOntoScreen(const QRect& box, const QRect& screen, const QSize& minimum);

// A window box of this size beside another window's box, top edges aligned:
// right of it where the screen has room there, else left of it where it has
// room there, else right of it moved left and up onto the screen.
QRect boxBeside(const QRect& other, const QSize& size, const QRect& screen, const QSize& minimum);

// A window's box as its box files and placements speak of it: its form area,
// the client area below its menu bar where the form's controls lie at their
// design coordinates, in screen coordinates.
QRect formBoxOf(QMainWindow& window);
// Places the window so that its form area is the box, the whole window (its
// menu bar included) no smaller than its minimum and moved onto the screen.
void setFormBox(QMainWindow& window, const QRect& box, const QRect& screen);
// Sizes the window so that its form area is this size.
void resizeForm(QMainWindow& window, const QSize& size);
