#include "edition/ToolWindow.h"

ToolWindow::ToolWindow()
{
    setWindowTitle(QStringLiteral("Mode Edition"));
    setMinimumSize(64, 500);
    resize(309, 770);
    MenuBar1::ImplicitInstance()->InstallOn(this, this);
}
