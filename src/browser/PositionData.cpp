/*
 * Indexes position entries by verse number and by page, and works out label digits and scroll
 * offsets, keeping no state between calls.
 */
#include "browser/PositionData.h"

#include "platform/TextFile.h"

#include <algorithm>

QStringList PositionDics::VersesOfPage(const QHash<QString, QStringList>& filenameKey,
                                       const QString& page) {
    return filenameKey.value(PageKey(page));
}

PositionDics PositionDicsOf(const QList<PositionEntry>& rows) {
    PositionDics dics;
    for (const PositionEntry& row : rows) {
        if (row.verse.isEmpty() || row.page.isEmpty() || row.position.isEmpty()) continue;
        dics.versKey.insert(leadingNumber(row.verse), row);
        // A repeated verse is listed again here, though its entry in versKey was replaced.
        dics.filenameKey[PositionDics::PageKey(row.page)].append(row.verse);
    }
    return dics;
}

QPoint PositionOfEntry(const PositionEntry& entry) {
    return QPoint(positionX(entry.position), positionY(entry.position));
}

QString VerseDigits(int verse) {
    return QStringLiteral("%1").arg(verse, 5, 10, QChar(u'0'));
}

int VerseScrollPosition(double ratio, int y, int pictureHeight, int canvasHeight) {
    // Written this way round, the test also turns away NaN before the divisions.
    if (!(ratio > 0)) return 0;
    const int t = whole(std::max(0.0, y - 50 / ratio));
    // Ratio 0.5, y 1000, picture 2000, canvas 600: t is 900, min(450, 400) / 0.5 gives 800.
    const int s = whole(std::min(t * ratio, pictureHeight * ratio - canvasHeight) / ratio);
    return std::max(0, s);
}
