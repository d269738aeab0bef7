// The browser's project panel, its about button and its buttons to the
// other windows, and the link that follows an external editor.
#include "TextViewsTestSupport.h"
#include "app/mStrMod.h"
#include "platform/Placard.h"
#include "platform/ScriptRunner.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QListWidget>
#include <QTableView>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <sys/prctl.h>

class ProjectPanelTest : public QObject {
    Q_OBJECT

    TestPrefs mPrefs;
    QTemporaryDir* mRoot = nullptr;

    // The per-user marker goes with the per-user folder of each test; the
    // one beside this program's own folder is taken away here.
    void removeMarkerBesideProgram() {
        const QString marker = BrowserWindow::SuperiorMarkerBesideProgram();
        QFile::remove(marker);
        QDir(marker).removeRecursively();
    }

private slots:
    void initTestCase() { mStrMod::OpenThisModule(); }

    void init() {
        mPrefs.renew();
        mRoot = new QTemporaryDir;
        removeMarkerBesideProgram();
    }

    void cleanup() {
        closeTextViewWindows();
        removeMarkerBesideProgram();
        mPrefs.remove();
        delete mRoot;
    }

    // A marker in the per-user folder or beside the program's folder, file
    // or folder, shows the panel.
    void panelAtOpen_data() {
        QTest::addColumn<bool>("besideProgram");
        QTest::addColumn<int>("marker");
        QTest::newRow("none") << false << 0;
        QTest::newRow("per-user file") << false << 1;
        QTest::newRow("per-user folder") << false << 2;
        QTest::newRow("file beside the program") << true << 1;
        QTest::newRow("folder beside the program") << true << 2;
    }
    void panelAtOpen() {
        QFETCH(bool, besideProgram);
        QFETCH(int, marker);
        ScriptedPlatform sp;
        const QString path = besideProgram ? BrowserWindow::SuperiorMarkerBesideProgram()
                                           : mPrefs.filePath("superior");
        if (marker == 1) writeBytes(path, "anything");
        if (marker == 2) QVERIFY(QDir().mkdir(path));
        BrowserWindow* w = shownBrowser();
        QCOMPARE(w->ProjetMorvelPL->isVisible(), marker != 0);
        QCOMPARE(w->ProjetMorvelPL->geometry().top(), 855);
        VERIFY_PLATFORM(sp);
    }

    void aboutButton_data() {
        QTest::addColumn<int>("mods");
        QTest::addColumn<bool>("chord");
        QTest::newRow("plain") << int(Qt::NoModifier) << false;
        QTest::newRow("two of three") << int(Qt::ControlModifier | Qt::ShiftModifier) << false;
        QTest::newRow("chord") << int(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)
                               << true;
        QTest::newRow("chord and more")
            << int(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier)
            << true;
    }
    void aboutButton() {
        QFETCH(int, mods);
        QFETCH(bool, chord);
        ScriptedPlatform sp;
        BrowserWindow* w = shownBrowser();
        const QString marker = mPrefs.filePath("superior");
        if (chord) writeBytes(marker, "old");
        sp.mods = Qt::KeyboardModifiers(mods);
        w->AboutBV->click();
        QCOMPARE(w->ProjetMorvelPL->isVisible(), chord);
        QCOMPARE(AboutDialog::OpenInstance() != nullptr, !chord);
        QCOMPARE(QFileInfo::exists(marker), chord);
        // Never beside the program, which is not the user's to write.
        QVERIFY(!QFileInfo::exists(BrowserWindow::SuperiorMarkerBesideProgram()));
        if (chord) {
            QCOMPARE(bytesOf(marker), QByteArray());
            // The panel comes back with the next window.
            w->Close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            w = BrowserWindow::ImplicitInstance();
            QVERIFY(w->ProjetMorvelPL->isVisibleTo(w));
        }
        VERIFY_PLATFORM(sp);
    }

