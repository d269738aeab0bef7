#pragma once

#include "edition/VerseList.h"
#include "platform/AppWindow.h"
#include "platform/BevelButton.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <array>

class FormScroller;

// The list editor: bulk changes to a working copy of the tool window's verse
// list, written back by "Effectuer" and dropped by "Annuler" or the close
// box. While it is open no other window takes input, so nothing recorded
// meanwhile could be overwritten by the copy; the code that opens it does
// not wait for it.
class EditListWin : public AppWindow<EditListWin, QWidget> {
    Q_OBJECT
public:
    EditListWin();

    // The controls, named as the form names them; the sets hold only the
    // members the form has.
    std::array<QLabel*, 16> ST{};
    QLabel* Label1 = nullptr;
    VerseList* LB = nullptr;
    QComboBox* NotchPU = nullptr;
    QLineEdit* VersTF = nullptr;
    // Members 1, 4, 5 and 6, each one operation.
    std::array<BevelButton*, 7> OK{};
    QPushButton* CloseBT = nullptr;
    QPushButton* ExecuteBT = nullptr;

    // Fills the working copy from the tool window's list; no row selected.
    void mCopyList();
    // Replaces the tool window's rows with the working copy, selects the
    // row index selected there before if it still exists, and closes.
    void ExecuteBT_Action();
    void CloseBT_Action();
    // The row tags of the notch popup: the X shift of each row in page
    // pixels, a quarter of the grid per notch.
    void NotchPU_Open();
    // The operation of member `index` on the selected rows of the copy.
    void OK_Action(int index);

private:
    void CreateControls();
    // The rows selected in the working copy.
    QSet<int> selectedRows() const;
    // Puts rows into the working copy in place, so a selection stays on
    // the rows it was on; rows past the new end are added.
    void showRows(const QList<PositionEntry>& rows);
    // Adds the rows VersTF asks for, or says which limit that would pass.
    void mAddRows();

    QWidget* mForm = nullptr;
    FormScroller* mScroller = nullptr;
};
