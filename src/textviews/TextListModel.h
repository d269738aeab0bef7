#pragma once

#include <QAbstractTableModel>
#include <QStringList>

// The electronic text as the text viewer's list shows it: row k is line k,
// one column per TAB field of line 1. The lines are kept as they are and a
// cell's field is cut out only when the list asks for it, so filling the
// list costs nothing per verse. A line with more fields than line 1 shows
// only the first ones; one with fewer leaves its last cells empty.
class TextListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Replaces every row; the columns are counted on line 1 (one column when
    // there is no line 1).
    void setLines(const QStringList& lines);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Field `column` of a line split at every TAB; empty past its last field.
    static QString field(const QString& line, int column);

private:
    QStringList mLines;
    int mColumns = 1;
};
