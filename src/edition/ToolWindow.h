#pragma once

#include "app/MenuBar1.h"
#include "edition/PageExport.h"
#include "edition/VerseList.h"
#include "platform/AppWindow.h"
#include "platform/ColorSwatch.h"
#include "platform/Oval.h"
#include "platform/PagePicture.h"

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
#include <functional>
#include <optional>

class CanvasWin;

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
    void LB_Change(int row);
    void ShiftBV_Action(int index);
    void PosPU_Change(int index);
    void ShowPositionBV_Action();
    void ShiftGridPU_Change(int index);
    void StablePositionXCB_Action();
    void AutoFillBT_Action();
    // Opens the list editor on a copy of the list.
    void EditListBT_Action();

    void Event_Open() override;
    bool Event_CancelClose() override;
    void Event_Close() override;

    void mSave();
    void mSaveAs();
    // Writes the list and the window's preferences as closing does, asking
    // nothing: the session is ending and may not wait for an answer.
    void SaveForSession();
    void mOpenImageFolder();
    void mOpenDataFi();
    void mDrawLineNum();
    void mReadPref();
    void mWritePref();
    // Readies the fill dialog, beside this window, for its next run.
    void mAutoFill();
    void mGetOptimizedRatio();
    // The row name of the page drawn in the page window, as a verse records
    // it; empty where no page of this folder is drawn.
    QString pageDrawn() const;
    // Records a click at page-image pixels x (already snapped) and y into
    // the selected verse, then moves on to the next verse.
    void mWritePositionInfo(int x, int y);
    // 1 moves the pages and positions from the selected verse on down one
    // verse, any other value up one verse.
    void mShiftList(int direction);
    // Adds the offset chosen in PosPU(axis) to the selected verse's X (0) or
    // Y (1) and shows the result.
    void mModifyPosition(int axis);
    // Shows the selected verse's page with the marker at its position.
    void mShowPosition();

    // Writes every page named in the list (or, current only, the selected
    // verse's page) with its verse numbers drawn, under the page's own name
    // into a folder the editor chooses, never over a page image. Up to
    // pagesAtOnce pages are worked on at once, off this window's thread (0
    // lets the machine decide), as many as fit at their peaks in `memory`
    // (unless told, what the process may have when the export begins), at
    // least one; a page that wanted memory is tried again alone. The pages
    // left out, for whatever reason, are named together after the run. A
    // quit asked meanwhile stops it once the pages under way are done, and
    // ends the program saying nothing; where a window refuses the quit, the
    // export ends as any does, the pages it left undone named too.
    void mExportImages(bool currentOnly, int pagesAtOnce = 0,
                       std::optional<qint64> memory = std::nullopt);
    // The steps of the export for one page. They touch no window, so pages
    // can be worked on side by side. mImageOpen gives a null picture when
    // the file cannot be read, and tells when that is for want of memory;
    // nothing is drawn on or written from a null picture; mImageSave
    // answers whether the file was written (whole).
    static OpenedPicture mImageOpen(const QString& file);
    static void mImageDrawLineNum(QImage& pict, const QStringList& entries,
                                  const ExportLabelStyle& style);
    static bool mImageSave(const QImage& pict, const QString& file);
    // Run, when set, as each page of an export begins (a page of the image
    // folder, not a row without one), with how many pages
    // are then under way, what their peaks take together and the memory
    // they were to fit in (-1 for no bound): tests watch the fitting.
    static inline std::function<void(int underWay, qint64 taken, qint64 memory)>
        exportPageBeginsForTest;
    // Answers, when set, in place of the system whether an export may take
    // that many bytes without the program being killed for them, each call
    // one reading of the room: tests change the room between readings.
    static inline std::function<bool(qint64 bytes)> exportRoomReaderForTest;

    // The edition menu commands, the same from the page window.
    void AddMenuHandlers();
    void Event_EnableMenuItems() override;
    // The export items of either edition window: "Export images" needs an
    // open folder, "Export current image" that and one selected verse.
    static void enableExportItems(const ToolWindow* tool, QAction* all, QAction* current);
    void _FileSave_Action();
    void _EtcChercherleblanc_Action();
    void _EtcDrawLineNumber_Action();
    void _EtcEidtList_Action();
    void _EtcPictPrevNext_Action(int index);
    void _EtcDataUpDown_Action(int index);
    void _EtcExportImages_Action(int index);
    // The entry of the set "EtcExportImages" in this window's menu bar.
    QAction* EtcExportImages(int index) const;

signals:
    // While the fill dialog is open, every verse selected in the list is
    // handed to it as one end of its run.
    void fillListRowChosen(int row);

protected:
    void changeEvent(QEvent* event) override;

private:
    // The page chosen in the page popup, in its default application.
    void openCurrentPage();
    // After a page that could not be had, or an export that let go of the
    // page shown: the page window takes again the page it showed, as it
    // stood, and the page popup goes back to its row; where that page is
    // none of this folder's or cannot be had, the page window shows none and
    // names none, and the popup no row. Answers what the editor is to be
    // told: empty where the page came back or was none of this folder's,
    // else that it is gone, and why where that is known.
    QString backToPageShown();
    // The end of an export, once the program goes on: the page let go for
    // it back (where `pageLetGo`), then the pages not written named, then
    // that it is finished, unless it was stopped before its end.
    void endExport(bool pageLetGo, const QString& target, const QList<LeftOutPage>& leftOut,
                   bool stopped);
    // The row of the page popup whose page is that file: the row that opens
    // it, or, for a file of the image folder gone or renamed by case since
    // it was shown, the row of its name; -1 for none.
    int rowOfPageFile(const QString& file) const;
    // Once a folder is chosen, a page of another one is no longer drawn nor
    // named: the page popup keeps its rows, none chosen.
    void dropPageOfAnotherFolder();
    // The page window shows no page, names none, and the page popup no row.
    void showNoPage(CanvasWin& canvas);
    // Chooses that page for the verse of that row: the verse takes its name
    // only where the page then drawn is that one.
    void choosePageForVerse(int pageRow, int verseRow);
    enum class SaveResult { Written, NothingToWrite, Cancelled, Failed };
    SaveResult saveList();
    SaveResult saveListAs();
    // Writes the rows to pDataFi; answers whether they were written.
    bool writeList();
    // Writes the rows when there are any and a file to take them, asking
    // nothing and saying nothing of a failure.
    void writeListQuietly();
    void CreateControls();
    // Return presses A until a folder has been opened.
    void setDefaultButtonShortcuts(bool on);

    QList<QShortcut*> mDefaultShortcuts;
    // The rows as the list was opened, made or last written: any other rows
    // hold something recorded since, whatever changed them (a click, a
    // shift, an offset, the fill dialog, the list editor).
    QList<PositionEntry> mRowsKept;
    bool mOvalArmed = false;
};
