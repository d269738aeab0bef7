// The fill dialog's run: choosing its verses (zone A), its two lines
// (zone B), writing it into the tool window's list, and moving on.

#include "app/App.h"
#include "edition/CanvasWin.h"
#include "edition/PositionEdit.h"
#include "edition/ToolWindow.h"
#include "editiondialogs/FillList.h"
#include "editiondialogs/FillListDlg.h"
#include "platform/Platform.h"
#include "platform/TextFile.h"
#include "platform/WindowBox.h"

// ---- zone A: the verses of the run

void FillListDlg::mSetListPos(int row) {
    const VerseList* list = ToolWindow::ImplicitInstance()->LB;
    if (row < 0 || row >= list->rowCount()) return;
    const int end = ListRB[0]->isChecked() ? 0 : 1;
    VersNUMTF[end]->setText(list->cell(row, 0));
    pListRange[end] = row;
}

void FillListDlg::selectVerseRow(int row) {
    VerseList* list = ToolWindow::ImplicitInstance()->LB;
    // The list reports no change for the row it has selected already.
    if (row >= 0 && row == list->selectedRow())
        mSetListPos(row);
    else
        list->setSelectedRow(row);
}

void FillListDlg::VersNUMTF_TextChange() {
    mCheckParameter();
    ListOKBT->setEnabled(!VersNUMTF[0]->text().isEmpty() && !VersNUMTF[1]->text().isEmpty());
    pDirtyFrag = true;
}

void FillListDlg::IntervalBT_Action() {
    const VerseList* list = ToolWindow::ImplicitInstance()->LB;
    selectVerseRow(intervalRow(pListRange[0], leadingNumber(IntervalTF->text()), list->rowCount()));
}

void FillListDlg::IntervalTF_TextChange() {
    App::ImplicitInstance()->pFillListInverval = leadingNumber(IntervalTF->text());
}

void FillListDlg::mListOK() {
    ListGB->setEnabled(false);
    for (QLineEdit* field : VersNUMTF)
        field->setEnabled(false);
    IntervalBT->setEnabled(false);
    IntervalTF->setEnabled(false);
    ImageGB->setEnabled(true);
    for (int i = 0; i < 2; ++i) {
        PosXTF[i]->setEnabled(true);
        PosYTF[i]->setEnabled(true);
    }
    ListOKBT->setEnabled(false);
}

void FillListDlg::ListOKBT_Action() {
    mListOK();
    ToolWindow* tool = ToolWindow::ImplicitInstance();
    placeBox(width(), [](const QRect& toolFrame, const QRect& ownFrame) {
        return QPoint(toolFrame.x(), ownFrame.y());
    });
    // Wider than the tool window where its form scrolls, or widened for a
    // list file, the dialog would reach over the page window beside the
    // tool window: the page window stands beside the dialog instead.
    CanvasWin* canvas = CanvasWin::ImplicitInstance();
    if (frameBoxOf(*this).intersects(frameBoxOf(*canvas)))
        placePageWindow(UseListTextCB->isChecked() ? kPageWindowGap : 0);
    tool->hide();
    canvas->Show();
    Show();
}

// ---- zone B: the two lines

void FillListDlg::mSetPOS(int x, int y) {
    if (PosRB[0]->isChecked()) {
        PosXTF[0]->setText(QString::number(x));
        PosYTF[0]->setText(QString::number(y));
        PosRB[1]->setChecked(true);
    } else {
        PosXTF[1]->setText(QString::number(x));
        PosYTF[1]->setText(QString::number(y));
    }
}

void FillListDlg::PosXTF_TextChange() {
    mCheckParameter();
    pDirtyFrag = true;
}

void FillListDlg::PosYTF_TextChange() {
    mCheckParameter();
    pDirtyFrag = true;
}

void FillListDlg::mCheckParameter() {
    bool complete = true;
    for (int i = 0; i < 2; ++i)
        complete = complete && !VersNUMTF[i]->text().isEmpty() && !PosXTF[i]->text().isEmpty() &&
                   !PosYTF[i]->text().isEmpty();
    OKBT->setEnabled(complete);
    ImageOKBT->setEnabled(complete);
}

// ---- writing the run

bool FillListDlg::mApply() {
    ToolWindow* tool = ToolWindow::ImplicitInstance();
    // The run's lines were clicked on the page drawn, which names its verses.
    const QString page = tool->pageDrawn();
    if (page.isEmpty()) {
        Platform::current().message(this, noPageShownText(QStringLiteral("the run")));
        return false;
    }
    if (pBackUpArray.isEmpty()) ListBackUP();
    VerseList* list = tool->LB;
    const int first = pListRange[0];
    const qint64 count = qint64(pListRange[1]) - first + 1;
    const QList<int> ys = fillPositions(leadingNumber(PosYTF[0]->text()),
                                        leadingNumber(PosYTF[1]->text()), saturatedInt(count));
    // The X as a number, like the Y: whatever was typed, the list gets a
    // position its readers can read.
    const int x = leadingNumber(PosXTF[0]->text());
    // The list may have lost rows since the run was chosen (the list
    // editor, or a new tool window): only rows that exist are written.
    const RowSpan rows = existingRunRows(first, pListRange[1], list->rowCount());
    for (int row = rows.from; row <= rows.to; ++row) {
        list->setCell(row, 1, page);
        list->setCell(row, 2, positionText(x, ys.at(row - first)));
    }
    tool->mDrawLineNum();
    return true;
}

void FillListDlg::ImageOKBT_Action() {
    if (mApply()) pDirtyFrag = false;
}

void FillListDlg::OKBT_Action() {
    // A run not written keeps the dialog as it stands, for a page to be
    // chosen.
    if (pDirtyFrag && !mApply()) return;
    ToolWindow* tool = ToolWindow::ImplicitInstance();
    const int rows = tool->LB->rowCount();
    if (rows > 0) tool->LB->setSelectedRow(std::min(tool->LB->selectedRow() + 1, rows - 1));
    ShiftGridPU->setCurrentIndex(0);
    if (!DontCloseCB->isChecked()) {
        Close();
        return;
    }
    for (QLineEdit* field : VersNUMTF)
        field->clear();
    PosRB[0]->setChecked(true);
    for (int i = 0; i < 2; ++i) {
        PosXTF[i]->clear();
        PosYTF[i]->clear();
    }
    for (QPushButton* button : {ListOKBT, ImageOKBT, OKBT})
        button->setEnabled(false);
    const bool listMode = UseListTextCB->isChecked();
    if (!listMode) {
        tool->Show();
        tool->mAutoFill();
    }
    pDirtyFrag = false;
    pBackUpArray.clear();
    if (listMode) mListNext();
}

// ---- the page and the grid

void FillListDlg::NextPage_Action() {
    ToolWindow* tool = ToolWindow::ImplicitInstance();
    const int pages = tool->ImagePU->count();
    if (pages > 0)
        tool->ImagePU->setCurrentIndex(std::min(tool->ImagePU->currentIndex() + 1, pages - 1));
    tool->hide();
}

void FillListDlg::ShiftGridPU_Change(int index) {
    if (index >= 0) ToolWindow::ImplicitInstance()->ShiftGridPU->setCurrentIndex(index);
}
