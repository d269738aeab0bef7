#include "app/App.h"

#include "app/mCntMod.h"
#include "app/mDataMod.h"
#include "app/mFiMod.h"
#include "app/mStrMod.h"
#include "browser/BrowserWindow.h"
#include "edition/ToolWindow.h"
#include "platform/AppWindow.h"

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
        BrowserWindow::ImplicitInstance()->Show();
        ToolWindow::ImplicitInstance()->Show();
        ToolWindow::ImplicitInstance()->Close();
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
    if (Event_CancelClose()) return;
    pQuitting = true;
    const QList<QWidget*> windows = OpenWindows::all();
    for (QWidget* window : windows) {
        // A window closed by another's closing steps is no longer open.
        if (OpenWindows::all().contains(window) && !window->close()) {
            pQuitting = false;
            return;
        }
    }
    pQuitting = false;
    QCoreApplication::quit();
}