    // The chord's marker cannot be written (a folder of that name, no
    // per-user folder at all, or one the marker cannot go into): the panel
    // shows for this window all the same, without a word, and nothing is
    // written elsewhere.
    void chordWithoutMarkerWritten_data() {
        QTest::addColumn<QString>("prefFol");
        QTest::newRow("folder named like the marker") << QString("prefs");
        QTest::newRow("no per-user folder") << QString();
        QTest::newRow("per-user folder under a file") << QString("file/prefs");
    }
    void chordWithoutMarkerWritten() {
        QFETCH(QString, prefFol);
        const QString root = mRoot->path();
        QVERIFY(QDir(root).mkpath("prefs/superior"));
        writeBytes(QDir(root).filePath("file"), "");
        App::ImplicitInstance()->pPrefFol = prefFol.isEmpty() ? prefFol : root + '/' + prefFol;
        ScriptedPlatform sp;
        BrowserWindow* w = shownBrowser();
        sp.mods = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
        w->AboutBV->click();
        QVERIFY(w->ProjetMorvelPL->isVisibleTo(w));
        QVERIFY(QFileInfo(QDir(root).filePath("prefs/superior")).isDir());
        QCOMPARE(bytesOf(QDir(root).filePath("file")), QByteArray());
        QVERIFY(!QFileInfo::exists(BrowserWindow::SuperiorMarkerBesideProgram()));
        VERIFY_PLATFORM(sp);
    }

    // The logo keeps to the lower right corner but never lies over the
    // panel: hidden where the two would meet, back once the window leaves it
    // room below the panel.
    void logoClearOfThePanel_data() {
        QTest::addColumn<int>("contentHeight");
        QTest::addColumn<bool>("panel");
        QTest::addColumn<bool>("logoShown");
        QTest::newRow("form's height") << 834 << true << true;
        QTest::newRow("panel's top in view") << 880 << true << false;
        QTest::newRow("whole panel in view") << 995 << true << false;
        QTest::newRow("room below the panel") << 1040 << true << true;
        QTest::newRow("panel hidden") << 995 << false << true;
    }
    void logoClearOfThePanel() {
        QFETCH(int, contentHeight);
        QFETCH(bool, panel);
        QFETCH(bool, logoShown);
        ScriptedPlatform sp;
        BrowserWindow* w = shownBrowser();
        const int frame = w->height() - w->centralWidget()->height();
        w->resize(w->width(), contentHeight + frame);
        QCOMPARE(w->centralWidget()->height(), contentHeight);
        if (panel) {
            sp.mods = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
            w->AboutBV->click();
        }
        QCOMPARE(w->Canvas1->isVisible(), logoShown);
        // The same after the window's height changes with the panel shown.
        w->resize(w->width(), 834 + frame);
        QVERIFY(w->Canvas1->isVisible());
        w->resize(w->width(), contentHeight + frame);
        QCOMPARE(w->Canvas1->isVisible(), logoShown);
        QCOMPARE(w->Canvas1->mapTo(w->centralWidget(), w->Canvas1->rect().bottomRight()),
                 QPoint(913, contentHeight - 4));
        if (panel && logoShown && contentHeight > 834)
            QVERIFY(w->Canvas1->geometry().top() > w->ProjetMorvelPL->geometry().bottom());
        VERIFY_PLATFORM(sp);
    }

