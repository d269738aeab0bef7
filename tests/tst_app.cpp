/*
 * Drives the application object through one continuous run: a first start, a later start, switches
 * between consultation and edition, a quit from the menu, and a last start ended by closing its
 * window. Qt Test calls the slots in the order they are declared, and several of them begin with
 * the windows and folders the one before left, so moving or running one alone can change its
 * result. Menu items are looked up per window and triggered as a click would, then the open
 * windows, the mode and the files on disk are checked. Two small window classes stand in beside
 * the real ones to show which closing steps ran.
 */
#include "TestSupport.h"
#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/mFiMod.h"
#include "browser/BrowserWindow.h"
#include "edition/ToolWindow.h"
#include "platform/AppWindow.h"
#include "platform/TextFile.h"

#include <QAction>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace {
// Shared by the tests, so each one clears it just before the close it measures; leftovers from an
// earlier close would otherwise be counted.
QStringList gClosed;

// A window that notes its closing steps, as the program's windows save on
// close.
class NotingWindow : public AppWindow<NotingWindow, QMainWindow> {
public:
    // Adds one entry per call, so comparing with a list of one "noting" also catches closing steps
    // that run twice.
    void Event_Close() override { gClosed << QStringLiteral("noting"); }
};

// A window whose closing steps ask it to close again, as a quit coming
// while they ask a question does.
bool gClosedAgain = true;
class ReclosingWindow : public AppWindow<ReclosingWindow, QMainWindow> {
public:
    // Runs inside the outer Close(), and returning false lets that close go on. The flag starts as
    // true, so the test also fails if this step is never reached.
    bool Event_CancelClose() override {
        gClosedAgain = Close();
        return false;
    }
};

// The default index of -1 stands for rows without an index, such as FileQuit; rows that share a
// name, such as FileMode, need 0 or 1.
QAction* itemOf(QWidget* window, const QString& name, int index = -1) {
    return MenuBar1::ImplicitInstance()->Item(window, name, index);
}

// The bar as a user sees it: "menu caption/item caption[shortcut]" lines.
QStringList barText(QMainWindow* window) {
    // Every entry on the bar must own a menu, since its items are read without a check. A
    // separator comes out as "Edition/-[]", and an item without a shortcut also ends in "[]".
    // Portable text keeps the key names the same in every language and on every platform.
    QStringList lines;
    for (QAction* menuAction : window->menuBar()->actions()) {
        for (QAction* item : menuAction->menu()->actions())
            lines << QStringLiteral("%1/%2[%3]")
                         .arg(menuAction->text(),
                              item->isSeparator() ? QStringLiteral("-") : item->text(),
                              item->shortcut().toString(QKeySequence::PortableText));
    }
    return lines;
}
} // namespace

class AppTest : public QObject {
    Q_OBJECT

    // No box or chooser is expected anywhere here: one would fail the test
    // instead of waiting for a person.
    ScriptedPlatform platform;

    QString softWare() const {
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
               "/Tamsel_SoftWare";
    }

private slots:
    void initTestCase() { App::ImplicitInstance()->AddMenuHandlers(); }
    void cleanup() { VERIFY_PLATFORM(platform); }

    void firstStartMakesFoldersAndOpensBrowser() {
        // Needs a configuration folder still without this directory; one left by an earlier run
        // fails here, before the start is tried.
        QVERIFY(!QFileInfo::exists(softWare()));
        App* app = App::ImplicitInstance();
        app->Event_Open();
        QCOMPARE(mFiMod::pSoftWareFol, softWare());
        QCOMPARE(app->pPrefFol, softWare() + "/Corvane");
        QVERIFY(QFileInfo(app->pPrefFol).isDir());
        const auto name = readTextLines(softWare() + "/LocalUserName");
        QVERIFY(name.has_value());
        QCOMPARE(name->size(), 1);
        QVERIFY(!name->first().isEmpty());
        // Mode 1 is consultation, with the browser window open; mode 0 is edition, with the tool
        // window.
        QCOMPARE(app->pMode, 1);
        QVERIFY(BrowserWindow::OpenInstance());
        QVERIFY(BrowserWindow::OpenInstance()->isVisible());
        QVERIFY(!ToolWindow::OpenInstance());
        // The last test relies on this setting: its event loop ends by itself only if closing the
        // last window quits.
        QVERIFY(QApplication::quitOnLastWindowClosed());
    }

    void secondStartWritesNoUserName() {
        // Only the contents are removed and the outer folder stays. The start then makes the
        // preference folder again but leaves the name file missing.
        QVERIFY(QFile::remove(softWare() + "/LocalUserName"));
        QVERIFY(QDir(softWare() + "/Corvane").removeRecursively());
        App::ImplicitInstance()->Event_Open();
        QVERIFY(QFileInfo(softWare() + "/Corvane").isDir());
        QVERIFY(!QFile::exists(softWare() + "/LocalUserName"));
        // The browser was already open from the first start, so starting again must not add a
        // second window.
        QCOMPARE(OpenWindows::all().size(), 1);
    }

