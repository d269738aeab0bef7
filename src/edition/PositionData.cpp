#include "edition/PositionData.h"

#include "app/mStrMod.h"
#include "platform/TextFile.h"

#include <algorithm>

namespace {
QString oneLineCell(QString cell) {
    cell.replace(u'\t', u' ');
    cell.replace(u'\r', u' ');
    cell.replace(u'\n', u' ');
    return cell;
}

// The header of a list or an index is a count that can be wrong; the lines
// are the data. Blank lines at the end of a file hold nothing.
qsizetype linesBeforeTrailingBlanks(const QStringList& lines) {
    qsizetype count = lines.size();
    while (count > 1 && lines.at(count - 1).isEmpty())
        --count;
    return count;
}
} // namespace

QStringList positionDataLines(const QList<PositionEntry>& rows) {
    QStringList lines;
    lines.reserve(rows.size() + 1);
    lines << QString::number(rows.size() - 1);
    for (const PositionEntry& row : rows) {
        lines << oneLineCell(row.verse) + u'\t' + oneLineCell(row.page) + u'\t' +
                     oneLineCell(row.position);
    }
    return lines;
}

bool writePositionData(const QString& path, const QList<PositionEntry>& rows) {
    return writeTextLines(path, positionDataLines(rows));
}

QList<PositionEntry> positionDataRows(const QStringList& lines) {
    QList<PositionEntry> rows;
    const qsizetype count = linesBeforeTrailingBlanks(lines);
    rows.reserve(std::max<qsizetype>(count - 1, 0));
    for (qsizetype i = 1; i < count; ++i) {
        const QStringList fields = lines.at(i).split(u'\t');
        rows.append({lineAt(fields, 0), lineAt(fields, 1), lineAt(fields, 2)});
    }
    return rows;
}

std::optional<QList<PositionEntry>> readPositionData(const QString& path) {
    const auto lines = readTextLines(path);
    if (!lines) return std::nullopt;
    return positionDataRows(*lines);
}

std::optional<int> newListTotal(const QString& text) {
    if (text == u"0") return std::nullopt;
    const int total = leadingNumber(text);
    if (total > kMaxVerseTotal) return std::nullopt;
    return total;
}

QList<PositionEntry> newVerseList(int total) {
    QList<PositionEntry> rows;
    if (total <= 0) return rows;
    const qsizetype width = mStrMod::ZeroMask(total).size();
    rows.reserve(total);
    for (int k = 1; k <= total; ++k)
        rows.append({QString::number(k).rightJustified(width, u'0'), {}, {}});
    return rows;
}

QStringList imageIndexPages(const QStringList& lines) {
    return lines.mid(1, linesBeforeTrailingBlanks(lines) - 1);
}

namespace {
int positionPart(const QString& position, int part) {
    return std::clamp(leadingNumber(position.section(u'=', part, part)), -kPositionLimit,
                      kPositionLimit);
}
} // namespace

int positionX(const QString& position) {
    return positionPart(position, 0);
}

int positionY(const QString& position) {
    return positionPart(position, 1);
}
