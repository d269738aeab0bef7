#pragma once

#include "platform/WholeFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <optional>

// The one writer of the program's text files: UTF-8 without BOM, LF after
// every line (the last included), replaced whole or not at all. False when
// the file could not be written; the old file, if any, is then untouched.
bool writeTextLines(const QString& path, const QStringList& lines);
// A text file built line by line, for files whose lines are made of parts
// (TAB-separated fields): each part goes in as UTF-8 straight away, and the
// file is written as writeTextLines writes it.
class TextLinesOut {
public:
    void append(QStringView part);
    // A field of a TAB-separated line: a TAB, CR or LF inside it becomes
    // nothing, so it stays one field of one line.
    void appendField(QStringView field);
    // A TAB between two fields.
    void endField() { put('\t'); }
    void endLine() { put('\n'); }
    bool writeTo(const QString& path) const;

private:
    template <bool field> void encode(QStringView part);
    void put(char c) {
        makeRoom(1);
        mBytes.data()[mSize++] = c;
    }
    void makeRoom(qsizetype bytes) {
        if (mSize + bytes > mBytes.size()) grow(bytes);
    }
    void grow(qsizetype bytes);
    // Written up to mSize; the rest is room for what comes next.
    QByteArray mBytes;
    qsizetype mSize = 0;
};

// The same writer for a text written in one piece, exactly as given (no line
// end added).
bool writeTextWhole(const QString& path, const QString& text, FileUse use = FileUse::Kept);

// What the user is told when a file their work depends on could not be
// written.
QString writeFailedText(const QString& path);
// What the user is told when such a file exists but could not be read.
QString readFailedText(const QString& path);

// The one reader: lines split at LF, CR LF or a lone CR; every UTF-8 BOM at
// the start is dropped; a line end at the very end makes no extra empty line.
// Nothing when the file cannot be opened.
std::optional<QStringList> readTextLines(const QString& path);
// The same lines appended to a list the caller started; false when the file
// cannot be opened.
bool appendTextLines(const QString& path, QStringList& lines);
// The same lines as their UTF-8 bytes, handed over one by one in order until
// `take` answers false, for readers that take them apart (at a TAB, say)
// before they decode them, or keep a part of a large file without holding
// the rest; false when the file cannot be opened.
bool forEachTextLine(const QString& path, const std::function<bool(QByteArrayView)>& take);
// A line's bytes, or a part of them cut at an ASCII character, decoded as
// the reader decodes a line.
QString textOfLine(QByteArrayView bytes);
std::optional<QString> readTextWhole(const QString& path);
// Line `index` (0-based), or the empty text past the end.
QString lineAt(const QStringList& lines, int index);
// How many lines a file that starts with a header holds before the blank
// lines that may end it, the header always counted: the count a header
// gives can be wrong, the lines are the data.
qsizetype linesBeforeTrailingBlanks(const QStringList& lines);

// The whole number at the start of a text: optional blanks, an optional sign,
// then digits; no digits gives 0. Saturates at the limits of int.
int leadingNumber(const QString& text);
// Whether the text starts with a number as leadingNumber reads it.
bool hasLeadingNumber(const QString& text);
// A real to a whole number: truncated toward zero, saturating, NaN gives 0.
int whole(double value);
// A wide whole number to an int, saturating at its limits.
int saturatedInt(qint64 value);
