// The text viewer with its notes page, the notes dialog, the verse-number
// list and the about box, driven as a reader would.
#include "FileShim.h"
#include "TextViewsTestSupport.h"
#include "app/ResourceFiles.h"
#include "app/mStrMod.h"
#include "platform/TextFile.h"
#include "textviews/NotesPage.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTextBrowser>

namespace {
// Reads through the view's model, so it tells what the list shows, whatever the window keeps
// behind it. A cell without data comes back as an empty string.
QString cell(TextViewerWindow* v, int row, int column) {
    return v->LB->model()->index(row, column).data().toString();
}

// Builds the exact bytes expected in "note.html": head, LF, body, LF, foot. Head and foot come
// from the program's own functions, so the tests pin down the body and the joins, not the wording
// of the frame.
QByteArray page(const QByteArray& body) {
    return htmlhead().toUtf8() + '\n' + body + '\n' + htmlfoot().toUtf8();
}

// Sends a mouse event straight to the list's viewport. The height is given in the list's own
// coordinates and mapped to the viewport's, and it may lie far outside the widget, as the splitter
// test needs for 5000 and -5000.
void mouseOnList(TextViewerWindow* v, QEvent::Type type, int y) {
    const QPoint at = v->LB->viewport()->mapFrom(v->LB, QPoint(100, y));
    // The last button argument is the state after the event: on a release the left button is no
    // longer held, while a press and a drag report it as down.
    QMouseEvent event(type, at, v->LB->viewport()->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(v->LB->viewport(), &event);
}
} // namespace

// Each test opens windows through their buttons and then looks at widgets, at the browser window
// or at files. A ScriptedPlatform answers for file choosers, messages, links and modifier keys:
// what a click will ask for has to be announced before that click, and VERIFY_PLATFORM closes the
// test. The windows are reached through static instances, so cleanup has to close them before the
// next test starts.
class TextViewsTest : public QObject {
    Q_OBJECT

    TestPrefs mPrefs;
    // Made in init() and deleted in cleanup(), so every test has a folder of its own. The helpers
    // below may be used only between the two.
    QTemporaryDir* mRoot = nullptr;

    // Built from the test's own preference folder, not from the application's setting, so it still
    // names the same file when a test points that setting elsewhere.
    QString noteHtml() const { return mPrefs.filePath("note.html"); }

    // Writes the bytes untouched, so a test decides on line ends and marks itself, and returns the
    // full path for use in a list of notes.
    QString noteFile(const QString& name, const QByteArray& bytes) {
        const QString path = QDir(mRoot->path()).filePath(name);
        writeBytes(path, bytes);
        return path;
    }

    // The viewer as "TextWin" opens it on the fixture folder.
    TextViewerWindow* viewer(ScriptedPlatform& sp, const QStringList& notes = {}) {
        BrowserWindow* w = browserOn(sp, positionedFolder(*mRoot));
        // The notes have to be in place before the click, so that the viewer has them when it
        // fills itself.
        w->pNoteFi = notes;
        w->TextWinBV->click();
        return TextViewerWindow::OpenInstance();
    }

private slots:
    void initTestCase() { mStrMod::OpenThisModule(); }

    void init() {
        mPrefs.renew();
        mRoot = new QTemporaryDir;
    }

    void cleanup() {
        // The windows go first: they show and store files in the folders removed next, such as
        // "note.html" and the settings a browser writes as it closes.
        closeTextViewWindows();
        mPrefs.remove();
        delete mRoot;
    }

    // Row k is verse k, one column per field of line 1: the extra field of
    // verse 4 is dropped, the missing one of verse 3 left empty.
    void listOfTheText() {
        ScriptedPlatform sp;
        TextViewerWindow* v = viewer(sp);
        QCOMPARE(v->LB->model()->columnCount(), 3);
        // Row 0 stands before the first verse, so five verses make six rows and a row number can
        // be used as a verse number.
        QCOMPARE(v->LB->model()->rowCount(), 6);
        QCOMPARE(cell(v, 0, 0), QString());
        QCOMPARE(cell(v, 1, 2), QString("un"));
        QCOMPARE(cell(v, 3, 1), QString("B"));
        QCOMPARE(cell(v, 3, 2), QString());
        QCOMPARE(cell(v, 4, 2), QString("quatre"));
        QVERIFY(!v->LB->verticalHeader()->isVisible());
        // Opening selects nothing. A selection would already show a note, and with the link on it
        // would move the browser.
        QVERIFY(v->LB->selectionModel()->selectedRows().isEmpty());
        QCOMPARE(v->LB->columnWidth(0), v->LB->viewport()->width() / 10);
        // "TextWin" again refills, it does not add.
        BrowserWindow::OpenInstance()->TextWinBV->click();
        QCOMPARE(v->LB->model()->rowCount(), 6);
        // A heading click never reorders.
        QTest::mouseClick(v->LB->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(v->LB->columnWidth(0) + 5, 5));
        QCOMPARE(cell(v, 1, 0), QString("1"));
        VERIFY_PLATFORM(sp);
    }

