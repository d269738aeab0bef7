// The tool window's side of the fill dialog: opening it, and readying it
// for the next run beside this window.

#include "edition/CanvasWin.h"
#include "edition/ToolWindow.h"
#include "editiondialogs/FillListDlg.h"

void ToolWindow::AutoFillBT_Action() {
    // An open dialog only comes to the front, its fields as they are.
    FillListDlg::ImplicitInstance()->Show();
}

void ToolWindow::mAutoFill() {
    if (CanvasWin* canvas = CanvasWin::OpenInstance()) canvas->hide();
    FillListDlg* fill = FillListDlg::ImplicitInstance();
    fill->Show();
    fill->placeBox(fill->width(), [](const QRect& toolFrame, const QRect&) {
        return QPoint(toolFrame.x() + toolFrame.width(), toolFrame.y());
    });
    fill->ListGB->setEnabled(true);
    fill->ListRB[0]->setChecked(true);
    const int row = LB->selectedRow();
    if (row < 0) return;
    fill->mSetListPos(row);
    fill->ListRB[1]->setChecked(true);
}
