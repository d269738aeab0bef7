// The program as a user runs it, started by tst_memory_limits under a memory
// or thread limit that must hold for every byte and thread it has. It
// starts through the program's own main, goes to edition, opens a folder of
// scans, records a verse by a click on the page, exports every page through
// the menu and quits. Boxes are answered as a user answers them, and each
// one's text is logged for the test to read; on standard output it tells
// how far it got, so a child that was killed still says where.
//
// memory_limits_child --home H --log L --folder F [--target T] [--wait]
//                     [--consult [--room MIB]]
//   With a target, records and exports into it; without one, only opens
//   the folder. --wait: once the page is up, says "ready" and waits for a
//   line on standard input before going on (the test limits it meanwhile).
//   --consult: opens the folder in consultation instead, turns to every
//   page and adjusts each.
//   --save: once the verse is recorded (and the pages exported), saves
//   with Ctrl+S.
//   --quit-by ROAD: quits by the keys Ctrl+Q ("keys"), the menu item
//   ("menu"), a signal to itself ("SIGTERM", "SIGHUP") or the session's
//   end ("logout"); without it, by the program's own quit. --room: before the folder opens, takes
//   memory until its control group leaves the program that many MiB, as the user's other work in
//   the group would.
//   --own-pool: once the first window is up, hands a piece of work to Qt's global pool and one to
//   a pool of the program's own, and says for each whether it ran at once on the hand's thread.
//   --raise SIGNAL: sends itself that signal (a number) while its start is under way, saying
//   "raising" first; a signal other than SIGSTOP once more when its first window is up, the
//   session going on where it did not end it.
// Once up it says how its pool was kept and whether its critical messages are shown; at its quit,
// how many pieces of work Qt handed to a pool as a function, its own hand-overs left out.

#include "app/App.h"
#include "app/MenuBar1.h"
#include "browser/BrowserWindow.h"
#include "canvas/SmartCanvas.h"
#include "edition/CanvasWin.h"
#include "edition/ToolWindow.h"
#include "platform/BevelButton.h"
#include "platform/PageMemory.h"
#include "platform/PoolThreads.h"
#include "platform/ScriptedPlatform.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

// The program's own start, under another name: whatever the program sets up
// before its event loop, this child sets up too, in the same order.
#define main folivantProgramMain
#include "main.cpp"
#undef main

namespace {
constexpr size_t kDesktopMappings = size_t(150) << 20;

// Tells the test how far the run got, at once (the child may be killed at
// any moment after).
void say(const QString& line) {
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

// The threads and the memory of this process, for the test's log.
QString processState() {
    QFile status(QStringLiteral("/proc/self/status"));
    QStringList fields{QStringLiteral("process")};
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Threads:") || line.startsWith("VmSize:") ||
                line.startsWith("VmRSS:"))
                fields << QString::fromLatin1(line.simplified());
        }
    }
    return fields.join(u'\t');
}