    void listWithoutText_data() {
        QTest::addColumn<int>("road");
        QTest::newRow("no folder") << 0;
        QTest::newRow("no text") << 1;
        QTest::newRow("empty text") << 2;
    }
    void listWithoutText() {
        QFETCH(int, road);
        ScriptedPlatform sp;
        BrowserWindow* w = shownBrowser();
        // Road 0 opens the viewer with no folder chosen, road 1 with a folder whose text was not
        // chosen, and road 2 with an empty text chosen, which brings up a message.
        if (road > 0) {
            const QString f = positionedFolder(*mRoot);
            // Replaces the fixture's text with an empty file before the browser gets to see the
            // folder.
            writeBytes(QDir(f).filePath("text.txt"), "");
            sp.expectFolder(f);
            w->SelFolBT->click();
            if (road == 2) {
                sp.expectOpenFile(QDir(f).filePath("text.txt"), "text/plain");
                sp.expectMessage({});
                w->SelTextBT->click();
            }
        }
        w->TextWinBV->click();
        TextViewerWindow* v = TextViewerWindow::OpenInstance();
        QVERIFY(v);
        // Row 0 may or may not be there, but no verse row is.
        QVERIFY(v->LB->model()->rowCount() <= 1);
        QCOMPARE(v->LB->model()->columnCount(), 1);
        // The empty field reads as row 0, which this list may not have; the click has to cope with
        // that.
        v->LineOK->click();
        VERIFY_PLATFORM(sp);
    }

    void selectionMovesTheBrowserOnlyWhenLinked() {
        ScriptedPlatform sp;
        TextViewerWindow* v = viewer(sp);
        BrowserWindow* w = BrowserWindow::OpenInstance();
        QCOMPARE(w->SelPagePU->currentText(), QString("p1.png"));
        // Not linked yet: the row is selected in the list, but both the verse field and the page
        // of the browser stay as they were.
        v->LB->selectRow(3);
        QCOMPARE(w->VerseTF->text(), QString());
        QCOMPARE(w->SelPagePU->currentText(), QString("p1.png"));
        v->LinkWithBWinCB->setChecked(true);
        // A different row than before, so that the selection really changes and the browser hears
        // of it: verse 4 lies on p2.png.
        v->LB->selectRow(4);
        QCOMPARE(w->VerseTF->text(), QString("4"));
        QCOMPARE(w->SelPagePU->currentText(), QString("p2.png"));
        // Row 0 names no placed verse: the page stays.
        v->LB->selectRow(0);
        QCOMPARE(w->VerseTF->text(), QString("0"));
        QCOMPARE(w->SelPagePU->currentText(), QString("p2.png"));
        VERIFY_PLATFORM(sp);
    }

    void lineField() {
        ScriptedPlatform sp;
        TextViewerWindow* v = viewer(sp);
        // Gives -1 when nothing is selected, to tell that apart from row 0, which is a real row.
        auto selected = [v] {
            const QModelIndexList rows = v->LB->selectionModel()->selectedRows();
            return rows.isEmpty() ? -1 : rows.first().row();
        };
        // Enabled from the start, the empty field reads as row 0.
        QVERIFY(v->LineOK->isEnabled());
        v->LineOK->click();
        QCOMPARE(selected(), 0);
        // Typed key by key, so the field can turn down each character that is not a digit: only
        // the 3 stays.
        QTest::keyClicks(v->LineTF, "3a-");
        QCOMPARE(v->LineTF->text(), QString("3"));
        QTest::keyClick(v->LineTF, Qt::Key_Return);
        QCOMPARE(selected(), 3);
        // After a jump the number is left selected, so the next digits typed replace it.
        QCOMPARE(v->LineTF->selectedText(), QString("3"));
        // Past the last row, and far past what a number can hold: nothing.
        for (const char* far : {"6", "99999999999999999999"}) {
            v->LineTF->setText(far);
            v->LineOK->click();
            QCOMPARE(selected(), 3);
        }
        v->LineTF->clear();
        // Only clearing a field that held something turns the button off; the empty field at the
        // start left it on.
        QVERIFY(!v->LineOK->isEnabled());
        VERIFY_PLATFORM(sp);
    }

