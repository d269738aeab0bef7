#pragma once

#include "edition/PositionData.h"

#include <QList>
#include <QSet>
#include <QString>

// The bulk operations of the list editor on its working copy, apart from the
// window. `selected` holds row indexes; indexes past the end are ignored.

// The selected rows' positions moved by notch pixels along X, Y kept; a row
// without a position gets the notch as X and 0 as Y.
QList<PositionEntry> notchShifted(const QList<PositionEntry>& rows, const QSet<int>& selected,
                                  int notch);

// The selected rows without their page and position; their verses stay.
QList<PositionEntry> cleared(const QList<PositionEntry>& rows, const QSet<int>& selected);

// The rows left once the selected ones are gone, their verse numbers
// zero-filled again but never renumbered.
QList<PositionEntry> withoutRows(const QList<PositionEntry>& rows, const QSet<int>& selected);

// The rows with as many verses added after the last as the count text's
// leading whole number says (none for 0 or less), numbered on from the last
// verse (from 0 when there are no rows or the last number is negative), then
// every number zero-filled again. No rows are added when the list would hold
// more than kMaxVerseTotal verses or a number past it; `passed` then says
// which.
struct AddedRows {
    enum Limit { None, VerseNumber, VerseCount } passed = None;
    QList<PositionEntry> rows;
};
AddedRows withAddedRows(const QList<PositionEntry>& rows, const QString& countText);

// Every verse number as its leading whole number with zeros added on the
// left up to the length of the last row's verse text; a longer number keeps
// all its digits. No rows, nothing to do.
QList<PositionEntry> zeroFilled(const QList<PositionEntry>& rows);
