#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The electronic text of an image folder: one verse per line, TAB-separated
// fields, read as UTF-8 and never written.

// Element 0 empty, element k line k; nothing when the file cannot be read.
std::optional<QStringList> ReadElectronicText(const QString& path);

// The searchable copy of every line, index for index: with ignoreSymbols, the
// editorial symbols are taken out ("[(" and ")]" leave their words, plain
// parentheses go with theirs, "[", "]", "\" and "|" go); then the accented
// capitals are folded.
QStringList SearchableCopy(const QStringList& text, bool ignoreSymbols);
QString SearchableLine(const QString& line, bool ignoreSymbols);
// The line without every shortest "(...)" holding at least one character,
// taken left to right; linear whatever the line holds.
QString WithoutParenthesised(const QString& line);

// A pattern whose literal accented capitals are folded as the copy folds
// them, so a pattern written with "É" can match.
QString FoldPatternCapitals(const QString& pattern);

struct SearchOutcome {
    // The first element at or after the start that matches; -1 for none.
    int hit = -1;
    // Set when the regular expression does not compile: its error message.
    QString patternError;
};
// Plain search ignores letter case, accented letters included (the key's
// accented letters also find the plain capitals the copy folded them to); a
// regular expression has its literal accented capitals folded and is
// otherwise used as typed, with the default options.
SearchOutcome SearchCopy(const QStringList& copy, int from, const QString& key, bool regEx);
