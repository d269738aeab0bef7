/*
 * Drives the two edition windows as an editor would, with clicks, popups, buttons and menu items,
 * and compares the verse list, the drawn page and the saved file with exact values. A click in
 * view pixels is divided by the view ratio, its X is snapped to a grid of 40 page pixels, and the
 * result is written as X=Y into the selected verse, after which the next verse is selected. The
 * tool window's list and the kept X in the page window are the state that one click hands to the
 * next. ScriptedPlatform stands between the windows and the editor: it supplies the held keys and
 * answers the questions. A question has to be announced before the action that raises it, because
 * it is put while that action runs.
 */
#include "EditionTestSupport.h"
#include "app/App.h"
#include "app/MenuBar1.h"
#include "edition/AskTotalLinesDlg.h"
#include "edition/CanvasWin.h"
#include "edition/ToolWindow.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QWheelEvent>

namespace {
// Reads one column of the list from top to bottom. Column 0 holds the verse number, 1 the page
// name and 2 the position as X=Y in page pixels. Verses without a value give blank entries, so the
// result has as many entries as the list has rows.
QStringList column(const ToolWindow* tool, int c) {
    QStringList cells;
    for (int row = 0; row < tool->LB->rowCount(); ++row)
        cells << tool->LB->cell(row, c);
    return cells;
}

// A click on the page as the editor makes it, the keys held read through
// the platform when the button comes up.
void clickAt(ScriptedPlatform& sp, const QPoint& at,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    CanvasWin* canvas = CanvasWin::OpenInstance();
    QVERIFY(canvas);
    // The keys are set in two places because the mouse event carries its own modifiers while the
    // window asks the platform. They are put back afterwards so that a later plain click is not
    // read as a Shift, Ctrl or Alt click.
    sp.mods = modifiers;
    QTest::mouseClick(canvas->CV, Qt::LeftButton, modifiers, at);
    sp.mods = Qt::NoModifier;
}

// Asked when the verse selected at the moment of the click has a position already and Shift is not
// held. These texts are expected as they stand, spelling and line breaks included, so a change of
// wording in the windows has to be made here too.
const QString kAlreadyPlaced("BE CAREFUL\nLe poistionnement de ce vers est déjà faite. "
                             "Souhaitez-vous le modifier ? \n\nPour empêcher cette fêtre "
                             "d'appraître, cliquez sur l'image, en appuyant sur la touche SHIFT.");
// Asked when the new place equals that of the verse above, in both X and Y. Shift does not silence
// this one, unlike the question before it.
const QString kSameAsAbove("BE CAREFUL\nCe vers a le même emplacement que le vers précédent. "
                           "Souhaitez-vous le modifier ? ");
// Asked on selecting a verse that lies higher on the same page than the verse above it, for
// example Y 200 after Y 900. Yes moves the verse to the next page of the folder.
const QString kNoNextPage("N'avez-vous pas oublié de choisir l'image prochaine?\nSi vous "
                          "souhaitez choisir l'image prochaine, appuyez sur le bouton 'OUI'.");
// Asked on selecting a verse whose page is neither that of the verse above nor the one following
// it. The page named is the one that was expected next, yet answering Yes gives the verse the page
// of the verse above.
QString skippedPage(const QString& page) {
    return "N'avez-vous pas sauté l'image " + page +
           "+?\nSi vous souhaitez choisir l'image appropriée, appuyez sur le bouton'OUI'";
}
} // namespace

// Qt Test runs the private slots as tests, takes rows from the slot of the same name ending in
// _data, and calls init and cleanup around each test and each row. openNewList is outside the
// slots section, so it is not run as a test itself.
class RecordingTest : public QObject {
    Q_OBJECT
    QTemporaryDir mPrefs;
    // One folder serves the whole run and lives as long as the test object. init empties it, so
    // that pages, index and saved positions of one test are not found by the next.
    QTemporaryDir mFolder;

    // A folder of pages 800 x 1200 with a new list of `total` verses, shown
    // at 50 %.
    ToolWindow* openNewList(ScriptedPlatform& sp, int total,
                            const QStringList& pages = {"f001r.jpg", "f002v.jpg"}) {
        makePages(mFolder, pages, 800, 1200);
        ToolWindow* tool = toolOnFolder(sp, mFolder.path(), answerTotal(QString::number(total)));
        // Entry 9 of the ratio popup is 50 %. The expected numbers in the tests depend on it: page
        // pixels are twice the click coordinates as long as a test does not choose another ratio.
        tool->RatioPU->setCurrentIndex(9);
        return tool;
    }

private slots:
    // Points the preferences at a temporary folder before windows are opened, so that a run
    // neither reads nor changes those of the person running it.
    void init() {
        QVERIFY(mPrefs.isValid());
        emptyFolder(mFolder);
        App::ImplicitInstance()->pPrefFol = mPrefs.path();
        App::ImplicitInstance()->pFillListWinShown = false;
    }

    // Runs after a failed test as well. A failed comparison leaves the test at once, so the flag
    // of the fill dialog could still be set; it is cleared before the windows are closed.
    void cleanup() {
        App::ImplicitInstance()->pFillListWinShown = false;
        closeEditionWindows();
    }

    // Follows two clicks from the page to the saved file. The list starts with its first verse
    // selected, and each recorded click moves the selection one verse down, which leaves the third
    // verse selected and unrecorded.
    void clickingDownThePageRecordsEachVerse() {
        ScriptedPlatform sp;
        ToolWindow* tool = openNewList(sp, 3);
        CanvasWin* canvas = CanvasWin::OpenInstance();
        QCOMPARE(canvas->pRatio, 0.5);
        QCOMPARE(tool->LB->selectedRow(), 0);

        // At 50 % the click becomes 440, 312. 440 is a multiple of 40, so the snap leaves it
        // alone; Y is not snapped.
        clickAt(sp, {220, 156});
        QCOMPARE(canvas->ClickPOSst->text(), QString("X: 440; Y: 312"));
        QCOMPARE(canvas->CV->cursor().shape(), Qt::SizeHorCursor);
        // The X of the first click is kept.
        clickAt(sp, {231, 176});
        // Taken by itself, 231 would be page pixel 462 and snap to 480. The kept 220 gives 440
        // again, while Y follows the pointer: 176 becomes 352.
        QCOMPARE(canvas->ClickPOSst->text(), QString("X: 440; Y: 352"));
        QCOMPARE(tool->LB->selectedRow(), 2);
        // The marker of the last click is on the page: its square ends on
        // the snapped X, centred on Y.
        QCOMPARE(pixel(canvas->workingPicture(), 439, 371), QColor(255, 255, 102));
        // The square is 40 page pixels wide, from 400 to 440, and reaches 20 below the click: with
        // Y at 352, row 371 is coloured and row 373 is not. The two white pixels pin its right and
        // lower edges.
        QCOMPARE(pixel(canvas->workingPicture(), 400, 371), QColor(255, 255, 102));
        QCOMPARE(pixel(canvas->workingPicture(), 441, 371), QColor(Qt::white));
        QCOMPARE(pixel(canvas->workingPicture(), 439, 373), QColor(Qt::white));

        chooseMenuItem(tool, "FileSave");
        const QString data = mFolder.filePath("ImagePositiondata");
        // The first line is the selected row counted from 0, here the third verse. Then comes one
        // line per verse: number, page and position, separated by tabs. A verse not yet placed
        // keeps its tabs, so the columns stay in step.
        const QByteArray expected("2\n1\tf001r.jpg\t440=312\n2\tf001r.jpg\t440=352\n3\t\t\n");
        QCOMPARE(bytesOf(data), expected);
        // The file is removed before each further save. Otherwise the bytes of the save before
        // would satisfy the comparison even if the second window wrote nothing.
        QFile::remove(data);
        chooseMenuItem(canvas, "FileSave");
        QCOMPARE(bytesOf(data), expected);
        // Ctrl+S in the page window.
        QFile::remove(data);
        // A shortcut reaches the active window, so the page window has to be in front before the
        // key is sent. Waiting is needed because the window system activates it in its own time.
        canvas->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(canvas));
        QTest::keyClick(canvas, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(bytesOf(data), expected);
        VERIFY_PLATFORM(sp);
    }

