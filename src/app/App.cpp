#include "app/App.h"

#include "app/mCntMod.h"
#include "app/mDataMod.h"
#include "app/mFiMod.h"
#include "app/mStrMod.h"
#include "browser/BrowserWindow.h"
#include "edition/ToolWindow.h"
#include "platform/AppWindow.h"
#include "platform/QuitSignals.h"

#include <QAction>
#include <QApplication>
#include <QDir>

App* App::ImplicitInstance() {
    static App* instance = new App;
    return instance;
}

App::App() = default;

void App::Event_Open() {
    mDataMod::OpenThisModule();
    mFiMod::OpenThisModule();
    mCntMod::OpenThisModule();
    mStrMod::OpenThisModule();

    // Without a preferences folder the windows find no preference file and
    // skip writing theirs; the program still starts.
    if (!mFiMod::pSoftWareFol.isEmpty()) {
        pPrefFol = QDir(mFiMod::pSoftWareFol).filePath(QStringLiteral("Corvane"));
        QDir().mkdir(pPrefFol);
    }

    BrowserWindow::ImplicitInstance()->Show();
    pMode = 1;
    MenuBar1::ImplicitInstance()->EnableMenuItems();
    qApp->setQuitOnLastWindowClosed(true);
}

void App::Event_EnableMenuItems() {
    for (QAction* item : FileMode(0))
        item->setEnabled(pMode == 1);
    for (QAction* item : FileMode(1))
        item->setEnabled(pMode == 0);
}

bool App::Event_CancelClose() {
    WritePref();
    return false;
}

bool App::_FileMode_Action(int index) {
    if (index == 0) {
        ToolWindow::ImplicitInstance()->Show();
        BrowserWindow::ImplicitInstance()->Show();
        BrowserWindow::ImplicitInstance()->Close();
    } else {
        const bool browserWasOpen = BrowserWindow::OpenInstance() != nullptr;
        BrowserWindow::ImplicitInstance()->Show();
        ToolWindow::ImplicitInstance()->Show();
        if (!ToolWindow::ImplicitInstance()->Close()) {
            // The list could not be saved and the editor keeps it: the
            // program stays in edition mode as it was.
            if (!browserWasOpen) BrowserWindow::ImplicitInstance()->Close();
            return true;
        }
    }
    pMode = index;
    MenuBar1::ImplicitInstance()->EnableMenuItems();
    return true;
}

void App::WritePref() {
}

QList<QAction*> App::FileMode(int index) const {
    return MenuBar1::ImplicitInstance()->Items(QStringLiteral("FileMode"), index);
}

void App::AddMenuHandlers() {
    menuHandlers.Bind(QStringLiteral("FileMode"),
                      [this](int index) { return _FileMode_Action(index); });
}

void App::Quit() {
    // A second request while the first is asking a question waits for it.
    if (pQuitting) return;
    if (mLongTasks > 0) {
        mQuitRequested = true;
        return;
    }
    mQuitRequested = false;
    pQuitting = true;
    const bool closed = !Event_CancelClose() && closeOpenWindows();
    pQuitting = false;
    if (closed)
        QCoreApplication::quit();
    else
        emit quitRefused();
}

App::LongTask::LongTask() {
    ++ImplicitInstance()->mLongTasks;
}

App::LongTask::~LongTask() {
    App* app = ImplicitInstance();
    // Queued, so that the task's own steps are over before its windows
    // close.
    if (--app->mLongTasks == 0 && app->mQuitRequested)
        QMetaObject::invokeMethod(app, &App::Quit, Qt::QueuedConnection);
}

bool App::closeOpenWindows() {
    if (ToolWindow* tool = ToolWindow::OpenInstance(); tool && !tool->Close()) return false;
    const QList<QWidget*> windows = OpenWindows::all();
    for (QWidget* window : windows) {
        // A window closed by another's closing steps is no longer open.
        if (OpenWindows::all().contains(window) && !window->close()) return false;
    }
    return true;
}

void App::RouteQuitRequests() {
    QuitSignals::route([this] { Quit(); });
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { SaveForSession(); });
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (pQuitting) return;
        pQuitting = true;
        closeOpenWindows();
    });
}

void App::SaveForSession() {
    if (ToolWindow* tool = ToolWindow::OpenInstance()) tool->SaveForSession();
    if (BrowserWindow* browser = BrowserWindow::OpenInstance()) {
        if (!browser->pImageFolder.isEmpty()) browser->mWriteImageFolderPref();
        browser->mWritePref();
    }
}
