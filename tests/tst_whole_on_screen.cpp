// Every window on a real X server with a window manager, on a laptop's
// screen of 1280 x 800 (or of the size FOLIVANT_TEST_SCREEN names, such as
// 1280x720): wherever it is placed (at its first opening, from a box file
// at an edge of the screen, beside another window), its whole frame, title
// bar included, lies on the available screen, and a form the screen cannot
// hold scrolls to its every control.
#include "TextViewsTestSupport.h"
#include "app/App.h"
#include "editiondialogs/EditListWin.h"
#include "editiondialogs/FillListDlg.h"
#include "platform/Placard.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// The screen's size the test runs on.
QString screenSize() {
    const QString named = qEnvironmentVariable("FOLIVANT_TEST_SCREEN");
    return named.isEmpty() ? QStringLiteral("1280x800") : named;
}

// An X server of its own on a free display, of screenSize(), its windows managed
// by Openbox, for as long as this lives. The platform it names for the
// application is the X server's; reason() says why there is none.
class ManagedDisplay {
public:
    ManagedDisplay() {
        const std::optional<QString> display = startServer();
        if (!display) return;
        qputenv("DISPLAY", display->toUtf8());
        if (!startManager()) return;
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    ~ManagedDisplay() {
        end(mManager);
        end(mServer);
    }
    ManagedDisplay(const ManagedDisplay&) = delete;
    ManagedDisplay& operator=(const ManagedDisplay&) = delete;

    QString reason() const { return mReason; }

private:
    // A program started with its output thrown away, ended with the test
    // even when the test dies; -1 when it could not be started.
    static pid_t spawn(const QStringList& arguments) {
        QList<QByteArray> bytes;
        for (const QString& a : arguments)
            bytes.append(a.toLocal8Bit());
        QList<char*> argv;
        for (QByteArray& b : bytes)
            argv.append(b.data());
        argv.append(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execvp(argv.first(), argv.data());
            ::_exit(127);
        }
        return pid;
    }

    static void end(pid_t pid) {
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }

    // The server tells the display it found free on a pipe.
    std::optional<QString> startServer() {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) {
            mReason = QStringLiteral("no pipe for the X server");
            return std::nullopt;
        }
        ::fcntl(pipeEnds[0], F_SETFD, FD_CLOEXEC);
        mServer = spawn({"Xvfb", "-displayfd", QString::number(pipeEnds[1]), "-screen", "0",
                         screenSize() + "x24", "-nolisten", "tcp"});
        ::close(pipeEnds[1]);
        QByteArray number;
        pollfd wait{pipeEnds[0], POLLIN, 0};
        char c = 0;
        while (mServer > 0 && ::poll(&wait, 1, 20000) == 1 && ::read(pipeEnds[0], &c, 1) == 1 &&
               c != '\n')
            number.append(c);
        ::close(pipeEnds[0]);
        if (mServer <= 0 || number.isEmpty()) {
            mReason = QStringLiteral("Xvfb could not be started (is it installed?)");
            return std::nullopt;
        }
        return QStringLiteral(":") + QString::fromLatin1(number);
    }

    // Openbox runs a command once it manages the screen.
    bool startManager() {
        const QString ready = mFolder.filePath("ready");
        mManager = spawn({"openbox", "--sm-disable", "--startup", "touch " + ready});
        for (int i = 0; mManager > 0 && i < 400 && !QFileInfo::exists(ready); ++i)
            QThread::msleep(50);
        if (mManager <= 0 || !QFileInfo::exists(ready)) {
            mReason = QStringLiteral("Openbox could not be started (is it installed?)");
            return false;
        }
        return true;
    }

    QTemporaryDir mFolder;
    pid_t mServer = -1;
    pid_t mManager = -1;
    QString mReason;
};

QRect availableScreen() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Waits until the window manager has framed the window and the window has
// settled where the program placed it once framed.
void settle(QWidget* window) {
    QTRY_VERIFY(window->isVisible() && window->windowHandle()->isExposed());
    QTRY_VERIFY(!window->windowHandle()->frameMargins().isNull());
    // The placement made again once framed, and the window manager's answer.
    QTest::qWait(300);
    QTRY_COMPARE(window->frameGeometry(), frameOf(window));
}

