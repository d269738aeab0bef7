#include "platform/TextFile.h"

#include "platform/WholeFile.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
bool writeBytes(const QString& path, const QByteArray& bytes) {
    return writeFileWhole(path, [&](QIODevice& file) { return file.write(bytes) == bytes.size(); });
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
} // namespace

bool writeTextLines(const QString& path, const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += '\n';
    }
    return writeBytes(path, bytes);
}

bool writeTextWhole(const QString& path, const QString& text) {
    return writeBytes(path, text.toUtf8());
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

namespace {
// The reader itself: `sized` learns how many bytes the file holds, then
// `take` gets each line in turn until it answers false.
template <class Sized, class Take>
bool visitTextLines(const QString& path, Sized&& sized, Take&& take) {
    if (path.isEmpty()) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // The file's bytes are looked at where the system keeps them (mapped)
    // when it can, so a large text is not first copied whole; each line is
    // decoded straight from them: a line end is never part of a UTF-8
    // sequence, so this is the text decoded whole and then split.
    const qint64 size = file.size();
    QByteArray copied;
    const char* s = size > 0 ? reinterpret_cast<const char*>(file.map(0, size)) : nullptr;
    if (!s) {
        copied = file.readAll();
        s = copied.constData();
    }
    const qsizetype n = s == copied.constData() ? copied.size() : qsizetype(size);
    sized(n);
    qsizetype start = 0;
    while (start + 3 <= n && s[start] == '\xEF' && s[start + 1] == '\xBB' && s[start + 2] == '\xBF')
        start += 3;
    // A mark later in the file is text (a zero-width space), also at the
    // start of a line.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                    QStringDecoder::Flag::ConvertInitialBom);
    for (qsizetype i = start; i < n; ++i) {
        if (s[i] != '\r' && s[i] != '\n') continue;
        if (!take(QString(decode(QByteArrayView(s + start, i - start))))) return true;
        if (s[i] == '\r' && i + 1 < n && s[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < n) take(QString(decode(QByteArrayView(s + start, n - start))));
    return true;
}
} // namespace

bool appendTextLines(const QString& path, QStringList& lines) {
    return visitTextLines(
        path, [&](qsizetype bytes) { lines.reserve(lines.size() + bytes / 64 + 1); },
        [&](QString&& line) {
            lines << std::move(line);
            return true;
        });
}

bool forEachTextLine(const QString& path, const std::function<bool(QString&& line)>& take) {
    return visitTextLines(
        path, [](qsizetype) {}, take);
}

QString lineAt(const QStringList& lines, int index) {
    return index >= 0 && index < lines.size() ? lines.at(index) : QString();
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
