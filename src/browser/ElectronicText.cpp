#include "browser/ElectronicText.h"

#include "app/mStrMod.h"
#include "platform/TextFile.h"

#include <QRegularExpression>

std::optional<QStringList> ReadElectronicText(const QString& path) {
    std::optional<QStringList> lines = readTextLines(path);
    if (lines) lines->prepend(QString());
    return lines;
}

namespace {
QString withoutBrackets(QString line) {
    line.remove(QStringLiteral("[("));
    line.remove(QStringLiteral(")]"));
    line.remove(u'[');
    line.remove(u']');
    return line;
}

QString withoutSlashes(QString line) {
    line.remove(u'\\');
    line.remove(u'|');
    return line;
}

const QString parenthesised = QStringLiteral("\\(.+?\\)");
} // namespace

QStringList SearchableCopy(const QStringList& text, bool ignoreSymbols) {
    QStringList copy;
    copy.reserve(text.size());
    if (!ignoreSymbols) {
        for (const QString& line : text)
            copy << mStrMod::FoldDiacritics(line);
        return copy;
    }
    // The parentheses never span a line end, so the whole text goes through
    // the expression at once instead of compiling it once per line.
    QStringList bracketless;
    bracketless.reserve(text.size());
    for (const QString& line : text)
        bracketless << withoutBrackets(line);
    const QString joined = bracketless.join(u'\n');
    const QStringList cleaned = mStrMod::RegExReplaceAll(joined, parenthesised, {}).split(u'\n');
    for (const QString& line : cleaned)
        copy << mStrMod::FoldDiacritics(withoutSlashes(line));
    return copy;
}

SearchOutcome SearchCopy(const QStringList& copy, int from, const QString& key, bool regEx) {
    SearchOutcome outcome;
    const int start = std::max(0, from);
    // Nothing left to look at (no text, or the end reached): no line is
    // examined, so not even a bad pattern has anything to say.
    if (start >= copy.size()) return outcome;
    if (regEx) {
        QRegularExpression pattern(key);
        if (!pattern.isValid()) {
            outcome.patternError = pattern.errorString();
            return outcome;
        }
        pattern.optimize();
        for (int i = start; i < copy.size(); ++i) {
            if (pattern.match(copy.at(i)).hasMatch()) {
                outcome.hit = i;
                break;
            }
        }
        return outcome;
    }
    const QString foldedKey = mStrMod::FoldDiacritics(key);
    for (int i = start; i < copy.size(); ++i) {
        if (copy.at(i).contains(foldedKey, Qt::CaseInsensitive)) {
            outcome.hit = i;
            break;
        }
    }
    return outcome;
}
