#include "browser/BrowserWindow.h"

BrowserWindow::BrowserWindow() {
    setWindowTitle(QStringLiteral("Mode Consultation"));
    setMinimumSize(64, 64);
    resize(918, 834);
    MenuBar1::ImplicitInstance()->InstallOn(this, this);
}