// Answers every box and chooser as the user of this run would: the folders
// in their order, OK (or Yes) to every box. Each call is logged, one JSON
// pair [kind, text] a line, written through at once.
class AnsweringPlatform : public ScriptedPlatform {
public:
    AnsweringPlatform(const QString& logPath, const QStringList& folders)
        : mLog(logPath)
        , mFolders(folders) {
        if (!mLog.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            say(QStringLiteral("problem\tthe log cannot be written: ") + logPath);
    }

    Answer message(QWidget*, const QString& text, Buttons buttons, Icon) override {
        record(QStringLiteral("message"), text);
        switch (buttons) {
        case Buttons::Ok:
        case Buttons::OkCancel:
            return Answer::Ok;
        case Buttons::YesNo:
            return Answer::Yes;
        }
        return Answer::Ok;
    }
    QString chooseFolder(QWidget*, const QString& prompt) override {
        record(QStringLiteral("chooseFolder"), prompt);
        return mFolders.isEmpty() ? QString() : mFolders.takeFirst();
    }
    // The positions have their one place, the folder's own file: a save
    // that goes elsewhere is not the save this run looks for.
    QString chooseSaveFile(QWidget*, const QString& proposedName) override {
        record(QStringLiteral("chooseSaveFile"), proposedName);
        return {};
    }
    QString chooseOpenFile(QWidget*, const QString& fileTypeName, const QString&) override {
        record(QStringLiteral("chooseOpenFile"), fileTypeName);
        return {};
    }
    bool pickColor(QWidget*, const QString& prompt, QColor&) override {
        record(QStringLiteral("pickColor"), prompt);
        return false;
    }
    int runModal(QDialog& dialog) override {
        record(QStringLiteral("runModal"), dialog.windowTitle());
        dialog.reject();
        return QDialog::Rejected;
    }

private:
    void record(const QString& kind, const QString& text) {
        mLog.write(QJsonDocument(QJsonArray{kind, text}).toJson(QJsonDocument::Compact) + '\n');
    }

    QFile mLog;
    QStringList mFolders;
};

AnsweringPlatform* gPlatform = nullptr;
AnsweringPlatform& platform() {
    return *gPlatform;
}

int threadsOfThisProcess() {
    return int(QDir(QStringLiteral("/proc/self/task"))
                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                   .size());
}

// Runs the event loop until the windows are painted and the threads the
// last step started have settled: none started or ended for a second, or
// half a minute at most (a step that never ends is the test's to tell).
// The threads that work left alive stay alive, as they do while a user
// looks at the page.
void settle() {
    const QDeadlineTimer cap(std::chrono::seconds(30));
    QElapsedTimer quiet;
    quiet.start();
    int threads = threadsOfThisProcess();
    while (quiet.elapsed() < 1000 && !cap.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
        const int now = threadsOfThisProcess();
        if (now != threads) {
            threads = now;
            quiet.restart();
        }
    }
}

QAction* menuItem(QWidget* window, const QString& name, int index) {
    MenuBar1::ImplicitInstance()->EnableMenuItems();
    QAction* item = MenuBar1::ImplicitInstance()->Item(window, name, index);
    if (!item) say(QStringLiteral("problem\tno menu item %1 %2").arg(name).arg(index));
    return item && item->isEnabled() ? item : nullptr;
}

// Keys typed as a user types them, to the window they are typed in.
bool typeTo(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window, 60000)) {
        say(QStringLiteral("problem\tthe window %1 could not be made active")
                .arg(window->windowTitle()));
        return false;
    }
    QTest::keyClick(window, key, modifiers);
    return true;
}

// Ctrl+S, and whether the positions file changed for it.
void saveByKeys(ToolWindow* tool, const QString& folder) {
    QFile positions(QDir(folder).filePath(QStringLiteral("ImagePositiondata")));
    const QByteArray before = positions.open(QIODevice::ReadOnly) ? positions.readAll() : "";
    positions.close();
    if (!typeTo(tool, Qt::Key_S, Qt::ControlModifier)) return;
    settle();
    const QByteArray after = positions.open(QIODevice::ReadOnly) ? positions.readAll() : "";
    say(after != before ? QStringLiteral("saved")
                        : QStringLiteral("problem\tCtrl+S saved nothing"));
}

// What this child handed to pools as Qt hands work, which is not Qt's.
quint64 gHandedHere = 0;

// The quit the user asks for by this road, from the window in front.
void quitBy(QWidget* window, const QString& road) {
    say(QStringLiteral("functions\t%1").arg(workHandedAsFunctions() - gHandedHere));
    say(QStringLiteral("quitting"));
    if (road == u"keys") {
        typeTo(window, Qt::Key_Q, Qt::ControlModifier);
    } else if (road == u"menu") {
        if (QAction* quit = menuItem(window, QStringLiteral("FileQuit"), -1)) quit->trigger();
    } else if (road == u"logout") {
        // The session asks the program to save, then ends its event loop.
        App::ImplicitInstance()->SaveForSession();
        QCoreApplication::quit();
        return;
    } else if (road == u"SIGTERM" || road == u"SIGHUP") {
        // Taken by the program's event loop once this step returns to it.
        ::kill(::getpid(), road == u"SIGTERM" ? SIGTERM : SIGHUP);
        return;
    } else {
        App::ImplicitInstance()->Quit();
    }
    if (ToolWindow::OpenInstance()) {
        say(QStringLiteral("problem\tthe quit was refused"));
        QCoreApplication::exit(3);
    }
}

