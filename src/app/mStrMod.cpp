/*
 * Replaces text by PCRE2 patterns, folds accented capitals and builds zero masks. Pattern
 * replacement goes through one shared matcher: OpenThisModule makes it and sets its options, and
 * RegExReplaceAll compiles the pattern into it anew at each call, so nothing may count on a
 * pattern staying there. Until OpenThisModule has run, RegExReplaceAll gives its source back
 * unchanged.
 */
#include "app/mStrMod.h"

#include "platform/Platform.h"

#include <QList>
#include <array>
#include <utility>

namespace mStrMod {

RegEx* pRegEx = nullptr;

RegEx::RegEx() = default;

RegEx::~RegEx() {
    // Freeing a null code does nothing, so an object that never compiled a pattern ends the same
    // way.
    pcre2_code_free(mCode);
}

bool RegEx::Compile(const QByteArray& pattern) {
    pcre2_code_free(mCode);
    mCode = nullptr;
    uint32_t options = 0;
    if (utf8) options |= PCRE2_UTF;
    if (caseless) options |= PCRE2_CASELESS;
    if (dotAll) options |= PCRE2_DOTALL;
    if (ungreedy) options |= PCRE2_UNGREEDY;
    if (multiline) options |= PCRE2_MULTILINE;
    pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
    // Fixes LF as the line end for ^, $ and the dot, whatever PCRE2 was built with.
    // RegExReplaceAll brings its text to LF for this reason.
    pcre2_set_newline(context, PCRE2_NEWLINE_LF);
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    mCode = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.constData()),
                          PCRE2_SIZE(pattern.size()), options, &errorCode, &errorOffset, context);
    pcre2_compile_context_free(context);
    return mCode != nullptr;
}

QByteArray RegEx::ReplaceAll(const QByteArray& subject, const QByteArray& replacement) const {
    if (!mCode) return subject;
    const uint32_t options =
        PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_LITERAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH;
    QByteArray output(subject.size() + 64, Qt::Uninitialized);
    // The first try has 64 bytes to spare. If they are too few, the overflow option makes PCRE2 go
    // on counting and leave the needed size, closing zero included, in length. A 100-byte subject
    // growing to 300 bytes fails at 164 and succeeds at 301.
    for (int attempt = 0; attempt < 2; ++attempt) {
        PCRE2_SIZE length = PCRE2_SIZE(output.size());
        const int rc = pcre2_substitute(
            mCode, reinterpret_cast<PCRE2_SPTR>(subject.constData()), PCRE2_SIZE(subject.size()), 0,
            options, nullptr, nullptr, reinterpret_cast<PCRE2_SPTR>(replacement.constData()),
            PCRE2_SIZE(replacement.size()), reinterpret_cast<PCRE2_UCHAR*>(output.data()), &length);
        // Zero is a success too: nothing matched and the output is a copy of the subject. Here
        // length leaves out the closing zero.
        if (rc >= 0) {
            output.truncate(qsizetype(length));
            return output;
        }
        if (rc != PCRE2_ERROR_NOMEMORY) return subject;
        output.resize(qsizetype(length));
    }
    return subject;
}

void OpenThisModule() {
    // A second call starts afresh; a pointer to the earlier object kept elsewhere would then
    // dangle.
    delete pRegEx;
    pRegEx = new (std::nothrow) RegEx;
    if (!pRegEx) {
        Platform::current().message(nullptr, QStringLiteral("Error: mStrMod_OpenThisModule "));
        return;
    }
    pRegEx->utf8 = true;
    pRegEx->caseless = false;
    pRegEx->dotAll = false;
    pRegEx->ungreedy = false;
    pRegEx->multiline = true;
}

QString RegExReplaceAll(const QString& source, const QString& pattern, const QString& replacement) {
    if (source.isEmpty()) return {};
    if (!pRegEx) return source;
    const QByteArray utf8Pattern = pattern.toUtf8();
    const QByteArray utf8Replacement = replacement.toUtf8();
    QString lf = source;
    // CRLF goes first: with CR replaced first, each CRLF would become two line ends.
    lf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lf.replace(u'\r', u'\n');
    pRegEx->multiline = true;
    pRegEx->ungreedy = false;
    if (!pRegEx->Compile(utf8Pattern)) return source;
    return QString::fromUtf8(pRegEx->ReplaceAll(lf.toUtf8(), utf8Replacement));
}

QString FoldDiacritics(const QString& text) {
    static const QList<std::pair<char16_t, const char*>> folds{
        {u'\u00C0', "A"}, {u'\u00C1', "A"}, {u'\u00C2', "A"}, {u'\u00C4', "A"},  {u'\u00CC', "I"},
        {u'\u00CD', "I"}, {u'\u00CE', "I"}, {u'\u00CF', "I"}, {u'\u00D9', "U"},  {u'\u00DA', "U"},
        {u'\u00DB', "U"}, {u'\u00DC', "U"}, {u'\u00C8', "E"}, {u'\u00C9', "E"},  {u'\u00CA', "E"},
        {u'\u00CB', "E"}, {u'\u00D2', "O"}, {u'\u00D3', "O"}, {u'\u00D4', "O"},  {u'\u00D6', "O"},
        {u'\u0178', "Y"}, {u'\u00C7', "C"}, {u'\u00D1', "N"}, {u'\u00C6', "AE"}, {u'\u0152', "OE"},
        {u'\u0100', "A"}, {u'\u012A', "I"}, {u'\u016A', "U"}, {u'\u0112', "E"},  {u'\u014C', "O"},
        {u'\u0102', "A"}, {u'\u012C', "I"}, {u'\u016C', "U"}, {u'\u0114', "E"},  {u'\u014E', "O"},
    };
    // Every replacement gives plain ASCII, which no other replacement
    // touches, so one pass over the text gives the same result as the
    // replacements made one after the other. The letters all lie in U+00C0
    // to U+017F: a table over that range answers each character at once.
    static const auto table = [] {
        // Slots without a letter start as null, which foldOf's caller takes as "keep". A letter
        // added to folds from outside the range would write past the array.
        std::array<const char*, 0x180 - 0xC0> byCode{};
        for (const auto& [letter, plain] : folds)
            byCode[letter - 0xC0] = plain;
        return byCode;
    }();
    const auto foldOf = [](char16_t c) -> const char* {
        return c >= 0xC0 && c < 0x180 ? table[c - 0xC0] : nullptr;
    };
    // Runs of characters that stay are copied whole.
    QString folded;
    const QChar* chars = text.constData();
    // Start of the text not copied yet. In "xÉy" the É at 1 copies "x", adds "E" and sets this to
    // 2; the append after the loop brings "y".
    qsizetype kept = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char* plain = foldOf(chars[i].unicode());
        if (!plain) continue;
        if (folded.isNull()) folded.reserve(text.size() + 8);
        folded.append(chars + kept, i - kept);
        folded += QLatin1String(plain);
        kept = i + 1;
    }
    if (folded.isNull()) return text;
    folded.append(chars + kept, text.size() - kept);
    return folded;
}

QString ZeroMask(qint64 n) {
    // A minus sign counts as a character: -12 gives "000".
    return QString(QString::number(n).size(), u'0');
}

} // namespace mStrMod