    void menuTableAsItStands() {
        const QStringList expected{
            "Fichier/終了[Ctrl+Q]",
            "Fichier/Sauvegarder[Ctrl+S]",
            "Fichier/Mode-édition[]",
            "Fichier/Mode-consultation[]",
            "Edition/元に戻す[Ctrl+Z]",
            "Edition/-[]",
            "Edition/カット[Ctrl+X]",
            "Edition/コピー[Ctrl+C]",
            "Edition/貼り付け[Ctrl+V]",
            "Edition/削除[]",
            "Edition/-[]",
            "Edition/すべてを選択[Ctrl+A]",
            "Etc/Folio précedent[Ctrl+Left]",
            "Etc/Folio prochain[Ctrl+Right]",
            "Etc/-[]",
            "Etc/Image en haut[Ctrl+Up]",
            "Etc/Image en bas[Ctrl+Down]",
            "Etc/-[]",
            "Etc/Vers précédent[Ctrl+Shift+Up]",
            "Etc/Vers prochain[Ctrl+Shift+Down]",
            "Etc/-[]",
            "Etc/Editer la liste...[]",
            "Etc/-[]",
            "Etc/Affihcer les numéros de vers[Ctrl+L]",
            "Etc/Chercher le denier item rempli[]",
            "Etc/-[]",
            "Etc/Export images[]",
            "Etc/Export current image[]",
        };
        QCOMPARE(barText(BrowserWindow::OpenInstance()), expected);

        QStringList names;
        for (const MenuBar1::Row& row : MenuBar1::ImplicitInstance()->Table())
            names << (row.index < 0 ? row.name : QString("%1(%2)").arg(row.name).arg(row.index));
        // The names follow the same order as the 28 lines above: the third, FileMode(0), is the
        // row shown as "Fichier/Mode-édition[]". Separators have names of their own too, so adding
        // or moving a row means changing both lists.
        QCOMPARE(names.join(' '),
                 QString("FileQuit FileSave FileMode(0) FileMode(1) EditUndo UntitledMenu1 "
                         "EditCut EditCopy EditPaste EditClear UntitledMenu0 EditSelectAll "
                         "EtcPictPrevNext(0) EtcPictPrevNext(1) UntitledSeparator "
                         "EtcPictUpDown(0) EtcPictUpDown(1) UntitledSeparator2 "
                         "EtcDataUpDown(0) EtcDataUpDown(1) UntitledSeparator0 EtcEidtList "
                         "UntitledSeparator1 EtcDrawLineNumber EtcChercherleblanc "
                         "UntitledSeparator3 EtcExportImages(0) EtcExportImages(1)"));
        // On macOS, Qt uses this role to place the item in the application menu.
        QCOMPARE(itemOf(BrowserWindow::OpenInstance(), "FileQuit")->menuRole(), QAction::QuitRole);
    }

