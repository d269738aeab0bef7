#pragma once

#include "app/MenuBar1.h"
#include "platform/AppWindow.h"
#include "platform/PageReadAhead.h"
#include "positions/PositionData.h"

#include <QHash>
#include <QImage>
#include <QMainWindow>
#include <QMap>
#include <QPoint>
#include <QStringList>

class AnchorPlacer;
class BevelButton;
class ColorSwatch;
class FormScroller;
class Placard;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTimer;
class SmartCanvas;

// The window of consultation mode: the page canvas on the left, the column of
// controls on the right (groups A to F), the hidden project panel below the
// lower edge. It opens image folders, shows their pages with the verse
// numbers, goes to a verse, and loads and searches the folder's text.
class BrowserWindow : public AppWindow<BrowserWindow, QMainWindow>, public MenuOwner {
    Q_OBJECT
public:
    BrowserWindow();

    // The controls, named as the form names them. A set's members are
    // reached by index; an index without a member gives nullptr.
    QLabel* ST(int index) const { return mST.value(index); }
    QLineEdit* PosTF(int index) const { return mPosTF.value(index); }
    ColorSwatch* TextColorRect(int index) const { return mTextColorRect.value(index); }
    QComboBox* SizeCB(int index) const { return mSizeCB.value(index); }
    QFrame* Sep(int index) const { return mSep.value(index); }
    QComboBox* FontCB(int index) const { return mFontCB.value(index); }

    QLabel* Canvas1 = nullptr;
    Placard* PL = nullptr;
    QCheckBox* RegExCB = nullptr;
    QLineEdit* SearchTF = nullptr;
    QPushButton* SearchOK = nullptr;
    ColorSwatch* BackColorRect = nullptr;
    QCheckBox* TextCB = nullptr;
    QComboBox* TextPU = nullptr;
    BevelButton* SelTextBT = nullptr;
    QPushButton* VerseOK = nullptr;
    QLineEdit* VerseTF = nullptr;
    QComboBox* SelPagePU = nullptr;
    QCheckBox* SearchDefCB = nullptr;
    BevelButton* LinNUmListWinBT = nullptr;
    SmartCanvas* CV = nullptr;
    BevelButton* ImageSizeBV = nullptr;
    QCheckBox* LineNumberCB = nullptr;
    QComboBox* SelFolPU = nullptr;
    BevelButton* SelFolBT = nullptr;
    QCheckBox* MemorizeCB = nullptr;
    Placard* ProjetMorvelPL = nullptr;
    QCheckBox* EdElCB = nullptr;
    QCheckBox* DontCleanse = nullptr;
    BevelButton* TextWinBV = nullptr;
    BevelButton* SelNotesBT = nullptr;
    BevelButton* pref = nullptr;
    BevelButton* LaunchBV = nullptr;
    QCheckBox* JeditCB = nullptr;
    BevelButton* AboutBV = nullptr;
    QTimer* Timer1 = nullptr;
    QSlider* BrightnessSL = nullptr;
    QSlider* ContrastSL = nullptr;
    QSlider* SaturationSL = nullptr;
    BevelButton* ResetBV = nullptr;

    // The open image folder; empty while none is open.
    QString pImageFolder;
    // Verse number -> its entry of "ImagePositiondata".
    QHash<int, PositionEntry> pPositionDic_VersKey;
    // Page name (case-folded, see PositionDics::PageKey) -> the verse texts
    // of that page.
    QHash<QString, QStringList> pPositionDic_FilenameKey;
    bool pProtectSelFolPU = false;
    // Element 0 empty, element k verse k of the electronic text.
    QStringList pTextArray;
    // The electronic text file; empty while none is chosen.
    QString pTextFi;
    // The searchable copy of pTextArray; empty until a search needs it.
    QStringList pSearchTextArray;
    int pSearchCurrentPosition = 0;
    QStringList pNoteFi;
    // "BrowserWinPosition.txt".
    QString pPrefFi;
    bool pResetImage = false;

    void Event_Open() override;
    void Event_Close() override;
    void AddMenuHandlers();

    bool mOpenImageFolder();
    void mReloadPicture();
    void mDrawLineNum(int verse);
    void mReadImagePositiondata();
    void mMakeSearchTextArray();
    void mGetVersePostion(int verse);
    void mWriteImageFolderPref();
    void mReadmageFolderPref();
    void mLoadText();
    void InitializeMe();
    void mReadPref();
    void mWritePref();
    void SetPUFromText(QComboBox* pu, const QString& text);
    void mDrawTextLine();
    void mModifyPicture();

