// The text viewer on a generated text of 40,000 verses with three note files
// of 40,000 lines: filling its list against reading the text, merging the
// notes against reading their files, and selecting a row (its notes page
// written and shown). Then, in a process of its own, the memory that merging
// three note files of 10 MB takes for that text: a note of 255 bytes on every
// verse, so every byte is read and merged.

#include "BenchApp.h"
#include "BenchSupport.h"
#include "app/App.h"
#include "app/ResourceFiles.h"
#include "browser/BrowserWindow.h"
#include "browser/ElectronicText.h"
#include "platform/TextFile.h"
#include "textviews/TextViewerWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextStream>

namespace {
constexpr int verses = 40000;

QString words(quint32& seed, int count) {
    static const QStringList pool{"rose",  "printemps", "rossignol", "bergère", "prairie",
                                  "cœur",  "été",       "chante",    "fleurie", "douce",
                                  "amour", "jour",      "lumière",   "Écoutez", "Œuvre"};
    QStringList out;
    for (int w = 0; w < count; ++w) {
        seed = seed * 1664525u + 1013904223u;
        out << pool.at(int((seed >> 8) % pool.size()));
    }
    return out.join(u' ');
}

QStringList generatedText() {
    QStringList lines;
    quint32 seed = 12345;
    for (int k = 1; k <= verses; ++k)
        lines << QStringLiteral("%1\tA\tf. %2\t%3").arg(k).arg(k / 30 + 1).arg(words(seed, 8));
    return lines;
}

// Notes as editors write them: some empty, some with markup.
QStringList generatedNotes(quint32 seed) {
    QStringList lines;
    for (int k = 1; k <= verses; ++k) {
        if (k % 3 == 0)
            lines << QString();
        else
            lines << QStringLiteral("<i>v. %1</i> : %2").arg(k).arg(words(seed, 10));
    }
    return lines;
}

int fail(const char* what) {
    QTextStream(stderr) << "wrong result: " << what << '\n';
    return 1;
}

QString textPath(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("text.txt"));
}

// Full note files: a note of 255 bytes on every verse, 10 MB a file.
constexpr int fullNoteBytes = 255;
constexpr qint64 fullBytes = qint64(verses) * (fullNoteBytes + 1);
QStringList fullNotes(quint32 seed) {
    QStringList lines;
    for (int k = 1; k <= verses; ++k) {
        QString note = QStringLiteral("<i>v. %1</i> :").arg(k);
        while (note.toUtf8().size() < fullNoteBytes)
            note += u' ' + words(seed, 1);
        while (note.toUtf8().size() > fullNoteBytes)
            note.chop(1);
        lines << note + QString(fullNoteBytes - note.toUtf8().size(), u'.');
    }
    return lines;
}
QStringList fullPaths(const QString& folder) {
    QStringList paths;
    for (int i = 0; i < 3; ++i)
        paths << QDir(folder).filePath(QStringLiteral("full%1.txt").arg(i));
    return paths;
}
bool writeFull(const QString& path, const QStringList& notes) {
    return writeTextLines(path, notes) && QFileInfo(path).size() == fullBytes;
}

// The entry of verse k as the notes of the three files make it.
QString entryOf(const QList<QStringList>& notes, int k) {
    return QStringLiteral("<p class=\"p1\">%1</p><p class=\"p1\">%2</p>\n"
                          "<p class=\"p1\">%3</p>\n")
        .arg(notes[0].at(k - 1), notes[1].at(k - 1), notes[2].at(k - 1));
}

