#include "textviews/NotesPage.h"

#include "platform/TextFile.h"

namespace {
const QString paragraphOpen = QStringLiteral("<p class=\"p1\">");
const QString paragraphClose = QStringLiteral("</p>");
} // namespace

QStringList MergeNotes(const QList<QStringList>& files) {
    QStringList notes{QString()};
    if (files.isEmpty()) return notes;
    const QStringList& first = files.first();
    notes.reserve(first.size() + 1);
    // Each entry is made at its full length at once: verse by verse, not
    // file by file.
    for (qsizetype k = 0; k < first.size(); ++k) {
        qsizetype length = paragraphOpen.size() + first.at(k).size() + paragraphClose.size();
        for (qsizetype i = 1; i < files.size(); ++i)
            length += paragraphOpen.size() + lineAt(files.at(i), int(k)).size() +
                      paragraphClose.size() + 1;
        QString entry;
        entry.reserve(length);
        entry += paragraphOpen;
        entry += first.at(k);
        entry += paragraphClose;
        for (qsizetype i = 1; i < files.size(); ++i) {
            entry += paragraphOpen;
            entry += lineAt(files.at(i), int(k));
            entry += paragraphClose;
            entry += u'\n';
        }
        notes << entry;
    }
    return notes;
}

QString NotesPage(const QString& head, const QString& entry, const QString& foot) {
    return head + u'\n' + entry + u'\n' + foot;
}
