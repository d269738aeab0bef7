/*
 * Turns a typed total into unpositioned verse rows and index lines into page names.
 */
#include "edition/PositionData.h"

#include "app/mStrMod.h"
#include "platform/TextFile.h"

std::optional<int> newListTotal(const QString& text) {
    if (text == u"0") return std::nullopt;
    const int total = leadingNumber(text);
    if (total > kMaxVerseTotal) return std::nullopt;
    return total;
}

QList<PositionEntry> newVerseList(int total) {
    QList<PositionEntry> rows;
    if (total <= 0) return rows;
    // One width serves all rows: a total of 120 gives width 3, so verse 7 becomes "007".
    const qsizetype width = mStrMod::ZeroMask(total).size();
    rows.reserve(total);
    for (int k = 1; k <= total; ++k)
        rows.append({QString::number(k).rightJustified(width, u'0'), {}, {}});
    return rows;
}

QStringList imageIndexPages(const QStringList& lines) {
    return lines.mid(1, linesBeforeTrailingBlanks(lines) - 1);
}