// Etc > "Export images", every page into the target chosen.
void exportEveryPage(ToolWindow* tool) {
    if (QAction* exportAll = menuItem(tool, QStringLiteral("EtcExportImages"), 0)) {
        say(processState());
        // How many pages began, and how many began beside others beyond
        // the room they were to fit in: a page that wanted memory and
        // was tried again begins twice.
        int begun = 0;
        int beyond = 0;
        ToolWindow::exportPageBeginsForTest = [&](int underWay, qint64 taken, qint64 room) {
            ++begun;
            if (underWay > 1 && room >= 0 && taken > room) ++beyond;
        };
        say(QStringLiteral("exporting"));
        exportAll->trigger();
        ToolWindow::exportPageBeginsForTest = nullptr;
        say(QStringLiteral("exported\t%1\t%2").arg(begun).arg(beyond));
    } else {
        say(QStringLiteral("problem\texport cannot be chosen"));
    }
}

// How the program started: the threads its pool keeps (a start refused
// keeps its place among them), how many of them run as the system lists
// them, and whether its critical messages are shown.
void sayStart() {
    say(QStringLiteral("pool\t%1\t%2\tcritical %3")
            .arg(QThreadPool::globalInstance()->maxThreadCount())
            .arg(threadsNamed("Thread (pooled)"))
            .arg(QLoggingCategory::defaultCategory()->isCriticalEnabled() ? QStringLiteral("shown")
                                                                          : QStringLiteral("off")));
}

// Whether a piece of work handed as a function to `pool` ran at once on
// this thread. Never waited for: where no thread can start it never runs.
QString handedTo(QThreadPool* pool) {
    const auto ranHere = std::make_shared<std::atomic<bool>>(false);
    QThread* here = QThread::currentThread();
    const quint64 before = workHandedAsFunctions();
    pool->start([ranHere, here] { *ranHere = QThread::currentThread() == here; });
    gHandedHere += workHandedAsFunctions() - before;
    return *ranHere ? QStringLiteral("here") : QStringLiteral("elsewhere");
}

// Work handed to Qt's global pool and to a pool of the program's own,
// which is never ended: its end would wait for work that never runs.
void handToPools() {
    say(QStringLiteral("handed\tglobal %1\town %2")
            .arg(handedTo(QThreadPool::globalInstance()), handedTo(new QThreadPool)));
}

// The user's session, from the first window to the quit.
void run(const QString& folder, const QString& target, bool waitForGo, bool save,
         const QString& quitRoad, bool ownPool) {
    BrowserWindow* browser = BrowserWindow::OpenInstance();
    say(QStringLiteral("up"));
    sayStart();
    if (ownPool) handToPools();
    settle();
    QAction* edition = menuItem(browser, QStringLiteral("FileMode"), 0);
    if (!edition) {
        say(QStringLiteral("problem\tedition cannot be chosen"));
        QCoreApplication::exit(3);
        return;
    }
    edition->trigger();
    ToolWindow* tool = ToolWindow::OpenInstance();
    if (!tool) {
        say(QStringLiteral("problem\tno tool window in edition"));
        QCoreApplication::exit(3);
        return;
    }
    settle();
    QTest::mouseClick(tool->SelectImgFolBt, Qt::LeftButton);
    settle();
    CanvasWin* canvas = CanvasWin::OpenInstance();
    const bool shown = canvas && !canvas->pImage_Orig.isNull();
    say(shown ? QStringLiteral("shown\t") + tool->ImagePU->currentText()
              : QStringLiteral("noPage"));
    say(processState());

    if (waitForGo) {
        say(QStringLiteral("ready"));
        std::string line;
        std::getline(std::cin, line);
    }

    if (target.isEmpty() && !save && shown) {
        // The page looked at closer: at 95 % its view is most of a page.
        tool->RatioPU->setCurrentIndex(tool->RatioPU->count() - 2);
        canvas->CV->repaint();
        settle();
        say(QStringLiteral("enlarged\t") + tool->RatioPU->currentText());
    }

    if (!target.isEmpty() || save) {
        if (shown) {
            const int row = tool->LB->selectedRow();
            // A line in the middle of the part of the page in view.
            const QSize page = canvas->pImage_Orig.size() * canvas->pRatio;
            const QPoint at(std::min(canvas->CV->width(), page.width()) / 2,
                            std::min(canvas->CV->height(), page.height()) / 2);
            // Shift held: the verse is placed without a question.
            platform().mods = Qt::ShiftModifier;
            QTest::mouseClick(canvas->CV, Qt::LeftButton, Qt::ShiftModifier, at);
            platform().mods = Qt::NoModifier;
            if (row >= 0 && !tool->LB->cell(row, 1).isEmpty())
                say(QStringLiteral("recorded\t%1\t%2\t%3")
                        .arg(tool->LB->cell(row, 0), tool->LB->cell(row, 1),
                             tool->LB->cell(row, 2)));
            else
                say(QStringLiteral("notRecorded"));
        }
        if (!target.isEmpty()) exportEveryPage(tool);
        settle();
    }

    if (save) saveByKeys(tool, folder);
    quitBy(tool, quitRoad);
}

