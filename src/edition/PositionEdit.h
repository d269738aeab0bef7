#pragma once

#include "positions/PositionData.h"

#include <QList>
#include <QString>

// The arithmetic of recording and correcting positions, apart from the
// windows that do it.

// A position text: X, "=", Y in decimal.
QString positionText(int x, int y);

// The position moved by an offset along one axis (0: X, any other: Y). The
// result is neither snapped to the grid nor limited, so it may go negative.
QString offsetPosition(const QString& position, int axis, int offset);

// A canvas coordinate in page-image pixels: divided by the ratio, the
// fraction dropped.
int toPagePixels(int canvas, double ratio);

// Whether a click or a pointer move takes the X of the click that last set
// one (its canvas X is previousX, 0 for none): with the keep-X box ticked
// unless Command is down, with it cleared only while Command is down.
bool keepsEarlierX(bool boxTicked, bool commandDown, int previousX);

// The row a step through a list of count rows selects from the selected row
// (-1 for none): direction 0 the previous row, any other the next, stopping
// at both ends; with none selected the first row; -1 for an empty list.
int steppedRow(int count, int selected, int direction);

// The grid shift in page-image pixels of a row of the grid popup: "0",
// "1/4", "2/4", "3/4" shift the grid 0, 10, 20 or 30 pixels to the left;
// no row is no shift.
int gridShiftOfRow(int row);

// The pages and positions from row `from` on moved one verse down: the verse
// numbers stay, row `from` is emptied and a verse is added after the last,
// numbered one more than it in plain decimal.
QList<PositionEntry> shiftedDown(const QList<PositionEntry>& rows, int from);

// The pages and positions from row `from` (above 0) on moved one verse up
// over those of row `from` - 1; the last row is emptied. Row 0 or a row
// past the end changes nothing.
QList<PositionEntry> shiftedUp(const QList<PositionEntry>& rows, int from);
