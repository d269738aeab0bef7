#pragma once

#include "positions/PositionData.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The arithmetic and the files of the fill dialog, apart from its window.

// The Y of each verse of a run of n verses between the line of its first
// verse (y1) and that of its last (y2): the first on y1, the last on y2, the
// others spread evenly between them, each rounded to the nearest pixel (a
// half away from the first line's side, so an upward run mirrors a downward
// one). One verse takes the first line; fewer than one gives no position.
QList<int> fillPositions(int y1, int y2, int n);

// The rows of a list of rowCount rows that a run from row `first` to row
// `last` writes: those of the run that exist, in order. Empty when the run
// ends before it starts.
struct RowSpan {
    int from = 0;
    int to = -1;
    bool isEmpty() const { return to < from; }
};
RowSpan existingRunRows(int first, int last, int rowCount);

// The row "Invervalle" selects: `interval` verses on from the first verse's
// row, the first included, stopping at the last row; -1 (no row) when that
// lies before the first row of the list.
int intervalRow(int firstRow, int interval, int rowCount);

// One row of a list file: the page image's name, the number of the first
// verse on that page, and a caption. The last row closes the list: its
// number is the last verse of the page before it.
struct ListFileRow {
    QString page;
    QString first;
    QString caption;
    bool operator==(const ListFileRow&) const = default;
};
Q_DECLARE_TYPEINFO(ListFileRow, Q_RELOCATABLE_TYPE);

// The rows of a list file: empty lines are skipped, a line of fewer than
// three TAB-separated fields gets empty ones, fields after the third are
// ignored. Nothing when the file cannot be read.
std::optional<QList<ListFileRow>> readListFile(const QString& path);
// Each row's three fields joined by TABs; a TAB, CR or LF inside a field
// becomes nothing, so every row stays one line of three fields. False when
// the file could not be written; an old file is then untouched.
bool writeListFile(const QString& path, const QList<ListFileRow>& rows);

// What loading row i of a list file asks for: the page, the run's first and
// last verse numbers as texts, and the caption. The last verse is the next
// row's number minus one, or, when the next row closes the list, its number
// as it stands; a next row without a number gives its text as it stands, so
// no verse is made up from it. Nothing for the closing row or a row past the
// end.
struct ListEntry {
    QString page;
    QString first;
    QString last;
    QString caption;
    bool operator==(const ListEntry&) const = default;
};
std::optional<ListEntry> listEntry(const QList<ListFileRow>& rows, int i);

// A verse number of a list file as the message about it names it: the number
// as the file gives it, or, when row `i` (counted from 0) gives none, that
// row by its place in the list and its text, so that the editor can find it.
QString verseNumberNamed(const QString& number, const QList<ListFileRow>& rows, int i);

// The copy of the verse list taken before a run is first applied: one text
// per row, its three cells joined by TABs.
QStringList listBackup(const QList<PositionEntry>& rows);
// The rows a copy gives back, in its order.
QList<PositionEntry> listFromBackup(const QStringList& backup);