    // A press in the list's bottom band moves the splitter and selects
    // nothing; the two controls keep a sound height however far it goes.
    void splitter() {
        ScriptedPlatform sp;
        TextViewerWindow* v = viewer(sp);
        const QRect list = v->LB->geometry();
        const QRect notes = v->NotesView->geometry();
        const int h = list.height();
        // Ten pixels above the list's bottom edge lies inside the band that takes hold of the
        // splitter.
        mouseOnList(v, QEvent::MouseButtonPress, h - 10);
        mouseOnList(v, QEvent::MouseMove, h - 110);
        mouseOnList(v, QEvent::MouseButtonRelease, h - 110);
        QVERIFY(v->LB->selectionModel()->selectedRows().isEmpty());
        // Above the band a press selects its row.
        QTest::mouseClick(v->LB->viewport(), Qt::LeftButton, {}, QPoint(50, 5));
        QCOMPARE(v->LB->selectionModel()->selectedRows().size(), 1);
        // The list's bottom edge is where the pointer was let go.
        QCOMPARE(v->LB->geometry(), list.adjusted(0, 0, 0, -110));
        // The pointer was let go at h - 110, so the list is now h - 110 high, although the drag
        // itself covered only 100 pixels. The top of the notes moves up by the same 110, which
        // keeps the gap, and their bottom edge stays.
        QCOMPARE(v->NotesView->geometry(), notes.adjusted(0, -110, 0, 0));
        // The window grown keeps the new split.
        v->resize(v->width(), v->height() + 50);
        // The 50 new pixels go to the list: h - 110 + 50 makes h - 60. The notes keep their height
        // and move down with the window, so their top is now 60 above the first place and their
        // bottom 50 below it.
        QCOMPARE(v->NotesView->geometry(), notes.adjusted(0, -60, 0, 50));
        QCOMPARE(v->LB->height(), h - 60);

        // Measured from the list's present height, because the band moves with the bottom edge.
        mouseOnList(v, QEvent::MouseButtonPress, v->LB->height() - 5);
        // No move comes between press and release: the release alone has to set the split. Far
        // below the window, it squeezes the notes to height 0, not to a negative one, and they
        // still start below the list.
        mouseOnList(v, QEvent::MouseButtonRelease, 5000);
        QCOMPARE(v->NotesView->height(), 0);
        QVERIFY(v->NotesView->y() > v->LB->geometry().bottom());
        mouseOnList(v, QEvent::MouseButtonPress, v->LB->height() - 5);
        mouseOnList(v, QEvent::MouseButtonRelease, -5000);
        // Dragged far above the window, the list stops at 40 pixels and does not vanish, so its
        // band can still be grabbed.
        QCOMPARE(v->LB->height(), 40);
        // The notes take up the rest, down to the same bottom edge as before; the 50 comes from
        // the window having grown.
        QCOMPARE(v->NotesView->geometry().bottom(), notes.bottom() + 50);
        VERIFY_PLATFORM(sp);
    }

    void fontAndSize() {
        ScriptedPlatform sp;
        TextViewerWindow* v = viewer(sp);
        QCOMPARE(v->FontCB->itemText(0), QString("System"));
        QCOMPARE(v->SizeCB->count(), 9);
        v->SizeCB->setCurrentText("13");
        QCOMPARE(v->LB->font().pointSize(), 13);
        v->SizeCB->setCurrentIndex(0);
        // The first entry of the size list goes back to the application's own size.
        QCOMPARE(v->LB->font().pointSize(), QApplication::font().pointSize());
        VERIFY_PLATFORM(sp);
    }

    // Font names longer than the field: its list shows each whole, and the
    // field shows a chosen name from its start.
    void fontNamesReadWhole() {
        ScriptedPlatform sp;
        TextViewerWindow* v = viewer(sp);
        // Widths and the popup can only be relied on once the window is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(v));
        QComboBox* fonts = v->FontCB;
        int longest = 0;
        for (int row = 1; row < fonts->count(); ++row)
            if (fonts->itemText(row).size() > fonts->itemText(longest).size()) longest = row;
        const QString name = fonts->itemText(longest);
        // A precondition: if the longest name fitted into the field, the checks on its start would
        // prove nothing. The message names the font that was tried.
        QVERIFY2(fonts->fontMetrics().horizontalAdvance(name) > fonts->lineEdit()->width(),
                 qPrintable(name));
        fonts->showPopup();
        QAbstractItemView* list = fonts->view();
        // The popup may appear late. The 60000 ms are an upper bound, and the wait ends as soon as
        // the list is visible.
        QTRY_VERIFY_WITH_TIMEOUT(list->isVisible(), 60000);
        QVERIFY(list->viewport()->width() >=
                list->sizeHintForIndex(fonts->model()->index(longest, 0)).width());
        // The name with the most characters need not be the widest one, so the widest entry of the
        // column is checked too.
        QVERIFY(list->viewport()->width() >= list->sizeHintForColumn(0));
        fonts->hidePopup();

        fonts->setCurrentIndex(longest);
        QCOMPARE(fonts->currentText(), name);
        QLineEdit* field = fonts->lineEdit();
        // With the cursor at the end, the field would scroll to the tail of a long name; at 0 it
        // shows the beginning.
        QCOMPARE(field->cursorPosition(), 0);
        // Drawn, the field's first letter lies at its left edge.
        field->grab();
        // QLineEdit works out its sideways scroll when it paints, so the cursor's place is asked
        // for only after the field has been drawn.
        const QRect cursor = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // The cursor stands before the first letter, so its place tells where the text starts. The
        // 8 pixels leave room for the field's margin.
        QVERIFY(cursor.center().x() < field->contentsRect().left() + 8);
        VERIFY_PLATFORM(sp);
    }

