#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The notes of each verse as HTML, merged from the note files: entry k holds
// the paragraphs of verse k, entry 0 is empty. The first file fixes how many
// verses have notes; every further file adds its line k to verse k (an empty
// paragraph past its end), each of its paragraphs followed by a line feed.
// Note lines are HTML and go in as they stand. A file that could not be read,
// or an empty path, counts as a file without lines, so the others keep their
// places.
//
// Only the lines of the verses kept are held, as read, and an entry is put
// together when it is asked for: what is held is those lines and little
// more, however many files there are and however short their lines.
class MergedNotes {
public:
    // Entry 0 alone.
    MergedNotes() = default;
    // The notes of verses 1 to `lastVerse` at most, from the files in order;
    // the lines past it are never read into memory.
    MergedNotes(const QStringList& paths, qsizetype lastVerse);

    // The number of entries, entry 0 included.
    qsizetype size() const { return mVerses + 1; }
    // The entry of a verse from 0 to size() - 1.
    QString at(qsizetype verse) const;

private:
    // The lines kept of one file, each followed by a line feed (a line read
    // never holds one), and where every 64th of them begins, so a line is
    // found by skipping fewer than 64 others.
    struct Lines {
        QString text;
        QList<qsizetype> marks;
        qsizetype count = 0;

        void append(const QString& line);
        // Line `index` (0-based), or the empty text past the end.
        QString line(qsizetype index) const;
    };
    static Lines readLines(const QString& path, qsizetype most);

    QList<Lines> mFiles;
    qsizetype mVerses = 0;
};

// The whole notes page of one verse: the head, a line feed, the verse's
// entry, a line feed, the foot; nothing after the foot.
QString NotesPage(const QString& head, const QString& entry, const QString& foot);
