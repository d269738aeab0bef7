#pragma once

#include "positions/PositionData.h"

#include <QTableWidget>

// The verse position list of edition mode: one row per verse, columns
// "Vers", "Fichier" and "Pos. X=Pos. Y". The rows are the only store of the
// list while it is open; the edition dialogs read and write them through
// this same interface. Rows are never sorted.
class VerseList : public QTableWidget {
    Q_OBJECT
public:
    explicit VerseList(QWidget* parent = nullptr);

    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    PositionEntry entry(int row) const;
    QList<PositionEntry> entries() const;
    void addRow(const PositionEntry& entry);
    // Replaces every row; no row is selected afterwards.
    void setEntries(const QList<PositionEntry>& rows);
    void removeAllRows();

    // -1 when no row is selected.
    int selectedRow() const;
    // -1 clears the selection.
    void setSelectedRow(int row);
    int selectedCount() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

signals:
    // Whenever the selected row changes, by the user or by code; -1 for none.
    void selectedRowChanged(int row);

private:
    void noteSelection();
    void putRow(int row, const PositionEntry& entry);
    int mSelected = -1;
};
