// What keeps an editor's recorded positions safe: damaged counts in the
// files, every road out of the program, saves that fail on the way out, and
// clicks that must (or must not) reach the page.
#include "TextViewsTestSupport.h"
#include "app/App.h"
#include "app/MenuBar1.h"
#include "browser/BrowserWindow.h"
#include "editiondialogs/EditListWin.h"
#include "editiondialogs/FillListDlg.h"
#include "platform/BevelButton.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <QWindow>
#include <csignal>
#include <cstdio>

namespace {
// QuitMidQuestion compares this text whole, line break included, to recognise the question, and
// the tests script it as an expected message. Any change to the program's wording has to be made
// here too.
const QString kCloseUnsaved("La liste n'a pas été sauvegardée: les positions enregistrées depuis "
                            "la dernière sauvegarde seront perdues.\nFermer sans sauvegarder ?");

const QString kRefused("Vous ne pouvez pas choisir ce dossier.\nIl n'est pas éditable. Peut–être "
                       "il se trouve dans un disque non éditable, ou bien verrouillé.");

// Builds the message with the full path in it, so a test that expects it also checks which file
// the program failed to write: the position data in most tests, the index in
// unwritableIndexIsSaid.
QString writeFailed(const QString& path) {
    return QString("The file \"%1\" could not be written.").arg(path);
}

// Asks the program to quit while the first question about an unsaved list
// is up, as a quit signal or the session's end can.
class QuitMidQuestion : public ScriptedPlatform {
public:
    // Quit is called before the scripted answer is handed back, so the request arrives while the
    // closing that asked the question is still on the stack. Other messages go straight to the
    // script.
    Answer message(QWidget* parent, const QString& text, Buttons buttons, Icon icon) override {
        if (text == kCloseUnsaved && !mAsked) {
            // Set before Quit, not after it, so that a question raised from inside Quit cannot ask
            // for a second quit. It stays set, so when the same question comes up again it is
            // merely answered.
            mAsked = true;
            App::ImplicitInstance()->Quit();
        }
        return ScriptedPlatform::message(parent, text, buttons, icon);
    }

private:
    bool mAsked = false;
};

} // namespace

// Each test drives the real windows through mouse clicks and button presses, scripts the dialogs
// it expects on a ScriptedPlatform, and then compares the cells of the list with the bytes on
// disk. The windows and App are shared single instances, so init resets App's state and cleanup
// closes the windows. In the files the first line holds the number of the last row counted from
// zero: three verses are saved under "2".
class EditionSafetyTest : public QObject {
    Q_OBJECT
    QTemporaryDir mPrefs;

public:
    // The ways the rows of the list change, and none.
    enum class Road { None, NewList, ClickThenSave, Click, Shift, Offset, ListEditor, Fill };
    // Makes Road known to Qt's meta-object system, which lets it serve as a QtTest data column and
    // be fetched with QFETCH.
    Q_ENUM(Road)

private:
    // Opens the folder with a new list of `total` verses, shown at 100 %.
    ToolWindow* openNewList(ScriptedPlatform& sp, const QString& folder, int total) {
        // The folder must hold no ImagePositiondata yet: that is when the program asks for a
        // total, which answerTotal supplies. On a folder with a list, call toolOnFolder alone, as
        // leavingAnUnwritableFolder does.
        ToolWindow* tool = toolOnFolder(sp, folder, answerTotal(QString::number(total)));
        // At 100 % a click at (400, 600) on the canvas is recorded as "400=600", so the tests can
        // compare cells with the points they clicked.
        tool->RatioPU->setCurrentIndex(19);
        return tool;
    }

private slots:
    // App outlives each test, so whatever one test changes would leak into the next. A mode
    // switch, for example, would leave pMode at another value than the edition mode's 0.
    void init() {
        QVERIFY(mPrefs.isValid());
        App::ImplicitInstance()->pPrefFol = mPrefs.path();
        App::ImplicitInstance()->pFillListWinShown = false;
        App::ImplicitInstance()->pMode = 0;
    }

    // QtTest runs this after a failed check as well. A failed QCOMPARE returns from the test at
    // once, with its windows possibly still open, and the next test expects to start without them.
    void cleanup() {
        closeEditionWindows();
        closeBrowser();
    }

