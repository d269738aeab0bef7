#include "textviews/NotesPage.h"

namespace {
const QString paragraphOpen = QStringLiteral("<p class=\"p1\">");
const QString paragraphClose = QStringLiteral("</p>");
} // namespace

QStringList MergeNotes(const QList<QStringList>& files) {
    QStringList notes{QString()};
    if (files.isEmpty()) return notes;
    notes.reserve(files.first().size() + 1);
    for (const QString& line : files.first())
        notes << paragraphOpen + line + paragraphClose;
    for (qsizetype i = 1; i < files.size(); ++i) {
        const QStringList& file = files.at(i);
        for (qsizetype k = 1; k < notes.size(); ++k) {
            QString& entry = notes[k];
            entry += paragraphOpen;
            if (k - 1 < file.size()) entry += file.at(k - 1);
            entry += paragraphClose;
            entry += u'\n';
        }
    }
    return notes;
}

QString NotesPage(const QString& head, const QString& entry, const QString& foot) {
    return head + u'\n' + entry + u'\n' + foot;
}
