/*
 * Presents lines of text as a read-only table. setLines fixes the column count, and data() has
 * field() scan the row's line at each request.
 */
#include "textviews/TextListModel.h"

void TextListModel::setLines(const QStringList& lines) {
    beginResetModel();
    mLines = lines;
    mColumns = lines.size() > 1 ? int(lines.at(1).count(u'\t')) + 1 : 1;
    endResetModel();
}

int TextListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells have no children in a flat table.
    return parent.isValid() ? 0 : int(mLines.size());
}

int TextListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : mColumns;
}

QVariant TextListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= mLines.size()) return {};
    return field(mLines.at(index.row()), index.column());
}

// The heading row carries no titles, and rows have none: the row's place is
// its verse number.
QVariant TextListModel::headerData(int, Qt::Orientation, int role) const {
    return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
}

// For column 1 of "a\tb\tc", start moves to 2, the next tab is at 3, and "b" is returned.
QString TextListModel::field(const QString& line, int column) {
    qsizetype start = 0;
    for (int j = 0; j < column; ++j) {
        const qsizetype tab = line.indexOf(u'\t', start);
        if (tab < 0) return {};
        start = tab + 1;
    }
    const qsizetype end = line.indexOf(u'\t', start);
    return line.mid(start, end < 0 ? -1 : end - start);
}
