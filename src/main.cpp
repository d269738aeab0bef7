#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/ProjectFileTypes.h"
#include "platform/PagePicture.h"
#include "platform/PoolThreads.h"
#include "platform/SignalDispositions.h"

#include <QApplication>
#include <QTimer>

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
    return QApplication::exec();
}
