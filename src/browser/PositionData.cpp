#include "browser/PositionData.h"

#include "edition/PositionData.h"
#include "platform/TextFile.h"

#include <algorithm>

QString PositionDics::VersesOfPage(const QHash<QString, QString>& filenameKey,
                                   const QString& page) {
    return filenameKey.value(PageKey(page));
}

PositionDics PositionDicsOf(const QList<PositionEntry>& rows) {
    PositionDics dics;
    for (const PositionEntry& row : rows) {
        if (row.verse.isEmpty() || row.page.isEmpty() || row.position.isEmpty()) continue;
        dics.versKey.insert(leadingNumber(row.verse),
                            row.verse + u'\t' + row.page + u'\t' + row.position);
        // Appended in place: a page of many verses must not copy its list
        // once per verse.
        QString& pageVerses = dics.filenameKey[PositionDics::PageKey(row.page)];
        if (!pageVerses.isNull()) pageVerses += u'\t';
        pageVerses += row.verse;
    }
    return dics;
}

QPoint PositionOfEntry(const QString& entryLine) {
    const QString position = lineAt(entryLine.split(u'\t'), 2);
    return QPoint(positionX(position), positionY(position));
}

QString PageOfEntry(const QString& entryLine) {
    return lineAt(entryLine.split(u'\t'), 1);
}

QString VerseDigits(int verse) {
    return QStringLiteral("%1").arg(verse, 5, 10, QChar(u'0'));
}

int VerseScrollPosition(double ratio, int y, int pictureHeight, int canvasHeight) {
    if (!(ratio > 0)) return 0;
    const int t = whole(std::max(0.0, y - 50 / ratio));
    const int s = whole(std::min(t * ratio, pictureHeight * ratio - canvasHeight) / ratio);
    return std::max(0, s);
}
