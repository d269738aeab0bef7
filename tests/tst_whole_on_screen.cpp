// Every window on a real X server with a window manager, on a laptop's
// screen of 1280 x 800 (or of the size FOLIVANT_TEST_SCREEN names, such as
// 1280x720), the whole screen available or a strip of it kept for a panel
// (FOLIVANT_TEST_PANEL, such as top:30): wherever it is placed (at its first
// opening, from a box file at an edge of the screen, beside another window),
// its whole frame, title bar included, lies on the available screen, and a
// form the screen cannot hold scrolls to its every control.
#include "ManagedDisplay.h"
#include "TextViewsTestSupport.h"
#include "app/App.h"
#include "canvas/SmartCanvas.h"
#include "editiondialogs/EditListWin.h"
#include "editiondialogs/FillListDlg.h"
#include "platform/Placard.h"
#include "platform/WindowBox.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
QRect availableScreen() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Waits until the window manager has framed the window and the window has
// settled where the program placed it once framed: its frame as drawn (not
// Qt's frameGeometry(), which keeps the margins of the window's first move
// or resize, none when it was framed without moving) stays where it is
// while the program places it again and the window manager answers.
void settle(QWidget* window) {
    QTRY_VERIFY_WITH_TIMEOUT(window->isVisible() && window->windowHandle()->isExposed(), kAnswerMs);
    QTRY_VERIFY_WITH_TIMEOUT(!window->windowHandle()->frameMargins().isNull(), kAnswerMs);
    const QDeadlineTimer deadline(kAnswerMs);
    for (QRect before; before != frameOf(window) && !deadline.hasExpired();) {
        before = frameOf(window);
        QTest::qWait(300);
    }
}

// The window's whole frame lies on the available screen.
void verifyWhole(QWidget* window) {
    settle(window);
    if (QTest::currentTestFailed()) return;
    const QRect frame = frameOf(window);
    QVERIFY2(availableScreen().contains(frame),
             qPrintable(QStringLiteral("%1: frame %2, %3 %4 x %5")
                            .arg(window->windowTitle())
                            .arg(frame.x())
                            .arg(frame.y())
                            .arg(frame.width())
                            .arg(frame.height())));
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
void verifyInside(const QRect& box, const QRect& area, QWidget* control, const QString& areaName) {
    QVERIFY2(area.contains(box),
             qPrintable(QStringLiteral("%1 (%2 \"%3\") not whole inside the %4: %5 against %6")
                            .arg(control->objectName(), control->metaObject()->className(),
                                 control->property("text").toString().left(30), areaName,
                                 QDebug::toString(box), QDebug::toString(area))));
}

void verifyInside(QWidget* control, const QRect& area, const QString& areaName) {
    verifyInside(globalBox(control), area, control, areaName);
}

// What the form shows of a control: its box less what lies above its
// parent's top or beyond its parent's right edge, where the form puts it
// by design (a caption running past the window's edge, a heading shown
// only when the editor widens the window); empty for a control wholly
// beyond.
QRect shownPart(QWidget* control) {
    const QRect parent = globalBox(control->parentWidget());
    QRect box = globalBox(control);
    box.setTop(std::max(box.top(), parent.top()));
    box.setRight(std::min(box.right(), parent.right()));
    return box;
}

// Fails naming the widget when what the form shows of it is not wholly in
// view: cut by none of the widgets it lies in (the window, a scrolled view,
// a placard) and on the available screen.
void verifyWhollySeen(QWidget* widget) {
    const QRect box = shownPart(widget);
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        verifyInside(box, globalBox(up), widget, QString("%1").arg(up->metaObject()->className()));
        if (QTest::currentTestFailed()) return;
    }
    verifyInside(box, availableScreen(), widget, QStringLiteral("screen"));
}

