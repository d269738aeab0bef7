// A desk of two screens, as Qt's offscreen platform makes one: a laptop's
// 1280 x 800 on the left, the primary, and 1920 x 1080 on the right. Each
// window stays on the screen it stands on: restored there, shown again
// after it was hidden, or opened beside a window standing there; only a box
// on no screen is brought onto one.
#include "TextViewsTestSupport.h"
#include "app/App.h"
#include "platform/QtPlatform.h"
#include "platform/WindowBox.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>

namespace {
const QRect leftScreen(0, 0, 1280, 800);
const QRect rightScreen(1280, 0, 1920, 1080);

// The configuration file of the offscreen platform describing the desk.
QByteArray deskConfiguration() {
    QJsonArray screens;
    for (const auto& [name, box] :
         {std::pair{"left", leftScreen}, std::pair{"right", rightScreen}}) {
        screens.append(QJsonObject{{"name", name},
                                   {"x", box.x()},
                                   {"y", box.y()},
                                   {"width", box.width()},
                                   {"height", box.height()}});
    }
    return QJsonDocument(QJsonObject{{"screens", screens}}).toJson();
}

// The test's platform answering for the desk's screens.
void onTheDesk(ScriptedPlatform& sp) {
    sp.screen = leftScreen;
    sp.otherScreens = {rightScreen};
}

// Shown and exposed, its keeper's placement made once framed done.
void settle(QWidget* window) {
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCoreApplication::processEvents();
}

// Hidden and shown again, as a user minimising and bringing back a window
// or the program hiding and showing it, the window is where it was.
void verifyStaysWhenShownAgain(QWidget* window) {
    const QRect before = window->geometry();
    window->hide();
    QCoreApplication::processEvents();
    window->show();
    settle(window);
    QCOMPARE(window->geometry(), before);
}
} // namespace

class TwoScreensTest : public QObject {
    Q_OBJECT
    TestPrefs mPrefs;
    QTemporaryDir mRoot;

    QString prefFile(const QString& name) const { return mPrefs.filePath(name); }

private slots:
    void init() { mPrefs.renew(); }

    void cleanup() {
        closeTextViewWindows();
        closeEditionWindows();
        mPrefs.remove();
    }

