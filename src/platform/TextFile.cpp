#include "platform/TextFile.h"

#include "platform/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
bool writeBytes(const QString& path, QByteArrayView bytes, FileUse use = FileUse::Kept) {
    return writeFileWhole(
        path,
        [&](QIODevice& file) { return file.write(bytes.data(), bytes.size()) == bytes.size(); },
        use);
}

std::optional<QByteArray> readBytes(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = file.readAll();
    // A file passed through several careless editors may start with more
    // than one mark: none of them is text.
    qsizetype marks = 0;
    while (bytes.mid(marks, 3) == "\xEF\xBB\xBF")
        marks += 3;
    bytes.remove(0, marks);
    return bytes;
}

// TAB, LF or CR, told apart from every other character without a branch.
bool breaksField(char16_t c) {
    constexpr unsigned breaks = 1u << '\t' | 1u << '\n' | 1u << '\r';
    return (c < 32) & (breaks >> (c & 31u)) & 1u;
}
} // namespace

template <bool field> void TextLinesOut::encode(QStringView part) {
    // Encoded in place after what is written, in room for the longest
    // encoding (three bytes a unit): no text of its own per part. Plain
    // ASCII, the usual part, is copied across as it is looked at; anything
    // else is encoded over it as toUtf8 encodes it.
    makeRoom(3 * part.size());
    char* const start = mBytes.data();
    char* out = start + mSize;
    char16_t bits = 0;
    for (const QChar c : part) {
        const char16_t u = c.unicode();
        bits |= u;
        *out = char(u);
        out += !(field && breaksField(u));
    }
    if (bits >= 0x80) {
        out = start + mSize;
        qsizetype from = 0;
        for (qsizetype i = 0; i <= part.size(); ++i) {
            if (i < part.size() && !(field && breaksField(part[i].unicode()))) continue;
            const QByteArray bytes = part.sliced(from, i - from).toUtf8();
            out = std::copy(bytes.cbegin(), bytes.cend(), out);
            from = i + 1;
        }
    }
    mSize = out - start;
}

void TextLinesOut::append(QStringView part) {
    encode<false>(part);
}

void TextLinesOut::appendField(QStringView field) {
    encode<true>(field);
}

void TextLinesOut::grow(qsizetype bytes) {
    mBytes.resize(std::max(2 * mBytes.size(), mSize + bytes + 4096));
}

bool TextLinesOut::writeTo(const QString& path) const {
    return writeBytes(path, QByteArrayView(mBytes.constData(), mSize));
}

bool writeTextLines(const QString& path, const QStringList& lines) {
    TextLinesOut out;
    for (const QString& line : lines) {
        out.append(line);
        out.endLine();
    }
    return out.writeTo(path);
}

bool writeTextWhole(const QString& path, const QString& text, FileUse use) {
    return writeBytes(path, text.toUtf8(), use);
}

QString writeFailedText(const QString& path) {
    return QStringLiteral("The file \"%1\" could not be written.").arg(path);
}

QString readFailedText(const QString& path) {
    return QStringLiteral("The file \"%1\" could not be read.").arg(path);
}

std::optional<QString> readTextWhole(const QString& path) {
    const std::optional<QByteArray> bytes = readBytes(path);
    if (!bytes) return std::nullopt;
    return QString::fromUtf8(*bytes);
}

std::optional<QStringList> readTextLines(const QString& path) {
    QStringList lines;
    if (!appendTextLines(path, lines)) return std::nullopt;
    return lines;
}

bool appendTextLines(const QString& path, QStringList& lines) {
    lines.reserve(lines.size() + QFileInfo(path).size() / 64 + 1);
    return forEachTextLine(path, [&lines](QByteArrayView line) {
        lines << textOfLine(line);
        return true;
    });
}

QString textOfLine(QByteArrayView bytes) {
    // A mark later in the file is text (a zero-width space), also at the
    // start of a line; the quicker decoding drops it there.
    const bool mark =
        bytes.size() >= 3 && bytes[0] == '\xEF' && bytes[1] == '\xBB' && bytes[2] == '\xBF';
    if (!mark) return QString::fromUtf8(bytes);
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                    QStringDecoder::Flag::ConvertInitialBom);
    return decode(bytes);
}

