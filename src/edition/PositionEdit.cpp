/*
 * Computes new positions, rows and shifts as plain values: each function returns its result and
 * changes none of its arguments, so the caller decides what to store.
 */
#include "edition/PositionEdit.h"

#include "platform/TextFile.h"

#include <algorithm>
#include <array>

QString positionText(int x, int y) {
    return QString::number(x) + u'=' + QString::number(y);
}

QString offsetPosition(const QString& position, int axis, int offset) {
    // The sum is made in 64 bits, so it cannot overflow before saturatedInt brings it back to an
    // int.
    const auto moved = [](int value, int by) { return saturatedInt(qint64(value) + by); };
    const int x = positionX(position);
    const int y = positionY(position);
    return axis == 0 ? positionText(moved(x, offset), y) : positionText(x, moved(y, offset));
}

int toPagePixels(int canvas, double ratio) {
    return whole(canvas / ratio);
}

bool keepsEarlierX(bool boxTicked, bool commandDown, int previousX) {
    return previousX != 0 && boxTicked != commandDown;
}

int steppedRow(int count, int selected, int direction) {
    if (count <= 0) return -1;
    // With nothing selected (-1), both directions give row 0: max(0, -2) and min(count - 1, 0).
    return direction == 0 ? std::max(0, selected - 1) : std::min(count - 1, selected + 1);
}

int gridShiftOfRow(int row) {
    constexpr std::array<int, 4> shifts{0, -10, -20, -30};
    return row >= 0 && row < int(shifts.size()) ? shifts[row] : 0;
}

QList<PositionEntry> shiftedDown(const QList<PositionEntry>& rows, int from) {
    if (from < 0 || from >= rows.size()) return rows;
    QList<PositionEntry> shifted = rows;
    shifted.append({QString::number(qint64(leadingNumber(rows.last().verse)) + 1), {}, {}});
    // Values are read from the untouched rows, not from the copy being overwritten.
    for (qsizetype row = shifted.size() - 1; row > from; --row) {
        shifted[row].page = rows.at(row - 1).page;
        shifted[row].position = rows.at(row - 1).position;
    }
    shifted[from].page.clear();
    shifted[from].position.clear();
    return shifted;
}

QList<PositionEntry> shiftedUp(const QList<PositionEntry>& rows, int from) {
    if (from <= 0 || from >= rows.size()) return rows;
    QList<PositionEntry> shifted = rows;
    // With 4 rows and from 2, row 1 takes the content of row 2, row 2 that of row 3, and row 3 is
    // emptied. Verse numbers stay in place.
    for (qsizetype row = from - 1; row < rows.size() - 1; ++row) {
        shifted[row].page = rows.at(row + 1).page;
        shifted[row].position = rows.at(row + 1).position;
    }
    shifted.last().page.clear();
    shifted.last().position.clear();
    return shifted;
}
