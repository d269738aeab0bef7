#include "browser/ElectronicText.h"

#include "app/mStrMod.h"
#include "platform/TextFile.h"

#include <QRegularExpression>
#include <QStringMatcher>
#include <vector>

std::optional<QStringList> ReadElectronicText(const QString& path) {
    // Element 0 goes in first: putting it before 40,000 lines would move
    // them all.
    QStringList lines{QString()};
    if (!appendTextLines(path, lines)) return std::nullopt;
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
} // namespace

QString WithoutParenthesised(const QString& line) {
    // What replacing every match of "\(.+?\)" by nothing gives, left to right
    // without overlaps: an opening parenthesis goes with the first closing
    // one at least two characters on, and the text between them. Knowing
    // where the next closing parenthesis lies from every position keeps a
    // line of unclosed parentheses linear.
    const qsizetype n = line.size();
    const QChar* s = line.constData();
    if (!line.contains(u'(')) return line;
    std::vector<qsizetype> nextClose(size_t(n) + 1, -1);
    for (qsizetype i = n - 1; i >= 0; --i)
        nextClose[size_t(i)] = s[i] == u')' ? i : nextClose[size_t(i) + 1];
    QString out;
    out.reserve(n);
    qsizetype i = 0;
    while (i < n) {
        // ".+?" takes at least one character; a parenthesis is never half of
        // a surrogate pair, so counting UTF-16 units is enough.
        const qsizetype close = s[i] == u'(' && i + 2 <= n ? nextClose[size_t(i) + 2] : -1;
        if (close >= 0) {
            i = close + 1;
            continue;
        }
        out += s[i];
        ++i;
    }
    return out;
}

QString SearchableLine(const QString& line, bool ignoreSymbols) {
    if (!ignoreSymbols) return mStrMod::FoldDiacritics(line);
    return mStrMod::FoldDiacritics(withoutSlashes(WithoutParenthesised(withoutBrackets(line))));
}

QStringList SearchableCopy(const QStringList& text, bool ignoreSymbols) {
    QStringList copy;
    copy.reserve(text.size());
    for (const QString& line : text)
        copy << SearchableLine(line, ignoreSymbols);
    return copy;
}

namespace {
// A plain key as a pattern that ignores letter case and lets an accented
// letter match its capital as the copy holds it (folded to a plain one), so
// "été" finds "Été" and "ÉTÉ". Nothing when the key has no such letter.
std::optional<QString> accentAwareKey(const QString& key) {
    QString pattern;
    QString literal;
    bool needed = false;
    for (const QChar c : key) {
        const QString capital(c.toUpper());
        const QString plain = mStrMod::FoldDiacritics(capital);
        if (plain == capital) {
            literal += c;
            continue;
        }
        needed = true;
        pattern += QRegularExpression::escape(literal);
        literal.clear();
        // The letter in either case: as itself in small letters, or as the
        // plain capital the copy folded its capital to.
        pattern += QStringLiteral("(?:%1|(?-i:%2))").arg(QString(c.toLower()), plain);
    }
    if (!needed) return std::nullopt;
    return pattern + QRegularExpression::escape(literal);
}

int firstMatch(const QStringList& copy, int start, const QRegularExpression& pattern) {
    for (int i = start; i < copy.size(); ++i) {
        if (pattern.match(copy.at(i)).hasMatch()) return i;
    }
    return -1;
}
} // namespace

QString FoldPatternCapitals(const QString& pattern) {
    QString out;
    out.reserve(pattern.size() + 8);
    bool inClass = false;
    bool quoted = false;
    qsizetype classStart = -1;
    // A letter that folds to two loses its meaning as one class member or
    // one quantified item unless it stays grouped; in a class it is left.
    const auto folded = [&](QChar c) -> QString {
        const QString plain = mStrMod::FoldDiacritics(QString(c));
        if (plain.size() == 1 || quoted) return plain;
        return inClass ? QString(c) : QStringLiteral("(?:%1)").arg(plain);
    };
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (quoted) {
            if (c == u'\\' && i + 1 < pattern.size() && pattern.at(i + 1) == u'E') {
                quoted = false;
                out += QStringLiteral("\\E");
                ++i;
            } else {
                out += folded(c);
            }
            continue;
        }
        if (c == u'\\' && i + 1 < pattern.size()) {
            const QChar next = pattern.at(i + 1);
            ++i;
            if (next == u'Q') {
                quoted = true;
                out += QStringLiteral("\\Q");
            } else if (mStrMod::FoldDiacritics(QString(next)) != QString(next)) {
                // An escaped capital is the letter itself; its plain form
                // needs no escape (and "\E" would mean something else).
                out += folded(next);
            } else {
                out += c;
                out += next;
            }
            continue;
        }
        if (!inClass && c == u'[') {
            inClass = true;
            classStart = i;
            out += c;
            continue;
        }
        // "]" right after "[" or "[^" is a member, not the end.
        if (inClass && c == u']' && i > classStart + 1 &&
            !(i == classStart + 2 && pattern.at(classStart + 1) == u'^')) {
            inClass = false;
            out += c;
            continue;
        }
        out += folded(c);
    }
    return out;
}

SearchOutcome SearchCopy(const QStringList& copy, int from, const QString& key, bool regEx) {
    SearchOutcome outcome;
    const int start = std::max(0, from);
    // Nothing left to look at (no text, or the end reached): no line is
    // examined, so not even a bad pattern has anything to say.
    if (start >= copy.size()) return outcome;
    if (regEx) {
        QRegularExpression pattern(FoldPatternCapitals(key));
        if (!pattern.isValid()) {
            outcome.patternError = pattern.errorString();
            return outcome;
        }
        pattern.optimize();
        outcome.hit = firstMatch(copy, start, pattern);
        return outcome;
    }
    if (const std::optional<QString> aware = accentAwareKey(key)) {
        QRegularExpression pattern(*aware, QRegularExpression::CaseInsensitiveOption);
        pattern.optimize();
        outcome.hit = firstMatch(copy, start, pattern);
        return outcome;
    }
    // One matcher for the whole walk: its skip table is built once.
    const QStringMatcher matcher(key, Qt::CaseInsensitive);
    for (int i = start; i < copy.size(); ++i) {
        if (matcher.indexIn(copy.at(i)) >= 0) {
            outcome.hit = i;
            break;
        }
    }
    return outcome;
}