    // Each row is a series of clicks with the positions they should leave and the X, in view
    // pixels, that should be kept at the end. Ratio row 9 is 50 % and row 4 is 25 %.
    void clickArithmetic_data() {
        QTest::addColumn<bool>("ticked");
        // Per click: x, y, Ctrl held (1) or not, ratio row before it.
        QTest::addColumn<QList<QList<int>>>("clicks");
        QTest::addColumn<QStringList>("recorded");
        QTest::addColumn<int>("kept");
        // With the box ticked the kept X wins: 260 is ignored and 200 gives 400 again. Ctrl
        // reverses that for one click, so 300 is read as 600 and becomes the X kept from then on.
        QTest::newRow("box ticked, command sets a new X")
            << true << QList<QList<int>>{{200, 300, 0, 9}, {260, 340, 0, 9}, {300, 360, 1, 9}}
            << QStringList{"400=600", "400=680", "600=720"} << 300;
        // With the box cleared the pointer's X counts and Ctrl fetches the kept one. The first two
        // clicks also mark the edge of the snap: 211 is page pixel 422, a remainder of 22 over
        // 400, and goes up to 440; 210 is 420, a remainder of 20, and goes down to 400. The Ctrl
        // click at 300 then reuses 210, giving 400.
        QTest::newRow("box cleared, command keeps the last X")
            << false << QList<QList<int>>{{211, 300, 0, 9}, {210, 310, 0, 9}, {300, 400, 1, 9}}
            << QStringList{"440=600", "400=620", "400=800"} << 210;
        // Ctrl asks for the kept X, but none has been stored yet, so the pointer's own 300 is used
        // and then kept.
        QTest::newRow("box cleared, nothing to keep yet")
            << false << QList<QList<int>>{{300, 300, 1, 9}} << QStringList{"600=600"} << 300;
        // A kept X of 0 means that nothing is kept, so a click at the very edge cannot hold the
        // column. The next click uses its own X: 110 is page pixel 220, which snaps down to 200.
        QTest::newRow("box ticked, a click at the left edge keeps nothing")
            << true << QList<QList<int>>{{0, 300, 0, 9}, {110, 320, 0, 9}}
            << QStringList{"0=600", "200=640"} << 110;
        // What is kept is the view coordinate, not the page pixel. The 200 that meant 400 at 50 %
        // means 800 at 25 %, so the same spot of the window is another column of the page after a
        // change of ratio.
        QTest::newRow("kept X read at the new ratio")
            << true << QList<QList<int>>{{200, 300, 0, 9}, {20, 200, 0, 4}}
            << QStringList{"400=600", "800=800"} << 200;
        // -31 is page pixel -62. The remainder is cut towards zero, so the result is -40 although
        // -80 would be nearer. The position is recorded with its sign and not held within the
        // page.
        QTest::newRow("outside the canvas, negative")
            << false << QList<QList<int>>{{-31, -10, 0, 9}} << QStringList{"-40=-20"} << -31;
    }
    void clickArithmetic() {
        QFETCH(bool, ticked);
        QFETCH(QList<QList<int>>, clicks);
        QFETCH(QStringList, recorded);
        QFETCH(int, kept);
        ScriptedPlatform sp;
        ToolWindow* tool = openNewList(sp, 4);
        // Set explicitly for both values, since a new tool window starts with the box ticked.
        tool->StablePositionXCB->setChecked(ticked);
        CanvasWin* canvas = CanvasWin::OpenInstance();
        for (const QList<int>& c : clicks) {
            // The ratio is chosen before the click, because the click is converted with the ratio
            // in force at that moment. Choosing the row already current changes nothing.
            tool->RatioPU->setCurrentIndex(c.at(3));
            clickAt(sp, {c.at(0), c.at(1)}, c.at(2) ? Qt::ControlModifier : Qt::NoModifier);
        }
        // The list has four verses, more than any row records, so the comparison stops at those
        // that were clicked.
        QCOMPARE(column(tool, 2).mid(0, recorded.size()), recorded);
        QCOMPARE(canvas->pPrevPositionX, kept);
        VERIFY_PLATFORM(sp);
    }

    // The grid shift is added after the snap. Choosing one also drops the kept X, since that X was
    // chosen against the grid as it stood before.
    void gridShiftMovesTheSnapAndForgetsTheX() {
        ScriptedPlatform sp;
        ToolWindow* tool = openNewList(sp, 3);
        CanvasWin* canvas = CanvasWin::OpenInstance();
        clickAt(sp, {200, 100});
        QCOMPARE(canvas->pPrevPositionX, 200);
        tool->ShiftGridPU->setCurrentIndex(3);
        QCOMPARE(canvas->pGridShift, -30);
        // The box is still ticked, so without this reset the next click would reuse 200 and the
        // new shift would be tested on the wrong column.
        QCOMPARE(canvas->pPrevPositionX, 0);
        // 122 page pixels: snapped to 120, shifted to 90.
        clickAt(sp, {61, 200});
        QCOMPARE(tool->LB->cell(1, 2), QString("90=400"));
        tool->ShiftGridPU->setCurrentIndex(1);
        QCOMPARE(canvas->pGridShift, -10);
        // Another page puts the grid back.
        tool->ImagePU->setCurrentIndex(1);
        QCOMPARE(tool->ShiftGridPU->currentText(), QString("0"));
        QCOMPARE(canvas->pGridShift, 0);
        VERIFY_PLATFORM(sp);
    }

