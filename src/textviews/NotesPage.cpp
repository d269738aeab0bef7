/*
 * Reads note files into one text per file and builds a verse's HTML when at() asks for it. The
 * first file must be read before the others, because its line count becomes mVerses, their reading
 * limit. Lines::append and Lines::line must agree on kMarkEvery.
 */
#include "textviews/NotesPage.h"

#include "platform/TextFile.h"

namespace {
const QString paragraphOpen = QStringLiteral("<p class=\"p1\">");
const QString paragraphClose = QStringLiteral("</p>");
constexpr qsizetype kMarkEvery = 64;
} // namespace

MergedNotes::MergedNotes(const QStringList& paths, qsizetype lastVerse) {
    if (paths.isEmpty()) return;
    mFiles.reserve(paths.size());
    mFiles << readLines(paths.first(), lastVerse);
    mVerses = mFiles.first().count;
    for (qsizetype i = 1; i < paths.size(); ++i)
        mFiles << readLines(paths.at(i), mVerses);
}

MergedNotes::Lines MergedNotes::readLines(const QString& path, qsizetype most) {
    Lines lines;
    // The callback appends before it tests the count, so a limit of 0 would otherwise keep one
    // line.
    if (most <= 0) return lines;
    forEachTextLine(path, [&](QByteArrayView line) {
        lines.append(textOfLine(line));
        return lines.count < most;
    });
    lines.text.squeeze();
    lines.marks.squeeze();
    return lines;
}

void MergedNotes::Lines::append(const QString& line) {
    if (count % kMarkEvery == 0) marks << text.size();
    text += line;
    text += u'\n';
    ++count;
}

QString MergedNotes::Lines::line(qsizetype index) const {
    if (index < 0 || index >= count) return {};
    qsizetype start = marks.at(index / kMarkEvery);
    for (qsizetype skip = index % kMarkEvery; skip > 0; --skip)
        start = text.indexOf(u'\n', start) + 1;
    // The search finds an end even for the last line, since append closes each line with a line
    // feed.
    return text.sliced(start, text.indexOf(u'\n', start) - start);
}

QString MergedNotes::at(qsizetype verse) const {
    if (verse <= 0 || verse > mVerses) return {};
    QString entry = paragraphOpen + mFiles.first().line(verse - 1) + paragraphClose;
    for (qsizetype i = 1; i < mFiles.size(); ++i)
        entry += paragraphOpen + mFiles.at(i).line(verse - 1) + paragraphClose + u'\n';
    return entry;
}

QString NotesPage(const QString& head, const QString& entry, const QString& foot) {
    return head + u'\n' + entry + u'\n' + foot;
}
