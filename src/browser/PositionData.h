#pragma once

#include "positions/PositionData.h"

#include <QHash>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

// The verse positions of an image folder as the browser keeps them, from the
// entries of its "ImagePositiondata".
struct PositionDics {
    // Verse number -> its entry (the later entry wins).
    QHash<int, PositionEntry> versKey;
    // Page name, ignoring case -> the verse texts of that page as they stand
    // in the file, in file order.
    QHash<QString, QStringList> filenameKey;

    // The verse texts of a page in such a table; none when it has none.
    static QStringList VersesOfPage(const QHash<QString, QStringList>& filenameKey,
                                    const QString& page);
    static QString PageKey(const QString& page) { return page.toCaseFolded(); }
};

// The tables of the entries of "ImagePositiondata" as both modes read it
// (readPositionData: every row, whatever the header says); only entries
// whose verse, page and position are all given count.
PositionDics PositionDicsOf(const QList<PositionEntry>& rows);

// X and Y of an entry's position "X=Y" (0 when absent, held within the limit
// of a page position).
QPoint PositionOfEntry(const PositionEntry& entry);

// A verse number as its label digits: at least five, zero-padded.
QString VerseDigits(int verse);

// The vertical scroll position that puts a verse's line 50 canvas pixels
// below the top of the canvas, stopping where the picture's bottom meets the
// canvas's bottom, and never above the page's top. ratio: canvas pixels per
// picture pixel; y, pictureHeight in picture pixels; canvasHeight in canvas
// pixels.
int VerseScrollPosition(double ratio, int y, int pictureHeight, int canvasHeight);