    // Three clicks fill the list. From then on the selection has nowhere further to go, so another
    // click lands on the last verse again and has to be confirmed.
    void recordingAsksFirst() {
        ScriptedPlatform sp;
        ToolWindow* tool = openNewList(sp, 3);
        clickAt(sp, {200, 100});
        clickAt(sp, {200, 150});
        clickAt(sp, {200, 200});
        // The last verse stays selected.
        QCOMPARE(tool->LB->selectedRow(), 2);
        QCOMPARE(column(tool, 2), (QStringList{"400=200", "400=300", "400=400"}));

        // Cancel changes nothing.
        sp.expectMessage(kAlreadyPlaced, Platform::Answer::Cancel);
        // The selected verse holds 400=400, which is what raises the question. The place asked
        // for, 400=500, differs from the 400=300 above, so the second question does not follow.
        clickAt(sp, {200, 250});
        VERIFY_PLATFORM(sp);
        QCOMPARE(tool->LB->cell(2, 2), QString("400=400"));
        sp.expectMessage(kAlreadyPlaced, Platform::Answer::Ok);
        clickAt(sp, {200, 250});
        VERIFY_PLATFORM(sp);
        QCOMPARE(tool->LB->cell(2, 2), QString("400=500"));
        QVERIFY(!tool->relocation);

        // Shift records without asking.
        tool->LB->setSelectedRow(1);
        // Shift has a lasting effect besides skipping the question: it sets relocation, which
        // later switches off the order check made when a verse is selected. The click itself
        // records 170 as 340 and moves on to the next verse.
        clickAt(sp, {200, 170}, Qt::ShiftModifier);
        QCOMPARE(tool->LB->cell(1, 2), QString("400=340"));
        QVERIFY(tool->relocation);
        QCOMPARE(tool->LB->selectedRow(), 2);

        // The place of the verse above is asked about, Shift or not.
        sp.expectMessage(kSameAsAbove, Platform::Answer::Cancel);
        // The verse above was just set to 400=340 and this click gives the same place. The verse
        // is placed already too, but Shift skips that question, so a single message is expected.
        clickAt(sp, {200, 170}, Qt::ShiftModifier);
        VERIFY_PLATFORM(sp);
        QCOMPARE(tool->LB->cell(2, 2), QString("400=500"));
        sp.expectMessage(kSameAsAbove, Platform::Answer::Ok);
        clickAt(sp, {200, 170}, Qt::ShiftModifier);
        QCOMPARE(tool->LB->cell(2, 2), QString("400=340"));
        VERIFY_PLATFORM(sp);
    }

    // Alt moves the selection one verse up before recording, so the click just made can be
    // corrected without touching the list. Recording then moves down again, which leaves the
    // selection where it was.
    void optionRedoesTheVerseBefore() {
        ScriptedPlatform sp;
        ToolWindow* tool = openNewList(sp, 4);
        clickAt(sp, {200, 100});
        clickAt(sp, {200, 150});
        QCOMPARE(tool->LB->selectedRow(), 2);
        // No question is expected although the second verse is placed: the check looks at the
        // verse selected before the move, which is the third and still unplaced. The second verse
        // changes from 400=300 to 400=320.
        clickAt(sp, {200, 160}, Qt::AltModifier);
        QCOMPARE(column(tool, 2), (QStringList{"400=200", "400=320", "", ""}));
        QCOMPARE(tool->LB->selectedRow(), 2);

        // Cancel at the second question: the move up and the Shift mark
        // stay.
        QVERIFY(!tool->relocation);
        // The click at 200, 100 is aimed at the second verse and gives 400=200, the place of the
        // first. By the time this is asked the selection has moved and Shift has been noted, and
        // Cancel undoes neither.
        sp.expectMessage(kSameAsAbove, Platform::Answer::Cancel);
        clickAt(sp, {200, 100}, Qt::AltModifier | Qt::ShiftModifier);
        VERIFY_PLATFORM(sp);
        QCOMPARE(tool->LB->selectedRow(), 1);
        QCOMPARE(tool->LB->cell(1, 2), QString("400=320"));
        QVERIFY(tool->relocation);

        // On the first verse Option stays there; the question is about the
        // verse selected before the move.
        tool->LB->setSelectedRow(0);
        sp.expectMessage(kAlreadyPlaced, Platform::Answer::Ok);
        clickAt(sp, {200, 90}, Qt::AltModifier);
        VERIFY_PLATFORM(sp);
        QCOMPARE(tool->LB->cell(0, 2), QString("400=180"));
        QCOMPARE(tool->LB->selectedRow(), 1);
    }

    // The verse above has no position, yet the comparison takes it as 0, 0. A click in the top
    // left corner of the page therefore raises the question even with nothing recorded in the
    // list.
    void unpositionedVerseAboveReadsAsTheOrigin() {
        ScriptedPlatform sp;
        ToolWindow* tool = openNewList(sp, 3);
        tool->LB->setSelectedRow(1);
        sp.expectMessage(kSameAsAbove, Platform::Answer::Cancel);
        // Page pixels 2, 0: the X snaps to 0.
        clickAt(sp, {1, 0});
        VERIFY_PLATFORM(sp);
        QCOMPARE(column(tool, 2), (QStringList{"", "", ""}));
    }

    // With no verse selected a click takes the first one and then moves on to the second. The
    // shift buttons and offset popups are enabled only while a verse is selected. An empty list
    // cannot take a click and asks for an index instead.
    void clickWithoutSelectionOrRows() {
        ScriptedPlatform sp;
        ToolWindow* tool = openNewList(sp, 2);
        tool->LB->setSelectedRow(-1);
        QVERIFY(!tool->ShiftBV[0]->isEnabled());
        QVERIFY(!tool->PosPU[1]->isEnabled());
        clickAt(sp, {200, 100});
        QCOMPARE(tool->LB->cell(0, 2), QString("400=200"));
        QCOMPARE(tool->LB->selectedRow(), 1);
        QVERIFY(tool->ShiftBV[1]->isEnabled());
        QVERIFY(tool->PosPU[0]->isEnabled());

        tool->LB->removeAllRows();
        sp.expectMessage(
            "Il faut faire un nouvel index ou ouvrir un index que vous voulez éditer.");
        clickAt(sp, {200, 100});
        VERIFY_PLATFORM(sp);
    }

