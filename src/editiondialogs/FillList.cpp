#include "editiondialogs/FillList.h"

#include "platform/TextFile.h"

#include <QStringBuilder>
#include <algorithm>

namespace {
// a / b rounded to the nearest whole number, a half away from zero; b > 0.
qint64 roundedQuotient(qint64 a, qint64 b) {
    return a >= 0 ? (2 * a + b) / (2 * b) : -((-2 * a + b) / (2 * b));
}
} // namespace

QList<int> fillPositions(int y1, int y2, int n) {
    QList<int> positions;
    if (n < 1) return positions;
    positions.reserve(n);
    positions << y1;
    if (n == 1) return positions;
    const qint64 span = qint64(y2) - y1;
    const qint64 steps = n - 1;
    for (qint64 i = 1; i < n; ++i)
        positions << saturatedInt(y1 + roundedQuotient(span * i, steps));
    return positions;
}

RowSpan existingRunRows(int first, int last, int rowCount) {
    return {std::max(first, 0), std::min(last, rowCount - 1)};
}

int intervalRow(int firstRow, int interval, int rowCount) {
    const qint64 t = qint64(firstRow) + interval - 1;
    if (t < 0 || rowCount <= 0) return -1;
    return int(std::min<qint64>(t, rowCount - 1));
}

QList<ListFileRow> listFileRows(const QStringList& lines) {
    QList<ListFileRow> rows;
    rows.reserve(lines.size());
    for (const QString& line : lines) {
        if (line.isEmpty()) continue;
        // Only the three fields kept are copied out of the line; a line of
        // one field is shared as it is.
        const QStringView view(line);
        const qsizetype tab1 = view.indexOf(u'\t');
        if (tab1 < 0) {
            rows.append({line, QString(), QString()});
            continue;
        }
        const qsizetype tab2 = view.indexOf(u'\t', tab1 + 1);
        const qsizetype end2 = tab2 < 0 ? view.size() : tab2;
        QString caption;
        if (tab2 >= 0) {
            const qsizetype tab3 = view.indexOf(u'\t', tab2 + 1);
            caption = view.sliced(tab2 + 1, (tab3 < 0 ? view.size() : tab3) - tab2 - 1).toString();
        }
        rows.append({view.first(tab1).toString(), view.sliced(tab1 + 1, end2 - tab1 - 1).toString(),
                     caption});
    }
    return rows;
}

QString listFileField(const QString& text) {
    if (!text.contains(u'\t') && !text.contains(u'\r') && !text.contains(u'\n')) return text;
    QString field = text;
    field.remove(u'\t');
    field.remove(u'\r');
    field.remove(u'\n');
    return field;
}

QStringList listFileLines(const QList<ListFileRow>& rows) {
    QStringList lines;
    lines.reserve(rows.size());
    for (const ListFileRow& row : rows)
        lines << listFileField(row.page) % u'\t' % listFileField(row.first) % u'\t' %
                     listFileField(row.caption);
    return lines;
}

std::optional<QList<ListFileRow>> readListFile(const QString& path) {
    const std::optional<QStringList> lines = readTextLines(path);
    if (!lines) return std::nullopt;
    return listFileRows(*lines);
}

bool writeListFile(const QString& path, const QList<ListFileRow>& rows) {
    return writeTextLines(path, listFileLines(rows));
}

std::optional<ListEntry> listEntry(const QList<ListFileRow>& rows, int i) {
    if (i < 0 || i + 1 >= rows.size()) return std::nullopt;
    const ListFileRow& row = rows.at(i);
    const QString next = rows.at(i + 1).first;
    // The closing row gives the last verse itself; a row without a number
    // gives none to count back from.
    const bool asItStands = i + 2 == rows.size() || !hasLeadingNumber(next);
    const QString last = asItStands ? next : QString::number(qint64(leadingNumber(next)) - 1);
    return ListEntry{row.page, row.first, last, row.caption};
}

QString verseNumberNamed(const QString& number, const QList<ListFileRow>& rows, int i) {
    if (hasLeadingNumber(number) || i < 0 || i >= rows.size()) return number;
    const ListFileRow& row = rows.at(i);
    QStringList fields;
    for (const QString& field : {row.page, row.first, row.caption})
        if (!field.trimmed().isEmpty()) fields << field.trimmed();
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
        rows.append({fields.value(0), fields.value(1), fields.value(2)});
    }
    return rows;
}
