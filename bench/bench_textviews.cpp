// The text viewer on a generated text of 40,000 verses with three note files
// of 40,000 lines: filling its list against reading the text, merging the
// notes against reading their files, and selecting a row (its notes page
// written and shown).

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
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QTemporaryDir dir;
    App::ImplicitInstance()->pPrefFol = dir.path();
    const QString textPath = dir.filePath("text.txt");
    const QStringList generated = generatedText();
    writeTextLines(textPath, generated);
    QStringList notePaths;
    QList<QStringList> notes;
    for (int i = 0; i < 3; ++i) {
        notes << generatedNotes(777u + quint32(i));
        notePaths << dir.filePath(QStringLiteral("notes%1.txt").arg(i));
        writeTextLines(notePaths.last(), notes.last());
    }
    const int runs = 9;
    QTextStream out(stdout);

    QStringList text;
    QElapsedTimer cold;
    cold.start();
    text = *ReadElectronicText(textPath);
    const double readCold = double(cold.nsecsElapsed()) / 1e6;
    const double read = medianMs(runs, [&](int) { text = *ReadElectronicText(textPath); });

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
    const int k = 1234;
    const QString entry = QStringLiteral("<p class=\"p1\">%1</p><p class=\"p1\">%2</p>\n"
                                         "<p class=\"p1\">%3</p>\n")
                              .arg(notes[0].at(k - 1), notes[1].at(k - 1), notes[2].at(k - 1));
    if (viewer->pNotesArray.size() != verses + 1 || viewer->pNotesArray.at(k) != entry)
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
    return 0;
}
