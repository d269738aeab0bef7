#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The one writer of the program's text files: UTF-8 without BOM, LF after
// every line (the last included), replaced whole or not at all. False when
// the file could not be written; the old file, if any, is then untouched.
bool writeTextLines(const QString& path, const QStringList& lines);

// What the user is told when a file their work depends on could not be
// written.
QString writeFailedText(const QString& path);

// The one reader: lines split at LF, CR LF or a lone CR; a UTF-8 BOM at the
// start is dropped; a line end at the very end makes no extra empty line.
// Nothing when the file cannot be opened.
std::optional<QStringList> readTextLines(const QString& path);
std::optional<QString> readTextWhole(const QString& path);
// Line `index` (0-based), or the empty text past the end.
QString lineAt(const QStringList& lines, int index);

// The whole number at the start of a text: optional blanks, an optional sign,
// then digits; no digits gives 0. Saturates at the limits of int.
int leadingNumber(const QString& text);
// A real to a whole number: truncated toward zero, saturating, NaN gives 0.
int whole(double value);
// A wide whole number to an int, saturating at its limits.
int saturatedInt(qint64 value);