    // The exact bytes of "note.html" as rows are selected.
    void notesPage_data() {
        QTest::addColumn<QList<QByteArray>>("files");
        QTest::addColumn<int>("verse");
        QTest::addColumn<QByteArray>("body");
        // Marks the rows where no page may be written. An empty body is a different case: a page
        // is written with nothing between head and foot.
        const QByteArray none = "(none)";
        QTest::newRow("one file") << QList<QByteArray>{"a\nb\n"} << 1
                                  << QByteArray("<p class=\"p1\">a</p>");
        // The first file's paragraph has no LF after it, and each further file adds its own
        // paragraph followed by one. This is why the single-file row above ends without an LF.
        QTest::newRow("two files") << QList<QByteArray>{"a\nb\n", "X\n"} << 1
                                   << QByteArray("<p class=\"p1\">a</p><p class=\"p1\">X</p>\n");
        QTest::newRow("second file short")
            << QList<QByteArray>{"a\nb\n", "X\n"} << 2
            << QByteArray("<p class=\"p1\">b</p><p class=\"p1\"></p>\n");
        // Notes are taken as HTML: tags and entities go into the page as they stand, without
        // escaping.
        QTest::newRow("markup kept") << QList<QByteArray>{"x <em>fine</em> &amp; <a "
                                                          "href=\"http://e.org\">l</a>\n"}
                                     << 1
                                     << QByteArray("<p class=\"p1\">x <em>fine</em> &amp; <a "
                                                   "href=\"http://e.org\">l</a></p>");
        // A file that cannot be read counts as one without lines: its empty paragraph stays, and
        // the third file keeps its place.
        QTest::newRow("second unreadable")
            << QList<QByteArray>{"a\n", "(missing)", "Z\n"} << 1
            << QByteArray("<p class=\"p1\">a</p><p class=\"p1\"></p>\n<p class=\"p1\">Z</p>\n");
        // The first file decides how many verses have notes, so without it the line in the second
        // is not shown.
        QTest::newRow("first unreadable") << QList<QByteArray>{"(missing)", "X\n"} << 1 << none;
        QTest::newRow("past the notes") << QList<QByteArray>{"a\nb\n"} << 3 << none;
        QTest::newRow("no notes, verse 0") << QList<QByteArray>{} << 0 << QByteArray();
        QTest::newRow("no notes, verse 1") << QList<QByteArray>{} << 1 << none;
    }
    void notesPage() {
        QFETCH(QList<QByteArray>, files);
        QFETCH(int, verse);
        QFETCH(QByteArray, body);
        ScriptedPlatform sp;
        QStringList paths;
        for (int i = 0; i < files.size(); ++i) {
            const QString name = QStringLiteral("n%1.txt").arg(i);
            // A file marked "(missing)" gets a path in the list but is not created.
            paths << (files.at(i) == "(missing)" ? QDir(mRoot->path()).filePath(name)
                                                 : noteFile(name, files.at(i)));
        }
        TextViewerWindow* v = viewer(sp, paths);
        v->LB->selectRow(verse);
        if (body == "(none)") {
            // The preference folder is new for each test, so a "note.html" found here could only
            // come from this run.
            QVERIFY(!QFile::exists(noteHtml()));
            QVERIFY(v->NotesView->toPlainText().isEmpty());
        } else {
            QCOMPARE(bytesOf(noteHtml()), page(body));
            QCOMPARE(v->NotesView->source(), QUrl::fromLocalFile(noteHtml()));
            // The page is shown as rendered HTML, so the tags of the markup row must not appear in
            // the text.
            QVERIFY(!v->NotesView->toPlainText().contains("<em>"));
        }
        VERIFY_PLATFORM(sp);
    }

    // Every selection shows its own verse, also when the page's address is
    // the one shown; a verse past the notes leaves the last page.
    void everySelectionReloads() {
        ScriptedPlatform sp;
        TextViewerWindow* v = viewer(sp, {noteFile("n.txt", "premier\nsecond\n")});
        v->LB->selectRow(1);
        QCOMPARE(v->NotesView->toPlainText().trimmed(), QString("premier"));
        v->LB->selectRow(2);
        QCOMPARE(v->NotesView->toPlainText().trimmed(), QString("second"));
        v->LB->selectRow(1);
        QCOMPARE(v->NotesView->toPlainText().trimmed(), QString("premier"));
        v->LB->selectRow(4);
        // Verse 4 lies past the two notes, so both the view and the file keep the page of verse 1.
        QCOMPARE(v->NotesView->toPlainText().trimmed(), QString("premier"));
        QCOMPARE(bytesOf(noteHtml()), page("<p class=\"p1\">premier</p>"));
        VERIFY_PLATFORM(sp);
    }