// The peak memory of merging the full note files for the text, above
// what the process held before, over the files' bytes; printed alone. In a
// process of its own, so nothing freed by earlier steps is counted as free.
int measureNotesMemory(const QString& folder) {
    BrowserWindow* browser = BrowserWindow::ImplicitInstance();
    browser->pTextArray = *ReadElectronicText(textPath(folder));
    browser->pNoteFi = fullPaths(folder);
    TextViewerWindow* viewer = TextViewerWindow::ImplicitInstance();
    viewer->mMakeTextList();
    QApplication::processEvents();
    const qint64 before = statusBytes("VmRSS:");
    if (!resetPeakMemory()) return fail("the peak memory could not be reset");
    viewer->mMakeNotesArray();
    const qint64 peak = statusBytes("VmHWM:");
    if (before <= 0 || peak <= 0) return fail("the memory could not be read");

    QList<QStringList> notes;
    for (int i = 0; i < 3; ++i)
        notes << fullNotes(555u + quint32(i));
    if (viewer->pNotesArray.size() != verses + 1) return fail("full notes: verses kept");
    for (int k : {1, 1234, verses})
        if (viewer->pNotesArray.at(k) != entryOf(notes, k)) return fail("full notes merged");
    QTextStream(stdout) << double(peak - before) / double(3 * fullBytes) << '\n';
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    BenchApplication bench(argc, argv);
    // The text and its notes lie in the benchmark's home, beside the notes
    // page the viewer writes there.
    const QTemporaryDir& dir = bench.home;
    if (argc == 3 && qstrcmp(argv[1], "--notes-memory") == 0)
        return measureNotesMemory(QString::fromLocal8Bit(argv[2]));
    const QStringList generated = generatedText();
    if (!writeTextLines(textPath(dir.path()), generated)) return fail("text written");
    QStringList notePaths;
    QList<QStringList> notes;
    for (int i = 0; i < 3; ++i) {
        notes << generatedNotes(777u + quint32(i));
        notePaths << dir.filePath(QStringLiteral("notes%1.txt").arg(i));
        if (!writeTextLines(notePaths.last(), notes.last())) return fail("notes written");
        if (!writeFull(fullPaths(dir.path()).at(i), fullNotes(555u + quint32(i))))
            return fail("full notes written");
    }
    const int runs = 9;
    QTextStream out(stdout);

    QStringList text;
    QElapsedTimer cold;
    cold.start();
    text = *ReadElectronicText(textPath(dir.path()));
    const double readCold = double(cold.nsecsElapsed()) / 1e6;
    const double read =
        medianMs(runs, [&](int) { text = *ReadElectronicText(textPath(dir.path())); });

    BrowserWindow* browser = BrowserWindow::ImplicitInstance();
    browser->pTextArray = text;
    browser->pNoteFi = notePaths;
    TextViewerWindow* viewer = TextViewerWindow::ImplicitInstance();
    QApplication::processEvents();
    // Filling counts the list drawn with its first rows, as the reader sees it.
    auto fill = [&] {
        viewer->mMakeTextList();
        viewer->LB->repaint();
    };
    cold.restart();
    fill();
    const double fillCold = double(cold.nsecsElapsed()) / 1e6;
    const double filled = medianMs(runs, [&](int) { fill(); });
    const QAbstractItemModel* model = viewer->LB->model();
    if (model->rowCount() != verses + 1 || model->columnCount() != 4) return fail("list shape");
    if (model->index(verses, 3).data().toString() != generated.last().section(u'\t', 3))
        return fail("last verse's text");

    QList<QStringList> readNotes;
    auto readAll = [&] {
        readNotes.clear();
        for (const QString& path : std::as_const(notePaths))
            readNotes << *readTextLines(path);
    };
    const double notesRead = medianMs(runs, [&](int) { readAll(); });
    cold.restart();
    viewer->mMakeNotesArray();
    const double mergeCold = double(cold.nsecsElapsed()) / 1e6;
    const double merge = medianMs(runs, [&](int) { viewer->mMakeNotesArray(); });
    if (viewer->pNotesArray.size() != verses + 1 ||
        viewer->pNotesArray.at(1234) != entryOf(notes, 1234))
        return fail("merged notes");

    int row = 0;
    auto select = [&](int run) {
        row = 1 + (run * 4999) % verses;
        viewer->LB->selectRow(row);
    };
    cold.restart();
    select(runs);
    const double selectCold = double(cold.nsecsElapsed()) / 1e6;
    const double selected = medianMs(21, select);
    const QByteArray expected =
        (htmlhead() + u'\n' + viewer->pNotesArray.at(row) + u'\n' + htmlfoot()).toUtf8();
    if (*readTextWhole(dir.filePath("note.html")) != QString::fromUtf8(expected))
        return fail("note.html");
    if (!viewer->NotesView->toPlainText().contains(QStringLiteral("v. %1 ").arg(row)))
        return fail("notes shown");

    out << "verses: " << text.size() - 1 << '\n';
    out << "read text ms: " << read << " (cold " << readCold << ")\n";
    out << "viewer fill ms: " << filled << " (cold " << fillCold << ")\n";
    out << "viewer fill / read: " << filled / read << '\n';
    out << "read notes ms: " << notesRead << '\n';
    out << "notes merge ms: " << merge << " (cold " << mergeCold << ")\n";
    out << "notes merge / read: " << merge / notesRead << '\n';
    out << "row select, notes page written and shown ms: " << selected << " (cold " << selectCold
        << ")\n";

    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--notes-memory"), dir.path()});
    if (!child.waitForFinished(300000) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0) {
        QTextStream(stderr) << child.readAllStandardError();
        return fail("the memory of full notes");
    }
    const double memory = child.readAllStandardOutput().trimmed().toDouble();
    if (!(memory > 0)) return fail("no memory for merging notes");
    out << "notes merge peak memory / note bytes: " << memory << '\n';
    return 0;
}
