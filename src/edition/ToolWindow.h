#pragma once

#include "app/MenuBar1.h"
#include "edition/VerseList.h"
#include "platform/AppWindow.h"
#include "platform/ColorSwatch.h"
#include "platform/Oval.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <array>

// The main window of edition mode: the image folder, the display settings of
// the page window and the verse position list.
class ToolWindow : public AppWindow<ToolWindow, QMainWindow>, public MenuOwner {
    Q_OBJECT
public:
    ToolWindow();

    // The controls, named as the form names them.
    QPushButton* SelectImgFolBt = nullptr;
    std::array<QLabel*, 7> ST{};
    QComboBox* RatioPU = nullptr;
    QComboBox* ImagePU = nullptr;
    QComboBox* ShiftGridPU = nullptr;
    QCheckBox* StablePositionXCB = nullptr;
    Oval* Oval1 = nullptr;
    QLineEdit* LineNumEF = nullptr;
    VerseList* LB = nullptr;
    QPushButton* LineNumBV = nullptr;
    std::array<ColorSwatch*, 2> ColorRect{};
    QComboBox* LineNUmSizePU = nullptr;
    std::array<QFrame*, 4> sep{};
    std::array<QPushButton*, 2> ShiftBV{};
    std::array<QComboBox*, 2> PosPU{};
    QPushButton* EditListBT = nullptr;
    QPushButton* AutoFillBT = nullptr;
    QPushButton* LaunchBT = nullptr;
    QProgressBar* PB = nullptr;
    QPushButton* ShowPositionBV = nullptr;
    QCheckBox* NumCB = nullptr;

    // The image folder chosen with A; empty when none is open.
    QString pImageFolder;
    // Where the list is saved: "ImagePositiondata" of that folder, or the
    // file chosen in the save dialog; empty when none.
    QString pDataFi;
    // "ToolWinPosition.txt" in the preferences folder.
    QString pPrefFi;
    // The page window's left, top, width and height as it last stood.
    std::array<int, 4> pCanvasWinSetting{0, 0, 0, 0};
    // Set once the page window has opened; from then on the ratio popup
    // passes its ratio to it.
    bool pCanvasWinshow = false;
    // Set by a Shift-click on the page; turns off the list's order check.
    bool relocation = false;
    // True while this window is the active window.
    bool pCanvasWIndowAutoActivate = false;

    void SelectImgFolBt_Action();
    void ImagePU_Change(int index);
    void RatioPU_Open();
    void RatioPU_Change(int index);
    bool LineNumEF_KeyDown(const QString& key);
    void LineNumBV_Action();
    void ColorRect_MouseUp(int index);
    bool Oval1_MouseDown();
    void Oval1_MouseUp();
    void LaunchBT_Action();

    void Event_Open() override;
    bool Event_CancelClose() override;
    void Event_Close() override;

    void mSave();
    void mSaveAs();
    void mOpenImageFolder();
    void mOpenDataFi();
    void mDrawLineNum();
    void mReadPref();
    void mWritePref();
    void mAutoFill();
    void mGetOptimizedRatio();

protected:
    void changeEvent(QEvent* event) override;

private:
    enum class SaveResult { Written, NothingToWrite, Cancelled, Failed };
    SaveResult saveList();
    SaveResult saveListAs();
    void CreateControls();
    // Return presses A until a folder has been opened.
    void setDefaultButtonShortcuts(bool on);

    QList<QShortcut*> mDefaultShortcuts;
    bool mOvalArmed = false;
};