    // The desk is the one the test asked for, and the program's own
    // platform answers for each screen.
    void screenOfABox_data() {
        QTest::addColumn<QRect>("box");
        QTest::addColumn<QRect>("screen");
        QTest::newRow("on the left screen") << QRect(100, 100, 600, 400) << leftScreen;
        QTest::newRow("on the right screen") << QRect(2000, 300, 600, 400) << rightScreen;
        QTest::newRow("a point on the right screen") << QRect(3199, 1079, 1, 1) << rightScreen;
        QTest::newRow("across both, most on the right")
            << QRect(1000, 100, 600, 400) << rightScreen;
        QTest::newRow("across both, most on the left") << QRect(900, 100, 600, 400) << leftScreen;
        QTest::newRow("below the left screen, beside the right")
            << QRect(100, 900, 600, 400) << leftScreen;
        QTest::newRow("on no screen") << QRect(5000, 3000, 600, 400) << leftScreen;
    }
    void screenOfABox() {
        QFETCH(QRect, box);
        QFETCH(QRect, screen);
        QCOMPARE(QGuiApplication::screens().size(), 2);
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), leftScreen);
        QCOMPARE(QGuiApplication::screens().at(1)->geometry(), rightScreen);
        QtPlatform qt;
        QCOMPARE(qt.availableScreenGeometry(box), screen);
        ScriptedPlatform sp;
        onTheDesk(sp);
        QCOMPARE(sp.availableScreenGeometry(box), screen);
    }

    // A box from the file stays on the screen holding it, its file written
    // back as it was read; a box across both screens comes whole onto the
    // one holding most of it, one on no screen onto the primary.
    void browserRestored_data() {
        QTest::addColumn<QRect>("box");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<bool>("kept");
        QTest::newRow("on the right screen") << QRect(1700, 100, 900, 700) << rightScreen << true;
        QTest::newRow("at the right screen's left edge")
            << QRect(1290, 40, 700, 600) << rightScreen << true;
        QTest::newRow("on the left screen") << QRect(100, 60, 700, 600) << leftScreen << true;
        QTest::newRow("across both, most on the right")
            << QRect(1100, 100, 700, 600) << rightScreen << false;
        QTest::newRow("on no screen") << QRect(4000, 2000, 700, 600) << leftScreen << false;
        QTest::newRow("damaged numbers")
            << QRect(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)
            << leftScreen << false;
        QTest::newRow("larger than the desk") << QRect(0, 0, 5000, 5000) << rightScreen << false;
    }
    void browserRestored() {
        QFETCH(QRect, box);
        QFETCH(QRect, screen);
        QFETCH(bool, kept);
        ScriptedPlatform sp;
        onTheDesk(sp);
        writeBytes(prefFile("BrowserWinPosition.txt"), browserBox(box));
        BrowserWindow* w = shownBrowser();
        settle(w);
        QVERIFY2(screen.contains(frameOf(w)),
                 qPrintable(QString("frame %1,%2").arg(frameOf(w).x()).arg(frameOf(w).y())));
        if (kept) QCOMPARE(formBoxOf(*w), box);
        QCOMPARE(w->screen()->geometry(), screen);
        verifyStaysWhenShownAgain(w);
        const QRect form = formBoxOf(*w);
        closeBrowser();
        QCOMPARE(bytesOf(prefFile("BrowserWinPosition.txt")), browserBox(form));
        VERIFY_PLATFORM(sp);
    }

    // A box past an edge of the desk, as the program writes for a window
    // the user left standing partly past it, keeps its size: the whole
    // frame comes onto the screen holding the box, at the edge it crossed,
    // and the other edges stay where the file put them.
    void browserRestoredPastAnEdge_data() {
        QTest::addColumn<QRect>("box");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<int>("crossed");
        QTest::newRow("past the left edge")
            << QRect(-40, 60, 900, 700) << leftScreen << int(Qt::LeftEdge);
        QTest::newRow("past the top edge")
            << QRect(100, -30, 900, 700) << leftScreen << int(Qt::TopEdge);
        QTest::newRow("past the left and top edges")
            << QRect(-40, -30, 900, 700) << leftScreen << int(Qt::LeftEdge | Qt::TopEdge);
        QTest::newRow("past the right edge")
            << QRect(2600, 60, 900, 700) << rightScreen << int(Qt::RightEdge);
    }
    void browserRestoredPastAnEdge() {
        QFETCH(QRect, box);
        QFETCH(QRect, screen);
        QFETCH(int, crossed);
        ScriptedPlatform sp;
        onTheDesk(sp);
        writeBytes(prefFile("BrowserWinPosition.txt"), browserBox(box));
        BrowserWindow* w = shownBrowser();
        settle(w);
        const QRect frame = frameOf(w);
        const QRect form = formBoxOf(*w);
        QVERIFY2(screen.contains(frame), qPrintable(QString("frame %1,%2 %3 x %4")
                                                        .arg(frame.x())
                                                        .arg(frame.y())
                                                        .arg(frame.width())
                                                        .arg(frame.height())));
        QCOMPARE(form.size(), box.size());
        if (crossed & Qt::LeftEdge)
            QCOMPARE(frame.left(), screen.left());
        else if (crossed & Qt::RightEdge)
            QCOMPARE(frame.right(), screen.right());
        else
            QCOMPARE(form.left(), box.left());
        if (crossed & Qt::TopEdge)
            QCOMPARE(frame.top(), screen.top());
        else
            QCOMPARE(form.top(), box.top());
        closeBrowser();
        QCOMPARE(bytesOf(prefFile("BrowserWinPosition.txt")), browserBox(form));
        VERIFY_PLATFORM(sp);
    }

    void toolWindowRestored() {
        ScriptedPlatform sp;
        onTheDesk(sp);
        const QRect box(1500, 120, 309, 770);
        writeBytes(prefFile("ToolWinPosition.txt"), toolBox(box));
        ToolWindow* tool = ToolWindow::ImplicitInstance();
        tool->Show();
        settle(tool);
        QCOMPARE(formBoxOf(*tool), box);
        verifyStaysWhenShownAgain(tool);
        // The page window opens beside it, on its screen, down to that
        // screen's bottom.
        tool->ShiftGridPU->setCurrentIndex(1);
        CanvasWin* canvas = CanvasWin::OpenInstance();
        QVERIFY(canvas);
        settle(canvas);
        QVERIFY(rightScreen.contains(frameOf(canvas)));
        QCOMPARE(frameOf(canvas).bottom(), rightScreen.bottom());
        QCOMPARE(frameOf(canvas).left(), frameOf(tool).right() + 1);
        VERIFY_PLATFORM(sp);
    }

    // A window the user moved, to the other screen, across both or partly
    // past the desk's edge, stays where it was put when it is hidden and
    // shown again.
    void movedByTheUser_data() {
        QTest::addColumn<QPoint>("place");
        QTest::newRow("to the other screen") << QPoint(2000, 200);
        QTest::newRow("across both screens") << QPoint(1100, 200);
        QTest::newRow("partly past the desk's right edge") << QPoint(3000, 200);
    }
    void movedByTheUser() {
        QFETCH(QPoint, place);
        ScriptedPlatform sp;
        onTheDesk(sp);
        ToolWindow* tool = ToolWindow::ImplicitInstance();
        tool->Show();
        settle(tool);
        QVERIFY(leftScreen.contains(frameOf(tool)));
        tool->move(place);
        QCoreApplication::processEvents();
        verifyStaysWhenShownAgain(tool);
        QCOMPARE(tool->pos(), place);
        VERIFY_PLATFORM(sp);
    }

    // The verse-number list and the text viewer of a browser on the right
    // screen open beside it on that screen, the list over the browser's
    // right-hand part where that screen ends before it.
    void besideABrowserOnTheRight_data() {
        QTest::addColumn<QRect>("browser");
        QTest::addColumn<bool>("beside");
        QTest::newRow("room on the right") << QRect(1400, 50, 918, 700) << true;
        QTest::newRow("at the right screen's right edge") << QRect(2250, 50, 918, 700) << false;
    }
    void besideABrowserOnTheRight() {
        QFETCH(QRect, browser);
        QFETCH(bool, beside);
        ScriptedPlatform sp;
        onTheDesk(sp);
        writeBytes(prefFile("BrowserWinPosition.txt"), browserBox(browser));
        BrowserWindow* w = browserOn(sp, positionedFolder(mRoot));
        settle(w);
        QCOMPARE(formBoxOf(*w), browser);
        const QRect frame = frameOf(w);

        w->LinNUmListWinBT->click();
        LineNumListWin* list = LineNumListWin::OpenInstance();
        QVERIFY(list);
        settle(list);
        QVERIFY(rightScreen.contains(frameOf(list)));
        QCOMPARE(frameOf(list).top(), frame.top());
        if (beside)
            QCOMPARE(frameOf(list).left(), frame.right() + 1);
        else
            QCOMPARE(frameOf(list).right(), frame.right());
        verifyStaysWhenShownAgain(list);

        w->TextWinBV->click();
        TextViewerWindow* viewer = TextViewerWindow::OpenInstance();
        QVERIFY(viewer);
        settle(viewer);
        QVERIFY(rightScreen.contains(frameOf(viewer)));
        QCOMPARE(frameOf(viewer).top(), frame.top());
        if (beside)
            QCOMPARE(frameOf(viewer).left(), frame.right() + 1);
        else
            QCOMPARE(frameOf(viewer).right() + 1, frame.left());
        VERIFY_PLATFORM(sp);
    }
};

int main(int argc, char** argv) {
    QTemporaryDir home;
    prepareTestProcess(home);
    const QString desk = home.filePath("desk.json");
    writeBytes(desk, deskConfiguration());
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(desk));
    QApplication app(argc, argv);
    prepareTestApplication();
    TwoScreensTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_two_screens.moc"
