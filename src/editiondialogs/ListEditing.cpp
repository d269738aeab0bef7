/*
 * Works out edits to the list of verses and positions without touching the caller's rows: each
 * function takes them by const reference and returns a list of its own, so nothing changes until
 * the caller stores the result. Selected rows that do not exist are ignored. Removing and adding
 * rows both end in zeroFilled, which evens out the width of the verse numbers.
 */
#include "editiondialogs/ListEditing.h"

#include "edition/PositionEdit.h"
#include "platform/TextFile.h"

#include <algorithm>

QList<PositionEntry> notchShifted(const QList<PositionEntry>& rows, const QSet<int>& selected,
                                  int notch) {
    QList<PositionEntry> shifted = rows;
    for (int row : selected) {
        if (row >= 0 && row < shifted.size())
            shifted[row].position = offsetPosition(shifted.at(row).position, 0, notch);
    }
    return shifted;
}

QList<PositionEntry> cleared(const QList<PositionEntry>& rows, const QSet<int>& selected) {
    QList<PositionEntry> emptied = rows;
    for (int row : selected) {
        if (row >= 0 && row < emptied.size()) {
            emptied[row].page.clear();
            emptied[row].position.clear();
        }
    }
    return emptied;
}

QList<PositionEntry> withoutRows(const QList<PositionEntry>& rows, const QSet<int>& selected) {
    QList<PositionEntry> kept;
    kept.reserve(rows.size());
    for (int row = 0; row < rows.size(); ++row) {
        if (!selected.contains(row)) kept.append(rows.at(row));
    }
    return zeroFilled(kept);
}

AddedRows withAddedRows(const QList<PositionEntry>& rows, const QString& countText) {
    const qint64 count = std::max(leadingNumber(countText), 0);
    // Numbering goes on from the last verse's number, not from the row count: after "098", adding
    // 3 gives 099, 100 and 101. An empty list or a negative last number starts at 1. The 64-bit
    // type keeps the sums below from overflowing before they meet the limit.
    const qint64 last = rows.isEmpty() ? 0 : std::max(leadingNumber(rows.last().verse), 0);
    if (count > 0 && last + count > kMaxVerseTotal) return {AddedRows::VerseNumber, {}};
    if (count > 0 && rows.size() + count > kMaxVerseTotal) return {AddedRows::VerseCount, {}};
    QList<PositionEntry> added = rows;
    added.reserve(rows.size() + count);
    for (qint64 i = 1; i <= count; ++i)
        added.append({QString::number(last + i), {}, {}});
    return {AddedRows::None, zeroFilled(added)};
}

QList<PositionEntry> zeroFilled(const QList<PositionEntry>& rows) {
    if (rows.isEmpty()) return rows;
    // The last row sets the width: 8, 9, 10 become 08, 09, 10. A longer number further up is not
    // cut, and a minus sign comes on top of the width, so -5 at width 3 becomes -005.
    const qsizetype width = rows.last().verse.size();
    QList<PositionEntry> filled = rows;
    for (PositionEntry& row : filled) {
        const qint64 number = leadingNumber(row.verse);
        const QString digits = QString::number(number < 0 ? -number : number);
        row.verse =
            (number < 0 ? QStringLiteral("-") : QString()) + digits.rightJustified(width, u'0');
    }
    return filled;
}
