// The edition menu commands. The page window's commands come to these same
// handlers, so both windows act alike on the one list and page popup.

#include "app/MenuBar1.h"
#include "edition/PositionEdit.h"
#include "edition/ToolWindow.h"
#include "editiondialogs/EditListWin.h"

#include <QAction>

void ToolWindow::AddMenuHandlers() {
    menuHandlers.Bind(QStringLiteral("FileSave"), [this](int) {
        _FileSave_Action();
        return true;
    });
    menuHandlers.Bind(QStringLiteral("EtcChercherleblanc"), [this](int) {
        _EtcChercherleblanc_Action();
        return true;
    });
    menuHandlers.Bind(QStringLiteral("EtcDrawLineNumber"), [this](int) {
        _EtcDrawLineNumber_Action();
        return true;
    });
    menuHandlers.Bind(QStringLiteral("EtcEidtList"), [this](int) {
        _EtcEidtList_Action();
        return true;
    });
    menuHandlers.Bind(QStringLiteral("EtcPictPrevNext"), [this](int index) {
        _EtcPictPrevNext_Action(index);
        return true;
    });
    menuHandlers.Bind(QStringLiteral("EtcDataUpDown"), [this](int index) {
        _EtcDataUpDown_Action(index);
        return true;
    });
    menuHandlers.Bind(QStringLiteral("EtcExportImages"), [this](int index) {
        _EtcExportImages_Action(index);
        return true;
    });
}

QAction* ToolWindow::EtcExportImages(int index) const {
    return MenuBar1::ImplicitInstance()->Item(this, QStringLiteral("EtcExportImages"), index);
}

void ToolWindow::Event_EnableMenuItems() {
    enableExportItems(this, EtcExportImages(0), EtcExportImages(1));
}

void ToolWindow::enableExportItems(const ToolWindow* tool, QAction* all, QAction* current) {
    // Runs while the menu bar is installed, before the list exists; no
    // folder is open then.
    const bool folder = tool && !tool->pImageFolder.isEmpty();
    if (all) all->setEnabled(folder);
    if (current) current->setEnabled(folder && tool->LB && tool->LB->selectedCount() == 1);
}

void ToolWindow::_FileSave_Action() {
    mSave();
}

void ToolWindow::_EtcChercherleblanc_Action() {
    LB->setSelectedRow(-1);
    // The last verse of the leading run of positioned verses; a list with no
    // gap has no such run end, and nothing more is done.
    int gap = -1;
    for (int row = 0; row < LB->rowCount(); ++row) {
        if (LB->cell(row, 1).isEmpty()) {
            gap = row;
            break;
        }
    }
    if (gap < 0) return;
    const int found = std::max(gap - 1, 0);
    LB->setSelectedRow(found);
    const QString page = LB->cell(found, 1);
    if (page.isEmpty()) return;
    const int pageRow = ImagePU->findText(page, Qt::MatchFixedString);
    if (pageRow >= 0) ImagePU->setCurrentIndex(pageRow);
    mDrawLineNum();
}

void ToolWindow::_EtcDrawLineNumber_Action() {
    mDrawLineNum();
}

void ToolWindow::_EtcEidtList_Action() {
    EditListBT_Action();
}

void ToolWindow::EditListBT_Action() {
    EditListWin* editor = EditListWin::ImplicitInstance();
    editor->Show();
    editor->mCopyList();
}

void ToolWindow::_EtcPictPrevNext_Action(int index) {
    const int row = steppedRow(ImagePU->count(), ImagePU->currentIndex(), index);
    if (row >= 0) ImagePU->setCurrentIndex(row);
}

void ToolWindow::_EtcDataUpDown_Action(int index) {
    const int row = steppedRow(LB->rowCount(), LB->selectedRow(), index);
    if (row >= 0) LB->setSelectedRow(row);
}

void ToolWindow::_EtcExportImages_Action(int index) {
    mExportImages(index == 1);
}
