/*
 * Shows verse positions as a table of plain texts and passes whole rows in and out as
 * PositionEntry values. A cell without an item reads as an empty text, so rows can be created
 * first and filled afterwards. Replacing the content empties the table, sizes it and then fills
 * it. Selection changes, by the user or by code, pass through noteSelection, which compares the
 * row with the last one reported and emits the signal only when it differs.
 */
#include "edition/VerseList.h"

#include <QHeaderView>
#include <QResizeEvent>

void VerseList::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    // "Vers" and "Fichier" keep 30 % of the width each, whatever the width.
    const int share = viewport()->width() * 30 / 100;
    // The third column takes what is left because the last section stretches: a viewport 290 wide
    // gives 87, 87 and 116.
    setColumnWidth(0, share);
    setColumnWidth(1, share);
}

VerseList::VerseList(QWidget* parent)
    : QTableWidget(0, 3, parent) {
    setHorizontalHeaderLabels(
        {QStringLiteral("Vers"), QStringLiteral("Fichier"), QStringLiteral("Pos. X=Pos. Y")});
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setStretchLastSection(true);
    setSortingEnabled(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setShowGrid(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(this, &QTableWidget::itemSelectionChanged, this, &VerseList::noteSelection);
}

QString VerseList::cell(int row, int column) const {
    const QTableWidgetItem* it = item(row, column);
    return it ? it->text() : QString();
}

void VerseList::setCell(int row, int column, const QString& text) {
    // A position outside the table is ignored; the table never grows from here.
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return;
    if (QTableWidgetItem* it = item(row, column))
        it->setText(text);
    else
        setItem(row, column, new QTableWidgetItem(text));
}

PositionEntry VerseList::entry(int row) const {
    return {cell(row, 0), cell(row, 1), cell(row, 2)};
}

QList<PositionEntry> VerseList::entries() const {
    QList<PositionEntry> rows;
    rows.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row)
        rows.append(entry(row));
    return rows;
}

void VerseList::putRow(int row, const PositionEntry& entry) {
    setItem(row, 0, new QTableWidgetItem(entry.verse));
    setItem(row, 1, new QTableWidgetItem(entry.page));
    setItem(row, 2, new QTableWidgetItem(entry.position));
}

void VerseList::addRow(const PositionEntry& entry) {
    const int row = rowCount();
    insertRow(row);
    putRow(row, entry);
}

void VerseList::setEntries(const QList<PositionEntry>& rows) {
    // Emptying first reports a lost selection as -1, so selecting the same row number again
    // afterwards is signalled anew.
    removeAllRows();
    setUpdatesEnabled(false);
    setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row)
        putRow(row, rows.at(row));
    setUpdatesEnabled(true);
}

void VerseList::removeAllRows() {
    clearSelection();
    setRowCount(0);
    noteSelection();
}

int VerseList::selectedRow() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void VerseList::setSelectedRow(int row) {
    if (row < 0) {
        clearSelection();
        return;
    }
    // A row past the end leaves the selection as it is, unlike a negative one.
    if (row >= rowCount()) return;
    selectRow(row);
    scrollToItem(item(row, 0));
}

int VerseList::selectedCount() const {
    return int(selectionModel()->selectedRows().size());
}

void VerseList::noteSelection() {
    const int row = selectedRow();
    if (row == mSelected) return;
    // Stored before the signal goes out, so a listener that changes the selection is compared with
    // the new row, not the old one.
    mSelected = row;
    emit selectedRowChanged(row);
}