// The window's whole frame lies on the available screen.
void verifyWhole(QWidget* window) {
    settle(window);
    if (QTest::currentTestFailed()) return;
    QVERIFY2(availableScreen().contains(window->frameGeometry()),
             qPrintable(QStringLiteral("%1: frame %2, %3 %4 x %5")
                            .arg(window->windowTitle())
                            .arg(window->frameGeometry().x())
                            .arg(window->frameGeometry().y())
                            .arg(window->frameGeometry().width())
                            .arg(window->frameGeometry().height())));
}

// Form boxes at each edge of the screen, and the form at its design size in
// the corner.
void edgeRows(const QSize& form, const QSize& design) {
    const QRect screen = availableScreen();
    QTest::addColumn<QRect>("box");
    QTest::newRow("top") << QRect(QPoint(100, 0), form);
    QTest::newRow("left") << QRect(QPoint(0, 40), form);
    QTest::newRow("right") << QRect(QPoint(screen.width() - form.width(), 40), form);
    QTest::newRow("bottom") << QRect(QPoint(100, screen.height() - form.height()), form);
    QTest::newRow("corner, design size") << QRect(QPoint(0, 0), design);
}

// A control that takes input or shows a text: what a form must let reach.
bool isControl(QWidget* widget) {
    return qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
           qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractItemView*>(widget) ||
           qobject_cast<QLabel*>(widget);
}

// The visible controls of a window, those inside a list's own parts left
// out.
QList<QWidget*> controlsOf(QWidget* window) {
    QList<QWidget*> controls;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        bool inView = false;
        for (QWidget* up = control->parentWidget(); up && up != window; up = up->parentWidget())
            inView = inView || qobject_cast<QAbstractItemView*>(up) || qobject_cast<QComboBox*>(up);
        if (!inView && isControl(control) && control->isVisibleTo(window)) controls.append(control);
    }
    return controls;
}

QRect globalBox(QWidget* widget) {
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// Fails naming the control when its box does not lie within the area.
void verifyInside(QWidget* control, const QRect& area, const QString& areaName) {
    QVERIFY2(
        area.contains(globalBox(control)),
        qPrintable(QStringLiteral("%1 (%2) not whole inside the %3")
                       .arg(control->objectName(), control->metaObject()->className(), areaName)));
}

// Every control of a window with no scrolling form lies whole inside the
// window's form area and the screen; a control the form puts beyond its
// right edge, shown only when the editor widens the window, is left out.
void verifyControlsInside(QWidget* window) {
    const QRect area = globalBox(window);
    for (QWidget* control : controlsOf(window)) {
        if (globalBox(control).left() > area.right()) continue;
        verifyInside(control, area, QStringLiteral("window"));
        verifyInside(control, availableScreen(), QStringLiteral("screen"));
        if (QTest::currentTestFailed()) return;
    }
}
} // namespace

// The test stops at a helper's failure.
#define SETTLE(window)                                                                             \
    do {                                                                                           \
        settle(window);                                                                            \
        if (QTest::currentTestFailed()) return;                                                    \
    } while (false)
#define VERIFY_WHOLE(window)                                                                       \
    do {                                                                                           \
        verifyWhole(window);                                                                       \
        if (QTest::currentTestFailed()) return;                                                    \
    } while (false)

#define VERIFY_CONTROLS_INSIDE(window)                                                             \
    do {                                                                                           \
        verifyControlsInside(window);                                                              \
        if (QTest::currentTestFailed()) return;                                                    \
    } while (false)

class WholeOnScreenTest : public QObject {
    Q_OBJECT
public:
    explicit WholeOnScreenTest(QString noDisplay)
        : mNoDisplay(std::move(noDisplay)) {}

private:
    QString mNoDisplay;
    TestPrefs mPrefs;
    QTemporaryDir mRoot;

    QString prefFile(const QString& name) const { return mPrefs.filePath(name); }

    // The tool window restored from this box, shown.
    ToolWindow* restoredTool(const QRect& box) {
        writeBytes(prefFile("ToolWinPosition.txt"), toolBox(box));
        ToolWindow* tool = ToolWindow::ImplicitInstance();
        tool->Show();
        return tool;
    }

    // The scrolled form of the browser.
    static QScrollArea* scrolledForm(BrowserWindow* w) {
        return qobject_cast<QScrollArea*>(w->centralWidget());
    }
    // The lowest visible control within a form or a placard.
    static QWidget* lowestControl(QWidget* within) {
        QWidget* lowest = nullptr;
        int bottom = INT_MIN;
        for (QWidget* control : within->findChildren<QWidget*>()) {
            if (!control->isVisibleTo(within) || !control->findChildren<QWidget*>().isEmpty())
                continue;
            const int b = control->mapToGlobal(QPoint(0, control->height())).y();
            if (b > bottom) {
                bottom = b;
                lowest = control;
            }
        }
        return lowest;
    }

private slots:
    void init() {
        if (!mNoDisplay.isEmpty()) QSKIP(qPrintable(mNoDisplay));
        mPrefs.renew();
    }