    // "TextWin" stands the viewer beside the browser, the tops of the frames
    // aligned, where the screen has room, and always on the screen, frame
    // and all; it fills it from what the browser holds.
    void textWin_data() {
        QTest::addColumn<QRect>("browser");
        QTest::addColumn<QString>("where");
        // The browser's frame on a screen of 1920 x 1080; the viewer's form
        // is 600 x 700.
        QTest::newRow("room on the right") << QRect(100, 80, 918, 834) << "right";
        QTest::newRow("at the right edge: on the left") << QRect(620, 80, 1300, 834) << "left";
        QTest::newRow("no room either side: moved left onto the screen")
            << QRect(400, 80, 1300, 834) << "at the screen's right edge";
        QTest::newRow("low on the screen: moved up")
            << QRect(100, 500, 918, 500) << "right, up to the screen's bottom";
    }
    void textWin() {
        QFETCH(QRect, browser);
        QFETCH(QString, where);
        ScriptedPlatform sp;
        BrowserWindow* w = browserOn(sp, positionedFolder(*mRoot));
        w->setGeometry(browser.marginsRemoved(w->windowHandle()->frameMargins()));
        QCOMPARE(frameOf(w), browser);
        w->TextWinBV->click();
        TextViewerWindow* v = TextViewerWindow::OpenInstance();
        QVERIFY(v && v->isVisible());
        QCOMPARE(v->size(), QSize(600, 700));
        const QRect frame = frameOf(v);
        QVERIFY(sp.screen.contains(frame));
        if (where.startsWith("right")) QCOMPARE(frame.left(), browser.right() + 1);
        if (where == "left") QCOMPARE(frame.right() + 1, browser.left());
        if (where == "at the screen's right edge") QCOMPARE(frame.right(), 1919);
        if (where.endsWith("bottom"))
            QCOMPARE(frame.bottom(), 1079);
        else
            QCOMPARE(frame.top(), browser.top());
        QCOMPARE(v->LB->model()->rowCount(), 6);
        v->move(0, 0);
        w->TextWinBV->click();
        QCOMPARE(TextViewerWindow::OpenInstance(), v);
        QCOMPARE(frameOf(v), frame);
        VERIFY_PLATFORM(sp);
    }

    void notesButton() {
        ScriptedPlatform sp;
        BrowserWindow* w = browserOn(sp, positionedFolder(*mRoot));
        w->SelNotesBT->click();
        NotesDialog* d = NotesDialog::OpenInstance();
        QVERIFY(d && d->isVisible());
        QCOMPARE(d->windowModality(), Qt::ApplicationModal);
        VERIFY_PLATFORM(sp);
    }

    void prefAndLaunch() {
        ScriptedPlatform sp;
        BrowserWindow* w = shownBrowser();
        w->LaunchBV->click(); // no page: nothing
        w->pref->click();
        QCOMPARE(sp.opened, QStringList{mPrefs.path()});
        const QString folder = positionedFolder(*mRoot);
        browserOn(sp, folder);
        w->LaunchBV->click();
        QCOMPARE(sp.opened.last(), QDir(folder).filePath("p1.png"));
        VERIFY_PLATFORM(sp);
    }

    // A desktop with no opener: each button says what could not be opened.
    void openingFailsSaysSo() {
        ScriptedPlatform sp;
        sp.openAnswer = false;
        const QString folder = positionedFolder(*mRoot);
        BrowserWindow* w = browserOn(sp, folder);
        const QString page = QDir(folder).filePath("p1.png");
        sp.expectMessage(QStringLiteral("The page \"%1\" could not be opened.").arg(page));
        w->LaunchBV->click();
        sp.expectMessage(
            QStringLiteral("The folder \"%1\" could not be opened.").arg(mPrefs.path()));
        w->pref->click();
        QCOMPARE(sp.opened, (QStringList{page, mPrefs.path()}));
        VERIFY_PLATFORM(sp);
    }

    // The desktop's opener finds no application for the page only after a
    // while: the box comes then, for a failed opening only, and also when
    // the browser has closed meanwhile.
    void openingFailsLaterSaysSo_data() {
        QTest::addColumn<QByteArray>("opener");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("closed");
        QTest::newRow("no application") << QByteArray("exit 4") << true << false;
        QTest::newRow("browser closed first") << QByteArray("sleep 0.3; exit 3") << true << true;
        QTest::newRow("opened") << QByteArray("sleep 0.3") << false << false;
    }
    void openingFailsLaterSaysSo() {
        QFETCH(QByteArray, opener);
        QFETCH(bool, fails);
        QFETCH(bool, closed);
        QTemporaryDir desktop;
        writeExecutable(desktop.filePath("xdg-open"), "#!/bin/sh\n" + opener + "\n");
        const PathOf path(desktop.path(), true);
        ScriptedPlatform sp;
        sp.desktopOpens = true;
        const QString folder = positionedFolder(*mRoot);
        BrowserWindow* w = browserOn(sp, folder);
        const int pipes = openPipes();
        w->LaunchBV->click();
        if (closed) closeBrowser();
        const QString page = QDir(folder).filePath("p1.png");
        QCOMPARE(sp.opened, QStringList{page});
        VERIFY_PLATFORM(sp);
        if (fails)
            sp.expectMessage(QStringLiteral("The page \"%1\" could not be opened.").arg(page));
        QTRY_COMPARE_WITH_TIMEOUT(openPipes(), pipes, 20000);
        QCOMPARE(ownChildren(), QSet<pid_t>());
        VERIFY_PLATFORM(sp);
    }

