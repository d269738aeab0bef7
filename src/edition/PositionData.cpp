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

// A header can announce anything; no list or index holds more than this.
constexpr qint64 kMaxAnnouncedRows = kMaxVerseTotal + 1;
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
    const qint64 announced = qint64(leadingNumber(lineAt(lines, 0))) + 1;
    const qint64 count = std::min<qint64>(announced, lines.size() - 1);
    QList<PositionEntry> rows;
    for (qint64 i = 1; i <= count; ++i) {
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
    const qint64 announced =
        std::min<qint64>(qint64(leadingNumber(lineAt(lines, 0))) + 1, kMaxAnnouncedRows);
    QStringList pages;
    for (qint64 i = 1; i <= announced; ++i)
        pages << lineAt(lines, int(i));
    return pages;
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