    // Goes through four ways of having no usable page: none chosen, unreadable, damaged, and gone
    // from the folder. In each case the click leaves the list as it is and the editor is told.
    void clicksWithoutAPageRecordNothing() {
        ScriptedPlatform sp;
        ToolWindow* tool = ToolWindow::ImplicitInstance();
        tool->LB->setEntries({{"1", "", ""}, {"2", "", ""}});
        tool->LB->setSelectedRow(0);
        CanvasWin* canvas = CanvasWin::ImplicitInstance();
        // No page chosen: the editor is told why the click records nothing.
        sp.expectMessage(kNoPageShownText);
        clickAt(sp, {200, 100});
        QCOMPARE(column(tool, 2), (QStringList{"", ""}));
        VERIFY_PLATFORM(sp);

        // A page that could not be read, after one that could.
        QFile::copy(QFINDTESTDATA("tst_edition_recording.cpp"), mFolder.filePath("bad.jpg"));
        QVERIFY(QFile::exists(mFolder.filePath("bad.jpg")));
        makePage(mFolder.filePath("good.jpg"), 800, 1200);
        // A good page is loaded first in each case, so that the test shows a failed load also
        // takes away the right to record on the page before it.
        QVERIFY(canvas->mSetPicture(mFolder.filePath("good.jpg")));
        QVERIFY(!canvas->mSetPicture(mFolder.filePath("bad.jpg")));
        sp.expectMessage(kNoPageShownText);
        clickAt(sp, {200, 100});
        QCOMPARE(column(tool, 2), (QStringList{"", ""}));
        QCOMPARE(canvas->mGetOptimizedRatio(), 0.0);

        // A damaged PNG: the last page stays in view but nothing is taken
        // from it, neither a click, nor a marker, nor labels, nor a ratio.
        QFile damaged(mFolder.filePath("bad.png"));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // The bytes begin with the PNG signature and then break off into text, so the file passes
        // for a PNG until it is decoded. Unlike the unreadable .jpg, this failure puts up a
        // message.
        damaged.write("\x89PNG\r\n\x1a\nnot really");
        damaged.close();
        QVERIFY(canvas->mSetPicture(mFolder.filePath("good.jpg")));
        sp.expectMessage("SmartCanvas: SetPicture: NilObjectException");
        QVERIFY(!canvas->mSetPicture(mFolder.filePath("bad.png")));
        // A copy of the picture taken before the drawing calls, to show that neither the marker
        // nor the labels leave a trace while no page is usable.
        const QImage shown = canvas->workingPicture();
        QVERIFY(!shown.isNull());
        sp.expectMessage(kNoPageShownText);
        clickAt(sp, {200, 100});
        QCOMPARE(column(tool, 2), (QStringList{"", ""}));
        canvas->mDrawMarker(100, 100);
        canvas->mSuperDraw({100}, {100}, {"1"}, 28);
        QCOMPARE(canvas->workingPicture(), shown);
        QCOMPARE(canvas->mGetOptimizedRatio(), 0.0);

        // A page that has gone from the folder, after one that was shown.
        QVERIFY(canvas->mSetPicture(mFolder.filePath("good.jpg")));
        QVERIFY(!canvas->mSetPicture(mFolder.filePath("gone.jpg")));
        sp.expectMessage(kNoPageShownText);
        clickAt(sp, {200, 100});
        QCOMPARE(column(tool, 2), (QStringList{"", ""}));
        QVERIFY(canvas->pImage_Orig.isNull());
        QCOMPARE(canvas->mGetOptimizedRatio(), 0.0);
        VERIFY_PLATFORM(sp);
    }

    // Drawing the marker needs no list and no selection. 100 leaves a remainder of 20 over 80 and
    // so snaps down, which puts the right edge of the square at 80.
    void markerWithoutASelectedVerse() {
        ScriptedPlatform sp;
        CanvasWin* canvas = CanvasWin::ImplicitInstance();
        QImage page(200, 200, QImage::Format_RGB32);
        page.fill(Qt::white);
        QVERIFY(canvas->mSetPicture(page));
        canvas->mDrawMarker(100, 100);
        // The square ends on the snapped X, 80; the label "■▸" ends at 100.
        QCOMPARE(pixel(canvas->workingPicture(), 79, 119), QColor(255, 255, 102));
        QCOMPARE(pixel(canvas->workingPicture(), 81, 119), QColor(Qt::white));
        VERIFY_PLATFORM(sp);
    }