    // Only a page that is a single name of a regular file inside the folder
    // is handed to the desktop.
    void launchStaysInTheFolder_data() {
        QTest::addColumn<QString>("page");
        QTest::newRow("parent") << "../outside.png";
        QTest::newRow("absolute") << "/etc/passwd";
        QTest::newRow("folder") << "sub.png";
        QTest::newRow("missing") << "gone.png";
    }
    void launchStaysInTheFolder() {
        QFETCH(QString, page);
        ScriptedPlatform sp;
        const QString folder = positionedFolder(*mRoot);
        makePage(QDir(mRoot->path()).filePath("outside.png"));
        QDir(folder).mkdir("sub.png");
        writeBytes(QDir(folder).filePath("ImageIndex"), ("0\n" + page + "\n").toUtf8());
        BrowserWindow* w = shownBrowser();
        sp.expectFolder(folder);
        sp.expectMessage({});
        w->SelFolBT->click();
        QCOMPARE(w->SelPagePU->currentText(), page);
        w->LaunchBV->click();
        QVERIFY(sp.opened.isEmpty());
        VERIFY_PLATFORM(sp);
    }

    // The list stands right of the browser at its top, or over the
    // browser's right-hand part where the screen ends before its width.
    void listWindowPlacement_data() {
        QTest::addColumn<int>("left");
        QTest::addColumn<bool>("beside");
        QTest::newRow("room on the right") << 100 << true;
        QTest::newRow("screen too narrow") << 300 << false;
    }
    void listWindowPlacement() {
        QFETCH(int, left);
        QFETCH(bool, beside);
        ScriptedPlatform sp;
        sp.screen = QRect(0, 0, 1440, 900);
        BrowserWindow* w = browserOn(sp, positionedFolder(*mRoot));
        w->setGeometry(left, 40, 918, 700);
        w->LinNUmListWinBT->click();
        LineNumListWin* l = LineNumListWin::OpenInstance();
        QVERIFY(l && l->isVisible());
        const QRect browser = frameOf(w);
        const QRect list = frameOf(l);
        QCOMPARE(beside ? list.left() : list.right(), browser.right() + (beside ? 1 : 0));
        QCOMPARE(list.top(), browser.top());
        QVERIFY(sp.screen.contains(list));
        // Pressed again: the same window, its rows kept.
        l->AddBT->click();
        w->LinNUmListWinBT->click();
        QCOMPARE(LineNumListWin::OpenInstance(), l);
        QCOMPARE(l->LB->count(), 1);
        VERIFY_PLATFORM(sp);
    }

    void linkRunsTheTimer() {
        ScriptedPlatform sp;
        BrowserWindow* w = shownBrowser();
        QVERIFY(!w->Timer1->isActive());
        w->JeditCB->setChecked(true);
        QVERIFY(w->Timer1->isActive());
        QCOMPARE(w->Timer1->interval(), 500);
        w->JeditCB->setChecked(false);
        QVERIFY(!w->Timer1->isActive());
        VERIFY_PLATFORM(sp);
    }

