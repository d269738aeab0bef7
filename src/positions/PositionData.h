#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// "ImagePositiondata", the one file through which positions recorded in
// edition reach consultation: both modes read it here, so they read the same
// verses at the same places.

// One verse of the list: its number as listed (zero-padded), the page that
// holds it and its place on that page ("X=Y"); both empty until placed.
struct PositionEntry {
    QString verse;
    QString page;
    QString position;
    bool operator==(const PositionEntry&) const = default;
};

// The lines of "ImagePositiondata": the row count minus one, then one line
// per row, its three cells joined by TABs. A TAB, CR or LF inside a cell is
// written as a blank, so every row stays one line of three fields.
QStringList positionDataLines(const QList<PositionEntry>& rows);
bool writePositionData(const QString& path, const QList<PositionEntry>& rows);

// The rows of "ImagePositiondata" lines: every line after the header, up to
// the blank lines that may end the file, whatever count the header gives (a
// damaged header must not cost the rows after it). A short row line gets
// empty cells for its missing fields.
QList<PositionEntry> positionDataRows(const QStringList& lines);
// Nothing when the file cannot be read.
std::optional<QList<PositionEntry>> readPositionData(const QString& path);

// The X and the Y of a position text "X=Y", each its leading whole number,
// kept within kPositionLimit either way: no page is that large, and a
// damaged file must not push the drawing arithmetic past the limits of int.
constexpr int kPositionLimit = 1 << 24;
int positionX(const QString& position);
int positionY(const QString& position);
