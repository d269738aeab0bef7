#pragma once

#include "platform/AppWindow.h"
#include "platform/ScreenBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTableWidget>
#include <QWidget>
#include <array>
#include <functional>

class CanvasWin;
class FormScroller;
class ToolWindow;

// The fill dialog of edition mode: positions a whole run of verses of the
// tool window's list at once, between two lines clicked on the page, chosen
// by hand or entry by entry from a list file. It stays open beside the
// edition windows, which keep taking clicks and list selections meanwhile.
class FillListDlg : public AppWindow<FillListDlg, QWidget> {
    Q_OBJECT
public:
    FillListDlg();

    // The controls, named as the form names them; index 0 of a pair is the
    // run's first verse, index 1 its last.
    std::array<QLabel*, 5> ST{};
    QGroupBox* ListGB = nullptr;
    std::array<QRadioButton*, 2> ListRB{};
    std::array<QLineEdit*, 2> VersNUMTF{};
    QPushButton* IntervalBT = nullptr;
    QLineEdit* IntervalTF = nullptr;
    QPushButton* ListOKBT = nullptr;
    std::array<QFrame*, 1> SEP{};
    QGroupBox* ImageGB = nullptr;
    std::array<QRadioButton*, 2> PosRB{};
    std::array<QLineEdit*, 2> PosXTF{};
    std::array<QLineEdit*, 2> PosYTF{};
    QPushButton* ImageOKBT = nullptr;
    QPushButton* NextPage = nullptr;
    QComboBox* ShiftGridPU = nullptr;
    QFrame* Separator1 = nullptr;
    QCheckBox* DontCloseCB = nullptr;
    QCheckBox* UseListTextCB = nullptr;
    QPushButton* PushButton1 = nullptr;
    QPushButton* OKBT = nullptr;
    QFrame* Line1 = nullptr;
    QTableWidget* ListLB = nullptr;
    QPushButton* ExportBV = nullptr;
    QPushButton* SkipBT = nullptr;
    QPushButton* ReloadBT = nullptr;

    // The rows of the tool window's list as they were before the run was
    // first applied, each its three cells joined by TABs; empty for none.
    QStringList pBackUpArray;
    // The rows of the run's first and last verse in the tool window's list.
    std::array<int, 2> pListRange{0, 0};
    // A verse or position field changed since the run was last applied.
    bool pDirtyFrag = false;

    void PosRB_Action();
    void PushButton1_Action();
    void OKBT_Action();
    void ImageOKBT_Action();
    void ListOKBT_Action();
    void VersNUMTF_TextChange();
    void PosYTF_TextChange();
    void PosXTF_TextChange();
    void NextPage_Action();
    void IntervalTF_TextChange();
    void IntervalBT_Action();
    void UseListTextCB_Action();
    void ExportBV_Action();
    void ShiftGridPU_Change(int index);
    void ReloadBT_Action();
    void SkipBT_Action();

    void Event_Open() override;
    void Event_Close() override;

    // A click on the page, in page-image pixels, X already snapped.
    void mSetPOS(int x, int y);
    void mCheckParameter();
    void ListBackUP();
    void ListRevert();
    // Writes the run into the list; false where no page is drawn to name its
    // verses, said, and nothing written.
    bool mApply();
    // A row chosen in the tool window's list becomes an end of the run.
    void mSetListPos(int row);
    void mMakeListLB(const QString& file);
    void mExportListLB();
    void mListNext();
    void mListReload();
    void mSetListPosByListText(const QString& first, const QString& last);
    void mListOK();

    // Where the dialog's frame has its top left corner, worked out from the
    // tool window's frame and the dialog's own.
    using Corner = std::function<QPoint(const QRect& toolFrame, const QRect& ownFrame)>;
    // Puts the dialog there with its form area this wide (wider where the
    // form scrolls and needs room for its bar), its whole frame moved onto
    // the screen when it would stand off it, so a tool window at the
    // screen's edge cannot lose it.
    void placeBox(int width, const Corner& corner);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls();
    // Selects a row of the tool window's list by code; a row that is
    // selected already is handed to mSetListPos all the same.
    void selectVerseRow(int row);
    // The row of the tool window's list whose verse has that number,
    // looked for from the selected row on and then from the top.
    int findVerseRow(const QString& number) const;
    // Lays the dialog out for list mode on or off.
    void showListPanel(bool on);
    // The dialog's form area this wide, at the window's height, within the
    // room the screen leaves around the frame, with room for the bar when
    // the form scrolls.
    QSize formArea(int width, const QRect& screen, const QMargins& aroundForm) const;
    // List mode widened: the dialog at the tool window's place and the page
    // window 10 pixels right of it, both whole on the screen, side by side,
    // the pair moved where the page window would not have its width there.
    void placeListPair();
    // The dialog's frame box widened for list mode at the tool window's
    // place, for the frame around its form.
    QRect listBox(const QRect& toolBox, const QMargins& aroundForm) const;
    // The boxes of that pair, for the frames around each window's form.
    BoxPair listPair(CanvasWin& canvas, const QRect& toolBox, const QMargins& aroundForm,
                     const QMargins& canvasAround) const;
    // The page window `gap` pixels beside the dialog where the dialog
    // stands, as wide as the room there allows.
    void placePageWindow(int gap);

    // How far list mode keeps the page window from the dialog.
    static constexpr int kPageWindowGap = 10;

    QWidget* mForm = nullptr;
    FormScroller* mScroller = nullptr;
    // List mode moved the page window: closing puts it back beside the
    // tool window.
    bool mPageWindowMoved = false;
};
