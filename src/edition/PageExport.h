#pragma once

#include "platform/PageMemory.h"
#include "positions/PositionData.h"

#include <QColor>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

class QFontMetrics;
class QImage;

// The export of marked pages, apart from the window: which rows go, how
// they are gathered by page, and how a label is drawn on a page.

// A row's page is the item of the image folder its name reaches: the item
// listed under that exact name, else one listed under a name differing only
// by case (a list recorded on a case-insensitive disk). Rows are one page
// when their items reach one file (links followed, a case-insensitive disk
// answering for any spelling), so "A.png" and "a.png" that are two files
// stay two pages. Rows whose names reach no item are the same page only
// when their names are the same.

// The rows an export takes: every row, or, for the current page only, the
// first run of consecutive rows (from the top) whose page is the page of
// row `selected`, which need not be the run that holds that row. No row
// selected counts as a row without a page.
QList<PositionEntry> exportRows(const QList<PositionEntry>& rows, bool currentOnly, int selected,
                                const QString& imageFolder);

// One page of an export: the item of the image folder (empty when there is
// none), the name the first of its rows gives it, and its entries, each the
// verse text, "=" and the position ("0012=480=1032"), in the order of the
// rows.
struct ExportGroup {
    QString page;
    QString source;
    QStringList entries;
    bool operator==(const ExportGroup&) const = default;
};

// The rows gathered by page, in the order of their first row. Rows without
// a page are gathered under the empty name.
QList<ExportGroup> exportGroups(const QList<PositionEntry>& rows, const QString& imageFolder);

// Why an export left a page out: its file is not in the image folder, it
// could not be read (empty, damaged, not the user's to read), there was
// not memory enough to open it, nor for its writer to make the copy it
// writes from, its marked copy could not be written, its name in the
// target already belongs to a page image or to a page exported before it,
// or the export was stopped (a quit asked) before the page was done.
enum class LeftOut { Missing, Unread, NoMemory, NoMemoryToWrite, NotWritten, NameTaken, Undone };

struct LeftOutPage {
    QString name;
    LeftOut why = LeftOut::Unread;
};

// The one message that names, after an export into `folder`, every page it
// left out, with how many they are, gathered by why, each in the order
// given; when one reason has many only the first ones are listed, with how
// many there are in all.
QString pagesLeftOutMessage(const QString& folder, const QList<LeftOutPage>& pages);

// How many pages an export works on at once unless told: as many as the
// machine has cores, but never more than a few, since each is a whole
// decoded scan (192 MB at 6000 x 8000) and the list can be long.
int defaultPagesAtOnce();

// What the pages of an export may take together, out of the room the
// process has: all of its memory, and of its address space what `threads`
// threads working beside them leave, each mapping a stack and a heap of its
// own (72 MiB, little of it ever touched); -1 for no bound.
qint64 exportMemory(const MemoryRoom& room, int threads);

// How many pages an export works on at once, at most `most`: as many as
// fit, the largest of `peaks` counted first, in the room the process has
// beside their worker threads and `otherThreads` threads yet to start; at
// least one.
int pagesAtOnceIn(const MemoryRoom& room, const QList<qint64>& peaks, int most, int otherThreads);

// What exporting the page of `source` into `target` takes at its peak: its
// decoding, or the decoded page while it is drawn on and written, with what
// the writer takes beside it; -1 when the page's header does not tell.
qint64 exportPeakBytes(const QString& source, const QString& target);

// How the labels of an export look: their colour and their size in page
// pixels.
struct ExportLabelStyle {
    QColor color;
    int size = 28;
};

// The text of a label on an exported page: the verse text and "►".
QString exportLabel(const QString& verse);

// The baseline start of an export label: it ends at x, never starts left of
// the page, and its baseline is half its height below y.
QPoint exportLabelOrigin(const QFontMetrics& metrics, const QString& label, int x, int y);

// Draws the label of each entry onto the page. An entry without both an X
// and a Y draws nothing.
void drawExportLabels(QImage& page, const QStringList& entries, const ExportLabelStyle& style);
