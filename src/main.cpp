#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/ProjectFileTypes.h"
#include "platform/PagePicture.h"
#include "platform/PoolThreads.h"
#include "platform/SignalDispositions.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

// What a page decoded ahead may still take to end once the windows closed.
constexpr int kPoolWorkEndsMs = 10000;

int main(int argc, char* argv[]) {
    ignoreFileSizeSignal();
    QApplication application(argc, argv);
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