    // "note.html" is made again at every selection and holds nothing of
    // the user's: it is put in place whole without waiting for the disk.
    void notesPageWaitsForNoDisk() {
        ScriptedPlatform sp;
        TextViewerWindow* v = viewer(sp, {noteFile("n.txt", "premier\nsecond\n")});
        // The trace starts once the viewer is open, so it holds the file calls of the selection
        // and not those of the setup.
        fileShimStartTrace();
        v->LB->selectRow(2);
        const QString trace = QString::fromUtf8(fileShimTrace());
        // The rename shows that the finished file is moved into place. Looking for the bare "sync"
        // covers both fsync and fdatasync.
        QVERIFY2(trace.contains(u"rename") && !trace.contains(u"sync"), qPrintable(trace));
        QCOMPARE(bytesOf(noteHtml()), page("<p class=\"p1\">second</p>"));
        VERIFY_PLATFORM(sp);
    }

    // A per-user folder that cannot take "note.html": the verse's own page
    // is shown all the same, never the one left on disk.
    void pageShownWhenItCannotBeWritten() {
        ScriptedPlatform sp;
        TextViewerWindow* v = viewer(sp, {noteFile("n.txt", "premier\nsecond\n")});
        v->LB->selectRow(1);
        // Points the application at a folder that does not exist, so "note.html" cannot be written
        // there.
        App::ImplicitInstance()->pPrefFol = QDir(mRoot->path()).filePath("gone");
        v->LB->selectRow(2);
        QCOMPARE(v->NotesView->toPlainText().trimmed(), QString("second"));
        // The disk still holds verse 1, while the view shows verse 2, so the text shown cannot
        // have come from that file.
        QCOMPARE(bytesOf(noteHtml()), page("<p class=\"p1\">premier</p>"));
        // Set back before the next selection, which shows that writing and showing work again
        // after a failure.
        App::ImplicitInstance()->pPrefFol = mPrefs.path();
        v->LB->selectRow(1);
        QCOMPARE(v->NotesView->toPlainText().trimmed(), QString("premier"));
        VERIFY_PLATFORM(sp);
    }

    // Notes past the text's last verse are never kept, whatever the files
    // hold: the fixture text has five verses.
    void notesOnlyForTheVersesOfTheText() {
        ScriptedPlatform sp;
        QByteArray many;
        for (int k = 1; k <= 100000; ++k)
            many += "n" + QByteArray::number(k) + '\n';
        // A million empty lines: empty notes must be held to the same limit as the long lists.
        const QByteArray empty(1000000, '\n');
        TextViewerWindow* v = viewer(
            sp, {noteFile("a.txt", many), noteFile("b.txt", empty), noteFile("c.txt", many)});
        // Entry 0 and the five verses. The 100000 lines of the other files do not make the array
        // longer.
        QCOMPARE(v->pNotesArray.size(), 6);
        // For verse 5 the first file gives "n5", the second an empty paragraph and the third "n5"
        // again, with an LF after each file but the first.
        QCOMPARE(v->pNotesArray.at(5), QString("<p class=\"p1\">n5</p><p class=\"p1\"></p>\n"
                                               "<p class=\"p1\">n5</p>\n"));
        v->LB->selectRow(5);
        QCOMPARE(v->NotesView->toPlainText().simplified(), QString("n5 n5"));
        VERIFY_PLATFORM(sp);
    }

    // Each verse's entry, far into long files read as the one reader reads
    // them (any line end, a mark inside the text kept).
    void mergedNotesOfLongFiles_data() {
        QTest::addColumn<int>("verse");
        QTest::addColumn<QString>("entry");
        // The paragraph around each file's line. An entry is two of them and an LF, as there are
        // two files.
        const QString p = QStringLiteral("<p class=\"p1\">%1</p>");
        for (int verse : {1, 63, 64, 65, 128, 129, 1000})
            QTest::addRow("verse %d", verse)
                << verse
                << p.arg(QString("é%1").arg(verse)) +
                       p.arg(verse <= 100 ? QString("x%1").arg(verse) : QString()) + u'\n';
        QTest::newRow("a mark inside a line")
            << 500 << p.arg(QString(QChar(0xFEFF)) + "é500") + p.arg(QString()) + u'\n';
        QTest::newRow("entry 0") << 0 << QString();
        // The first file has 1200 lines, but only 1000 verses are asked for, so 1001 is one past
        // the last entry and reads as empty.
        QTest::newRow("past the first file") << 1001 << QString();
    }
    void mergedNotesOfLongFiles() {
        QFETCH(int, verse);
        QFETCH(QString, entry);
        // This mark does stand at the start of the file and has to be dropped: verse 1 is expected
        // as "é1" alone.
        QByteArray first = "\xEF\xBB\xBF";
        for (int k = 1; k <= 1200; ++k)
            first += (k == 500 ? "\xEF\xBB\xBF" : "") + QString("é%1").arg(k).toUtf8() +
                     (k % 3 == 0   ? "\r\n"
                      : k % 3 == 1 ? "\n"
                                   : "\r");
        QByteArray second;
        for (int k = 1; k <= 100; ++k)
            second += "x" + QByteArray::number(k) + '\n';
        const MergedNotes notes({noteFile("a.txt", first), noteFile("b.txt", second)}, 1000);
        // The 1000 verses and entry 0, which belongs to no verse.
        QCOMPARE(notes.size(), 1001);
        QCOMPARE(notes.at(verse), entry);
    }

