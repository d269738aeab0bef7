/*
 * Turns rows of positions into TAB-separated lines and back, and takes the two numbers out of a
 * position text. The file functions only add reading or writing to these conversions, which touch
 * no disk themselves.
 */
#include "positions/PositionData.h"

#include "platform/TextFile.h"

#include <algorithm>

namespace {
QString oneLineCell(QString cell) {
    cell.replace(u'\t', u' ');
    cell.replace(u'\r', u' ');
    cell.replace(u'\n', u' ');
    return cell;
}

int positionPart(const QString& position, int part) {
    // For "120=45" part 0 is "120" and part 1 is "45"; a 20000000 in either would be cut to
    // 16777216.
    return std::clamp(leadingNumber(position.section(u'=', part, part)), -kPositionLimit,
                      kPositionLimit);
}
} // namespace

QStringList positionDataLines(const QList<PositionEntry>& rows) {
    QStringList lines;
    lines.reserve(rows.size() + 1);
    // Three rows give "2" and an empty list gives "-1".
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
    // Without any line count - 1 would be -1, so the reservation stops at zero.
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

int positionX(const QString& position) {
    return positionPart(position, 0);
}

int positionY(const QString& position) {
    return positionPart(position, 1);
}
