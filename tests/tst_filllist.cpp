/*
 * Checks the fill-list dialog, which spreads a run of verses evenly between two lines clicked on a
 * page image. Data tables first pin down the free functions: spacing, row limits, interval, list
 * file reading and writing, and backup. The later tests drive the real dialog: rows chosen in the
 * tool window set the run, clicks on the canvas set its two lines, and the results are read back
 * from the tool window's list or the saved file. Windows and the App object are single shared
 * instances, so each test starts from init and ends in cleanup. Expected messages and chosen files
 * are queued on the ScriptedPlatform before the action that raises them.
 */
#include "EditionTestSupport.h"
#include "app/App.h"
#include "app/MenuBar1.h"
#include "editiondialogs/FillList.h"
#include "editiondialogs/FillListDlg.h"
#include "platform/TextFile.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <climits>

namespace {
// A list of `total` verses "01".., none placed, as a position data file.
QByteArray emptyList(int total) {
    // The heading is the index of the last row, not the number of rows. For a total of 10 the file
    // is "9", then "01" to "10", each number followed by two empty fields.
    QByteArray bytes = QByteArray::number(total - 1) + '\n';
    // The total's own digit count sets the padding, so 20 verses give "05" and 120 give "005". The
    // tests compare the dialog's verse fields with these padded numbers.
    const int width = int(QString::number(total).size());
    for (int verse = 1; verse <= total; ++verse)
        bytes += QString::number(verse).rightJustified(width, u'0').toUtf8() + "\t\t\n";
    return bytes;
}

// Tests keep the returned list as a snapshot and compare it with a later call to show that a step
// changed nothing or was fully undone.
QList<PositionEntry> rowsOf(const ToolWindow* tool) {
    return tool->LB->entries();
}

// A row of the tool window's list chosen with the mouse.
void chooseRow(ToolWindow* tool, int row) {
    // visualItemRect answers in viewport coordinates, so a row scrolled out of view would have a
    // box outside the viewport and the click would miss it. Scrolling first matters in the long
    // lists.
    tool->LB->scrollToItem(tool->LB->item(row, 0));
    const QRect box = tool->LB->visualItemRect(tool->LB->item(row, 0));
    QTest::mouseClick(tool->LB->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    // A failed QCOMPARE returns from this helper alone. The calling test is marked as failed but
    // goes on with its next statement.
    QCOMPARE(tool->LB->selectedRow(), row);
}

// A click on the page at canvas pixels (the page is shown at 50 %).
void clickPage(const QPoint& at) {
    // At 50 % a canvas pixel stands for two page pixels, so a click at (220, 150) is expected in
    // the list as "440=300". Every expected position in the dialog tests is the clicked point
    // doubled.
    CanvasWin* canvas = CanvasWin::OpenInstance();
    QVERIFY(canvas);
    QTest::mouseClick(canvas->CV, Qt::LeftButton, Qt::NoModifier, at);
}

// Whether the page as the page window shows it has a pixel of the label
// colour within the canvas box.
bool labelColourWithin(const QRect& box) {
    // Grabbing the widget renders it as displayed, overlay included, so this sees what the user
    // would see and not just the stored positions. The match is on the exact colour, so blended
    // edge pixels don't count.
    const QImage shown = CanvasWin::OpenInstance()->CV->grab().toImage();
    const QColor label = ToolWindow::OpenInstance()->ColorRect[0]->color();
    // QRect's bottom() and right() are the last pixels inside the box, hence the inclusive
    // comparisons.
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (QColor(shown.pixel(x, y)) == label) return true;
    return false;
}

// The run's verses confirmed, then its first and last lines clicked on the
// page.
void markRun(FillListDlg* fill, const QPoint& first, const QPoint& last) {
    // click() on a disabled button does nothing, so the run's last verse has to be chosen before
    // this helper is called. The first page click fills the first line and moves the choice to the
    // last line, which is why two plain clicks are enough.
    fill->ListOKBT->click();
    clickPage(first);
    clickPage(last);
}

// Real key events are used instead of setText, so the field reports an edit by the user. They also
// have no effect on a disabled field, so the matching zone or line must be enabled first.
void typeText(QLineEdit* field, const QString& text) {
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

const QString kLastPage("C'est la dernière page !");
// The message is compared as a whole, so the space at its end belongs to the expected text.
const QString kNoPage("Le fichier-image n'est pas trouvé ! Sans doute, le nom de fichier-image "
                      "n'est pas correct. ");
const QString kNoPositionData("This page image has no position data.");
} // namespace

// Qt Test calls every private slot as a test, with init before and cleanup after each one and each
// data row. A slot named like a test with "_data" added supplies that test's rows.
class FillListTest : public QObject {
    Q_OBJECT
    QTemporaryDir mPrefs;
    // One folder serves all the tests. init empties it, so pages, list files and saved positions
    // from one test can't reach the next.
    QTemporaryDir mFolder;

    // A folder of three pages 800 x 1200 with a list of `total` verses,
    // opened in the tool window and shown at 50 %.
    ToolWindow* openFolder(ScriptedPlatform& sp, int total,
                           const QStringList& pages = {"f001r.png", "f001v.png", "f002r.png"}) {
        makePages(mFolder, pages, 800, 1200);
        // The position data is written before the tool window opens the folder, so that the window
        // finds the unplaced verses when it loads.
        writeBytes(mFolder.filePath("ImagePositiondata"), emptyList(total));
        ToolWindow* tool = toolOnFolder(sp, mFolder.path());
        tool->RatioPU->setCurrentIndex(9);
        return tool;
    }

    // The dialog opened with J, row `first` chosen as the run's first verse
    // and, when given, row `last` clicked as its last.
    FillListDlg* openDialog(ToolWindow* tool, int first, int last = -1) {
        // The dialog takes its first verse from the row selected when it opens, so the selection
        // comes before the button. The last verse is chosen afterwards with a real click, since
        // the open dialog is then waiting for it.
        tool->LB->setSelectedRow(first);
        tool->AutoFillBT->click();
        FillListDlg* fill = FillListDlg::OpenInstance();
        if (last >= 0) chooseRow(tool, last);
        return fill;
    }

private slots:
    void init() {
        QVERIFY(mPrefs.isValid());
        emptyFolder(mFolder);
        App::ImplicitInstance()->pPrefFol = mPrefs.path();
        // The App object outlives the tests and remembers the last interval typed. Without this
        // reset, a test that types 30 would change the "0" that openingTakesTheSelectedVerse
        // expects to find.
        App::ImplicitInstance()->pFillListInverval = 0;
    }

    void cleanup() {
        {
            // A test that stops at a failed check leaves its dialog open, while its own
            // ScriptedPlatform has already been destroyed. This one stands in while the dialog
            // closes, and the inner block ends it before the edition windows are closed.
            ScriptedPlatform quiet;
            if (FillListDlg* fill = FillListDlg::OpenInstance()) fill->Close();
        }
        // Checked after every test, because a flag left set would carry over to the next test
        // through the shared App object.
        QCOMPARE(App::ImplicitInstance()->pFillListWinShown, false);
        closeEditionWindows();
    }

    // ---- the free functions

    void distribution_data() {
        QTest::addColumn<int>("y1");
        QTest::addColumn<int>("y2");
        QTest::addColumn<int>("n");
        // Positions at some indices; the last index is always checked too.
        QTest::addColumn<QList<int>>("at");
        QTest::addColumn<QList<int>>("expected");
        // A single verse has no step to compute, and the span divided by n - 1 would be a division
        // by zero. The first line wins and the second is ignored.
        QTest::newRow("one verse takes the first line")
            << 100 << 300 << 1 << QList<int>{0} << QList<int>{100};
        QTest::newRow("one verse, both lines alike")
            << 100 << 100 << 1 << QList<int>{0} << QList<int>{100};
        QTest::newRow("two verses") << 100 << 130 << 2 << QList<int>{0, 1} << QList<int>{100, 130};
        QTest::newRow("two verses upward")
            << 130 << 100 << 2 << QList<int>{0, 1} << QList<int>{130, 100};
        // The exact step is 301 / 4 = 75.25, giving 175.25, 250.5 and 325.75. The half at 250.5
        // goes away from the first line, here up to 251.
        QTest::newRow("five, halves rounded away from the first line")
            << 100 << 401 << 5 << QList<int>{0, 1, 2, 3, 4} << QList<int>{100, 175, 251, 326, 401};
        // Upward the exact step is -50.75, giving 249.25, 198.5 and 147.75. Away from the first
        // line now means towards smaller numbers, so 198.5 becomes 198 and not 199.
        QTest::newRow("five upward")
            << 300 << 97 << 5 << QList<int>{0, 1, 2, 3, 4} << QList<int>{300, 249, 198, 148, 97};
        QTest::newRow("31 exact") << 100 << 1000 << 31 << QList<int>{0, 1, 15, 30}
                                  << QList<int>{100, 130, 550, 1000};
        // The step is 910 / 30 = 30.33, so index 10 lies 303.33 below the first line and rounds to
        // 403. Repeating a step cut to 30 would give 400 there and end at 1000 instead of 1010.
        QTest::newRow("31 with a remainder")
            << 100 << 1010 << 31 << QList<int>{0, 1, 10, 30} << QList<int>{100, 130, 403, 1010};
        // The step is 950 / 40 = 23.75. A step rounded to 24 and added 40 times would end at 1060,
        // ten pixels past the clicked line, so each position has to be computed from the whole
        // span.
        QTest::newRow("41 ends on the clicked line")
            << 100 << 1050 << 41 << QList<int>{0, 1, 2, 3, 20, 40}
            << QList<int>{100, 124, 148, 171, 575, 1050};
        QTest::newRow("41 upward") << 1050 << 100 << 41 << QList<int>{0, 1, 2, 20, 40}
                                   << QList<int>{1050, 1026, 1002, 575, 100};
        // The span is 4294967295, which doesn't fit in an int, so the computation needs 64 bits.
        // Half of it is 2147483647.5, rounded away from the first line to 2147483648, which lands
        // on 0.
        QTest::newRow("lines at the limits of int")
            << INT_MIN << INT_MAX << 3 << QList<int>{0, 1, 2} << QList<int>{INT_MIN, 0, INT_MAX};
        // With the interval set to 0 the dialog produces a run whose last row is the one before
        // its first, that is, zero verses. The answer must be an empty list and not a failure.
        QTest::newRow("a run that ends before it starts")
            << 100 << 200 << 0 << QList<int>{} << QList<int>{};
        QTest::newRow("a run of fewer than none")
            << 100 << 200 << -4 << QList<int>{} << QList<int>{};
    }

    void distribution() {
        QFETCH(int, y1);
        QFETCH(int, y2);
        QFETCH(int, n);
        QFETCH(QList<int>, at);
        QFETCH(QList<int>, expected);
        const QList<int> ys = fillPositions(y1, y2, n);
        // Counts of zero or less are expected to give an empty list, so the negative row compares
        // with 0.
        QCOMPARE(ys.size(), qsizetype(std::max(n, 0)));
        for (qsizetype k = 0; k < at.size(); ++k)
            QCOMPARE(ys.at(at.at(k)), expected.at(k));
        // The check below divides by n - 1, which needs at least two verses.
        if (n < 2) return;
        // Evenly spread: every step is the span's share, rounded down or up.
        const qint64 span = qint64(y2) - y1;
        // Integer division cuts towards zero, so a negative span is rounded down by hand. From 300
        // to 97 with five verses this is -((203 + 3) / 4) = -51, and the steps -51, -51, -50, -51
        // all equal low or low + 1. Plain division would give -50 and reject the -51 steps.
        const qint64 low = span >= 0 ? span / (n - 1) : -((-span + n - 2) / (n - 1));
        for (qsizetype i = 1; i < ys.size(); ++i) {
            const qint64 step = qint64(ys.at(i)) - ys.at(i - 1);
            QVERIFY2(step == low || step == low + 1, qPrintable(QString::number(i)));
        }
    }

    void runRows_data() {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("inside the list") << 2 << 6 << 10 << 2 << 6;
        // The last row is cut to rowCount - 1, here 30 down to 9, so that a run chosen earlier
        // can't write past a list that has since become shorter.
        QTest::newRow("the list shortened since") << 2 << 30 << 10 << 2 << 9;
        // The first row isn't pulled back into the list. The span 12 to 9 counts as empty, whereas
        // moving its start to 9 would overwrite a row that was never part of the run.
        QTest::newRow("past the list's end") << 12 << 14 << 10 << 12 << 9;
        QTest::newRow("an empty list") << 0 << 4 << 0 << 0 << -1;
        QTest::newRow("ending before it starts") << 6 << 2 << 10 << 6 << 2;
    }

    void runRows() {
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(int, rowCount);
        QFETCH(int, from);
        QFETCH(int, to);
        const RowSpan rows = existingRunRows(first, last, rowCount);
        QCOMPARE(rows.from, from);
        QCOMPARE(rows.to, to);
        QCOMPARE(rows.isEmpty(), to < from);
    }

    void interval_data() {
        QTest::addColumn<int>("firstRow");
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<int>("row");
        // The first verse counts as part of the interval: 30 verses from row 100 end at 100 + 30 -
        // 1 = 129.
        QTest::newRow("thirty verses") << 100 << 30 << 200 << 129;
        QTest::newRow("stops at the last row") << 100 << 30 << 120 << 119;
        // Zero verses give the row just before the first one, 99 here, so that the run from 100 to
        // 99 is empty rather than one verse long.
        QTest::newRow("none: the row before") << 100 << 0 << 200 << 99;
        QTest::newRow("none from the first row") << 0 << 0 << 200 << -1;
        // The plain sum would be 3 - 10 - 1 = -8. The result is held at -1, the same value as for
        // an empty list.
        QTest::newRow("negative") << 3 << -10 << 200 << -1;
        // Adding INT_MAX to 5 overflows an int, so the limit to the last row, 199, has to take
        // effect without that sum being formed in int.
        QTest::newRow("the largest number") << 5 << INT_MAX << 200 << 199;
        QTest::newRow("an empty list") << 0 << 5 << 0 << -1;
    }

    void interval() {
        QFETCH(int, firstRow);
        QFETCH(int, interval);
        QFETCH(int, rowCount);
        QFETCH(int, row);
        QCOMPARE(intervalRow(firstRow, interval, rowCount), row);
    }

    void listFileReader_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("rows"); // page|first|caption
        const QStringList example{"f001r.tif|1|first page", "f001v.tif|31|second page",
                                  "f002r.tif|61|third page", "x|90|"};
        QTest::newRow("LF") << QByteArray("f001r.tif\t1\tfirst page\nf001v.tif\t31\tsecond "
                                          "page\nf002r.tif\t61\tthird page\nx\t90\t\n")
                            << example;
        QTest::newRow("CR LF, empty lines, no final line end")
            << QByteArray("\r\nf001r.tif\t1\tfirst page\r\n\r\nf001v.tif\t31\tsecond page\r\n"
                          "f002r.tif\t61\tthird page\r\nx\t90\t")
            << example;
        // The literal is split after the mark because a hex escape takes in every hex digit that
        // follows, and the "f" of the file name is one.
        QTest::newRow("CR and a BOM") << QByteArray("\xEF\xBB\xBF"
                                                    "f001r.tif\t1\tfirst page\rf001v.tif\t31\t"
                                                    "second page\rf002r.tif\t61\tthird page\rx\t90"
                                                    "\t\r")
                                      << example;
        // A line holding nothing but tabs is still a row, with three empty fields, whereas a line
        // with no characters at all is dropped. Missing fields come back empty and the fourth
        // field is thrown away.
        QTest::newRow("short lines completed, extra fields ignored")
            << QByteArray("p1.png\t5\np2.png\n\t\t\nF003.PNG\t9\tcap\textra\n")
            << QStringList{"p1.png|5|", "p2.png||", "||", "F003.PNG|9|cap"};
        QTest::newRow("accents in UTF-8")
            << QByteArray("page é.png\t1\tpremière\n") << QStringList{"page é.png|1|première"};
        QTest::newRow("a mark inside the file is text")
            << QByteArray("p\t\xEF\xBB\xBF"
                          "1\tc\n\xEF\xBB\xBFq\t2\t\n")
            << QStringList{QStringLiteral("p|\uFEFF1|c"), QStringLiteral("\uFEFFq|2|")};
        // A file without rows still counts as read: the test requires a value to be present and
        // then finds it empty.
        QTest::newRow("only empty lines") << QByteArray("\n\r\n\r") << QStringList{};
    }

    void listFileReader() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, rows);
        QTemporaryDir dir;
        const QString path = dir.filePath("Liste.txt");
        writeBytes(path, bytes);
        const std::optional<QList<ListFileRow>> read = readListFile(path);
        QVERIFY(read);
        QStringList got;
        for (const ListFileRow& row : *read)
            got << row.page + u'|' + row.first + u'|' + row.caption;
        QCOMPARE(got, rows);
    }

    void listFileWriter() {
        QTemporaryDir dir;
        const QString path = dir.filePath("Liste.txt");
        const QList<ListFileRow> rows{{"f001r.tif", "1", "first page"},
                                      {"f001v.tif", "3\t2", "two\r\nlines"},
                                      {"p\té.tif", "5", "première\nligne"},
                                      {"x", "90", ""}};
        // Tabs and line ends separate fields and rows in the file, so the writer takes them out of
        // the text: "3\t2" becomes "32" and "two\r\nlines" becomes "twolines". Left in, they would
        // shift fields or split a row when the file is read again.
        QVERIFY(writeListFile(path, rows));
        QCOMPARE(bytesOf(path), QByteArray("f001r.tif\t1\tfirst page\nf001v.tif\t32\ttwolines\n"
                                           "p\xC3\xA9.tif\t5\tpremi\xC3\xA8religne\nx\t90\t\n"));
        // What is written reads back as it was written.
        QCOMPARE(readListFile(path)->at(0), rows.at(0));
        // The writer reports failure when the folder is missing and does not create it.
        QVERIFY(!writeListFile(dir.filePath("missing/Liste.txt"), rows));
    }

    void listEntries_data() {
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        const QStringList example{"1", "31", "61", "90"};
        // A page's last verse is one less than the first verse of the next row: 31 - 1 = 30.
        QTest::newRow("first page") << example << 0 << "1"
                                    << "30";
        QTest::newRow("second page") << example << 1 << "31"
                                     << "60";
        // The closing row gives the last verse itself, not the start of another page. So 90 is
        // kept as it is, where the usual subtraction would lose the final verse and give 89.
        QTest::newRow("the page before the closing row keeps its number") << example << 2 << "61"
                                                                          << "90";
        QTest::newRow("the closing row loads nothing") << example << 3 << ""
                                                       << "";
        QTest::newRow("no row selected") << example << -1 << ""
                                         << "";
        QTest::newRow("a single row loads nothing") << QStringList{"1"} << 0 << ""
                                                    << "";
        // The first number is handed on as typed, zeros included. The last one is calculated: "031
        // bis" is read as 31 and gives "30" without padding. The third row is there so that the
        // second isn't the closing row.
        QTest::newRow("numbers with zeros and text")
            << QStringList{"0012", "031 bis", "0099"} << 0 << "0012"
            << "30";
        // Nothing to count back from: no verse is made up.
        QTest::newRow("a next row without a number") << QStringList{"1", "", "90"} << 0 << "1"
                                                     << "";
    }

    void listEntries() {
        QFETCH(QStringList, numbers);
        QFETCH(int, row);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QList<ListFileRow> rows;
        for (int i = 0; i < numbers.size(); ++i)
            rows.append(
                {QStringLiteral("p%1.png").arg(i), numbers.at(i), QStringLiteral("c%1").arg(i)});
        const std::optional<ListEntry> entry = listEntry(rows, row);
        // A row is an entry when another row follows it. For the other cases the two empty columns
        // in the table are fillers that are never compared.
        QCOMPARE(bool(entry), row >= 0 && row + 1 < numbers.size());
        if (!entry) return;
        // The outer parentheses keep the commas between the braces from being taken as separate
        // macro arguments.
        QCOMPARE(*entry, (ListEntry{QStringLiteral("p%1.png").arg(row), first, last,
                                    QStringLiteral("c%1").arg(row)}));
    }

    void backupGivesTheRowsBack() {
        const QList<PositionEntry> rows{{"001", "p1.png", "440=300"},
                                        {"002", "", ""},
                                        {"003", "p é.png", "-10=-4"},
                                        {"", "", ""}};
        const QStringList backup = listBackup(rows);
        // Each row becomes one string with its three fields joined by tabs. Empty fields keep
        // their tabs, so that even a fully empty row comes back as a row and the list keeps its
        // length.
        QCOMPARE(backup,
                 (QStringList{"001\tp1.png\t440=300", "002\t\t", "003\tp é.png\t-10=-4", "\t\t"}));
        QCOMPARE(listFromBackup(backup), rows);
        QVERIFY(listFromBackup({}).isEmpty());
    }

    // ---- the dialog

    void openingTakesTheSelectedVerse() {
        ScriptedPlatform sp;
        ToolWindow* tool = openFolder(sp, 20);
        QVERIFY(tool->StablePositionXCB->isChecked());
        FillListDlg* fill = openDialog(tool, 11);
        QVERIFY(fill);
        QCOMPARE(fill->windowTitle(), QString("名称未設定"));
        QCOMPARE(fill->size(), QSize(307, 726));
        QVERIFY(fill->isVisible());
        // QRect's right() is the last pixel inside the frame, so + 1 gives the first pixel outside
        // it and 10 is the gap between the windows.
        QCOMPARE(frameOf(fill).x(), frameOf(tool).right() + 1 + 10);
        QCOMPARE(fill->VersNUMTF[0]->text(), QString("12"));
        // pListRange holds rows counted from 0, while the field shows the verse number: row 11 is
        // verse "12".
        QCOMPARE(fill->pListRange[0], 11);
        // With the first verse taken from the selection, the dialog already waits for the last
        // one, so the next row clicked ends the run.
        QVERIFY(fill->ListRB[1]->isChecked());
        QCOMPARE(fill->IntervalTF->text(), QString("0"));
        QVERIFY(!tool->StablePositionXCB->isChecked());
        QVERIFY(App::ImplicitInstance()->pFillListWinShown);
        QVERIFY(!fill->ImageGB->isEnabled());
        for (QPushButton* b : {fill->ListOKBT, fill->ImageOKBT, fill->OKBT})
            QVERIFY(!b->isEnabled());
        // The last line has no visible x field, since the whole run is placed at the x of the
        // first line.
        QVERIFY(fill->PosXTF[1]->isHidden());
        QVERIFY(fill->ListLB->isHidden());
        // Return presses zone A's "OK" only once it can be pressed.
        QTest::keyClick(fill->IntervalTF, Qt::Key_Return);
        QCOMPARE(FillListDlg::OpenInstance(), fill);
        QVERIFY(fill->ListGB->isEnabled());

        // Zone B's buttons say which line's fields can be typed into.
        fill->PosRB[1]->setChecked(true);
        QVERIFY(!fill->PosXTF[0]->isEnabled());
        QVERIFY(!fill->PosYTF[0]->isEnabled());
        QVERIFY(fill->PosYTF[1]->isEnabled());
        fill->PosRB[0]->setChecked(true);
        QVERIFY(fill->PosYTF[0]->isEnabled());
        QVERIFY(!fill->PosYTF[1]->isEnabled());

        // J again only brings the dialog forward.
        typeText(fill->IntervalTF, "30");
        tool->AutoFillBT->click();
        QCOMPARE(FillListDlg::OpenInstance(), fill);
        QCOMPARE(fill->VersNUMTF[0]->text(), QString("12"));
        QCOMPARE(App::ImplicitInstance()->pFillListInverval, 30);

        // The next dialog shows the last interval; without a row selected
        // zone A waits for the first verse.
        fill->Close();
        QVERIFY(!App::ImplicitInstance()->pFillListWinShown);
        QVERIFY(!tool->StablePositionXCB->isChecked());
        // Objects waiting in deleteLater would otherwise live until an event loop runs. They are
        // destroyed here, before the next dialog is asked for.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        tool->LB->setSelectedRow(-1);
        tool->AutoFillBT->click();
        fill = FillListDlg::OpenInstance();
        QCOMPARE(fill->IntervalTF->text(), QString("30"));
        QVERIFY(fill->VersNUMTF[0]->text().isEmpty());
        QVERIFY(fill->ListRB[0]->isChecked());
        chooseRow(tool, 4);
        QCOMPARE(fill->VersNUMTF[0]->text(), QString("05"));
        VERIFY_PLATFORM(sp);
    }

    // The hints name the buttons as the dialog shows them.
    void hintsNameTheDialogsButtons() {
        ScriptedPlatform sp;
        ToolWindow* tool = openFolder(sp, 10);
        FillListDlg* fill = openDialog(tool, 0);
        QStringList captions;
        for (const QPushButton* button : fill->findChildren<QPushButton*>())
            captions << button->text();
        QStringList named;
        for (const QLabel* hint : fill->ST) {
            // Splitting at the quotation marks puts the quoted parts at the odd indices: a "b" c
            // gives a, b, c, with b at 1.
            const QStringList pieces = hint->text().split(u'"');
            for (int i = 1; i < pieces.size(); i += 2)
                named << pieces.at(i);
        }
        QCOMPARE(named, QStringList{"F: Effectuer"});
        for (const QString& name : std::as_const(named))
            QVERIFY2(captions.contains(name), qPrintable(name));
        VERIFY_PLATFORM(sp);
    }

    void nextPageStopsAtTheLastPage() {
        ScriptedPlatform sp;
        ToolWindow* tool = openFolder(sp, 10);
        FillListDlg* fill = openDialog(tool, 0);
        fill->NextPage->click();
        QCOMPARE(tool->ImagePU->currentText(), QString("f001v.png"));
        QCOMPARE(CanvasWin::OpenInstance()->windowTitle(), QString("f001v.png"));
        QVERIFY(tool->isHidden());
        fill->NextPage->click();
        // The folder has three pages, so this third click has nowhere to go and must leave the
        // last page chosen without any message.
        fill->NextPage->click();
        QCOMPARE(tool->ImagePU->currentText(), QString("f002r.png"));
        VERIFY_PLATFORM(sp);
    }

    void theDialogStaysOnTheScreen() {
        ScriptedPlatform sp;
        ToolWindow* tool = openFolder(sp, 10);
        // With the tool window ending beyond x = 2000, the usual place to its right is expected to
        // fall off the scripted screen, so the dialog has to be moved back in.
        tool->setGeometry(QRect(1700, 40, 309, 770));
        FillListDlg* fill = openDialog(tool, 0);
        QVERIFY(sp.screen.contains(frameOf(fill)));
        fill->DontCloseCB->click();
        typeText(fill->IntervalTF, "2");
        fill->IntervalBT->click();
        markRun(fill, {220, 100}, {220, 120});
        fill->OKBT->click();
        // Confirming with the dialog kept open places it beside the tool window again, a second
        // path that has to respect the screen's edge.
        QVERIFY(sp.screen.contains(frameOf(fill)));
        QCOMPARE(frameOf(fill).top(), frameOf(tool).top());
        VERIFY_PLATFORM(sp);
    }

    void aRunFillsTheListBetweenTheClickedLines() {
        ScriptedPlatform sp;
        ToolWindow* tool = openFolder(sp, 10);
        const QList<PositionEntry> before = rowsOf(tool);
        FillListDlg* fill = openDialog(tool, 2, 6);
        QCOMPARE(fill->VersNUMTF[1]->text(), QString("07"));
        QVERIFY(fill->ListOKBT->isEnabled());
        // Return presses zone A's "OK".
        QTest::keyClick(fill, Qt::Key_Return);
        QVERIFY(!fill->ListGB->isEnabled());
        QVERIFY(fill->ImageGB->isEnabled());
        QVERIFY(tool->isHidden());
        QVERIFY(CanvasWin::OpenInstance()->isVisible());
        QCOMPARE(frameOf(fill).x(), frameOf(tool).x());

        // Clicks on the page fill the lines, and record nothing.
        clickPage({220, 150});
        QCOMPARE(fill->PosXTF[0]->text(), QString("440"));
        QCOMPARE(fill->PosYTF[0]->text(), QString("300"));
        QVERIFY(fill->PosRB[1]->isChecked());
        // Once the first line is set the choice stays on the last line, so further clicks replace
        // it: y 380 from this click gives way to 422 from the next.
        clickPage({260, 190});
        clickPage({300, 211});
        QCOMPARE(fill->PosYTF[1]->text(), QString("422"));
        QCOMPARE(rowsOf(tool), before);
        QVERIFY(fill->ImageOKBT->isEnabled());
        // The box lies just left of the clicked x, around canvas y 180, where verse "05" is due at
        // page y 361. Finding no label colour now proves that the later hit comes from the run.
        QVERIFY(!labelColourWithin(QRect(150, 178, 70, 8)));

        // This button applies the run and leaves the dialog open, so the lines can be corrected
        // and applied again. Five verses between 300 and 422 are 30.5 apart, which puts the middle
        // one at 361.
        fill->ImageOKBT->click();
        QCOMPARE(tool->LB->cell(2, 2), QString("440=300"));
        QCOMPARE(tool->LB->cell(4, 2), QString("440=361"));
        QCOMPARE(tool->LB->cell(6, 2), QString("440=422"));
        for (int row = 2; row <= 6; ++row)
            QCOMPARE(tool->LB->cell(row, 1), QString("f001r.png"));
        QCOMPARE(tool->LB->cell(7, 1), QString());
        // The numbers are drawn on the page: "05" on its line at 361.
        QVERIFY(labelColourWithin(QRect(150, 178, 70, 8)));

        // Typed values are read as numbers.
        typeText(fill->PosXTF[1], "999");
        // Choosing the first line again enables its fields. Keys sent to them while disabled would
        // be lost.
        fill->PosRB[0]->click();
        // A pasted TAB never reaches the list.
        fill->PosXTF[0]->setText("12.5\tx");
        typeText(fill->PosYTF[0], "abc");
        fill->ImageOKBT->click();
        // Reading stops at the first character that can't belong to a whole number: "12.5\tx"
        // gives 12 and "abc" gives 0. The 999 typed for the last line's x has no effect, as the
        // last verse also gets 12.
        QCOMPARE(tool->LB->cell(2, 2), QString("12=0"));
        QCOMPARE(tool->LB->cell(6, 2), QString("12=422"));

        // "D: Annuler" puts back the list as it was before the first run.
        QTest::keyClick(fill->PosYTF[0], Qt::Key_Escape);
        QVERIFY(!FillListDlg::OpenInstance());
        QCOMPARE(rowsOf(tool), before);
        QCOMPARE(tool->LB->selectedRow(), -1);
        QVERIFY(tool->isVisible());
        QVERIFY(CanvasWin::OpenInstance()->isVisible());
        // A click records into the list again.
        tool->LB->setSelectedRow(0);
        clickPage({220, 150});
        QCOMPARE(tool->LB->cell(0, 2), QString("440=300"));
        VERIFY_PLATFORM(sp);
    }

    void confirmingPreparesTheNextRun() {
        ScriptedPlatform sp;
        ToolWindow* tool = openFolder(sp, 10);
        FillListDlg* fill = openDialog(tool, 0);
        fill->DontCloseCB->click();
        chooseRow(tool, 3);
        markRun(fill, {220, 100}, {220, 190});
        fill->ShiftGridPU->setCurrentIndex(2);
        QCOMPARE(tool->ShiftGridPU->currentIndex(), 2);
        fill->OKBT->click();
        // Four verses between 200 and 380 are 60 apart, which is also where the 260 in the saved
        // file further down comes from.
        QCOMPARE(tool->LB->cell(0, 2), QString("440=200"));
        QCOMPARE(tool->LB->cell(3, 2), QString("440=380"));
        QCOMPARE(tool->LB->selectedRow(), 4);
        QCOMPARE(fill->VersNUMTF[0]->text(), QString("05"));
        QVERIFY(fill->VersNUMTF[1]->text().isEmpty());
        QVERIFY(fill->ListRB[1]->isChecked());
        QVERIFY(fill->ListGB->isEnabled());
        for (QLineEdit* field :
             {fill->PosXTF[0], fill->PosXTF[1], fill->PosYTF[0], fill->PosYTF[1]})
            QVERIFY(field->text().isEmpty());
        for (QPushButton* b : {fill->ListOKBT, fill->ImageOKBT, fill->OKBT})
            QVERIFY(!b->isEnabled());
        QCOMPARE(fill->ShiftGridPU->currentIndex(), 0);
        QCOMPARE(tool->ShiftGridPU->currentIndex(), 0);
        // Confirming drops the backup. That is what makes the run final, and why cancelling right
        // afterwards finds nothing to put back.
        QVERIFY(fill->pBackUpArray.isEmpty());
        QVERIFY(tool->isVisible());
        QVERIFY(CanvasWin::OpenInstance()->isHidden());
        QCOMPARE(frameOf(fill).topLeft(), QPoint(frameOf(tool).right() + 1, frameOf(tool).y()));

        // Cancelling now reverts nothing already confirmed.
        const QList<PositionEntry> confirmed = rowsOf(tool);
        fill->PushButton1->click();
        QCOMPARE(rowsOf(tool), confirmed);

        // Without the box, confirming closes the dialog and keeps the run.
        fill = openDialog(tool, 4, 5);
        markRun(fill, {220, 200}, {220, 220});
        fill->OKBT->click();
        QVERIFY(!FillListDlg::OpenInstance());
        QCOMPARE(tool->LB->cell(5, 2), QString("440=440"));
        QCOMPARE(tool->LB->selectedRow(), 6);

        // The close box keeps what was applied; Ctrl+S then writes it.
        // A run of one verse.
        fill = openDialog(tool, 6);
        typeText(fill->IntervalTF, "1");
        fill->IntervalBT->click();
        // An interval of one makes the first verse its own last, so both fields show "07" and the
        // run places a single row on the first line.
        QCOMPARE(fill->VersNUMTF[1]->text(), QString("07"));
        markRun(fill, {220, 240}, {220, 240});
        fill->ImageOKBT->click();
        fill->close();
        QCOMPARE(tool->LB->cell(6, 2), QString("440=480"));
        // Qt delivers a shortcut only in the active window, so the test waits until the tool
        // window has become active before pressing Ctrl+S.
        tool->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(tool));
        QTest::keyClick(tool, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(bytesOf(mFolder.filePath("ImagePositiondata"))
                    .startsWith("9\n01\tf001r.png\t440=200\n02\tf001r.png\t440=260\n"));
        QVERIFY(bytesOf(mFolder.filePath("ImagePositiondata"))
                    .endsWith("07\tf001r.png\t440=480\n08\t\t\n09\t\t\n10\t\t\n"));
        VERIFY_PLATFORM(sp);
    }

    void intervalChoosesTheLastVerse() {
        ScriptedPlatform sp;
        ToolWindow* tool = openFolder(sp, 120);
        FillListDlg* fill = openDialog(tool, 100);
        typeText(fill->IntervalTF, "30");
        fill->IntervalBT->click();
        // Thirty verses from row 100 would end at row 129. The list stops at 119, so verse "120"
        // becomes the last.
        QCOMPARE(tool->LB->selectedRow(), 119);
        QCOMPARE(fill->VersNUMTF[1]->text(), QString("120"));
        typeText(fill->IntervalTF, "5");
        fill->IntervalBT->click();
        QCOMPARE(fill->VersNUMTF[1]->text(), QString("105"));
        // The row selected already is taken all the same.
        fill->VersNUMTF[1]->clear();
        fill->IntervalBT->click();
        QCOMPARE(fill->VersNUMTF[1]->text(), QString("105"));

        // No verses: the run ends before it starts and writes nothing.
        const QList<PositionEntry> before = rowsOf(tool);
        typeText(fill->IntervalTF, "0");
        fill->IntervalBT->click();
        // The run is now rows 100 to 99. It can still be confirmed and given its lines, and the
        // refusal comes when it is applied.
        QCOMPARE(fill->pListRange[1], 99);
        markRun(fill, {220, 100}, {220, 200});
        sp.expectMessage(kNoPositionData);
        fill->ImageOKBT->click();
        QCOMPARE(rowsOf(tool), before);
        VERIFY_PLATFORM(sp);
    }

    void aRunWritesOnlyRowsThatExist() {
        ScriptedPlatform sp;
        ToolWindow* tool = openFolder(sp, 10);
        FillListDlg* fill = openDialog(tool, 2, 8);
        markRun(fill, {220, 100}, {220, 400});
        // Another window shortens the list meanwhile.
        tool->LB->setEntries(rowsOf(tool).mid(0, 4));
        fill->ImageOKBT->click();
        QCOMPARE(tool->LB->rowCount(), 4);
        QCOMPARE(tool->LB->cell(2, 2), QString("440=200"));
        QCOMPARE(tool->LB->cell(3, 2), QString("440=300"));

        // After a switch to consultation the dialog stays; a run then
        // finds a new, empty tool window and writes nothing.
        App::ImplicitInstance()->_FileMode_Action(1);
        QCOMPARE(FillListDlg::OpenInstance(), fill);
        QVERIFY(!ToolWindow::OpenInstance());
        sp.expectMessage(noPageShownText("the run"));
        fill->ImageOKBT->click();
        tool = ToolWindow::OpenInstance();
        QVERIFY(tool);
        QCOMPARE(tool->LB->rowCount(), 0);
        // Closing it brings back the edition windows.
        fill->Close();
        QVERIFY(ToolWindow::OpenInstance());
        QVERIFY(CanvasWin::OpenInstance());
        QVERIFY(ToolWindow::OpenInstance()->isVisible());
        // The mode belongs to the shared App object and has to be set back for the tests that
        // follow.
        App::ImplicitInstance()->_FileMode_Action(0);
        VERIFY_PLATFORM(sp);
    }

    // A run typed while the page window shows no page (the folder's page
    // could not be had) has no page to name its verses: it writes nothing
    // and says why, and "OK" keeps the dialog with the run as typed.
    void aRunWithoutAPageWritesNothing() {
        // The bytes start with a valid PNG signature but hold no image, so the file is listed as a
        // page and then fails to load. openFolder can't be used here because it makes readable
        // pages.
        writeBytes(mFolder.filePath("f001r.png"), "\x89PNG\r\n\x1a\nnot really");
        writeBytes(mFolder.filePath("ImagePositiondata"), emptyList(6));
        ScriptedPlatform sp;
        ToolWindow* tool = ToolWindow::ImplicitInstance();
        sp.expectFolder(mFolder.path());
        sp.expectMessage("SmartCanvas: SetPicture: NilObjectException");
        sp.expectMessage("ImagePU something wrong.");
        tool->SelectImgFolBt->click();
        VERIFY_PLATFORM(sp);
        QVERIFY(CanvasWin::OpenInstance()->pImage.isNull());
        const QList<PositionEntry> before = rowsOf(tool);
        FillListDlg* fill = openDialog(tool, 1, 3);
        fill->ListOKBT->click();
        // There is no page to click on, so both lines are typed. Each line has to be chosen first,
        // as its fields are disabled while the other line is chosen.
        for (int end : {0, 1}) {
            fill->PosRB[end]->setChecked(true);
            typeText(fill->PosXTF[end], "440");
            typeText(fill->PosYTF[end], end == 0 ? "200" : "400");
        }
        const QString said = noPageShownText("the run");
        sp.expectMessage(said);
        fill->ImageOKBT->click();
        sp.expectMessage(said);
        // "OK" would normally confirm and close the dialog. With the run refused it must stay open
        // and keep the typed values, so that no work is lost.
        fill->OKBT->click();
        VERIFY_PLATFORM(sp);
        QCOMPARE(rowsOf(tool), before);
        QCOMPARE(FillListDlg::OpenInstance(), fill);
        QCOMPARE(fill->PosYTF[1]->text(), QString("400"));
    }

    void quittingClosesTheDialogAndMakesNoWindow() {
        ScriptedPlatform sp;
        ToolWindow* tool = openFolder(sp, 10);
        FillListDlg* fill = openDialog(tool, 2, 4);
        markRun(fill, {220, 100}, {220, 140});
        fill->ImageOKBT->click();
        tool->pPrefFi.clear();
        // Closing the dialog normally brings the edition windows back, creating them if need be.
        // While the application quits this must not happen, so no instance of any of the three
        // windows may be left. The run was applied but never confirmed with "OK", and is saved all
        // the same.
        App::ImplicitInstance()->Quit();
        QVERIFY(!FillListDlg::OpenInstance());
        QVERIFY(!ToolWindow::OpenInstance());
        QVERIFY(!CanvasWin::OpenInstance());
        QVERIFY(!App::ImplicitInstance()->pFillListWinShown);
        // The tool window saved the run as it closed.
        QVERIFY(bytesOf(mFolder.filePath("ImagePositiondata"))
                    .contains("03\tf001r.png\t440=200\n04\tf001r.png\t440=240\n05\tf001r.png\t"
                              "440=280\n"));
        VERIFY_PLATFORM(sp);
    }

    // ---- list files

    void aListFileDrivesTheFolder() {
        ScriptedPlatform sp;
        ToolWindow* tool = openFolder(sp, 90);
        const QList<PositionEntry> empty = rowsOf(tool);
        const QString list = mFolder.filePath("liste.txt");
        // The first name differs from the page file in case and must still match it. The empty
        // line isn't counted as a row, and "x" with 90 is the closing row that ends the third
        // page's run.
        writeBytes(list, "F001R.PNG\t1\tfirst page\r\n\r\nf001v.png\t31\tsecond page\r\n"
                         "f002r.png\t61\tthird page\r\nx\t90\t\r\n");
        FillListDlg* fill = openDialog(tool, 0);
        sp.expectOpenFile(list, "text/plain");
        fill->UseListTextCB->click();
        QCOMPARE(fill->width(), 660);
        QCOMPARE(frameOf(fill).topLeft(), frameOf(tool).topLeft());
        QCOMPARE(frameOf(CanvasWin::OpenInstance()).x(), frameOf(fill).right() + 1 + 10);
        // A list is worked through entry by entry, so the dialog has to stay open. The box is
        // ticked and locked for as long as list mode lasts.
        QVERIFY(fill->DontCloseCB->isChecked());
        QVERIFY(!fill->DontCloseCB->isEnabled());
        for (QWidget* panel : std::initializer_list<QWidget*>{fill->ListLB, fill->ExportBV,
                                                              fill->SkipBT, fill->ReloadBT})
            QVERIFY(panel->isVisible());
        QCOMPARE(fill->ListLB->rowCount(), 4);

        // The first entry: its page, its caption, its verses, zone A locked.
        QCOMPARE(tool->ImagePU->currentText(), QString("f001r.png"));
        QCOMPARE(CanvasWin::OpenInstance()->VersST->text(), QString("first page"));
        QCOMPARE(fill->VersNUMTF[0]->text(), QString("01"));
        QCOMPARE(fill->VersNUMTF[1]->text(), QString("30"));
        // The verses come from the file, so zone A needs no confirmation and the page can be
        // clicked at once, without the ListOKBT step of a manual run.
        QVERIFY(!fill->ListGB->isEnabled());
        QVERIFY(fill->PosRB[0]->isChecked());
        clickPage({220, 100});
        clickPage({220, 390});
        fill->OKBT->click();
        QCOMPARE(tool->LB->cell(0, 2), QString("440=200"));
        // Thirty verses from 200 to 780 have 29 steps of exactly 20. "OK" then moves on to the
        // next entry by itself.
        QCOMPARE(tool->LB->cell(29, 2), QString("440=780"));
        QCOMPARE(tool->LB->cell(29, 1), QString("f001r.png"));

        // The second entry, applied twice, then skipped: its rows go back.
        QCOMPARE(tool->ImagePU->currentText(), QString("f001v.png"));
        QCOMPARE(fill->VersNUMTF[0]->text(), QString("31"));
        QCOMPARE(fill->VersNUMTF[1]->text(), QString("60"));
        const QList<PositionEntry> afterFirst = rowsOf(tool);
        clickPage({220, 100});
        clickPage({220, 390});
        fill->ImageOKBT->click();
        clickPage({220, 300});
        fill->ImageOKBT->click();
        QCOMPARE(tool->LB->cell(30, 1), QString("f001v.png"));
        // Skipping takes back what the current entry applied. After two applications the list must
        // equal the state before the first, while the confirmed entry before it stays.
        fill->SkipBT->click();
        QCOMPARE(rowsOf(tool), afterFirst);
        QCOMPARE(tool->ImagePU->currentText(), QString("f002r.png"));
        QCOMPARE(CanvasWin::OpenInstance()->VersST->text(), QString("third page"));
        QCOMPARE(fill->VersNUMTF[0]->text(), QString("61"));
        QCOMPARE(fill->VersNUMTF[1]->text(), QString("90"));

        // A corrected cell loads again and is exported.
        fill->ListLB->item(1, 1)->setText("32");
        fill->ListLB->selectRow(1);
        fill->ReloadBT->click();
        QCOMPARE(fill->VersNUMTF[0]->text(), QString("32"));
        const QString exported = mFolder.filePath("export.txt");
        sp.expectSaveFile(exported, "Liste.txt");
        fill->ExportBV->click();
        // The export comes from the table as it now stands: it has the corrected 32, keeps the
        // page name in the case the file used, and is without the empty line.
        QCOMPARE(bytesOf(exported), QByteArray("F001R.PNG\t1\tfirst page\nf001v.png\t32\tsecond "
                                               "page\nf002r.png\t61\tthird page\nx\t90\t\n"));
        // A file that cannot be written says so.
        const QString nowhere = mFolder.filePath("missing/Liste.txt");
        sp.expectSaveFile(nowhere, "Liste.txt");
        sp.expectMessage(QString("The file \"%1\" could not be written.").arg(nowhere));
        fill->ExportBV->click();

        // The last entry, then the end of the list.
        fill->ListLB->selectRow(2);
        fill->ReloadBT->click();
        clickPage({220, 100});
        clickPage({220, 190});
        fill->OKBT->click();
        QCOMPARE(tool->LB->cell(89, 2), QString("440=380"));
        QCOMPARE(tool->LB->cell(89, 1), QString("f002r.png"));
        sp.expectMessage(kLastPage);
        // The third entry was already confirmed, so skipping at the end of the list shows the
        // message and leaves its rows in place.
        fill->SkipBT->click();
        QCOMPARE(tool->LB->cell(89, 2), QString("440=380"));
        QVERIFY(empty != rowsOf(tool));

        // Leaving list mode narrows the dialog and keeps the list.
        fill->UseListTextCB->click();
        QCOMPARE(fill->width(), 308);
        QVERIFY(fill->ListLB->isHidden());
        QVERIFY(fill->DontCloseCB->isEnabled());
        QVERIFY(fill->DontCloseCB->isChecked());
        QCOMPARE(fill->ListLB->rowCount(), 4);
        VERIFY_PLATFORM(sp);
    }

    void listFileErrors() {
        ScriptedPlatform sp;
        ToolWindow* tool = openFolder(sp, 40);
        FillListDlg* fill = openDialog(tool, 0);

        // No file chosen: the box goes back.
        sp.expectOpenFile(QString(), "text/plain");
        // The box is ticked before the file is asked for, so cancelling the choice has to untick
        // it and keep the dialog narrow.
        fill->UseListTextCB->click();
        QVERIFY(!fill->UseListTextCB->isChecked());
        QCOMPARE(fill->width(), 308);
        QVERIFY(fill->ListLB->isHidden());

        // An empty file: nothing to load.
        const QString empty = mFolder.filePath("empty.txt");
        writeBytes(empty, "\n\n");
        sp.expectOpenFile(empty, "text/plain");
        sp.expectMessage(kLastPage);
        fill->UseListTextCB->click();
        QCOMPARE(fill->ListLB->rowCount(), 0);
        fill->UseListTextCB->click();

        // A file that cannot be read says so.
        sp.expectOpenFile(mFolder.path(), "text/plain");
        sp.expectMessage(QString("The file \"%1\" could not be read.").arg(mFolder.path()));
        sp.expectMessage(kLastPage);
        fill->UseListTextCB->click();
        fill->UseListTextCB->click();

        // A page the folder does not hold, then a verse the list lacks.
        const QString list = mFolder.filePath("liste.txt");
        writeBytes(list, "f009r.png\t1\tnone\nf001v.png\t31\tbad\nx\t45\t\n");
        sp.expectOpenFile(list, "text/plain");
        sp.expectMessage(kNoPage);
        fill->UseListTextCB->click();
        QCOMPARE(tool->ImagePU->currentText(), QString("f001r.png"));
        // The page is looked up first. When the folder doesn't hold it, the entry is given up
        // before its verses are read, and the page shown stays as it was.
        QVERIFY(fill->VersNUMTF[1]->text().isEmpty());
        // The list has 40 verses, so the closing number 45 matches none. By then the page and the
        // first verse have been taken over, and zone A is left open for the last verse to be
        // chosen by hand.
        sp.expectMessage("Le numero de vers 45 n'est pas correct !");
        fill->SkipBT->click();
        QCOMPARE(tool->ImagePU->currentText(), QString("f001v.png"));
        QCOMPARE(fill->VersNUMTF[0]->text(), QString("31"));
        QVERIFY(fill->ListRB[1]->isChecked());
        QVERIFY(fill->ListGB->isEnabled());
        // The closing row: stepping on says it is the end.
        sp.expectMessage(kLastPage);
        fill->ListLB->selectRow(2);
        fill->SkipBT->click();
        fill->UseListTextCB->click();

        // A row that gives no verse number is named by its place in the
        // list and its text: a first verse left out, then a closing line
        // holding its number in the first field.
        writeBytes(list, "f001r.png\t\tsans numéro\n\nf001v.png\t31\tbad\n40\n");
        sp.expectOpenFile(list, "text/plain");
        sp.expectMessage("Le numero de vers (article 1 : f001r.png sans numéro) n'est pas "
                         "correct !");
        fill->UseListTextCB->click();
        sp.expectMessage("Le numero de vers (article 3 : 40) n'est pas correct !");
        fill->SkipBT->click();
        QCOMPARE(fill->VersNUMTF[0]->text(), QString("31"));
        VERIFY_PLATFORM(sp);
    }

    // An entry whose verse the list lacks leaves zone A without a run:
    // neither the run of the entry before nor half of its own can be
    // confirmed, until an entry that is right is read.
    void aRefusedEntryLeavesNoRunArmed() {
        ScriptedPlatform sp;
        ToolWindow* tool = openFolder(sp, 40);
        const QString list = mFolder.filePath("liste.txt");
        writeBytes(list, "f001r.png\t1\tfirst\nf001v.png\t21\tsecond\n40\n");
        FillListDlg* fill = openDialog(tool, 0);
        sp.expectOpenFile(list, "text/plain");
        fill->UseListTextCB->click();
        QCOMPARE(fill->VersNUMTF[0]->text(), QString("01"));
        QCOMPARE(fill->VersNUMTF[1]->text(), QString("20"));
        clickPage({220, 100});
        clickPage({220, 390});
        // Shows that the first entry's run is ready to be applied. Without this the later check on
        // disabled buttons could pass merely because nothing had been set.
        QVERIFY(fill->OKBT->isEnabled());
        // The step's name is passed in so that a failure tells which of the two ways of reaching
        // the entry went wrong. A failed check returns from the lambda alone, and the test goes
        // on.
        const auto verifyNothingArmed = [fill](const char* after) {
            QVERIFY2(fill->VersNUMTF[0]->text() == "21", after);
            QVERIFY2(fill->VersNUMTF[1]->text().isEmpty(), after);
            for (QPushButton* ok : {fill->ListOKBT, fill->ImageOKBT, fill->OKBT})
                QVERIFY2(!ok->isEnabled(), after);
        };
        const QString refused("Le numero de vers (article 3 : 40) n'est pas correct !");
        sp.expectMessage(refused);
        fill->SkipBT->click();
        verifyNothingArmed("skipped to it");
        // Read again after the entry before was read: the same.
        fill->ListLB->selectRow(0);
        fill->ReloadBT->click();
        QCOMPARE(fill->VersNUMTF[1]->text(), QString("20"));
        clickPage({220, 100});
        clickPage({220, 390});
        QVERIFY(fill->OKBT->isEnabled());
        fill->ListLB->selectRow(1);
        sp.expectMessage(refused);
        fill->ReloadBT->click();
        verifyNothingArmed("read by hand");
        // Corrected, the entry arms its own run.
        fill->ListLB->item(2, 1)->setText("40");
        fill->ListLB->selectRow(1);
        fill->ReloadBT->click();
        QCOMPARE(fill->VersNUMTF[0]->text(), QString("21"));
        QCOMPARE(fill->VersNUMTF[1]->text(), QString("40"));
        QVERIFY(!fill->ListGB->isEnabled());
        VERIFY_PLATFORM(sp);
    }

    void listModeBringsThePageBackBesideTheDialog() {
        ScriptedPlatform sp;
        ToolWindow* tool = openFolder(sp, 40);
        FillListDlg* fill = openDialog(tool, 0);
        // A run confirmed with the dialog kept open hides the page window.
        fill->DontCloseCB->click();
        typeText(fill->IntervalTF, "10");
        fill->IntervalBT->click();
        markRun(fill, {220, 100}, {220, 190});
        // The dialog goes back to choosing verses, so the page window is hidden. This is the state
        // in which list mode has to bring it back.
        fill->OKBT->click();
        CanvasWin* canvas = CanvasWin::OpenInstance();
        QVERIFY(canvas->isHidden());

        // The first entry names no page of the folder: nothing is loaded
        // and the page window stays as it was.
        const QString list = mFolder.filePath("liste.txt");
        writeBytes(list, "f009v.png\t11\tsecond page\nx\t40\t\n");
        sp.expectOpenFile(list, "text/plain");
        sp.expectMessage(kNoPage);
        fill->UseListTextCB->click();
        QVERIFY(canvas->isHidden());

        // Corrected and read again, the entry shows its page to the right
        // of the dialog, ready for the clicks.
        fill->ListLB->item(0, 0)->setText("f001v.png");
        fill->ListLB->selectRow(0);
        fill->ReloadBT->click();
        // The hidden page window is shown again rather than replaced by a new one, so a pointer
        // held to it stays good.
        QCOMPARE(CanvasWin::OpenInstance(), canvas);
        QVERIFY(canvas->isVisible());
        QCOMPARE(frameOf(canvas).x(), frameOf(fill).right() + 1 + 10);
        QVERIFY(!frameOf(canvas).intersects(frameOf(fill)));
        QCOMPARE(canvas->windowTitle(), QString("f001v.png"));
        QCOMPARE(canvas->VersST->text(), QString("second page"));
        clickPage({220, 100});
        clickPage({220, 390});
        fill->ImageOKBT->click();
        QCOMPARE(tool->LB->cell(10, 1), QString("f001v.png"));
        // Verses 11 to 40 are rows 10 to 39, and 30 of them between 200 and 780 end exactly on the
        // second clicked line.
        QCOMPARE(tool->LB->cell(39, 2), QString("440=780"));

        // Out of list mode, the run confirmed hides the page window again;
        // entering list mode straight after loads the first entry with its
        // page in view.
        fill->UseListTextCB->click();
        fill->OKBT->click();
        QVERIFY(canvas->isHidden());
        // The same file is rewritten with other content and chosen again, so the entry loaded must
        // come from a fresh read and not from the table left by the earlier list.
        writeBytes(list, "f002r.png\t1\tthird page\nx\t10\t\n");
        sp.expectOpenFile(list, "text/plain");
        fill->UseListTextCB->click();
        QVERIFY(canvas->isVisible());
        QCOMPARE(frameOf(canvas).x(), frameOf(fill).right() + 1 + 10);
        QCOMPARE(canvas->windowTitle(), QString("f002r.png"));
        VERIFY_PLATFORM(sp);
    }
};

// Since the Q_OBJECT class is defined in this source file and not in a header, its generated moc
// code has to be included here, after the class.
FOLIVANT_TEST_MAIN(FillListTest)
#include "tst_filllist.moc"
