#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/ProjectFileTypes.h"
#include "platform/PagePicture.h"
#include "platform/PoolThreads.h"
#include "platform/QuitSignals.h"
#include "platform/SessionBus.h"
#include "platform/SignalDispositions.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

// What a page decoded ahead may still take to end once the windows closed.
constexpr int kPoolWorkEndsMs = 10000;
// What Qt's start-up takes at most on the slowest machine, well within the
// minute a user waits for a window before giving up on it.
constexpr int kStartSeconds = 50;
constexpr char kNoSessionBusThreadText[] =
    "Folivant cannot start: the system refused to start the thread of Qt's D-Bus connection, "
    "without which no window can show: the threads this user or control group may run are used "
    "up (ulimit -u, pids.max). Close other programs or raise the limit, then start Folivant "
    "again.\n";

int main(int argc, char* argv[]) {
    ignoreFileSizeSignal();
    // What a start that ran out of time says, by the step it waited in.
    static const std::string seconds = std::to_string(kStartSeconds);
    static const std::string displayWaited =
        "Folivant cannot start: Qt waited more than " + seconds +
        " seconds while it opened the display. The display server (DISPLAY, WAYLAND_DISPLAY) did "
        "not answer, or a desktop service Qt asked for meanwhile (an input method, the session's "
        "D-Bus) did not.\n";
    static const std::string threadsWaited =
        "Folivant cannot start: the display answered, then Qt waited more than " + seconds +
        " seconds for a thread or a desktop service (the session's D-Bus) that did not answer. "
        "The threads this user or control group may run may be used up (ulimit -u, pids.max), "
        "or the session's D-Bus may not answer.\n";
    QuitSignals::guardTheStart(kStartSeconds, displayWaited.c_str());
    QApplication application(argc, argv);
    QuitSignals::startWaitsIn(threadsWaited.c_str());
    if (!startSessionBusThread()) {
        std::fputs(kNoSessionBusThreadText, stderr);
        return EXIT_FAILURE;
    }
    keepPoolThreads();
    // Quitting on the last window is turned on by the open event, once the
    // first window exists; a start-up message box must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    preparePictureReaders();
    ProjectFileTypes::Init();
    App* app = App::ImplicitInstance();
    MenuBar1::ImplicitInstance();
    app->AddMenuHandlers();
    app->RouteQuitRequests();
    QTimer::singleShot(0, app, [app] { app->Event_Open(); });
    const int code = QApplication::exec();
    // Every window has closed and saved what it saves. The application's
    // end waits for all the work handed to Qt's pool, for ever when a pool
    // thread never ran: the program then ends here instead.
    if (!poolWorkEnds(kPoolWorkEndsMs)) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
