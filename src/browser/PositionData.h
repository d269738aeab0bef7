#pragma once

#include <QHash>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

// The verse positions of an image folder as the browser keeps them, read from
// the lines of its "ImagePositiondata".
struct PositionDics {
    // Verse number -> the whole line of its entry (the later line wins).
    QHash<int, QString> versKey;
    // Page name, ignoring case -> the verse texts of that page as they stand
    // in the file, joined by TAB, in file order.
    QHash<QString, QString> filenameKey;

    // The TAB-joined verse texts of a page in such a table; the null text
    // when it has none.
    static QString VersesOfPage(const QHash<QString, QString>& filenameKey, const QString& page);
    static QString PageKey(const QString& page) { return page.toCaseFolded(); }
};

struct PositionEntry;

// The tables of the rows of "ImagePositiondata" as the edition reads them
// (readPositionData: every row, whatever the header says); only entries
// whose verse, page and position are all given count.
PositionDics PositionDicsOf(const QList<PositionEntry>& rows);

// X and Y of an entry line's position field "X=Y", as the edition reads
// them (0 when absent, held within the limit of a page position).
QPoint PositionOfEntry(const QString& entryLine);
// The page name field of an entry line.
QString PageOfEntry(const QString& entryLine);

// A verse number as its label digits: at least five, zero-padded.
QString VerseDigits(int verse);

// The vertical scroll position that puts a verse's line 50 canvas pixels
// below the top of the canvas, stopping where the picture's bottom meets the
// canvas's bottom, and never above the page's top. ratio: canvas pixels per
// picture pixel; y, pictureHeight in picture pixels; canvasHeight in canvas
// pixels.
int VerseScrollPosition(double ratio, int y, int pictureHeight, int canvasHeight);