// Every control of a window can be brought wholly into view: at once, or
// by scrolling the views it lies in as the editor would (the control in
// the middle of each, the innermost first).
void verifyControlsInReach(QWidget* window) {
    for (QWidget* control : controlsOf(window)) {
        if (shownPart(control).isEmpty()) continue;
        for (QWidget* up = control->parentWidget(); up && up != window; up = up->parentWidget()) {
            auto* scroller = qobject_cast<QScrollArea*>(up);
            if (!scroller) continue;
            const QPoint middle = control->mapTo(scroller->widget(), control->rect().center());
            const QSize view = scroller->viewport()->size();
            scroller->horizontalScrollBar()->setValue(middle.x() - view.width() / 2);
            scroller->verticalScrollBar()->setValue(middle.y() - view.height() / 2);
        }
        QCoreApplication::processEvents();
        verifyWhollySeen(control);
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

#define VERIFY_CONTROLS_IN_REACH(window)                                                           \
    do {                                                                                           \
        verifyControlsInReach(window);                                                             \
        if (QTest::currentTestFailed()) return;                                                    \
    } while (false)
#define VERIFY_WHOLLY_SEEN(widget)                                                                 \
    do {                                                                                           \
        verifyWhollySeen(widget);                                                                  \
        if (QTest::currentTestFailed()) return;                                                    \
    } while (false)

class WholeOnScreenTest : public QObject {
    Q_OBJECT
public:
    explicit WholeOnScreenTest(ManagedDisplay& display)
        : mDisplay(display) {}

private:
    ManagedDisplay& mDisplay;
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

    // The project panel shown in a browser made as tall as it needs to
    // show it whole, or as the screen allows, as the reader would drag it.
    static void showProjectPanel(BrowserWindow* w) {
        w->ProjetMorvelPL->setVisible(true);
        settle(w);
        setFormBox(*w, QRect(formBoxOf(*w).topLeft(), QSize(918, 970)));
    }

    // What scrolls the browser's column of controls.
    static QScrollArea* columnScroller(BrowserWindow* w) {
        for (QWidget* up = w->PL->parentWidget(); up; up = up->parentWidget()) {
            if (auto* scroller = qobject_cast<QScrollArea*>(up)) return scroller;
        }
        return nullptr;
    }
    // What scrolls the browser's whole form, on a window too low for a page.
    static QScrollArea* formScroller(BrowserWindow* w) {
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

    // The windows of one part of the program, opened as a reader or an
    // editor opens them.
    QList<QWidget*> openedWindows(const QString& part, ScriptedPlatform& sp) {
        if (part == "browser" || part == "project panel") {
            BrowserWindow* w = browserOn(sp, positionedFolder(mRoot));
            if (part == "project panel") showProjectPanel(w);
            return {w};
        }
        if (part == "verse numbers" || part == "text viewer") {
            BrowserWindow* w = browserOn(sp, positionedFolder(mRoot));
            w->ProjetMorvelPL->setVisible(true);
            settle(w);
            if (part == "verse numbers") {
                w->LinNUmListWinBT->click();
                return {LineNumListWin::OpenInstance()};
            }
            w->TextWinBV->click();
            return {TextViewerWindow::OpenInstance()};
        }
        QTemporaryDir* folder = mFolders.emplace_back(std::make_unique<QTemporaryDir>()).get();
        makePages(*folder, {"f001r.png", "f001v.png"}, 800, 1200);
        const QString list = folder->filePath("liste.txt");
        writeBytes(list, "f001r.png\t1\tfirst page\nf001v.png\t3\tsecond page\n");
        if (part == "total lines") {
            // Asked for before the folder's list exists: seen while it asks.
            toolOnFolder(sp, folder->path(), [](QDialog& ask) {
                ask.show();
                verifyWhole(&ask);
                if (!QTest::currentTestFailed()) verifyControlsInReach(&ask);
                ask.reject();
                return ask.result();
            });
            return {};
        }
        writeBytes(folder->filePath("ImagePositiondata"), "3\n1\t\t\n2\t\t\n3\t\t\n4\t\t\n");
        ToolWindow* tool = toolOnFolder(sp, folder->path());
        tool->Show();
        settle(tool);
        if (part == "tool and page windows") return {tool, CanvasWin::OpenInstance()};
        if (part == "list editor") {
            tool->EditListBT->click();
            return {EditListWin::OpenInstance()};
        }
        tool->LB->setSelectedRow(0);
        tool->AutoFillBT->click();
        FillListDlg* fill = FillListDlg::OpenInstance();
        settle(fill);
        if (part == "fill dialog, zone B") {
            tool->LB->setSelectedRow(2);
            fill->ListOKBT->click();
            return {fill, CanvasWin::OpenInstance()};
        }
        if (part == "fill dialog for a list") {
            sp.expectOpenFile(list, "text/plain");
            fill->UseListTextCB->click();
            return {fill, CanvasWin::OpenInstance()};
        }
        return {fill};
    }

    std::vector<std::unique_ptr<QTemporaryDir>> mFolders;

private slots:
    void init() {
        if (!mDisplay.reason().isEmpty()) QSKIP(qPrintable(mDisplay.reason()));
        mPrefs.renew();
    }

    void cleanup() {
        QVERIFY(mDisplay.managerBack());
        {
            ScriptedPlatform quiet;
            if (FillListDlg* fill = FillListDlg::OpenInstance()) fill->Close();
            if (EditListWin* editor = EditListWin::OpenInstance()) editor->Close();
        }
        closeTextViewWindows();
        closeEditionWindows();
        mFolders.clear();
        mPrefs.remove();
    }

    // At its first start the browser's page canvas follows the window the
    // screen leaves it, whole in view; its column of controls scrolls where
    // the window is lower than the column, and nothing scrolls where the
    // screen holds the form at its design size.
    void browserAtItsFirstStart() {
        QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
        ScriptedPlatform sp;
        sp.screen = availableScreen();
        BrowserWindow* w = shownBrowser();
        VERIFY_WHOLE(w);
        VERIFY_WHOLLY_SEEN(w->CV);
        const QSize form = w->centralWidget()->size();
        QCOMPARE(w->CV->geometry(), QRect(3, 4, w->CV->width(), form.height() - 10));
        QCOMPARE(formScroller(w)->verticalScrollBar()->maximum(), 0);
        QScrollArea* column = columnScroller(w);
        QVERIFY(column);
        if (form.height() < 834) {
            QVERIFY(column->verticalScrollBar()->maximum() > 0);
        } else {
            QCOMPARE(column->verticalScrollBar()->maximum(), 0);
            QCOMPARE(w->CV->size(), QSize(659, 824));
        }
        QCOMPARE(column->horizontalScrollBar()->maximum(), 0);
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
        VERIFY_CONTROLS_IN_REACH(tool);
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
        QTest::newRow("at the right edge")
            << QRect(availableScreen().width() - 700, 0, 700, 600) << false;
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
        const QRect frame = frameOf(list);
        QCOMPARE(frame.top(), frameOf(w).top());
        if (beside)
            QCOMPARE(frame.left(), frameOf(w).right() + 1);
        else
            QCOMPARE(frame.right(), frameOf(w).right());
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
        VERIFY_CONTROLS_IN_REACH(viewer);
        // Beside it, not over it, its top at the browser's.
        QVERIFY(!frameOf(viewer).intersects(frameOf(w)));
        QCOMPARE(frameOf(viewer).top(), frameOf(w).top());
        VERIFY_PLATFORM(sp);
    }

    // A window shown while the window manager is away, stopped for a while
    // or started only later, is placed again once framed: its whole frame
    // ends on the screen, the text viewer beside the browser at its top.
    // One moved meanwhile stays where it was moved.
    void placedBeforeItIsFramed_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<bool>("moved");
        QTest::newRow("text viewer, manager stopped") << "text viewer" << true << false;
        QTest::newRow("text viewer, manager started late") << "text viewer" << false << false;
        QTest::newRow("browser at the top, manager started late") << "browser" << false << false;
        QTest::newRow("text viewer moved, manager started late") << "text viewer" << false << true;
    }
    void placedBeforeItIsFramed() {
        QFETCH(QString, window);
        QFETCH(bool, stopped);
        QFETCH(bool, moved);
        ScriptedPlatform sp;
        sp.screen = availableScreen();
        writeBytes(prefFile("BrowserWinPosition.txt"), browserBox(QRect(640, 0, 640, 600)));
        const bool viewer = window == "text viewer";
        BrowserWindow* w = viewer ? browserOn(sp, positionedFolder(mRoot)) : nullptr;
        if (w) SETTLE(w);
        mDisplay.managerAway(stopped);
        if (viewer)
            w->TextWinBV->click();
        else
            w = shownBrowser();
        QWidget* shown = viewer ? static_cast<QWidget*>(TextViewerWindow::OpenInstance()) : w;
        QVERIFY(shown);
        // Shown unframed, or waiting to be framed.
        if (stopped)
            QCoreApplication::processEvents();
        else
            QTRY_VERIFY_WITH_TIMEOUT(shown->windowHandle()->isExposed(), kAnswerMs);
        QCOMPARE(shown->windowHandle()->frameMargins(), QMargins());
        const QPoint movedTo(200, 100);
        if (moved) {
            // Moved as another program moves it, in the screen's pixels.
            const QPoint native = movedTo * shown->devicePixelRatio();
            QCOMPARE(QProcess::execute("xdotool",
                                       {"windowmove", QString::number(shown->winId()),
                                        QString::number(native.x()), QString::number(native.y())}),
                     0);
            QTRY_COMPARE_WITH_TIMEOUT(shown->geometry().topLeft(), movedTo, kAnswerMs);
        }
        QVERIFY(mDisplay.managerBack());
        if (moved) {
            SETTLE(shown);
            QCOMPARE(shown->geometry().topLeft(), movedTo);
        } else {
            VERIFY_WHOLE(shown);
            if (viewer) {
                QVERIFY(!frameOf(shown).intersects(frameOf(w)));
                QCOMPARE(frameOf(shown).top(), frameOf(w).top());
            }
        }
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
        const int ownWidth = frameOf(canvas).width();
        tool->LB->setSelectedRow(0);
        tool->AutoFillBT->click();
        FillListDlg* fill = FillListDlg::OpenInstance();
        QVERIFY(fill);
        SETTLE(fill);
        sp.expectOpenFile(list, "text/plain");
        fill->UseListTextCB->click();
        VERIFY_WHOLE(fill);
        VERIFY_WHOLE(canvas);
        QVERIFY(!frameOf(canvas).intersects(frameOf(fill)));
        QVERIFY2(frameOf(canvas).width() >= 400,
                 qPrintable(QString::number(frameOf(canvas).width())));
        // "J: Lire cet article" brings the page to be clicked forward.
        fill->ReloadBT->click();
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), canvas, kAnswerMs);

        fill->PushButton1->click();
        QVERIFY(!FillListDlg::OpenInstance());
        VERIFY_WHOLE(canvas);
        QVERIFY(!frameOf(canvas).intersects(frameOf(tool)));
        QCOMPARE(frameOf(canvas).width(), ownWidth);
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
        if (frameOf(fill).height() - fill->height() + designHeight <= availableScreen().height())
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
        QTRY_VERIFY_WITH_TIMEOUT(popup->isVisible(), kAnswerMs);
        QVERIFY(availableScreen().contains(frameOf(popup)));
        fill->ShiftGridPU->hidePopup();
        VERIFY_PLATFORM(sp);
    }

    // The list editor, designed higher than what a screen 720 high leaves
    // below a title bar, scrolls to each of its controls.
    void listEditorControlsInReach() {
        ScriptedPlatform sp;
        sp.screen = availableScreen();
        ToolWindow* tool = ToolWindow::ImplicitInstance();
        tool->Show();
        SETTLE(tool);
        tool->EditListBT_Action();
        EditListWin* editor = EditListWin::OpenInstance();
        QVERIFY(editor);
        VERIFY_WHOLE(editor);
        VERIFY_CONTROLS_IN_REACH(editor);
        auto* scroller = editor->findChild<QScrollArea*>();
        QVERIFY(scroller);
        // Only up and down, and only where the screen cannot hold the form.
        QCOMPARE(scroller->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(scroller->verticalScrollBar()->maximum() > 0,
                 frameOf(editor).height() - editor->height() + 700 > availableScreen().height());
        editor->Close();
        VERIFY_PLATFORM(sp);
    }

    // Every window of both modes, as it opens, lies whole on the screen
    // with each of its controls in reach (the notes and the about box,
    // smaller than any of these screens leaves, left aside).
    void everyControlInReach_data() {
        QTest::addColumn<QString>("part");
        for (const char* part : {"browser", "project panel", "verse numbers", "text viewer",
                                 "total lines", "tool and page windows", "list editor",
                                 "fill dialog", "fill dialog, zone B", "fill dialog for a list"})
            QTest::newRow(part) << QString(part);
    }
    void everyControlInReach() {
        QFETCH(QString, part);
        ScriptedPlatform sp;
        sp.screen = availableScreen();
        const QList<QWidget*> windows = openedWindows(part, sp);
        if (QTest::currentTestFailed()) return;
        for (QWidget* window : windows) {
            QVERIFY(window);
            VERIFY_WHOLE(window);
            VERIFY_CONTROLS_IN_REACH(window);
        }
        // The fill dialog leaves the page window beside it uncovered.
        if (part.startsWith("fill dialog") && windows.size() == 2)
            QVERIFY(!frameOf(windows.at(0)).intersects(frameOf(windows.at(1))));
        VERIFY_PLATFORM(sp);
    }

    // The column of controls of a browser lower than it scrolls on its own
    // down to its lowest control, the project panel's when it is shown, and
    // the logo lies over no control.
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
        if (panel) showProjectPanel(w);
        VERIFY_WHOLE(w);
        QScrollArea* scroller = columnScroller(w);
        QVERIFY(scroller);
        QWidget* column = scroller->widget();
        QWidget* lowest = lowestControl(panel ? w->ProjetMorvelPL : column);
        QVERIFY(lowest);
        scroller->verticalScrollBar()->setValue(scroller->verticalScrollBar()->maximum());
        VERIFY_WHOLLY_SEEN(lowest);
        VERIFY_WHOLLY_SEEN(w->CV);
        if (w->Canvas1->isVisible()) {
            for (QWidget* other : column->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (other != w->Canvas1 && other->isVisible())
                    QVERIFY(!other->geometry().intersects(w->Canvas1->geometry()));
            }
        }
        VERIFY_PLATFORM(sp);
    }

    // A verse gone to near the foot of a tall page lies in view: the page
    // canvas follows the window, whole in view with the page shown whole on
    // it ("Optimiser"), the project panel hidden or shown.
    void verseAtThePageFootInView_data() {
        QTest::addColumn<bool>("panel");
        QTest::newRow("panel hidden") << false;
        QTest::newRow("panel shown") << true;
    }
    void verseAtThePageFootInView() {
        QFETCH(bool, panel);
        ScriptedPlatform sp;
        sp.screen = availableScreen();
        QDir(mRoot.path()).mkdir("tall");
        const QString folder = QDir(mRoot.path()).filePath("tall");
        makePage(QDir(folder).filePath("p1.png"), 300, 600);
        makePage(QDir(folder).filePath("p2.png"), 1500, 6000);
        writeBytes(QDir(folder).filePath("ImagePositiondata"),
                   "2\n1\tp1.png\t100=100\n2\tp2.png\t700=5950\n");
        BrowserWindow* w = browserOnFolder(sp, folder);
        if (panel) w->ProjetMorvelPL->setVisible(true);
        SETTLE(w);
        QCOMPARE(w->ImageSizeBV->MenuValue(), 0);
        w->VerseTF->setText("2");
        w->VerseOK->click();
        QCOMPARE(w->SelPagePU->currentText(), QString("p2.png"));
        VERIFY_WHOLE(w);
        VERIFY_WHOLLY_SEEN(w->CV);
        // The canvas keeps its margins in the form: it follows the window.
        const QRect form = globalBox(w->centralWidget());
        QCOMPARE(globalBox(w->CV).bottom(), form.bottom() - 6);
        QVERIFY2(w->CV->height() >= 400, qPrintable(QString::number(w->CV->height())));
        // The whole page on the canvas, the verse's line on it.
        w->CV->repaint();
        QVERIFY(w->CV->Ratio > 0.0);
        QVERIFY(qRound(6000 * w->CV->Ratio) <= w->CV->height());
        const QPoint line(qRound(700 * w->CV->Ratio), qRound(5950 * w->CV->Ratio));
        QVERIFY(w->CV->rect().contains(line));
        VERIFY_PLATFORM(sp);
    }

    // A window the window manager placed (the browser without a box file)
    // keeps, once framed, the place it has: shown again after another
    // window came to stand there, it is not placed anew away from that one.
    void placedByTheWindowManagerKeepsItsPlace() {
        ScriptedPlatform sp;
        sp.screen = availableScreen();
        // Small enough that the screen leaves the window manager a choice.
        BrowserWindow* w = BrowserWindow::ImplicitInstance();
        resizeForm(*w, QSize(500, 400));
        w->Show();
        VERIFY_WHOLE(w);
        const QRect placed = frameOf(w);
        w->hide();
        AboutDialog* about = AboutDialog::ImplicitInstance();
        setFormBox(*about, QRect(placed.topLeft(), about->size()));
        about->Show();
        SETTLE(about);
        QVERIFY(frameOf(about).intersects(placed));
        w->Show();
        SETTLE(w);
        QCOMPARE(frameOf(w), placed);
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
    WholeOnScreenTest test(display);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_whole_on_screen.moc"