    void cleanup() {
        {
            ScriptedPlatform quiet;
            if (FillListDlg* fill = FillListDlg::OpenInstance()) fill->Close();
            if (EditListWin* editor = EditListWin::OpenInstance()) editor->Close();
        }
        closeTextViewWindows();
        closeEditionWindows();
        mPrefs.remove();
    }

    void browserAtItsFirstStart() {
        QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
        ScriptedPlatform sp;
        sp.screen = availableScreen();
        BrowserWindow* w = shownBrowser();
        VERIFY_WHOLE(w);
        // Its form, higher than the screen, scrolls.
        QVERIFY(scrolledForm(w));
        QVERIFY(scrolledForm(w)->verticalScrollBar()->maximum() > 0);
        VERIFY_PLATFORM(sp);
    }

    void browserRestored_data() { edgeRows(QSize(700, 600), QSize(918, 834)); }
    void browserRestored() {
        QFETCH(QRect, box);
        ScriptedPlatform sp;
        sp.screen = availableScreen();
        writeBytes(prefFile("BrowserWinPosition.txt"), browserBox(box));
        VERIFY_WHOLE(shownBrowser());
        VERIFY_PLATFORM(sp);
    }

    void toolAndPageWindowRestored_data() { edgeRows(QSize(309, 700), QSize(309, 770)); }
    void toolAndPageWindowRestored() {
        QFETCH(QRect, box);
        ScriptedPlatform sp;
        sp.screen = availableScreen();
        ToolWindow* tool = restoredTool(box);
        VERIFY_WHOLE(tool);
        VERIFY_CONTROLS_INSIDE(tool);
        // Moving the grid makes the page window beside the tool window.
        tool->ShiftGridPU->setCurrentIndex(1);
        CanvasWin* canvas = CanvasWin::OpenInstance();
        QVERIFY(canvas);
        VERIFY_WHOLE(canvas);
        VERIFY_PLATFORM(sp);
    }

    void verseNumberList_data() {
        QTest::addColumn<QRect>("browser");
        QTest::addColumn<bool>("beside");
        QTest::newRow("room on the right") << QRect(0, 0, 700, 600) << true;
        QTest::newRow("at the right edge") << QRect(580, 0, 700, 600) << false;
    }
    void verseNumberList() {
        QFETCH(QRect, browser);
        QFETCH(bool, beside);
        ScriptedPlatform sp;
        sp.screen = availableScreen();
        writeBytes(prefFile("BrowserWinPosition.txt"), browserBox(browser));
        BrowserWindow* w = browserOn(sp, positionedFolder(mRoot));
        SETTLE(w);
        w->LinNUmListWinBT->click();
        LineNumListWin* list = LineNumListWin::OpenInstance();
        QVERIFY(list);
        VERIFY_WHOLE(list);
        // At the browser's top, beside it or over its right-hand part.
        const QRect frame = list->frameGeometry();
        QCOMPARE(frame.top(), w->frameGeometry().top());
        if (beside)
            QCOMPARE(frame.left(), w->frameGeometry().right() + 1);
        else
            QCOMPARE(frame.right(), w->frameGeometry().right());
        VERIFY_PLATFORM(sp);
    }

    void textViewerBesideTheBrowser_data() {
        QTest::addColumn<QRect>("browser");
        QTest::newRow("browser at the left edge") << QRect(0, 0, 640, 600);
        QTest::newRow("browser at the right edge") << QRect(640, 0, 640, 600);
    }
    void textViewerBesideTheBrowser() {
        QFETCH(QRect, browser);
        ScriptedPlatform sp;
        sp.screen = availableScreen();
        writeBytes(prefFile("BrowserWinPosition.txt"), browserBox(browser));
        BrowserWindow* w = browserOn(sp, positionedFolder(mRoot));
        SETTLE(w);
        w->TextWinBV->click();
        TextViewerWindow* viewer = TextViewerWindow::OpenInstance();
        QVERIFY(viewer);
        VERIFY_WHOLE(viewer);
        VERIFY_CONTROLS_INSIDE(viewer);
        // Beside it, not over it, its top at the browser's.
        QVERIFY(!viewer->frameGeometry().intersects(w->frameGeometry()));
        QCOMPARE(viewer->frameGeometry().top(), w->frameGeometry().top());
        VERIFY_PLATFORM(sp);
    }