    void linksOfNotes_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opened");
        QTest::newRow("http") << "http://example.org/a" << true;
        QTest::newRow("https") << "https://example.org/a" << true;
        QTest::newRow("mailto") << "mailto:someone@example.org" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("relative") << "other.html" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
    }
    void linksOfNotes() {
        QFETCH(QString, link);
        QFETCH(bool, opened);
        ScriptedPlatform sp;
        TextViewerWindow* v = viewer(
            sp, {noteFile("n.txt", QString("<a href=\"%1\">lien</a>\n").arg(link).toUtf8())});
        v->LB->selectRow(1);
        // Emits the signal itself, so the test does not depend on where the link is drawn.
        emit v->NotesView->anchorClicked(QUrl(link));
        // Just the web and mail addresses are handed to the platform; files, relative links and
        // scripts are not opened.
        QCOMPARE(sp.openedUrls, opened ? QStringList{link} : QStringList());
        // A click must not lead the view away from the notes page, whether the link was opened or
        // not.
        QCOMPARE(v->NotesView->source(), QUrl::fromLocalFile(noteHtml()));
        QCOMPARE(v->NotesView->toPlainText().trimmed(), QString("lien"));
        // A desktop without a browser or a mail program: the address is named.
        sp.openAnswer = false;
        // Only a link that was handed over can fail to open, so for the others no message is
        // expected.
        if (opened) sp.expectMessage(QString("The address \"%1\" could not be opened.").arg(link));
        emit v->NotesView->anchorClicked(QUrl(link));
        VERIFY_PLATFORM(sp);
    }

    void closesWithTheBrowser() {
        ScriptedPlatform sp;
        viewer(sp);
        BrowserWindow::OpenInstance()->Close();
        // Closing the browser takes the viewer along.
        QVERIFY(!TextViewerWindow::OpenInstance());
        VERIFY_PLATFORM(sp);
    }

    void notesDialog() {
        ScriptedPlatform sp;
        BrowserWindow* w = browserOn(sp, positionedFolder(*mRoot));
        const QString a = noteFile("a.txt", "a\n");
        const QString b = noteFile("b.txt", "b\n");
        w->pNoteFi = {a};
        w->SelNotesBT->click();
        NotesDialog* d = NotesDialog::OpenInstance();
        QVERIFY(d && d->isVisible() && d->isModal());
        QCOMPARE(d->LB->count(), 1);
        // The list shows the bare file name, while the browser keeps the full path.
        QCOMPARE(d->LB->item(0)->text(), QString("a.txt"));
        sp.expectOpenFile(b, "text/plain");
        d->BevelButton3->click();
        sp.expectOpenFile(a, "text/plain");
        d->BevelButton3->click();
        // Return confirms nothing; Escape cancels.
        QTest::keyClick(d->LB, Qt::Key_Return);
        QVERIFY(d->isVisible());
        QTest::keyClick(d, Qt::Key_Escape);
        // The dialog is deleted later, through an event. No event loop runs here, so the event has
        // to be delivered by hand before the instance can be checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!NotesDialog::OpenInstance());
        // The two files added above are dropped: the browser's list changes on OK, not while the
        // dialog is being edited.
        QCOMPARE(w->pNoteFi, QStringList{a});

        // Added twice, the first removed, the rest moved: OK keeps that.
        w->SelNotesBT->click();
        d = NotesDialog::OpenInstance();
        sp.expectOpenFile(b, "text/plain");
        d->BevelButton3->click();
        sp.expectOpenFile(b, "text/plain");
        d->BevelButton3->click();
        d->BevelButton1->click(); // nothing selected: nothing removed
        // The file a from the browser and b twice: the same file may be listed more than once.
        QCOMPARE(d->LB->count(), 3);
        d->LB->setCurrentRow(0);
        d->BevelButton1->click();
        // Moves the second row to the top by hand. takeItem gives the item to the caller and
        // insertItem hands it back to the list, so nothing leaks.
        d->LB->insertItem(0, d->LB->takeItem(1));
        d->PushButton2->click();
        QCOMPARE(w->pNoteFi, QStringList({b, b}));
        QVERIFY(!NotesDialog::OpenInstance());

        // A name holding a TAB is refused; "Tout supprimer" and OK empty the
        // list, which the folder's settings then keep as an empty line 11.
        w->SelNotesBT->click();
        d = NotesDialog::OpenInstance();
        // The settings keep the paths on one line with TABs between them, so a TAB inside a name
        // would split it in two on reading.
        const QString tabbed = noteFile("x\ty.txt", "x\n");
        sp.expectOpenFile(tabbed, "text/plain");
        sp.expectMessage({});
        d->BevelButton3->click();
        QCOMPARE(d->LB->count(), 2);
        d->PushButton2->click();
        // Copied before the window is closed, since it is needed afterwards to find the settings
        // file.
        const QString folder = w->pImageFolder;
        w->Close();
        // Closing the browser writes the settings. lineAt counts from 0, so 10 is the eleventh
        // line, and it holds both paths joined by a TAB.
        QCOMPARE(lineAt(*readTextLines(QDir(folder).filePath("ImagePreferences")), 10),
                 b + '\t' + b);
        VERIFY_PLATFORM(sp);
    }

