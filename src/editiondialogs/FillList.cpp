/*
 * Computes the positions and rows of a run of verses, reads and writes TAB-separated list files,
 * and turns verse rows into backup texts and back. The functions share no state and work on what
 * they are given. Rows from readListFile go to listEntry, which reads a row together with the one
 * after it, since a page's last verse follows from where the next page starts.
 */
#include "editiondialogs/FillList.h"

#include "platform/TextFile.h"

#include <QFileInfo>
#include <algorithm>
#include <cstring>

namespace {
// a / b rounded to the nearest whole number, a half away from zero; b > 0.
qint64 roundedQuotient(qint64 a, qint64 b) {
    // Adding half the divisor before dividing rounds to nearest. Division truncates towards zero,
    // so a negative value is negated first: 5 / 2 gives 3 and -5 / 2 gives -3.
    return a >= 0 ? (2 * a + b) / (2 * b) : -((-2 * a + b) / (2 * b));
}
} // namespace

QList<int> fillPositions(int y1, int y2, int n) {
    QList<int> positions;
    if (n < 1) return positions;
    positions.reserve(n);
    positions << y1;
    // Leaves before the division below, whose divisor n - 1 would be zero.
    if (n == 1) return positions;
    const qint64 span = qint64(y2) - y1;
    const qint64 steps = n - 1;
    // Each position is computed from y1, not from the one before, so rounding errors do not add
    // up: 100 to 110 in 4 verses gives 100, 103, 107, 110.
    for (qint64 i = 1; i < n; ++i)
        positions << saturatedInt(y1 + roundedQuotient(span * i, steps));
    return positions;
}

RowSpan existingRunRows(int first, int last, int rowCount) {
    // Rows -2 to 3 in a list of 3 become 0 to 2. With no rows, the end is at most -1 and the span
    // is empty.
    return {std::max(first, 0), std::min(last, rowCount - 1)};
}

int intervalRow(int firstRow, int interval, int rowCount) {
    // Row 4 with an interval of 3 gives row 6. The sum is widened first so that large values
    // cannot overflow.
    const qint64 t = qint64(firstRow) + interval - 1;
    if (t < 0 || rowCount <= 0) return -1;
    return int(std::min<qint64>(t, rowCount - 1));
}

namespace {
// A line's three fields, each decoded alone: a TAB is never part of a UTF-8
// sequence.
ListFileRow listFileRow(QByteArrayView line) {
    // The next field, from `from` to the next TAB or the line's end; none
    // past the end.
    qsizetype from = 0;
    const auto next = [&] {
        // After the last field, `from` is one past the line's end, so further calls give empty
        // texts; a line ending in a TAB still yields its empty last field.
        if (from > line.size()) return QString();
        const auto* tab = static_cast<const char*>(
            std::memchr(line.data() + from, '\t', size_t(line.size() - from)));
        const qsizetype stop = tab ? tab - line.data() : line.size();
        QString text = textOfLine(line.sliced(from, stop - from));
        from = stop + 1;
        return text;
    };
    QString page = next();
    QString first = next();
    return {std::move(page), std::move(first), next()};
}
} // namespace

std::optional<QList<ListFileRow>> readListFile(const QString& path) {
    QList<ListFileRow> rows;
    // Only a guess at the capacity, at 32 bytes a line: a file of 3200 bytes reserves 101 rows.
    rows.reserve(QFileInfo(path).size() / 32 + 1);
    const bool read = forEachTextLine(path, [&rows](QByteArrayView line) {
        if (!line.isEmpty()) rows.append(listFileRow(line));
        return true;
    });
    if (!read) return std::nullopt;
    return rows;
}

bool writeListFile(const QString& path, const QList<ListFileRow>& rows) {
    TextLinesOut out;
    for (const ListFileRow& row : rows) {
        out.appendField(row.page);
        out.endField();
        out.appendField(row.first);
        out.endField();
        out.appendField(row.caption);
        out.endLine();
    }
    return out.writeTo(path);
}

std::optional<ListEntry> listEntry(const QList<ListFileRow>& rows, int i) {
    if (i < 0 || i + 1 >= rows.size()) return std::nullopt;
    const ListFileRow& row = rows.at(i);
    const QString next = rows.at(i + 1).first;
    // The closing row gives the last verse itself; a row without a number
    // gives none to count back from.
    const bool asItStands = i + 2 == rows.size() || !hasLeadingNumber(next);
    // With first verses 1, 41 and 80, row 0 ends at 40 and row 1, before the closing row, at 80.
    const QString last = asItStands ? next : QString::number(qint64(leadingNumber(next)) - 1);
    return ListEntry{row.page, row.first, last, row.caption};
}

QString verseNumberNamed(const QString& number, const QList<ListFileRow>& rows, int i) {
    if (hasLeadingNumber(number) || i < 0 || i >= rows.size()) return number;
    const ListFileRow& row = rows.at(i);
    QStringList fields;
    for (const QString& field : {row.page, row.first, row.caption})
        if (!field.trimmed().isEmpty()) fields << field.trimmed();
    // Row index 2 with page "p3" and caption "Fin" but no number reads "(article 3 : p3 Fin)".
    return QStringLiteral("(article %1 : %2)").arg(i + 1).arg(fields.join(u' '));
}

QStringList listBackup(const QList<PositionEntry>& rows) {
    QStringList backup;
    backup.reserve(rows.size());
    for (const PositionEntry& row : rows)
        backup << row.verse + u'\t' + row.page + u'\t' + row.position;
    return backup;
}

QList<PositionEntry> listFromBackup(const QStringList& backup) {
    QList<PositionEntry> rows;
    rows.reserve(backup.size());
    for (const QString& element : backup) {
        const QStringList fields = element.split(u'\t');
        // value() gives an empty text for a missing field, so a short element still makes a row.
        rows.append({fields.value(0), fields.value(1), fields.value(2)});
    }
    return rows;
}