    // Control handlers.
    void SearchOK_Action();
    void SizeCB_Change();
    void SelTextBT_Action();
    void VerseOK_Action();
    bool VerseTF_KeyDown(const QString& key);
    void VerseTF_TextChange();
    void SelPagePU_Change();
    void SearchDefCB_Action();
    void FontCB_Open(QComboBox* member);
    void FontCB_Change();
    void ImageSizeBV_Open();
    void LineNumberCB_Action();
    void SelFolPU_Change();
    void SelFolPU_Open();
    void SelFolPU_Close();
    void SelFolBT_Action();
    void EdElCB_Action();
    void PosTF_TextChange();
    bool BackColorRect_MouseDown();
    void BackColorRect_MouseUp();
    bool TextColorRect_MouseDown(ColorSwatch* member);
    void TextColorRect_MouseUp(ColorSwatch* member);
    void TextCB_Action();
    void TextPU_Change();
    void BrightnessSL_ValueChanged();
    void ContrastSL_ValueChanged();
    void SaturationSL_ValueChanged();
    void ResetBV_Action();
    void ImageSizeBV_Action();

    // The project panel and the editor link.
    void ProjetMorvelPL_Open();
    void AboutBV_Action();
    void TextWinBV_Action();
    void SelNotesBT_Action();
    void pref_Action();
    void LaunchBV_Action();
    void JeditCB_Action();
    void Timer1_Action();
    void LinNUmListWinBT_Action();
    // The marker item "superior", whose presence shows the project panel:
    // the one the chord writes, in the per-user folder (empty without one),
    // and one beside the program's folder, which counts for every user.
    static QString SuperiorMarker();
    static QString SuperiorMarkerBesideProgram();

    bool _EtcDataUpDown_Action(int index);
    bool _EtcPictPrevNext_Action(int index);
    bool _EtcPictUpDown_Action(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Layout();
    void CreateControls();
    void _CreateControls0();
    void _CreateControls1();
    void OpenControls();
    void BindProjectPanel();
    // The logo, anchored to the lower right corner, rises into the project
    // panel in a window tall enough to show it: it is hidden there, and
    // shows again where the window leaves it room below the panel.
    void logoGivesWay();
    // The project panel lies below the form's design height: where the
    // screen cannot hold the window tall enough to show it, the column of
    // controls scrolls down to it.
    void fitFormToScreen();
    // The column of controls as wide as it needs at the form's height, its
    // bar included when it scrolls; the canvas has the rest of the width.
    void fitColumn();
    // Binds the handlers of the verse text box, the appearance controls,
    // the sliders and the display size.
    void BindAppearanceHandlers();
    // A swatch's colour picked, then the box and the labels drawn with it.
    void pickColorInto(ColorSwatch* swatch);
    // A slider's new value: applied at once when code set it; a move by the
    // reader is applied once the events queued with it have been handled, so
    // a fast drag never leaves a backlog of stale values (the last wins).
    void sliderValueChanged();
    void applyPendingAdjustment();

    // Places a control given in window coordinates on the window or on one
    // of the placards.
    void placeOn(QWidget* parent, QWidget* control, const QRect& box, int anchors);
    // Sets the three sliders back to 0 without adjusting the picture.
    void resetSlidersQuietly();
    // Asks for the page shown to be drawn again: no row, then the same row.
    void reshowPage();
    // Selects a page row, showing the page again when it is the row shown.
    void selectPage(int row);
    void fillTextPU(const QString& page);
    // The canvas shows no page, no numbers and no verses.
    void showNoPage();
    // Has the pages beside this row decoded ahead, the one in the direction
    // the reader travels first.
    void readAheadAround(int row);
    QString selFolPUFile() const;
    // Selects the row as SetPUFromText does and, when the popup has no such
    // row, keeps the text to be written back.
    void setPUKeepingText(QComboBox* pu, const QString& text);

    // What the folder's settings named that this machine cannot use now (a
    // text on a disk not mounted, a font not installed): written back as the
    // file said until the user chooses another.
    QString mKeptTextFi;
    QHash<QComboBox*, QString> mKeptRows;

    QMap<int, QLabel*> mST;
    QMap<int, QLineEdit*> mPosTF;
    QMap<int, ColorSwatch*> mTextColorRect;
    QMap<int, QComboBox*> mSizeCB;
    QMap<int, QFrame*> mSep;
    QMap<int, QComboBox*> mFontCB;

    // What controls are placed on: the content area, the column of controls
    // and the two placards, each with its top left corner in window
    // coordinates.
    struct Surface {
        AnchorPlacer* placer = nullptr;
        QPoint origin;
    };
    QWidget* mContent = nullptr;
    // The column of controls right of the canvas, and what scrolls it.
    QWidget* mColumn = nullptr;
    FormScroller* mColumnScroller = nullptr;
    QHash<QWidget*, Surface> mSurfaces;

    // A slider was just moved by the reader; its value change follows.
    bool mSliderMovedByUser = false;
    bool mAdjustPending = false;
    bool mShownOnce = false;
    // The way the reader goes through the pages of the folder open.
    ReadingWay mReadingWay;
};