    void pastedRows_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("rows");
        // A run of characters that are not digits makes one break, so ", " gives no empty row. The
        // LF at the end is a break too, with an empty row after it.
        QTest::newRow("list") << "12, 14-16\n" << QStringList{"12", "14", "16", ""};
        QTest::newRow("fraction") << "12.5" << QStringList{"12", "5"};
        // A break at the very start leaves an empty row before the first number.
        QTest::newRow("leading letter") << "x7" << QStringList{"", "7"};
        // Rows are kept as text, so the leading zeros survive.
        QTest::newRow("lines") << "0045\r\n12abc" << QStringList{"0045", "12", ""};
        // Only 0 to 9 count as digits; the Arabic ones act as a break like any other character.
        QTest::newRow("other digits") << "١٢ 3" << QStringList{"", "3"};
        QTest::newRow("empty") << "" << QStringList{""};
    }
    void pastedRows() {
        QFETCH(QString, text);
        QFETCH(QStringList, rows);
        ScriptedPlatform sp;
        QGuiApplication::clipboard()->setText(text);
        LineNumListWin* l = LineNumListWin::ImplicitInstance();
        l->AddBT->click();
        // Finds the paste command for this window, as the menu would, so the test goes through the
        // command and not through a method of the list.
        QAction* paste = MenuBar1::ImplicitInstance()->Item(l, "EditPaste");
        QVERIFY(paste);
        paste->trigger();
        QStringList got;
        for (int i = 0; i < l->LB->count(); ++i) {
            got << l->LB->item(i)->text();
            // Pasted rows cannot be edited, unlike rows read from a file, which the next test
            // finds editable.
            QVERIFY(!(l->LB->item(i)->flags() & Qt::ItemIsEditable));
        }
        // An exact comparison: the row added before the paste must be gone, since pasting replaces
        // the list.
        QCOMPARE(got, rows);
        // Nothing is selected after a paste, so the browser is not moved by it.
        QVERIFY(l->LB->selectedItems().isEmpty());
        VERIFY_PLATFORM(sp);
    }

    void readRows_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("numbers") << QByteArray("5\n\n7\n") << QStringList{"5", "", "7"};
        // Unlike pasted text, a file is not cut at other characters: each line becomes one row,
        // with its blanks, zeros and letters.
        QTest::newRow("kept as typed")
            << QByteArray(" 0012\r\n12abc\rx") << QStringList{" 0012", "12abc", "x"};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
    }
    void readRows() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, rows);
        ScriptedPlatform sp;
        LineNumListWin* l = LineNumListWin::ImplicitInstance();
        l->AddBT->click();
        sp.expectOpenFile(noteFile("list.txt", bytes), "Text/Plain");
        l->ReadBT->click();
        QStringList got;
        for (int i = 0; i < l->LB->count(); ++i) {
            got << l->LB->item(i)->text();
            QVERIFY(l->LB->item(i)->flags() & Qt::ItemIsEditable);
        }
        QCOMPARE(got, rows);
        // Refused, or a file that cannot be read: the list stays.
        sp.expectOpenFile({}, "Text/Plain");
        l->ReadBT->click();
        sp.expectOpenFile(QDir(mRoot->path()).filePath("missing.txt"), "Text/Plain");
        l->ReadBT->click();
        // Neither a cancelled chooser nor a missing file may empty the list.
        QCOMPARE(l->LB->count(), rows.size());
        VERIFY_PLATFORM(sp);
    }

    void selectedRowMovesTheBrowser_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("page");
        // The field takes the row as typed, zeros included, while the page is found by the number
        // 3, which lies on p2.png.
        QTest::newRow("zeros") << "0003"
                               << "0003"
                               << "p2.png";
        QTest::newRow("trailing") << "4abc"
                                  << "4abc"
                                  << "p2.png";
        QTest::newRow("fraction") << "3.5"
                                  << "3.5"
                                  << "p2.png";
        // Verse 5 has no place on a page: it goes into the field, but the page stays.
        QTest::newRow("no position") << "5"
                                     << "5"
                                     << "p1.png";
        // Far more than an int can hold: it must not wrap round to a verse that has a place.
        QTest::newRow("past the end") << "99999999999999"
                                      << "99999999999999"
                                      << "p1.png";
        // A row whose number comes out as 0, like this one and the two below, leaves both the
        // field and the page alone.
        QTest::newRow("zero") << "000"
                              << ""
                              << "p1.png";
        QTest::newRow("letters") << "abc"
                                 << ""
                                 << "p1.png";
        QTest::newRow("empty") << ""
                               << ""
                               << "p1.png";
    }
    void selectedRowMovesTheBrowser() {
        QFETCH(QString, row);
        QFETCH(QString, field);
        QFETCH(QString, page);
        ScriptedPlatform sp;
        BrowserWindow* w = browserOn(sp, positionedFolder(*mRoot));
        QGuiApplication::clipboard()->setText("1");
        LineNumListWin* l = LineNumListWin::ImplicitInstance();
        l->AddBT->click();
        // The text is set before the row is chosen, because choosing the row is what sends it to
        // the browser.
        l->LB->item(0)->setText(row);
        l->LB->setCurrentRow(0);
        QCOMPARE(w->VerseTF->text(), field);
        QCOMPARE(w->SelPagePU->currentText(), page);
        VERIFY_PLATFORM(sp);
    }

    void stepping() {
        ScriptedPlatform sp;
        BrowserWindow* w = browserOn(sp, positionedFolder(*mRoot));
        LineNumListWin* l = LineNumListWin::ImplicitInstance();
        l->PushButton1->click(); // empty: nothing
        QGuiApplication::clipboard()->setText("1 3 4");
        MenuBar1::ImplicitInstance()->Item(l, "EditPaste")->trigger();
        QStringList seen;
        // Records each change of the verse field, so rows passed on the way are seen and not just
        // the last one.
        connect(w->VerseTF, &QLineEdit::textChanged, this, [&](const QString& t) { seen << t; });
        // No selection: through the first row to the second.
        l->PushButton1->click();
        QCOMPARE(seen, QStringList({"1", "3"}));
        QCOMPARE(w->SelPagePU->currentText(), QString("p2.png"));
        // Return in the list steps on like the button, here from row 1 to row 2.
        QTest::keyClick(l->LB, Qt::Key_Return);
        QCOMPARE(l->LB->currentRow(), 2);
        l->PushButton1->click();
        // At the last row a further step stays there and does not start again from the top.
        QCOMPARE(l->LB->currentRow(), 2);
        // Shift turns the step round. Three clicks from row 2 lead to 1, to 0 and then stay at 0.
        sp.mods = Qt::ShiftModifier;
        l->PushButton1->click();
        l->PushButton1->click();
        l->PushButton1->click();
        QCOMPARE(l->LB->currentRow(), 0);
        QCOMPARE(w->SelPagePU->currentText(), QString("p1.png"));
        l->LB->clearSelection();
        l->PushButton1->click();
        QCOMPARE(l->LB->currentRow(), 0);
        sp.mods = Qt::NoModifier;
        l->DelBT->click();
        // Only the selected row goes, so the step before must have selected row 0 again after the
        // selection was cleared.
        QCOMPARE(l->LB->count(), 2);
        l->DelAllBT->click();
        QCOMPARE(l->LB->count(), 0);
        // Escape closes it and the list goes with it.
        l->AddBT->click();
        QTest::keyClick(l, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!LineNumListWin::OpenInstance());
        // Asking for the window again makes a new one, and its list starts empty.
        QCOMPARE(LineNumListWin::ImplicitInstance()->LB->count(), 0);
        VERIFY_PLATFORM(sp);
    }

    // The list outlives the browser; a row chosen then opens a new one.
    void rowWithoutBrowser() {
        ScriptedPlatform sp;
        LineNumListWin* l = LineNumListWin::ImplicitInstance();
        QGuiApplication::clipboard()->setText("2");
        MenuBar1::ImplicitInstance()->Item(l, "EditPaste")->trigger();
        QVERIFY(!BrowserWindow::OpenInstance());
        // The list was filled while no browser was open; choosing a row now has to make one and
        // then put the verse into its field.
        l->LB->setCurrentRow(0);
        QVERIFY(BrowserWindow::OpenInstance());
        QVERIFY(BrowserWindow::OpenInstance()->isVisible());
        QCOMPARE(BrowserWindow::OpenInstance()->VerseTF->text(), QString("2"));
        VERIFY_PLATFORM(sp);
    }

    void aboutBox_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("Close") << 0;
        QTest::newRow("Return") << 1;
        QTest::newRow("close box") << 2;
    }
    void aboutBox() {
        QFETCH(int, how);
        ScriptedPlatform sp;
        AboutDialog* a = AboutDialog::ImplicitInstance();
        QVERIFY(a->isVisible());
        QCOMPARE(a->size(), QSize(511, 510));
        QVERIFY(a->Label3->text().startsWith("Brisane"));
        // Plain text is set outright, so the label does not guess from its content whether it is
        // markup.
        QCOMPARE(a->Label1->textFormat(), Qt::PlainText);
        if (how == 0)
            a->PushButton1->click();
        else if (how == 1)
            QTest::keyClick(a, Qt::Key_Return);
        else
            a->close();
        // All three ways out delete the box through a later event, which has to be delivered here
        // before the instance is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!AboutDialog::OpenInstance());
        VERIFY_PLATFORM(sp);
    }
};

FOLIVANT_TEST_MAIN(TextViewsTest)
#include "tst_textviews.moc"
