#pragma once

#include "positions/PositionData.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The largest list the program builds: consultation shows verse numbers in
// five digits.
constexpr int kMaxVerseTotal = 99999;

// The total typed for a new list: nothing means no list is made (exactly
// "0", as Cancel leaves it, or more verses than the program handles);
// otherwise its leading whole number, which may be 0 or less (no rows).
std::optional<int> newListTotal(const QString& text);
// Verses 1 to total, zero-padded to the digits of the total, not positioned.
QList<PositionEntry> newVerseList(int total);

// The page names of "ImageIndex" lines: every line after the header, up to
// the blank lines that may end the file, whatever count the header gives.
QStringList imageIndexPages(const QStringList& lines);