// Takes memory, touched and held to the end, until the control group
// leaves the program `room` bytes as the program reads it; false where no
// group limits it.
bool leaveRoom(qint64 room) {
    static QByteArray taken;
    const qint64 before = roomBeforeKilled();
    if (before < 0) return false;
    taken = QByteArray(std::max<qint64>(0, before - room), '\1');
    say(QStringLiteral("room\t%1").arg(roomBeforeKilled()));
    return true;
}

// A reader's session in consultation: the folder opened from the
// browser's folder dialog, every page turned to in its order, each one's
// brightness raised, then the quit; with `room` not negative, the folder
// opened once the group leaves the program that much.
void consult(qint64 room) {
    BrowserWindow* browser = BrowserWindow::OpenInstance();
    say(QStringLiteral("up"));
    settle();
    if (room >= 0 && !leaveRoom(room)) {
        say(QStringLiteral("problem\tno control group limits the program"));
        QCoreApplication::exit(3);
        return;
    }
    QTest::mouseClick(browser->SelFolBT, Qt::LeftButton);
    settle();
    say(processState());
    for (int k = 0; k < browser->SelPagePU->count(); ++k) {
        browser->SelPagePU->setCurrentIndex(k);
        settle();
        say(QStringLiteral("page\t%1\t%2")
                .arg(browser->SelPagePU->itemText(k), browser->CV->Image.isNull()
                                                          ? QStringLiteral("none")
                                                          : QStringLiteral("shown")));
        browser->BrightnessSL->setValue(browser->BrightnessSL->value() + 10);
        settle();
        say(QStringLiteral("adjusted\t%1").arg(browser->SelPagePU->itemText(k)));
    }
    say(QStringLiteral("quitting"));
    App::ImplicitInstance()->Quit();
}

// What this run is asked to do, read before the program starts.
QString gFolder;
QString gTarget;
QString gQuitRoad;
bool gSave = false;
bool gWaitForGo = false;
bool gOwnPool = false;
bool gConsult = false;
qint64 gRoom = -1;
int gRaised = 0;

// The session begins once the program has opened its first window, from
// the program's own event loop.
void beginSession() {
    if (!BrowserWindow::OpenInstance()) {
        QTimer::singleShot(10, &beginSession);
        return;
    }
    if (gRaised != 0 && gRaised != SIGSTOP) {
        ::raise(gRaised);
        settle();
        if (!BrowserWindow::OpenInstance()) {
            say(QStringLiteral("problem\tthe signal raised once up ended the session"));
            return;
        }
    }
    if (gConsult)
        consult(gRoom);
    else
        run(gFolder, gTarget, gWaitForGo, gSave, gQuitRoad, gOwnPool);
}