    void shortcutTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("letter") << "Cmd+Q" << QKeySequence(Qt::CTRL | Qt::Key_Q);
        QTest::newRow("LEFT") << "Cmd+LEFT" << QKeySequence(Qt::CTRL | Qt::Key_Left);
        QTest::newRow("Down") << "Cmd+Down" << QKeySequence(Qt::CTRL | Qt::Key_Down);
        // Key names are accepted in capitals or mixed case, and Cmd becomes Qt's CTRL, so this
        // text gives the keys the bar shows as Ctrl+Shift+Down.
        QTest::newRow("DOWN") << "Cmd+Shift+DOWN"
                              << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down);
        QTest::newRow("Option") << "Option+X" << QKeySequence(Qt::ALT | Qt::Key_X);
        QTest::newRow("none") << "" << QKeySequence();
    }
    void shortcutTexts() {
        QFETCH(QString, text);
        QFETCH(QKeySequence, keys);
        QCOMPARE(MenuBar1::ShortcutOf(text), keys);
    }

    void handlersMatchNamesIgnoringCase() {
        MenuHandlers handlers;
        int got = -1;
        handlers.Bind("EtcDataUpDown", [&](int index) {
            got = index;
            return true;
        });
        QVERIFY(handlers.Dispatch("etcdataupdown", 1));
        QCOMPARE(got, 1);
        // A name with no handler bound is answered with false, which a caller can tell from a
        // handler that ran and returned true.
        QVERIFY(!handlers.Dispatch("EtcPictUpDown", 0));
    }

    // A window whose close is under way is still open: closing it again
    // says so.
    void closeUnderWayIsNoClose() {
        ReclosingWindow* window = ReclosingWindow::ImplicitInstance();
        // The outer close succeeds although the one nested in it was answered with false.
        QVERIFY(window->Close());
        QVERIFY(!gClosedAgain);
        QVERIFY(!ReclosingWindow::OpenInstance());
    }

    void modeSwitchFromTheFileMenu() {
        App* app = App::ImplicitInstance();
        BrowserWindow* browser = BrowserWindow::OpenInstance();
        // The item for the mode already in use is disabled; its index equals the mode it switches
        // to.
        QVERIFY(itemOf(browser, "FileMode", 0)->isEnabled());
        QVERIFY(!itemOf(browser, "FileMode", 1)->isEnabled());

        itemOf(browser, "FileMode", 0)->trigger();
        QCOMPARE(app->pMode, 0);
        QVERIFY(!BrowserWindow::OpenInstance());
        ToolWindow* tool = ToolWindow::OpenInstance();
        QVERIFY(tool);
        QVERIFY(tool->isVisible());
        QCOMPARE(tool->windowTitle(), QString("Mode Edition"));
        QCOMPARE(barText(tool), barText(browser));
        QVERIFY(!itemOf(tool, "FileMode", 0)->isEnabled());
        QVERIFY(itemOf(tool, "FileMode", 1)->isEnabled());
        // The application never had no window during the switch.
        QCOMPARE(OpenWindows::all(), QList<QWidget*>{tool});

        itemOf(tool, "FileMode", 1)->trigger();
        QCOMPARE(app->pMode, 1);
        QVERIFY(!ToolWindow::OpenInstance());
        QVERIFY(BrowserWindow::OpenInstance());
        QVERIFY(BrowserWindow::OpenInstance() != browser);
        QCOMPARE(BrowserWindow::OpenInstance()->windowTitle(), QString("Mode Consultation"));
        QVERIFY(itemOf(BrowserWindow::OpenInstance(), "FileMode", 0)->isEnabled());
        QVERIFY(!itemOf(BrowserWindow::OpenInstance(), "FileMode", 1)->isEnabled());
    }

    void menuEnablingRunsBeforeAMenuShows() {
        BrowserWindow* browser = BrowserWindow::OpenInstance();
        QAction* toEdition = itemOf(browser, "FileMode", 0);
        // Both items are disabled by hand first, so finding them enabled afterwards proves that
        // the signal did it. The second belongs to the Etc menu, which shows that opening one menu
        // refreshes items of the others as well.
        toEdition->setEnabled(false);
        itemOf(browser, "EtcExportImages", 1)->setEnabled(false);
        emit browser->menuBar()->findChild<QMenu*>("FileMenu")->aboutToShow();
        QVERIFY(toEdition->isEnabled());
        QVERIFY(itemOf(browser, "EtcExportImages", 1)->isEnabled());
    }

    void switchToEditionWithNoBrowserOpen() {
        // Another consultation window keeps the program alive while the
        // browser is closed; the switch still ends in edition alone.
        auto* other = NotingWindow::ImplicitInstance();
        QVERIFY(BrowserWindow::OpenInstance()->Close());
        QVERIFY(!BrowserWindow::OpenInstance());
        QVERIFY(App::ImplicitInstance()->_FileMode_Action(0));
        QVERIFY(!BrowserWindow::OpenInstance());
        QVERIFY(ToolWindow::OpenInstance());
        QCOMPARE(App::ImplicitInstance()->pMode, 0);
        // The other window has to outlive the switch: its closing steps are noted only by the
        // explicit close that follows.
        gClosed.clear();
        QVERIFY(other->Close());
        QCOMPARE(gClosed, QStringList{"noting"});
        // Goes back to consultation, because the next test expects a browser window to be open.
        QVERIFY(App::ImplicitInstance()->_FileMode_Action(1));
    }

    void quitClosesEveryWindowThroughItsSteps() {
        NotingWindow::ImplicitInstance()->hide();
        // The browser and the hidden window make two: hiding a window does not take it off the
        // list, so the quit has to close it as well.
        QCOMPARE(OpenWindows::all().size(), 2);
        gClosed.clear();
        itemOf(BrowserWindow::OpenInstance(), "FileQuit")->trigger();
        QCOMPARE(gClosed, QStringList{"noting"});
        QVERIFY(OpenWindows::all().isEmpty());
        QVERIFY(!BrowserWindow::OpenInstance());
        QVERIFY(!NotingWindow::OpenInstance());
    }

    void closingTheLastWindowEndsTheProgram() {
        // The quit before this left no window open, so a new start is needed.
        App::ImplicitInstance()->Event_Open();
        // A zero timer fires only once the event loop runs, so the close happens inside exec() and
        // can end it.
        QTimer::singleShot(0, [] { BrowserWindow::OpenInstance()->Close(); });
        bool timedOut = false;
        // Without this guard, a program that does not end on its last close would hang the test.
        // After five seconds it leaves the loop with 1, which fails the comparison with 0.
        QTimer::singleShot(5000, [&] {
            timedOut = true;
            QCoreApplication::exit(1);
        });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!timedOut);
    }
};

FOLIVANT_TEST_MAIN(AppTest)
#include "tst_app.moc"