namespace {
// Hands over the lines of `bytes`, every one of them ended (or the file's
// last). Line ends are looked for a stretch at a time (up to the next LF,
// then any CR before it), not byte by byte; false when `take` asked to stop.
bool takeLines(QByteArrayView bytes, const std::function<bool(QByteArrayView)>& take) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p < end) {
        const auto* lf = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        const char* stop = lf ? lf : end;
        bool crEnded = false;
        while (const auto* cr = static_cast<const char*>(std::memchr(p, '\r', size_t(stop - p)))) {
            if (!take(QByteArrayView(p, cr - p))) return false;
            p = cr + 1;
            crEnded = true;
        }
        if (!lf) return p == end || take(QByteArrayView(p, end - p));
        // The LF of a CR LF ends no second line.
        if (!(crEnded && p == lf) && !take(QByteArrayView(p, lf - p))) return false;
        p = lf + 1;
    }
    return true;
}

// How much of `bytes` is whole lines: up to its last line end, where a CR
// last of all counts only at the end of the file (an LF may follow it).
qsizetype wholeLines(QByteArrayView bytes, bool atEnd) {
    if (atEnd) return bytes.size();
    const qsizetype n = bytes.size() - (bytes.endsWith('\r') ? 1 : 0);
    const auto* lf = static_cast<const char*>(::memrchr(bytes.data(), '\n', size_t(n)));
    const char* const after = lf ? lf + 1 : bytes.data();
    const auto* cr =
        static_cast<const char*>(::memrchr(after, '\r', size_t(bytes.data() + n - after)));
    return (cr ? cr + 1 : after) - bytes.data();
}
} // namespace

bool forEachTextLine(const QString& path, const std::function<bool(QByteArrayView)>& take) {
    if (path.isEmpty()) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return false;
    // The file is read a stretch at a time into one buffer, never mapped: a
    // file another program shortens meanwhile then reads as shorter (a
    // mapping would end the program), and a large text is never held whole.
    // Each line is handed over straight from the buffer: a line end is never
    // part of a UTF-8 sequence, so a line decoded alone is the text decoded
    // whole and split.
    QByteArray buffer(qsizetype(256) * 1024, Qt::Uninitialized);
    qsizetype held = 0; // an unfinished line kept from the stretch before
    bool first = true;
    for (;;) {
        if (held == buffer.size()) buffer.resize(2 * buffer.size());
        const qint64 got = file.read(buffer.data() + held, buffer.size() - held);
        const bool atEnd = got <= 0;
        const QByteArrayView bytes(buffer.constData(), held + std::max<qint64>(got, 0));
        qsizetype start = 0;
        while (first && start + 3 <= bytes.size() && bytes[start] == '\xEF' &&
               bytes[start + 1] == '\xBB' && bytes[start + 2] == '\xBF')
            start += 3;
        first = false;
        const qsizetype whole = start + wholeLines(bytes.sliced(start), atEnd);
        if (!takeLines(bytes.sliced(start, whole - start), take) || atEnd) return got >= 0;
        held = bytes.size() - whole;
        std::memmove(buffer.data(), buffer.constData() + whole, size_t(held));
    }
}

QString lineAt(const QStringList& lines, int index) {
    return index >= 0 && index < lines.size() ? lines.at(index) : QString();
}

qsizetype linesBeforeTrailingBlanks(const QStringList& lines) {
    qsizetype count = lines.size();
    while (count > 1 && lines.at(count - 1).isEmpty())
        --count;
    return count;
}

namespace {
// Where the digits of a leading number would begin: past the blanks and
// the sign.
qsizetype digitsStart(const QString& text, bool& negative) {
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == u' ' || text.at(i) == u'\t'))
        ++i;
    negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    return i;
}
} // namespace

bool hasLeadingNumber(const QString& text) {
    bool negative = false;
    const qsizetype i = digitsStart(text, negative);
    return i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9';
}

int leadingNumber(const QString& text) {
    bool negative = false;
    qsizetype i = digitsStart(text, negative);
    qint64 value = 0;
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        value = value * 10 + (text.at(i).unicode() - u'0');
        if (value > qint64(std::numeric_limits<int>::max()) + 1)
            value = qint64(std::numeric_limits<int>::max()) + 1;
    }
    if (negative) value = -value;
    return saturatedInt(value);
}

int saturatedInt(qint64 value) {
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

int whole(double value) {
    if (std::isnan(value)) return 0;
    if (value >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return int(std::trunc(value));
}
