#pragma once

#include <QString>
#include <QStringList>

// The notes of each verse as HTML, merged from the note files: element k
// holds the paragraphs of verse k, element 0 is empty. The first file fixes
// how many verses have notes; every further file adds its line k to verse k
// (an empty paragraph past its end), each of its paragraphs followed by a
// line feed. Note lines are HTML and go in as they stand. A file that could
// not be read is given as no lines, so the others keep their places.
QStringList MergeNotes(const QList<QStringList>& files);

// The whole notes page of one verse: the head, a line feed, the verse's
// entry, a line feed, the foot; nothing after the foot.
QString NotesPage(const QString& head, const QString& entry, const QString& foot);