    // List mode widens the dialog over the tool window and stands the page
    // window beside it, the pair moved where the screen ends: the page
    // window whole, wide enough to click on, never under the dialog, and
    // brought forward to be clicked; once the dialog is cancelled it stands
    // beside the tool window again, as wide as when it first opened.
    void pageWindowInListMode_data() {
        QTest::addColumn<int>("toolLeft");
        QTest::newRow("tool window at the left edge") << 0;
        QTest::newRow("tool window in the middle") << 399;
        QTest::newRow("tool window at the right edge") << availableScreen().width() - 309;
    }
    void pageWindowInListMode() {
        QFETCH(int, toolLeft);
        ScriptedPlatform sp;
        sp.screen = availableScreen();
        QTemporaryDir folder;
        makePages(folder, {"f001r.png", "f001v.png"}, 800, 1200);
        writeBytes(folder.filePath("ImagePositiondata"), "3\n1\t\t\n2\t\t\n3\t\t\n4\t\t\n");
        const QString list = folder.filePath("liste.txt");
        writeBytes(list, "f001r.png\t1\tfirst page\nf001v.png\t3\tsecond page\n");
        writeBytes(prefFile("ToolWinPosition.txt"), toolBox(QRect(toolLeft, 30, 309, 600)));
        ToolWindow* tool = toolOnFolder(sp, folder.path());
        tool->Show();
        SETTLE(tool);
        CanvasWin* canvas = CanvasWin::OpenInstance();
        QVERIFY(canvas);
        SETTLE(canvas);
        const int ownWidth = canvas->frameGeometry().width();
        tool->LB->setSelectedRow(0);
        tool->AutoFillBT->click();
        FillListDlg* fill = FillListDlg::OpenInstance();
        QVERIFY(fill);
        SETTLE(fill);
        sp.expectOpenFile(list, "text/plain");
        fill->UseListTextCB->click();
        VERIFY_WHOLE(fill);
        VERIFY_WHOLE(canvas);
        QVERIFY(!canvas->frameGeometry().intersects(fill->frameGeometry()));
        QVERIFY2(canvas->frameGeometry().width() >= 400,
                 qPrintable(QString::number(canvas->frameGeometry().width())));
        // "J: Lire cet article" brings the page to be clicked forward.
        fill->ReloadBT->click();
        QTRY_COMPARE(QApplication::activeWindow(), canvas);

        fill->PushButton1->click();
        QVERIFY(!FillListDlg::OpenInstance());
        VERIFY_WHOLE(canvas);
        QVERIFY(!canvas->frameGeometry().intersects(tool->frameGeometry()));
        QCOMPARE(canvas->frameGeometry().width(), ownWidth);
        VERIFY_PLATFORM(sp);
    }

