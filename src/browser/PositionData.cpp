#include "browser/PositionData.h"

#include "platform/TextFile.h"

#include <algorithm>

QString PositionDics::VersesOfPage(const QHash<QString, QString>& filenameKey,
                                   const QString& page) {
    return filenameKey.value(PageKey(page));
}

PositionDics ReadPositionLines(const QStringList& lines) {
    PositionDics dics;
    // The header says how many lines follow; a damaged header never makes
    // the reading run past the lines the file has.
    const qint64 announced = qint64(leadingNumber(lineAt(lines, 0))) + 1;
    const int last = int(std::min<qint64>(announced, lines.size() - 1));
    for (int i = 1; i <= last; ++i) {
        const QString line = lineAt(lines, i);
        const QStringList fields = line.split(u'\t');
        const QString verse = lineAt(fields, 0);
        const QString page = lineAt(fields, 1);
        if (verse.isEmpty() || page.isEmpty() || lineAt(fields, 2).isEmpty()) continue;
        dics.versKey.insert(leadingNumber(verse), line);
        // Appended in place: a page of many verses must not copy its list
        // once per verse.
        QString& pageVerses = dics.filenameKey[PositionDics::PageKey(page)];
        if (!pageVerses.isNull()) pageVerses += u'\t';
        pageVerses += verse;
    }
    return dics;
}

QPoint PositionOfEntry(const QString& entryLine) {
    const QStringList parts = lineAt(entryLine.split(u'\t'), 2).split(u'=');
    return QPoint(leadingNumber(lineAt(parts, 0)), leadingNumber(lineAt(parts, 1)));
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