// Called as the application object is made, before the program's first
// event is queued: while its start is under way.
void queueSession() {
    QTimer::singleShot(0, &beginSession);
    if (gRaised != 0) {
        say(QStringLiteral("raising\t%1").arg(gRaised));
        ::raise(gRaised);
    }
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(queueSession)

int main(int argc, char* argv[]) {
    QStringList arguments;
    for (int k = 0; k < argc; ++k)
        arguments << QString::fromLocal8Bit(argv[k]);
    QCommandLineParser parser;
    const QCommandLineOption homeOption(QStringLiteral("home"), {}, QStringLiteral("folder"));
    const QCommandLineOption logOption(QStringLiteral("log"), {}, QStringLiteral("file"));
    const QCommandLineOption folderOption(QStringLiteral("folder"), {}, QStringLiteral("folder"));
    const QCommandLineOption targetOption(QStringLiteral("target"), {}, QStringLiteral("folder"));
    const QCommandLineOption waitOption(QStringLiteral("wait"));
    const QCommandLineOption consultOption(QStringLiteral("consult"));
    const QCommandLineOption roomOption(QStringLiteral("room"), {}, QStringLiteral("MiB"));
    const QCommandLineOption saveOption(QStringLiteral("save"));
    const QCommandLineOption quitOption(QStringLiteral("quit-by"), {}, QStringLiteral("road"));
    const QCommandLineOption ownPoolOption(QStringLiteral("own-pool"));
    const QCommandLineOption raiseOption(QStringLiteral("raise"), {}, QStringLiteral("signal"));
    parser.addOptions({homeOption, logOption, folderOption, targetOption, waitOption, consultOption,
                       roomOption, saveOption, quitOption, ownPoolOption, raiseOption});
    parser.process(arguments);
    const QString home = parser.value(homeOption);
    if (home.isEmpty() || parser.value(logOption).isEmpty() ||
        parser.value(folderOption).isEmpty()) {
        say(QStringLiteral("problem\tusage: --home H --log L --folder F [--target T] [--wait] "
                           "[--save] [--quit-by ROAD] [--own-pool] [--raise SIGNAL] "
                           "[--consult [--room MIB]]"));
        return 2;
    }
    gFolder = parser.value(folderOption);
    gTarget = parser.value(targetOption);
    gSave = parser.isSet(saveOption);
    gQuitRoad = parser.value(quitOption);
    gWaitForGo = parser.isSet(waitOption);
    gOwnPool = parser.isSet(ownPoolOption);
    gConsult = parser.isSet(consultOption);
    if (parser.isSet(roomOption)) gRoom = parser.value(roomOption).toLongLong() << 20;
    gRaised = parser.value(raiseOption).toInt();
    // A home of its own, as every test program has, so no preference of a
    // real user is read or written.
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + "/.config"));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home + "/.cache"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + "/.local/share"));
    if (QDir(home).mkpath(QStringLiteral(".runtime")) &&
        QFile::setPermissions(home + "/.runtime",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home + "/.runtime"));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // On a desktop the program maps more than on the tests' offscreen
    // platform: the X11 platform and the libraries it brings (xcb, GL,
    // xkb) and their threads, 150 MiB as measured under a bare Xvfb, more
    // under a desktop's theme and accessibility. Held here, never touched,
    // so an address-space limit leaves this child no more room than it
    // leaves the program on the plainest desktop; nothing of it is
    // resident, so a control group sees no difference.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" &&
        ::mmap(nullptr, kDesktopMappings, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
               -1, 0) == MAP_FAILED) {
        say(QStringLiteral("problem\tthe desktop's mappings cannot be held"));
        return 2;
    }
    QStandardPaths::setTestModeEnabled(true);
    AnsweringPlatform answering(parser.value(logOption),
                                gTarget.isEmpty()
                                    ? QStringList{parser.value(folderOption)}
                                    : QStringList{parser.value(folderOption), gTarget});
    gPlatform = &answering;

    // The program's arguments are its own: none.
    const int status = folivantProgramMain(1, argv);
    say(QStringLiteral("ended\t%1").arg(status));
    return status;
}