    // One tick with the editor's answer given.
    void tick_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("page");
        QTest::newRow("same number") << "0003"
                                     << "3"
                                     << "0003"
                                     << "p1.png";
        QTest::newRow("other number") << "1"
                                      << "3"
                                      << "3"
                                      << "p2.png";
        QTest::newRow("number and more") << "1"
                                         << "4 (line)"
                                         << "4"
                                         << "p2.png";
        QTest::newRow("no editor") << "25"
                                   << ""
                                   << "25"
                                   << "p1.png";
        QTest::newRow("error text") << "25"
                                    << "execution error"
                                    << "25"
                                    << "p1.png";
        QTest::newRow("huge") << "1"
                              << "99999999999999"
                              << "2147483647"
                              << "p1.png";
    }
    void tick() {
        QFETCH(QString, field);
        QFETCH(QString, answer);
        QFETCH(QString, after);
        QFETCH(QString, page);
        ScriptedPlatform sp;
        QStringList asked;
        sp.scriptAnswer = [&](const QString& path, const QStringList& params) {
            asked << QFileInfo(path).fileName() + '|' + params.join(u',');
            return answer;
        };
        BrowserWindow* w = browserOn(sp, positionedFolder(*mRoot));
        w->VerseTF->setText(field);
        w->JeditCB->setChecked(true);
        w->Timer1_Action();
        QCOMPARE(asked, QStringList{"JeditX_ReturnParPos.scpt|"});
        QCOMPARE(w->VerseTF->text(), after);
        QCOMPARE(w->SelPagePU->currentText(), page);
        // The next tick is waited for anew.
        QVERIFY(w->Timer1->isActive());
        w->JeditCB->setChecked(false);
        w->Timer1_Action();
        QVERIFY(!w->Timer1->isActive());
        VERIFY_PLATFORM(sp);
    }

    // Whatever a script started is gone once its run ends, in time or not:
    // children in a session or a process group of their own, a child whose
    // parent ended before the script did, and children the script left
    // running when it ended in time. The script writes their ids to the file
    // given as its parameter. Its run ends well before the children would
    // (30 s), at its time-out or at its own end, which a script given all
    // the time a busy machine may take reaches.
    void scriptRunLeavesNoProcess_data() {
        QTest::addColumn<QString>("last");
        QTest::addColumn<int>("timeout");
        QTest::addColumn<std::optional<QString>>("result");
        QTest::newRow("past its time") << QString("wait") << 1000 << std::optional<QString>();
        QTest::newRow("in time") << QString("echo 12") << 15000 << std::optional<QString>("12");
    }
    void scriptRunLeavesNoProcess() {
        QFETCH(QString, last);
        QFETCH(int, timeout);
        QFETCH(std::optional<QString>, result);
        // Each process started writes its id: five in all.
        const int started = 5;
        const QString script = QDir(mRoot->path()).filePath("children.sh");
        const QString pidFile = QDir(mRoot->path()).filePath("pids");
        QFile::remove(pidFile);
        writeBytes(script,
                   QString("sleep 30 &\n"
                           "echo $! >> \"$1\"\n"
                           "setsid sleep 30 &\n"
                           "echo $! >> \"$1\"\n"
                           "timeout 30 sh -c 'echo $$ >> \"$1\"; exec sleep 30' sh \"$1\" &\n"
                           "echo $! >> \"$1\"\n"
                           "sh -c 'setsid sleep 30 & echo $! >> \"$1\"' sh \"$1\"\n"
                           "while [ $(wc -l < \"$1\") -lt %1 ]; do sleep 0.01; done\n"
                           "%2\n")
                       .arg(started)
                       .arg(last)
                       .toUtf8());
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(runScriptFile(script, {pidFile}, timeout), result);
        QVERIFY(clock.elapsed() < 20000);
        const QList<QByteArray> pids = bytesOf(pidFile).trimmed().split('\n');
        QCOMPARE(pids.size(), started);
        for (const QByteArray& pid : pids) {
            QVERIFY(pid.toLongLong() > 0);
            // Ended and reaped: not even a zombie is left.
            QVERIFY2(::kill(pid_t(pid.toLongLong()), 0) != 0 && errno == ESRCH, pid.constData());
        }
        // Programs started later for the user are not this program's to end.
        int subreaper = -1;
        QCOMPARE(::prctl(PR_GET_CHILD_SUBREAPER, &subreaper), 0);
        QCOMPARE(subreaper, 0);
    }
};

FOLIVANT_TEST_MAIN(ProjectPanelTest)
#include "tst_projectpanel.moc"