    // While the fill dialog is marked as shown, clicks and selected rows are sent out as signals.
    // A click then writes nothing into the list and leaves the selection alone.
    void fillDialogTakesTheClicksAndRows() {
        ScriptedPlatform sp;
        ToolWindow* tool = openNewList(sp, 3);
        CanvasWin* canvas = CanvasWin::OpenInstance();
        QSignalSpy points(canvas, &CanvasWin::fillListPointChosen);
        QSignalSpy rows(tool, &ToolWindow::fillListRowChosen);
        App::ImplicitInstance()->pFillListWinShown = true;
        clickAt(sp, {211, 150});
        QCOMPARE(points.size(), 1);
        // The dialog gets the point as it would have been recorded: 211 is page pixel 422, snapped
        // to 440, and 150 becomes 300. The marker is still drawn there.
        QCOMPARE(points.at(0), (QVariantList{440, 300}));
        QCOMPARE(column(tool, 2), (QStringList{"", "", ""}));
        QCOMPARE(tool->LB->selectedRow(), 0);
        QCOMPARE(pixel(canvas->workingPicture(), 439, 300), QColor(255, 255, 102));

        // The rows selected go to the dialog, and the checks still run.
        tool->LB->setCell(1, 1, "f001r.jpg");
        tool->LB->setCell(1, 2, "400=900");
        tool->LB->setCell(2, 1, "f001r.jpg");
        tool->LB->setCell(2, 2, "400=200");
        tool->LB->setSelectedRow(1);
        // Both verses are on f001r.jpg and Y falls from 900 to 200, so the order check asks. That
        // it asks here shows the signal is sent in addition to the checks, not in their place.
        sp.expectMessage(kNoNextPage, Platform::Answer::No);
        tool->LB->setSelectedRow(2);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(1).at(0).toInt(), 2);
        App::ImplicitInstance()->pFillListWinShown = false;
        tool->LB->setSelectedRow(0);
        // The count stays at 2 once the flag is cleared: the signal depends on the flag at the
        // moment of selection.
        QCOMPARE(rows.size(), 2);
        VERIFY_PLATFORM(sp);
    }

    // Selecting a verse compares its page with that of the verse above: the same page or the
    // following one passes, another one raises a question. The order of the folder's pages decides
    // what follows what.
    void pageCheck() {
        ScriptedPlatform sp;
        ToolWindow* tool = openNewList(sp, 1, {"f003.jpg", "f004.jpg", "f005.jpg"});
        tool->LB->setEntries({{"8", "", ""},
                              {"9", "f003.jpg", "100=900"},
                              {"10", "f005.jpg", "100=200"},
                              {"11", "elsewhere.jpg", "100=200"},
                              {"12", "F004.JPG", "100=300"},
                              {"13", "f004.jpg", "100=400"}});
        // The first verse, or one without page, is not checked.
        tool->LB->setSelectedRow(0);
        tool->LB->setSelectedRow(1);
        QCOMPARE(tool->ImagePU->currentText(), QString("f003.jpg"));

        // The verse above is on f003.jpg, so f004.jpg is due, but this verse has f005.jpg. Its
        // lower Y raises no order question, because that check applies to verses on the same page.
        sp.expectMessage(skippedPage("f004.jpg"), Platform::Answer::No);
        tool->LB->setSelectedRow(2);
        VERIFY_PLATFORM(sp);
        // No leaves the verse as it is, so the same question can be raised again by moving away
        // and back.
        QCOMPARE(tool->LB->cell(2, 1), QString("f005.jpg"));
        tool->LB->setSelectedRow(1);
        sp.expectMessage(skippedPage("f004.jpg"), Platform::Answer::Yes);
        tool->LB->setSelectedRow(2);
        VERIFY_PLATFORM(sp);
        // Yes takes the page of the verse above, not the one named.
        QCOMPARE(tool->LB->cell(2, 1), QString("f003.jpg"));
        QCOMPARE(tool->ImagePU->currentText(), QString("f003.jpg"));
        QCOMPARE(CanvasWin::OpenInstance()->windowTitle(), QString("f003.jpg"));

        // The page above is not one of the folder's: nothing to compare.
        tool->LB->setCell(2, 1, "gone.jpg");
        tool->LB->setSelectedRow(3);
        // The next page after the one above, its name in other capitals.
        tool->LB->setCell(3, 1, "f003.jpg");
        tool->LB->setSelectedRow(4);
        // The last page is followed by itself.
        tool->LB->setCell(4, 1, "f005.jpg");
        sp.expectMessage(skippedPage("f005.jpg"), Platform::Answer::No);
        // f005.jpg is the last page of the three, so the page expected after it is f005.jpg again.
        // The verse has f004.jpg, which makes going back a page a case for the question too.
        tool->LB->setSelectedRow(5);
        VERIFY_PLATFORM(sp);
    }

    // The Y positions of consecutive verses on one page should go down the page. The page names
    // are compared without regard to capitals, so F001R.JPG counts as f001r.jpg here.
    void orderCheck() {
        ScriptedPlatform sp;
        ToolWindow* tool = openNewList(sp, 1);
        tool->LB->setEntries({{"9", "f001r.jpg", "100=900"}, {"10", "F001R.JPG", "100=200"}});
        tool->LB->setSelectedRow(0);
        sp.expectMessage(kNoNextPage, Platform::Answer::No);
        tool->LB->setSelectedRow(1);
        VERIFY_PLATFORM(sp);
        QCOMPARE(tool->LB->cell(1, 1), QString("F001R.JPG"));
        tool->LB->setSelectedRow(0);
        sp.expectMessage(kNoNextPage, Platform::Answer::Yes);
        tool->LB->setSelectedRow(1);
        VERIFY_PLATFORM(sp);
        // Yes turns the page and also writes the new page name into the verse, so the list and the
        // view stay in agreement.
        QCOMPARE(tool->ImagePU->currentText(), QString("f002v.jpg"));
        QCOMPARE(tool->LB->cell(1, 1), QString("f002v.jpg"));

        // After a Shift-click the check is off for good.
        tool->LB->setCell(1, 1, "f001r.jpg");
        tool->LB->addRow({"11", "", ""});
        tool->LB->setSelectedRow(2);
        clickAt(sp, {50, 20}, Qt::ShiftModifier);
        QVERIFY(tool->relocation);
        tool->LB->setSelectedRow(0);
        tool->LB->setSelectedRow(1);
        VERIFY_PLATFORM(sp);
    }

    // The page the check chooses for a verse (the next page, or the page of
    // the verse above) that cannot be had: its failure is said and the verse
    // keeps the page its click was measured on, whether the page before
    // comes back or, wanting memory too, cannot.
    void aVerseKeepsItsPageWhereTheChosenOneCannotBeHad_data() {
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("messages");
        // Qt Test compares the type of a row's value with that of its column, so the rows have to
        // pass a qint64 here and not a plain int. Zero means that the step runs without a limit on
        // memory.
        QTest::addColumn<qint64>("addressRoom");
        QTest::addColumn<QString>("shown");
        const QString wrong("ImagePU something wrong.");
        const QString damaged("SmartCanvas: SetPicture: NilObjectException");
        const auto noMemory = [](const QString& page) {
            return QString("There is not enough memory to open the page \"%1\".").arg(page);
        };
        QTest::newRow("next page damaged")
            << QStringList{"a.jpg", "bad.png"}
            << QStringList{"01|a.jpg|400=2000", "02|a.jpg|400=1000"} << kNoNextPage
            << QStringList{damaged, wrong} << qint64(0) << "a.jpg";
        // A 16-bit page of 5000 x 5000 pixels takes 95 MiB shown, and its
        // 16-bit picture of 191 MiB beside it while it opens; the next one,
        // 8000 x 8000, 244 MiB.
        QTest::newRow("neither the next page nor the page before")
            << QStringList{"a.png", "b.png"}
            << QStringList{"01|a.png|400=2000", "02|a.png|400=1000"} << kNoNextPage
            << QStringList{noMemory("b.png"),
                           "The page shown before, \"a.png\", cannot be shown again: no page "
                           "is shown.\n" +
                               noMemory("a.png"),
                           wrong}
            << (qint64(60) << 20) << "";
        QTest::newRow("page above damaged")
            << QStringList{"c.jpg", "bad.png", "b.jpg"}
            << QStringList{"01|bad.png|400=100", "02|c.jpg|400=200"} << skippedPage("b.jpg")
            << QStringList{damaged, wrong} << qint64(0) << "c.jpg";
    }
    // Writes the folder by hand, opens it and answers Yes to the question, which asks for a page
    // that cannot be opened. The verse has to keep its own page, since its position was measured
    // on that one.
    void aVerseKeepsItsPageWhereTheChosenOneCannotBeHad() {
        QFETCH(QStringList, pages);
        QFETCH(QStringList, rows);
        QFETCH(QString, question);
        QFETCH(QStringList, messages);
        QFETCH(qint64, addressRoom);
        QFETCH(QString, shown);
        for (const QString& page : pages) {
            if (page == "bad.png") {
                // The signature alone makes this a PNG by appearance; decoding fails and gives the
                // damaged message.
                writeBytes(mFolder.filePath(page), "\x89PNG\r\n\x1a\nnot really");
            } else if (page == "a.png") {
                // Four channels of 16 bits take 8 bytes a pixel, twice what the shown picture
                // needs, which makes reopening this page dearer than keeping it open.
                QImage deep(5000, 5000, QImage::Format_RGBX64);
                deep.fill(Qt::white);
                QVERIFY(deep.save(mFolder.filePath(page)));
            } else {
                makePage(mFolder.filePath(page), page == "b.png" ? 8000 : 800,
                         page == "b.png" ? 8000 : 1200);
            }
        }
        // The index begins with the number of its last page counted from 0, so two pages give 1,
        // followed by one name per line.
        writeBytes(mFolder.filePath("ImageIndex"),
                   (QString::number(pages.size() - 1) + "\n" + pages.join("\n") + "\n").toUtf8());
        // The leading 0 selects the first verse on opening. The rows are written with bars in the
        // table for legibility and get their tabs here.
        writeBytes(mFolder.filePath("ImagePositiondata"),
                   ("0\n" + rows.join("\n").replace(u'|', u'\t') + "\n").toUtf8());
        ScriptedPlatform sp;
        ToolWindow* tool = toolOnFolder(sp, mFolder.path());
        CanvasWin* canvas = CanvasWin::OpenInstance();
        QCOMPARE(tool->LB->selectedRow(), 0);
        // The page is taken from the second verse's row, between its first and second bar.
        const QString measuredOn = rows.at(1).section(u'|', 1, 1);
        QCOMPARE(canvas->windowTitle(), measuredOn);
        VERIFY_PLATFORM(sp);
        QCoreApplication::processEvents();
        // Reports the first failed step as a number and 0 for success: 1 for messages other than
        // those expected, 2 for a changed page in the list, 3 for the wrong page in the view or
        // popup, 4 for the saved file. QCOMPARE cannot be used inside, as it returns without a
        // value.
        const auto chooseTheVerse = [&] {
            sp.expectMessage(question, Platform::Answer::Yes);
            for (const QString& message : messages)
                sp.expectMessage(message);
            tool->LB->setSelectedRow(1);
            if (!sp.problems().isEmpty()) return 1;
            if (tool->LB->cell(1, 1) != measuredOn) return 2;
            if (canvas->windowTitle() != shown || tool->ImagePU->currentText() != shown) return 3;
            // Saved as it stands: the position with its page.
            tool->mSave();
            const QByteArray saved = bytesOf(mFolder.filePath("ImagePositiondata"));
            return saved.contains("\n02\t" + measuredOn.toUtf8() + "\t") ? 0 : 4;
        };
        QCOMPARE(addressRoom > 0 ? inChildWithAddressRoom(addressRoom, chooseTheVerse)
                                 : chooseTheVerse(),
                 0);
    }

    // The two buttons move the entries from the selected verse onwards by one place while the
    // verse numbers stay put, which corrects a verse skipped or recorded twice.
    void shiftingTheList() {
        ScriptedPlatform sp;
        ToolWindow* tool = openNewList(sp, 8);
        for (int row = 0; row < 8; ++row) {
            tool->LB->setCell(row, 1, "f001r.jpg");
            tool->LB->setCell(row, 2, QString("400=%1").arg(100 * (row + 1)));
        }
        tool->LB->setSelectedRow(4);
        // Shifting down opens a gap at the selected verse. A row is added at the end so that the
        // last entry, 400=800, is not lost, and the numbers run on to 9.
        tool->ShiftBV[1]->click();
        QCOMPARE(tool->LB->rowCount(), 9);
        QCOMPARE(column(tool, 0), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
        QCOMPARE(column(tool, 2), (QStringList{"400=100", "400=200", "400=300", "400=400", "",
                                               "400=500", "400=600", "400=700", "400=800"}));
        QCOMPARE(tool->LB->cell(4, 1), QString());
        QCOMPARE(tool->LB->selectedRow(), 4);
        QCOMPARE(tool->LineNumEF->text(), QString("8"));

        tool->LB->setSelectedRow(5);
        // Shifting up starts from the sixth verse and moves it into the gap above, and the
        // selection goes with it. The number of rows stays at nine, so the place left free is at
        // the end.
        tool->ShiftBV[0]->click();
        QCOMPARE(tool->LB->rowCount(), 9);
        QCOMPARE(column(tool, 2), (QStringList{"400=100", "400=200", "400=300", "400=400",
                                               "400=500", "400=600", "400=700", "400=800", ""}));
        QCOMPARE(tool->LB->cell(8, 1), QString());
        QCOMPARE(tool->LB->selectedRow(), 4);

        // Up from the first verse changes nothing.
        tool->LB->setSelectedRow(0);
        tool->ShiftBV[0]->click();
        QCOMPARE(tool->LB->cell(0, 2), QString("400=100"));
        QCOMPARE(tool->LB->selectedRow(), 0);
        VERIFY_PLATFORM(sp);
    }

    // PosPU[0] adds to X and PosPU[1] to Y, in page pixels and without the snap. Selecting a verse
    // does not turn to its page; choosing an offset does.
    void offsets() {
        ScriptedPlatform sp;
        ToolWindow* tool = openNewList(sp, 3);
        CanvasWin* canvas = CanvasWin::OpenInstance();
        tool->LB->setCell(0, 1, "f002v.jpg");
        tool->LB->setCell(0, 2, "440=312");
        tool->LB->setCell(1, 1, "f002v.jpg");
        tool->LB->setCell(1, 2, "40=312");
        tool->LB->setSelectedRow(0);
        QCOMPARE(tool->ImagePU->currentText(), QString("f001r.jpg"));

        tool->PosPU[0]->setCurrentIndex(tool->PosPU[0]->findText("+10"));
        QCOMPARE(tool->LB->cell(0, 2), QString("450=312"));
        // The popup goes back to no choice after use. Setting an index that is already current
        // signals nothing, so without this the same offset could not be applied twice running.
        QCOMPARE(tool->PosPU[0]->currentIndex(), -1);
        // The verse's page is shown with the marker at the new place.
        QCOMPARE(tool->ImagePU->currentText(), QString("f002v.jpg"));
        // The verse now reads 450, but the marker is drawn on the grid: 450 leaves a remainder of
        // 10 and snaps to 440, so the square still covers 400 to 440. Y stays at 312, which puts
        // the lower edge at 332.
        QCOMPARE(pixel(canvas->workingPicture(), 439, 331), QColor(255, 255, 102));
        QCOMPARE(pixel(canvas->workingPicture(), 400, 331), QColor(255, 255, 102));
        QCOMPARE(pixel(canvas->workingPicture(), 400, 333), QColor(Qt::white));

        tool->PosPU[1]->setCurrentIndex(tool->PosPU[1]->findText("-100"));
        QCOMPARE(tool->LB->cell(0, 2), QString("450=212"));
        QCOMPARE(tool->PosPU[1]->currentIndex(), -1);

        tool->LB->setSelectedRow(1);
        tool->PosPU[0]->setCurrentIndex(tool->PosPU[0]->findText("-100"));
        // 40 less 100 is kept as -60. Offsets are not stopped at the edge of the page.
        QCOMPARE(tool->LB->cell(1, 2), QString("-60=312"));
        tool->PosPU[1]->setCurrentIndex(tool->PosPU[1]->findText("-9"));
        QCOMPARE(tool->LB->cell(1, 2), QString("-60=303"));

        // The wheel passing over an offset popup chooses nothing.
        tool->LB->setSelectedRow(1);
        // At no choice, a wheel step down would normally make a combo box take its first entry,
        // and here that would move the verse. The event is sent straight to the popup so that it
        // arrives wherever the pointer is.
        QWheelEvent wheel(QPointF(5, 5), tool->PosPU[0]->mapToGlobal(QPointF(5, 5)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(tool->PosPU[0], &wheel);
        QCOMPARE(tool->PosPU[0]->currentIndex(), -1);
        QCOMPARE(tool->LB->cell(1, 2), QString("-60=303"));
        QCOMPARE(tool->PosPU[0]->focusPolicy(), Qt::NoFocus);

        // A verse without position only clears the popup.
        tool->LB->setSelectedRow(2);
        tool->PosPU[0]->setCurrentIndex(0);
        QCOMPARE(tool->PosPU[0]->currentIndex(), -1);
        QCOMPARE(tool->LB->cell(2, 2), QString());
        VERIFY_PLATFORM(sp);
    }

    // Showing a position needs a selected verse with a page, an X and a Y. The refusals come first
    // in the test so that the page still being f001r.jpg proves that none of them turned it.
    void showPosition() {
        ScriptedPlatform sp;
        ToolWindow* tool = openNewList(sp, 3);
        CanvasWin* canvas = CanvasWin::OpenInstance();
        tool->LB->setCell(0, 1, "f002v.jpg");
        tool->LB->setCell(0, 2, "230=200");
        tool->LB->setCell(1, 1, "f002v.jpg");
        tool->LB->setCell(1, 2, "=300");
        tool->LB->setCell(2, 2, "230=200");

        tool->LB->setSelectedRow(-1);
        sp.expectMessage("Choisissez un article dans la liste.");
        tool->ShowPositionBV->click();
        // The second verse lacks its X and the third its page. Both are refused with the same
        // message.
        for (int row : {1, 2}) {
            tool->LB->setSelectedRow(row);
            sp.expectMessage("Something wrong 2 !");
            tool->ShowPositionBV->click();
        }
        VERIFY_PLATFORM(sp);
        QCOMPARE(tool->ImagePU->currentText(), QString("f001r.jpg"));

        tool->LB->setSelectedRow(0);
        tool->ShowPositionBV->click();
        QCOMPARE(tool->ImagePU->currentText(), QString("f002v.jpg"));
        // 230 leaves a remainder of 30 over 200 and snaps up, so the square ends at 240. The list
        // keeps 230.
        QCOMPARE(pixel(canvas->workingPicture(), 239, 219), QColor(255, 255, 102));
        QCOMPARE(pixel(canvas->workingPicture(), 200, 219), QColor(255, 255, 102));
        QCOMPARE(pixel(canvas->workingPicture(), 241, 219), QColor(Qt::white));
        VERIFY_PLATFORM(sp);
    }

    // The hint describes what Ctrl does at present, and that depends on the box: cleared, Ctrl
    // keeps the X; ticked, Ctrl changes it. The text has to follow the box while the page window
    // is open.
    void keepXHint() {
        ScriptedPlatform sp;
        ToolWindow* tool = ToolWindow::ImplicitInstance();
        const QString first("Avec Alt + clic, vous pouvez refaire le positionnement qui "
                            "vient d'être fait.\n");
        tool->StablePositionXCB->setChecked(false);
        CanvasWin* canvas = CanvasWin::OpenInstance();
        QVERIFY(canvas);
        QCOMPARE(canvas->ST[3]->text(),
                 first + "Avec Ctrl + clic, vous pouvez maintenir la position horrizontale.");
        tool->StablePositionXCB->click();
        QCOMPARE(canvas->ST[3]->text(),
                 first + "Avec Ctrl + clic, vous pouvez modifier la position horrizontale.");
        VERIFY_PLATFORM(sp);
    }

    // Alt decides the cursor and Ctrl decides the guide. With both held the cursor is that of Alt,
    // while the guide still leaves the kept 200 for the pointer's 300.
    void pointerMovesTheGuideAndCursor_data() {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("guideX");
        QTest::newRow("none") << int(Qt::NoModifier) << int(Qt::SizeHorCursor) << 200;
        QTest::newRow("option") << int(Qt::AltModifier) << int(Qt::SizeAllCursor) << 200;
        QTest::newRow("command") << int(Qt::ControlModifier) << int(Qt::SizeVerCursor) << 300;
        QTest::newRow("option and command")
            << int(Qt::AltModifier | Qt::ControlModifier) << int(Qt::SizeAllCursor) << 300;
    }
    void pointerMovesTheGuideAndCursor() {
        QFETCH(int, modifiers);
        QFETCH(int, cursor);
        QFETCH(int, guideX);
        ScriptedPlatform sp;
        ToolWindow* tool = openNewList(sp, 3);
        CanvasWin* canvas = CanvasWin::OpenInstance();
        clickAt(sp, {200, 100});
        QCOMPARE(canvas->pPrevPositionX, 200);
        // Set before the pointer moves, since the cursor and the guide are worked out when a move
        // arrives.
        sp.mods = Qt::KeyboardModifiers(modifiers);
        // Moves with no button held, as the window system brings them (a
        // move to where the pointer already is brings nothing).
        for (const QPoint& at : {QPoint(290, 240), QPoint(300, 250)})
            QTest::mouseMove(canvas->windowHandle(), canvas->CV->mapTo(canvas, at));
        QCOMPARE(canvas->CV->cursor().shape(), Qt::CursorShape(cursor));
        QCOMPARE(canvas->PointerPOSst->text(), QString("X: 300; Y: 250"));
        // The guide stands where a click would record: on the kept X unless
        // Command asks for a new one.
        QCOMPARE(canvas->pDrawLine, (std::array<int, 2>{guideX, 250}));
        // Moving with Ctrl held only previews a new X. The plain click that follows records 400
        // from the kept 200, not 600 from the pointer.
        QCOMPARE(canvas->pPrevPositionX, 200);
        sp.mods = Qt::NoModifier;
        clickAt(sp, {300, 260});
        QCOMPARE(canvas->CV->cursor().shape(), Qt::SizeHorCursor);
        QCOMPARE(tool->LB->cell(1, 2), QString("400=520"));
        VERIFY_PLATFORM(sp);
    }

    // The edition commands act the same from either window.
    void menuCommands_data() {
        QTest::addColumn<bool>("fromPage");
        QTest::newRow("tool window") << false;
        QTest::newRow("page window") << true;
    }
    void menuCommands() {
        QFETCH(bool, fromPage);
        ScriptedPlatform sp;
        ToolWindow* tool = openNewList(sp, 5, {"f001r.jpg", "f002v.jpg", "f003r.jpg"});
        // One side is cast because the two window types have no common type the compiler would
        // choose by itself; the other side then converts to the base class.
        QWidget* window = fromPage ? static_cast<QWidget*>(CanvasWin::OpenInstance()) : tool;
        // Checks that the item exists and is enabled before triggering it, because triggering a
        // disabled action does nothing and would look like a command without effect. A failed
        // check leaves only this lambda.
        auto choose = [&](const QString& name, int index = -1) {
            QAction* item = menuItem(window, name, index);
            QVERIFY2(item, qPrintable(name));
            QVERIFY2(item->isEnabled(), qPrintable(name));
            item->trigger();
        };

        // Pages, stopping at both ends.
        QCOMPARE(tool->ImagePU->currentIndex(), 0);
        choose("EtcPictPrevNext", 0);
        QCOMPARE(tool->ImagePU->currentIndex(), 0);
        choose("EtcPictPrevNext", 1);
        choose("EtcPictPrevNext", 1);
        QCOMPARE(tool->ImagePU->currentText(), QString("f003r.jpg"));
        QCOMPARE(CanvasWin::OpenInstance()->windowTitle(), QString("f003r.jpg"));
        choose("EtcPictPrevNext", 1);
        QCOMPARE(tool->ImagePU->currentIndex(), 2);
        choose("EtcPictPrevNext", 0);
        QCOMPARE(tool->ImagePU->currentIndex(), 1);
        // The keys of the page and verse steps.
        QCOMPARE(menuItem(window, "EtcPictPrevNext", 0)->shortcut(), QKeySequence("Ctrl+Left"));
        QCOMPARE(menuItem(window, "EtcDataUpDown", 1)->shortcut(), QKeySequence("Ctrl+Shift+Down"));
        QCOMPARE(menuItem(window, "EtcDrawLineNumber")->shortcut(), QKeySequence("Ctrl+L"));

        // Verses, stopping at both ends; none selected gives the first.
        tool->LB->setSelectedRow(-1);
        choose("EtcDataUpDown", 1);
        QCOMPARE(tool->LB->selectedRow(), 0);
        choose("EtcDataUpDown", 0);
        QCOMPARE(tool->LB->selectedRow(), 0);
        tool->LB->setSelectedRow(4);
        choose("EtcDataUpDown", 1);
        QCOMPARE(tool->LB->selectedRow(), 4);
        choose("EtcDataUpDown", 0);
        QCOMPARE(tool->LB->selectedRow(), 3);
        tool->LB->setSelectedRow(-1);
        choose("EtcDataUpDown", 0);
        QCOMPARE(tool->LB->selectedRow(), 0);

        // The last verse before the first gap, its page and its numbers.
        const QList<std::array<const char*, 2>> cells{{"f002v.jpg", "200=100"},
                                                      {"f002v.jpg", "200=200"},
                                                      {"F002V.JPG", "200=300"},
                                                      {"", ""},
                                                      {"f003r.jpg", "200=400"}};
        for (int row = 0; row < 5; ++row) {
            tool->LB->setCell(row, 1, cells[row][0]);
            tool->LB->setCell(row, 2, cells[row][1]);
        }
        // Goes to a page other than the one the search should find, so that the page turn can be
        // seen.
        tool->ImagePU->setCurrentIndex(0);
        CanvasWin* canvas = CanvasWin::OpenInstance();
        choose("EtcChercherleblanc");
        QCOMPARE(tool->LB->selectedRow(), 2);
        QCOMPARE(tool->ImagePU->currentText(), QString("f002v.jpg"));
        QVERIFY(canvas->workingPicture() != canvas->pImage_Orig);
        QCOMPARE(pixel(canvas->workingPicture(), 500, 300), QColor(Qt::white));

        // Numbers drawn on request; a page without verses says so.
        canvas->mSuperDraw({}, {}, {}, 28);
        choose("EtcDrawLineNumber");
        QVERIFY(canvas->workingPicture() != canvas->pImage_Orig);
        // f001r.jpg has no verse in this list, so there is nothing to number.
        tool->ImagePU->setCurrentIndex(0);
        sp.expectMessage("This page image has no position data.");
        choose("EtcDrawLineNumber");
        VERIFY_PLATFORM(sp);

        // A list without a gap: no verse selected, nothing else.
        tool->LB->setCell(3, 1, "f002v.jpg");
        choose("EtcChercherleblanc");
        QCOMPARE(tool->LB->selectedRow(), -1);
        QCOMPARE(tool->ImagePU->currentIndex(), 0);
        // A gap at the first verse: the first verse, nothing more.
        tool->LB->setCell(0, 1, "");
        choose("EtcChercherleblanc");
        QCOMPARE(tool->LB->selectedRow(), 0);
        QCOMPARE(tool->ImagePU->currentIndex(), 0);

        // No edition handler for the image steps.
        chooseMenuItem(window, "EtcPictUpDown", 1);
        QCOMPARE(tool->ImagePU->currentIndex(), 0);

        // An empty list stays without a selection.
        tool->LB->removeAllRows();
        choose("EtcDataUpDown", 1);
        QCOMPARE(tool->LB->selectedRow(), -1);
        VERIFY_PLATFORM(sp);
    }

    // The first export item needs an open folder, the second a folder and a selected verse. Both
    // windows have their own menus, so the state is checked in each.
    void exportItemsFollowTheFolderAndSelection() {
        ScriptedPlatform sp;
        ToolWindow* tool = ToolWindow::ImplicitInstance();
        CanvasWin* canvas = CanvasWin::ImplicitInstance();
        for (QWidget* window : {static_cast<QWidget*>(tool), static_cast<QWidget*>(canvas)}) {
            QVERIFY(!menuItem(window, "EtcExportImages", 0)->isEnabled());
            QVERIFY(!menuItem(window, "EtcExportImages", 1)->isEnabled());
            QVERIFY(menuItem(window, "EtcPictPrevNext", 1)->isEnabled());
        }
        tool->LB->setEntries({{"1", "", ""}});
        tool->LB->setSelectedRow(0);
        // A verse is selected here but no folder is open, which shows that the selection alone
        // does not enable the item.
        QVERIFY(!menuItem(tool, "EtcExportImages", 1)->isEnabled());

        tool->LB->removeAllRows();
        openNewList(sp, 2);
        for (QWidget* window : {static_cast<QWidget*>(tool), static_cast<QWidget*>(canvas)}) {
            QVERIFY(menuItem(window, "EtcExportImages", 0)->isEnabled());
            QVERIFY(menuItem(window, "EtcExportImages", 1)->isEnabled());
        }
        // Clearing the selection has to reach the menus of both windows, although the list belongs
        // to the tool window.
        tool->LB->setSelectedRow(-1);
        for (QWidget* window : {static_cast<QWidget*>(tool), static_cast<QWidget*>(canvas)}) {
            QVERIFY(menuItem(window, "EtcExportImages", 0)->isEnabled());
            QVERIFY(!menuItem(window, "EtcExportImages", 1)->isEnabled());
        }
        VERIFY_PLATFORM(sp);
    }
};

// The class is declared in a source file, so the output of moc is included at the end, after the
// class it refers to. Without it the meta-object code that Q_OBJECT declares would be undefined at
// link time.
FOLIVANT_TEST_MAIN(RecordingTest)
#include "tst_edition_recording.moc"