    // Every control of the fill dialog, narrow or widened for a list file,
    // can be scrolled into view and then lies whole inside the dialog and
    // on the screen; its popup opens on the screen. A screen that holds
    // the dialog shows it whole, with no scroll bar.
    void fillDialogControlsInReach_data() {
        QTest::addColumn<bool>("listMode");
        QTest::newRow("narrow") << false;
        QTest::newRow("list mode") << true;
    }
    void fillDialogControlsInReach() {
        QFETCH(bool, listMode);
        ScriptedPlatform sp;
        sp.screen = availableScreen();
        QTemporaryDir folder;
        makePages(folder, {"f001r.png"}, 800, 1200);
        writeBytes(folder.filePath("ImagePositiondata"), "3\n1\t\t\n2\t\t\n3\t\t\n4\t\t\n");
        const QString list = folder.filePath("liste.txt");
        writeBytes(list, "f001r.png\t1\tfirst page\nx\t4\t\n");
        ToolWindow* tool = toolOnFolder(sp, folder.path());
        tool->Show();
        SETTLE(tool);
        tool->AutoFillBT->click();
        FillListDlg* fill = FillListDlg::OpenInstance();
        QVERIFY(fill);
        if (listMode) {
            SETTLE(fill);
            sp.expectOpenFile(list, "text/plain");
            fill->UseListTextCB->click();
        }
        VERIFY_WHOLE(fill);
        auto* scroller = fill->findChild<QScrollArea*>();
        QVERIFY(scroller);
        QWidget* form = scroller->widget();
        // Only up and down: the form is never wider than its window.
        QCOMPARE(scroller->horizontalScrollBar()->maximum(), 0);
        const int designHeight = 726;
        if (fill->frameGeometry().height() - fill->height() + designHeight <=
            availableScreen().height())
            QCOMPARE(scroller->verticalScrollBar()->maximum(), 0);
        else
            QVERIFY(scroller->verticalScrollBar()->maximum() > 0);

        const QList<QWidget*> controls = controlsOf(form);
        QVERIFY(controls.contains(fill->OKBT));
        QVERIFY(controls.contains(fill->PushButton1));
        QCOMPARE(controls.contains(fill->ReloadBT), listMode);
        QCOMPARE(controls.contains(fill->SkipBT), listMode);
        QScrollBar* bar = scroller->verticalScrollBar();
        for (QWidget* control : controls) {
            // Scrolled as the editor would: the control in the middle of
            // the view.
            const int middle = control->mapTo(form, QPoint(0, control->height() / 2)).y();
            bar->setValue(middle - scroller->viewport()->height() / 2);
            QCoreApplication::processEvents();
            verifyInside(control, globalBox(scroller->viewport()), QStringLiteral("dialog"));
            verifyInside(control, availableScreen(), QStringLiteral("screen"));
            if (QTest::currentTestFailed()) return;
        }
        fill->ShiftGridPU->showPopup();
        QWidget* popup = fill->ShiftGridPU->view()->window();
        QTRY_VERIFY(popup->isVisible());
        QVERIFY(availableScreen().contains(popup->frameGeometry()));
        fill->ShiftGridPU->hidePopup();
        VERIFY_PLATFORM(sp);
    }

    // The list editor, designed higher than what a screen 720 high leaves
    // below a title bar, keeps its controls inside.
    void listEditorControlsInside() {
        ScriptedPlatform sp;
        sp.screen = availableScreen();
        ToolWindow* tool = ToolWindow::ImplicitInstance();
        tool->Show();
        SETTLE(tool);
        tool->EditListBT_Action();
        EditListWin* editor = EditListWin::OpenInstance();
        QVERIFY(editor);
        VERIFY_WHOLE(editor);
        VERIFY_CONTROLS_INSIDE(editor);
        editor->Close();
        VERIFY_PLATFORM(sp);
    }

    // The form of a browser the screen cannot hold scrolls down to its
    // lowest control, the project panel's when it is shown, and the logo
    // lies over no control.
    void browserScrollsToItsLowestControl_data() {
        QTest::addColumn<bool>("panel");
        QTest::newRow("panel hidden") << false;
        QTest::newRow("panel shown") << true;
    }
    void browserScrollsToItsLowestControl() {
        QFETCH(bool, panel);
        ScriptedPlatform sp;
        sp.screen = availableScreen();
        BrowserWindow* w = shownBrowser();
        if (panel) w->ProjetMorvelPL->setVisible(true);
        VERIFY_WHOLE(w);
        QScrollArea* scroller = scrolledForm(w);
        QVERIFY(scroller);
        QWidget* form = scroller->widget();
        QWidget* lowest = lowestControl(panel ? w->ProjetMorvelPL : form);
        QVERIFY(lowest);
        scroller->verticalScrollBar()->setValue(scroller->verticalScrollBar()->maximum());
        const QRect view(scroller->viewport()->mapToGlobal(QPoint(0, 0)),
                         scroller->viewport()->size());
        const QRect control(lowest->mapToGlobal(QPoint(0, 0)), lowest->size());
        QVERIFY(availableScreen().contains(view));
        QVERIFY2(view.contains(control), lowest->metaObject()->className());
        if (w->Canvas1->isVisible()) {
            for (QWidget* other : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (other != w->Canvas1 && other->isVisible())
                    QVERIFY(!other->geometry().intersects(w->Canvas1->geometry()));
            }
        }
        VERIFY_PLATFORM(sp);
    }
};

int main(int argc, char** argv) {
    QTemporaryDir home;
    prepareTestProcess(home);
    // Started once the test has a home of its own: the window manager
    // writes there.
    ManagedDisplay display;
    QApplication app(argc, argv);
    prepareTestApplication();
    WholeOnScreenTest test(display.reason());
    return QTest::qExec(&test, argc, argv);
}

#include "tst_whole_on_screen.moc"