    // Each header takes the place of the count in both files. The true values would be 1 for the
    // two pages and 1999 for the 2000 verses, so "1" is wrong for the list alone.
    void damagedHeaderKeepsEveryRow_data() {
        QTest::addColumn<QByteArray>("header");
        QTest::newRow("letters") << QByteArray("abc");
        QTest::newRow("too small") << QByteArray("1");
        QTest::newRow("negative") << QByteArray("-1");
        QTest::newRow("too large") << QByteArray("99999999");
        QTest::newRow("empty") << QByteArray();
    }
    // The rows themselves must decide the size of the list, whatever the count says. A reader that
    // believed "1" would keep two verses of 2000, and the save on closing would then write that
    // loss to disk.
    void damagedHeaderKeepsEveryRow() {
        QFETCH(QByteArray, header);
        QTemporaryDir folder;
        makePages(folder, {"f001r.jpg", "f002v.jpg"});
        writeBytes(folder.filePath("ImageIndex"), header + "\nf001r.jpg\nf002v.jpg\n");
        QByteArray rows;
        // Verses 1 to 1500 are placed on f001r.jpg, each with its own number as second coordinate,
        // and 1501 to 2000 are left empty. Numbers are padded to four digits, so verse 7 reads
        // "0007".
        for (int verse = 1; verse <= 2000; ++verse) {
            const QByteArray number = QByteArray::number(verse).rightJustified(4, '0');
            rows += verse <= 1500 ? number + "\tf001r.jpg\t40=" + QByteArray::number(verse) + "\n"
                                  : number + "\t\t\n";
        }
        writeBytes(folder.filePath("ImagePositiondata"), header + "\n" + rows);

        ScriptedPlatform sp;
        ToolWindow* tool = toolOnFolder(sp, folder.path());
        QCOMPARE(tool->LB->rowCount(), 2000);
        QCOMPARE(tool->LineNumEF->text(), QString("2000"));
        // Rows count from zero, so 1500 is verse 1501, the first one without a position: the
        // editor resumes where the work stopped.
        QCOMPARE(tool->LB->selectedRow(), 1500);
        QCOMPARE(tool->ImagePU->count(), 2);
        QCOMPARE(tool->ImagePU->itemText(1), QString("f002v.jpg"));

        // Closing saves every row under the true count.
        tool->pPrefFi.clear();
        QVERIFY(tool->Close());
        VERIFY_PLATFORM(sp);
        // Only the header differs from what was read: the 2000 rows come back byte for byte, under
        // 1999.
        QCOMPARE(bytesOf(folder.filePath("ImagePositiondata")), "1999\n" + rows);
    }

