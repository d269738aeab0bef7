#pragma once

#include <QByteArray>
#include <QString>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

// The program's shared text operations.
namespace mStrMod {

// A regular expression on PCRE2, 8-bit, UTF. Its options are set before
// Compile; a compiled pattern stays until the next Compile.
class RegEx {
public:
    RegEx();
    ~RegEx();
    RegEx(const RegEx&) = delete;
    RegEx& operator=(const RegEx&) = delete;

    bool utf8 = true;
    bool caseless = false;
    bool dotAll = false;
    bool ungreedy = false;
    bool multiline = true;

    // False when the pattern does not compile (the old one is dropped).
    bool Compile(const QByteArray& pattern);
    // The subject with every non-overlapping match, left to right, replaced
    // by the replacement inserted as the text it is (no group references).
    QByteArray ReplaceAll(const QByteArray& subject, const QByteArray& replacement) const;

private:
    pcre2_code* mCode = nullptr;
};

// The one shared object, made by OpenThisModule; null before.
extern RegEx* pRegEx;

void OpenThisModule();

// An empty source gives the empty text; otherwise the source with its line
// ends made LF and every match replaced. A pattern that does not compile
// gives back the source exactly as passed.
QString RegExReplaceAll(const QString& source, const QString& pattern, const QString& replacement);

// Accented capitals to plain capitals, Æ and Œ to two letters; lower case
// untouched.
QString FoldDiacritics(const QString& text);

// "0" as many times as the decimal form of n has characters.
QString ZeroMask(qint64 n);

} // namespace mStrMod