    // The program run by quitSignalsRunClosingSteps: it records one verse in
    // the folder it is given, says so, and waits for the end.
    void recordingChild() {
        // As a private slot this also runs in an ordinary run of the test program, where the
        // variable is not set and the test skips itself. The parent sets it and names this one
        // function on the command line.
        const QString folder = qEnvironmentVariable("FOLIVANT_RECORDING_FOLDER");
        if (folder.isEmpty()) QSKIP("runs only as the program that the quit signals end");
        App* app = App::ImplicitInstance();
        // Replaces the folder that init chose with one inside the parent's own folder, so that the
        // parent can look for the saved window position after this process has ended.
        app->pPrefFol = QDir(folder).filePath("prefs");
        MenuBar1::ImplicitInstance();
        app->AddMenuHandlers();
        app->RouteQuitRequests();
        ScriptedPlatform sp;
        ToolWindow* tool = openNewList(sp, folder, 3);
        QTest::mouseClick(CanvasWin::OpenInstance()->CV, Qt::LeftButton, {}, QPoint(400, 600));
        QCOMPARE(tool->LB->cell(0, 2), QString("400=600"));
        // Said from the event loop: the quit signals reach the windows from
        // its first answer on, as in the program.
        QTimer::singleShot(0, [] {
            // The parent reads a pipe, where standard output is normally buffered in blocks.
            // Without the flush the word could stay in the buffer while both processes wait for
            // each other.
            std::fputs("recorded\n", stdout);
            std::fflush(stdout);
        });
        // Returns once a signal has led to a quit. The checks after it run in the child, and their
        // failures reach the parent through the exit code.
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!ToolWindow::OpenInstance());
        VERIFY_PLATFORM(sp);
    }

    void quitSignalsRunClosingSteps_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    // Runs this same program again as a child, waits until it reports a recorded verse, sends it
    // the signal and reads what it left on disk. A separate process is needed because the signal
    // has to end a whole program, and the test runner must survive it.
    void quitSignalsRunClosingSteps() {
        QFETCH(int, signal);
        QTemporaryDir folder;
        makePage(folder.filePath("f001r.jpg"), 800, 1200);
        QVERIFY(QDir(folder.path()).mkdir("prefs"));

        // If a check below fails and the test returns early, QProcess's destructor kills the
        // child, so no program is left waiting in its event loop.
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("FOLIVANT_RECORDING_FOLDER", folder.path());
        // Lets the child open its windows without a display.
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {"recordingChild"});
        QVERIFY(child.waitForStarted());
        QByteArray output;
        QDeadlineTimer deadline(60000);
        // The output is gathered across reads because the word may arrive in pieces and among
        // QtTest's own lines. Waiting in steps of half a second lets the loop notice a child that
        // has ended, or the limit of 60 seconds.
        while (!output.contains("recorded\n") && child.state() == QProcess::Running &&
               !deadline.hasExpired()) {
            child.waitForReadyRead(500);
            output += child.readAllStandardOutput();
        }
        QVERIFY2(output.contains("recorded\n"), output.constData());
        // Nothing is on disk before the signal.
        QVERIFY(!QFile::exists(folder.filePath("ImagePositiondata")));

        // kill returns 0 when the signal could be sent; it says nothing yet of how the child took
        // it.
        QCOMPARE(::kill(pid_t(child.processId()), signal), 0);
        QVERIFY(child.waitForFinished(60000));
        output += child.readAllStandardOutput();
        // A process ended by the signal's default action would be reported as CrashExit. A normal
        // exit means the signal was caught and turned into an ordinary quit.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() == 0, output.constData());
        QCOMPARE(bytesOf(folder.filePath("ImagePositiondata")),
                 QByteArray("2\n1\tf001r.jpg\t400=600\n2\t\t\n3\t\t\n"));
        QVERIFY(QFile::exists(folder.filePath("prefs/ToolWinPosition.txt")));
    }

    void sessionCommitSavesAndKeepsTheProgram() {
        // What the desktop session asks before it ends: the work is saved,
        // and nothing closes, since the session may yet be cancelled.
        QTemporaryDir folder;
        makePage(folder.filePath("f001r.jpg"), 800, 1200);
        ScriptedPlatform sp;
        ToolWindow* tool = openNewList(sp, folder.path(), 2);
        QTest::mouseClick(CanvasWin::OpenInstance()->CV, Qt::LeftButton, {}, QPoint(400, 600));
        // Called directly, with no message scripted: the save has to go through without a
        // question.
        App::ImplicitInstance()->SaveForSession();
        QCOMPARE(bytesOf(folder.filePath("ImagePositiondata")),
                 QByteArray("1\n1\tf001r.jpg\t400=600\n2\t\t\n"));
        QVERIFY(QFile::exists(QDir(mPrefs.path()).filePath("ToolWinPosition.txt")));
        QCOMPARE(ToolWindow::OpenInstance(), tool);
        QVERIFY(CanvasWin::OpenInstance());
        VERIFY_PLATFORM(sp);
    }

    // The two ways out cross the two answers, so quitting and switching mode are held to the same
    // rules.
    void closingAfterAFailedSave_data() {
        QTest::addColumn<bool>("modeSwitch");
        QTest::addColumn<bool>("closeUnsaved");
        QTest::newRow("quit, keep the list") << false << false;
        QTest::newRow("quit, close without saving") << false << true;
        QTest::newRow("mode switch, keep the list") << true << false;
        QTest::newRow("mode switch, close without saving") << true << true;
    }
    void closingAfterAFailedSave() {
        QFETCH(bool, modeSwitch);
        QFETCH(bool, closeUnsaved);
        QTemporaryDir folder;
        makePage(folder.filePath("f001r.jpg"), 800, 1200);
        ScriptedPlatform sp;
        ToolWindow* tool = openNewList(sp, folder.path(), 2);
        QTest::mouseClick(CanvasWin::OpenInstance()->CV, Qt::LeftButton, {}, QPoint(400, 600));
        // Something in the way of the file: it cannot be written.
        QVERIFY(QDir(folder.path()).mkdir("ImagePositiondata"));

        // The order is part of the test: first the failure is told, then another place to save is
        // offered, and only when that brings no file does the question about losing the positions
        // come.
        sp.expectMessage(writeFailed(tool->pDataFi));
        sp.expectSaveFile(QString());
        sp.expectMessage(kCloseUnsaved,
                         closeUnsaved ? Platform::Answer::Yes : Platform::Answer::No);
        if (modeSwitch)
            App::ImplicitInstance()->_FileMode_Action(1);
        else
            App::ImplicitInstance()->Quit();
        VERIFY_PLATFORM(sp);

        if (closeUnsaved) {
            QVERIFY(!ToolWindow::OpenInstance());
            QVERIFY(!CanvasWin::OpenInstance());
            // Both ways out close the edition windows, but only the mode switch goes on to open
            // the browser; after a quit there must be none.
            QCOMPARE(BrowserWindow::OpenInstance() != nullptr, modeSwitch);
            return;
        }
        // The editor keeps the list: nothing closed, the program stays in
        // edition mode, and a later save can still rescue the positions.
        QCOMPARE(ToolWindow::OpenInstance(), tool);
        QVERIFY(CanvasWin::OpenInstance());
        QVERIFY(!BrowserWindow::OpenInstance());
        QCOMPARE(App::ImplicitInstance()->pMode, 0);
        QCOMPARE(tool->LB->cell(0, 2), QString("400=600"));
        // With the obstacle gone, the same list is saved under its usual name, which shows that
        // the failed attempt did not damage the positions held in memory.
        QVERIFY(QDir(folder.path()).rmdir("ImagePositiondata"));
        tool->mSave();
        QCOMPARE(bytesOf(folder.filePath("ImagePositiondata")),
                 QByteArray("1\n1\tf001r.jpg\t400=600\n2\t\t\n"));
        VERIFY_PLATFORM(sp);
    }

    // A quit asked while the tool window's closing asks its questions waits
    // for their answers and then runs: the editor who kept the list is
    // asked once more, and the program quits when the list is let go.
    void quitWaitsForClosingQuestions() {
        QTemporaryDir folder;
        makePage(folder.filePath("f001r.jpg"), 800, 1200);
        QuitMidQuestion sp;
        ToolWindow* tool = openNewList(sp, folder.path(), 2);
        QTest::mouseClick(CanvasWin::OpenInstance()->CV, Qt::LeftButton, {}, QPoint(400, 600));
        QVERIFY(QDir(folder.path()).mkdir("ImagePositiondata"));
        // Two full rounds are scripted: No answers the mode switch, Yes answers the quit that was
        // waiting. A quit that ran inside the first round would use up these answers in the wrong
        // order.
        for (const Platform::Answer answer : {Platform::Answer::No, Platform::Answer::Yes}) {
            sp.expectMessage(writeFailed(tool->pDataFi));
            sp.expectSaveFile(QString());
            sp.expectMessage(kCloseUnsaved, answer);
        }
        App::ImplicitInstance()->_FileMode_Action(1);
        // The tool window is still there: the No was respected, and the quit asked during the
        // question has not run yet.
        QCOMPARE(ToolWindow::OpenInstance(), tool);
        // Delivers the queued calls addressed to App, the waiting quit among them, without
        // starting an event loop. The second round of questions takes place inside this line.
        QCoreApplication::sendPostedEvents(App::ImplicitInstance(), QEvent::MetaCall);
        QVERIFY(!ToolWindow::OpenInstance());
        QVERIFY(!CanvasWin::OpenInstance());
        VERIFY_PLATFORM(sp);
    }

    // Leaving a folder that cannot take the list (a read-only folder of
    // scans) asks about the list only when something was recorded since it
    // was opened or saved, by whatever road the rows changed; otherwise the
    // program quits without a word, the folder as it was.
    void leavingAnUnwritableFolder_data() {
        QTest::addColumn<Road>("road");
        QTest::addColumn<bool>("asked");
        QTest::newRow("opened, nothing recorded") << Road::None << false;
        QTest::newRow("a new list, nothing recorded") << Road::NewList << false;
        QTest::newRow("recorded, then saved") << Road::ClickThenSave << false;
        QTest::newRow("a click") << Road::Click << true;
        QTest::newRow("a shift") << Road::Shift << true;
        QTest::newRow("an offset") << Road::Offset << true;
        QTest::newRow("the list editor") << Road::ListEditor << true;
        QTest::newRow("the fill dialog") << Road::Fill << true;
    }
    // Each road changes the list in its own way, and a check on the changed cell proves that it
    // did, so that a missing question at the end cannot be explained by a road that did nothing.
    void leavingAnUnwritableFolder() {
        QFETCH(Road, road);
        QFETCH(bool, asked);
        QTemporaryDir folder;
        makePage(folder.filePath("f001r.jpg"), 800, 1200);
        writeBytes(folder.filePath("ImageIndex"), "0\nf001r.jpg\n");
        const QString data = folder.filePath("ImagePositiondata");
        // Verses 1 and 2 are placed, 3 and 4 are empty. A new list must find no such file, or the
        // total would not be asked.
        if (road != Road::NewList)
            QVERIFY(writePositionData(
                data, rowsOf({"1|f001r.jpg|400=600", "2|f001r.jpg|400=700", "3||", "4||"})));
        ScriptedPlatform sp;
        ToolWindow* tool = road == Road::NewList ? openNewList(sp, folder.path(), 4)
                                                 : toolOnFolder(sp, folder.path());
        tool->RatioPU->setCurrentIndex(19);
        CanvasWin* canvas = CanvasWin::OpenInstance();
        QVERIFY(canvas);
        switch (road) {
        case Road::None:
        case Road::NewList:
            break;
        case Road::ClickThenSave:
        case Road::Click:
            // The list opens on its first unplaced verse, the third, so the click lands in row 2
            // with no selection made beforehand.
            QTest::mouseClick(canvas->CV, Qt::LeftButton, {}, QPoint(400, 800));
            QCOMPARE(tool->LB->cell(2, 2), QString("400=800"));
            // The save must happen here, while the folder can still be written; it clears what the
            // click left unsaved, so this road expects no question.
            if (road == Road::ClickThenSave) chooseMenuItem(tool, QStringLiteral("FileSave"));
            break;
        case Road::Shift:
            tool->LB->setSelectedRow(0);
            tool->ShiftBV[1]->click();
            QCOMPARE(tool->LB->cell(0, 2), QString());
            break;
        case Road::Offset:
            tool->LB->setSelectedRow(0);
            // Moves the first coordinate of verse 1 by one: 400=600 becomes 401=600.
            tool->PosPU[0]->setCurrentIndex(tool->PosPU[0]->findText("+1"));
            QCOMPARE(tool->LB->cell(0, 2), QString("401=600"));
            break;
        case Road::ListEditor: {
            tool->EditListBT->click();
            EditListWin* editor = EditListWin::OpenInstance();
            QVERIFY(editor);
            // The change is made in the editor's own list, and the tool window's list shows it
            // once ExecuteBT is clicked: verse 2 loses its position.
            editor->LB->setSelectedRow(1);
            QTest::mouseClick(editor->OK[4], Qt::LeftButton);
            QTest::mouseClick(editor->ExecuteBT, Qt::LeftButton);
            QCOMPARE(tool->LB->cell(1, 2), QString());
            break;
        }
        case Road::Fill: {
            // The order matters: the row selected when the dialog opens begins the range, and the
            // one selected when ListOKBT is clicked ends it, here verses 3 and 4. The two clicks
            // on the page then give the places of the first and last verse, so verse 4 gets
            // 400=900.
            tool->LB->setSelectedRow(2);
            tool->AutoFillBT->click();
            FillListDlg* fill = FillListDlg::OpenInstance();
            QVERIFY(fill);
            tool->LB->setSelectedRow(3);
            fill->ListOKBT->click();
            QTest::mouseClick(canvas->CV, Qt::LeftButton, {}, QPoint(400, 800));
            QTest::mouseClick(canvas->CV, Qt::LeftButton, {}, QPoint(400, 900));
            fill->ImageOKBT->click();
            QCOMPARE(tool->LB->cell(3, 2), QString("400=900"));
            break;
        }
        }
        // Taken after the road and before the folder is locked. For the saved click it holds the
        // new position; for the other recorded changes it is still the file as first written.
        const QByteArray before = bytesOf(data);

        // Declared after the temporary folder and so destroyed before it, which ends the lock
        // before the folder is removed.
        UnwritableFolder readOnly(folder.path());
        if (asked) {
            sp.expectMessage(writeFailed(data));
            sp.expectSaveFile(QString());
            sp.expectMessage(kCloseUnsaved, Platform::Answer::Yes);
        }
        App::ImplicitInstance()->Quit();
        VERIFY_PLATFORM(sp);
        QVERIFY(!ToolWindow::OpenInstance());
        QVERIFY(!CanvasWin::OpenInstance());
        QCOMPARE(bytesOf(data), before);
        // The comparison of bytes alone might not tell a missing file from an empty one; this
        // makes sure that quitting an untouched new list creates no file.
        QCOMPARE(QFile::exists(data), road != Road::NewList);
    }

    void onlyTheLeftButtonWorksOnThePage_data() {
        QTest::addColumn<int>("button");
        QTest::newRow("right") << int(Qt::RightButton);
        QTest::newRow("middle") << int(Qt::MiddleButton);
    }
    void onlyTheLeftButtonWorksOnThePage() {
        QFETCH(int, button);
        QTemporaryDir folder;
        makePage(folder.filePath("f001r.jpg"), 800, 1200);
        ScriptedPlatform sp;
        ToolWindow* tool = openNewList(sp, folder.path(), 2);
        CanvasWin* canvas = CanvasWin::OpenInstance();
        // Puts the guide at a known place, so that the drag below has something it could wrongly
        // move.
        canvas->mDrawGuide(100, 100);
        QTest::mouseClick(canvas->CV, Qt::MouseButton(button), {}, QPoint(400, 600));
        QCOMPARE(tool->LB->cell(0, 2), QString());
        QCOMPARE(tool->LB->selectedRow(), 0);
        QVERIFY(canvas->pMarks.isEmpty());
        // A refused click must leave no trace at all: no position, no step to the next verse, no
        // mark, and no remembered coordinate.
        QCOMPARE(canvas->pPrevPositionX, 0);
        // A drag with that button held moves no guide.
        QMouseEvent drag(QEvent::MouseMove, QPointF(300, 300),
                         canvas->CV->mapToGlobal(QPointF(300, 300)), Qt::NoButton,
                         Qt::MouseButton(button), Qt::NoModifier);
        // The event is built by hand because a move reports the held button in buttons() and
        // NoButton in button(). sendEvent handles it before returning and does not take ownership,
        // so it can live on the stack.
        QApplication::sendEvent(canvas->CV, &drag);
        QCOMPARE(canvas->pDrawLine, (std::array<int, 2>{100, 100}));

        // The same point with the left button is recorded, which proves that the canvas was taking
        // clicks and that the other button was refused for what it is.
        QTest::mouseClick(canvas->CV, Qt::LeftButton, {}, QPoint(400, 600));
        QCOMPARE(tool->LB->cell(0, 2), QString("400=600"));
        VERIFY_PLATFORM(sp);
    }

    void clickUnderTheHintReachesThePage() {
        QTemporaryDir folder;
        makePage(folder.filePath("f001r.jpg"), 1200, 2400);
        ScriptedPlatform sp;
        ToolWindow* tool = openNewList(sp, folder.path(), 2);
        CanvasWin* canvas = CanvasWin::OpenInstance();
        // The hint's visibility, its place and the native window used below can be relied on only
        // once the window is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(canvas));
        QLabel* hint = canvas->ST[3];
        QVERIFY(hint->isVisible());
        // A point on the hint's text, given to the window as the desktop
        // gives it, so the window chooses the widget under it.
        const QPoint inWindow = hint->mapTo(canvas, QPoint(20, hint->height() / 2));
        // The hint is visible at this point, yet childAt finds the canvas: the label lets the
        // mouse through.
        QCOMPARE(canvas->childAt(inWindow), canvas->CV);
        QTest::mouseClick(canvas->windowHandle(), Qt::LeftButton, {}, inWindow);
        const QPoint onCanvas = canvas->CV->mapFrom(canvas, inWindow);
        QCOMPARE(tool->LB->cell(0, 2),
                 QString("%1=%2").arg(gridSnap(onCanvas.x(), 0)).arg(onCanvas.y()));
        VERIFY_PLATFORM(sp);
    }

    // A folder of scans that cannot take its "ImageIndex" says so once in
    // each mode, and nothing after it: edition shows its pages in the order
    // the index would have given them, from the page of the last verse
    // placed, numbered; consultation refuses the folder.
    void unwritableIndexIsSaid() {
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkdir("scans"));
        const QString folder = QDir(root.path()).filePath("scans");
        // The pages are made in reverse order, so finding f001r.jpg first in the menu shows that
        // the list was sorted and does not just follow the order of creation.
        makePage(QDir(folder).filePath("f002v.jpg"));
        makePage(QDir(folder).filePath("f001r.jpg"));
        writePositionData(QDir(folder).filePath("ImagePositiondata"),
                          rowsOf({"1|f001r.jpg|100=50", "2|f002v.jpg|100=150", "3||"}));
        const QString index = QDir(folder).filePath("ImageIndex");
        {
            ScriptedPlatform sp;
            ToolWindow* tool = ToolWindow::ImplicitInstance();
            // The lock lasts until the end of this block. The second block takes its own, so both
            // modes meet the same folder, still without an index.
            UnwritableFolder readOnly(folder);
            sp.expectFolder(folder);
            sp.expectMessage(writeFailed(index));
            tool->SelectImgFolBt->click();
            VERIFY_PLATFORM(sp);
            QCOMPARE(tool->LB->rowCount(), 3);
            QCOMPARE(tool->ImagePU->count(), 2);
            QCOMPARE(tool->ImagePU->itemText(0), QString("f001r.jpg"));
            // Verse 2 is the last one placed and lies on f002v.jpg, so that page is shown although
            // it is second in the menu.
            QCOMPARE(tool->ImagePU->currentText(), QString("f002v.jpg"));
            CanvasWin* canvas = CanvasWin::OpenInstance();
            QVERIFY(canvas);
            QCOMPARE(canvas->pImage_Orig.size(), QSize(200, 300));
            QCOMPARE(canvas->windowTitle(), QString("f002v.jpg"));
        }
        {
            ScriptedPlatform sp;
            BrowserWindow* browser = BrowserWindow::ImplicitInstance();
            UnwritableFolder readOnly(folder);
            sp.expectFolder(folder);
            sp.expectMessage(kRefused);
            browser->SelFolBT->click();
            // A refused folder must not be kept as the current one, or the browser would go on
            // with a folder it has just turned down.
            QVERIFY(browser->pImageFolder.isEmpty());
            VERIFY_PLATFORM(sp);
        }
        QVERIFY(!QFile::exists(index));
    }

    // Tests both sides of the limit: 100000 is refused and 99999 accepted.
    void totalAboveTheLargestIsRefused() {
        ScriptedPlatform sp;
        ToolWindow* tool = ToolWindow::ImplicitInstance();
        tool->LineNumEF->setText("4002");
        AskTotalLinesDlg* dialog = AskTotalLinesDlg::ImplicitInstance();
        // show() returns at once, unlike exec(), so the test itself can type into the dialog and
        // press its button.
        dialog->show();
        typeInto(dialog->TextField1, "100000");
        sp.expectMessage("Le total ne peut pas dépasser 99999 vers.");
        dialog->OKbt->click();
        VERIFY_PLATFORM(sp);
        // Still open for a total the list can hold.
        QVERIFY(dialog->isVisible());
        QCOMPARE(tool->LineNumEF->text(), QString("4002"));
        // The refused number is left selected, so that typing a new total replaces it.
        QCOMPARE(dialog->TextField1->selectedText(), QString("100000"));
        typeInto(dialog->TextField1, "99999");
        dialog->OKbt->click();
        QCOMPARE(tool->LineNumEF->text(), QString("99999"));
        delete dialog;
        VERIFY_PLATFORM(sp);
    }
};

FOLIVANT_TEST_MAIN(EditionSafetyTest)
#include "tst_edition_safety.moc"
