#pragma once

#include "platform/AppWindow.h"
#include "textviews/NotesPage.h"

#include <QDialog>
#include <QStringList>
#include <array>

class AnchorPlacer;
class BevelButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class QTextBrowser;
class TextListModel;

// The electronic text the browser holds, as a list whose row k is verse k,
// with the notes of the selected verse in an HTML view below it. While its
// link box is ticked a selected row moves the browser to that verse; nothing
// flows back. The list is a snapshot, filled again only by "TextWin".
class TextViewerWindow : public AppWindow<TextViewerWindow, QDialog> {
    Q_OBJECT
public:
    TextViewerWindow();

    QTableView* LB = nullptr;
    QTextBrowser* NotesView = nullptr;
    QComboBox* FontCB = nullptr;
    QComboBox* SizeCB = nullptr;
    QCheckBox* LinkWithBWinCB = nullptr;
    QPushButton* LineOK = nullptr;
    QLineEdit* LineTF = nullptr;
    BevelButton* ZoomBT(int index) const;

    // The height of LB when a splitter drag began.
    int pLBStartHeight = 0;
    // Element k: the notes of verse k as HTML; element 0 empty.
    MergedNotes pNotesArray;

    // The splitter between the list and the notes, in the list's own
    // coordinates (y from its top edge). A press in the list's bottom band
    // is claimed (true) and selects nothing.
    void LB_MouseMove(int y);
    bool LB_MouseDown(int y);
    void LB_MouseDrag(int y);
    void LB_MouseUp(int y);
    void LB_Change();
    void ZoomBT_Action(int index);
    void FontCB_Open();
    void FontCB_TextChanged();
    void SizeCB_Open();
    void SizeCB_TextChanged();
    bool LineTF_KeyDown(const QString& key);
    void LineTF_TextChange();
    void LineOK_Action();

    void MakeHtmlFile();
    void mMakeTextList();
    void mMakeNotesArray();
    void mGetNotes(int verse);

    // Escape leaves the viewer open: it closes by its close box or with the
    // browser.
    void reject() override {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Layout();
    void CreateControls();
    void _CreateControls0();
    // The list's font from the two combo boxes.
    void applyListFont();
    // Opens a link of a notes page outside the program, for web and mail
    // addresses only.
    void openNoteLink(const QUrl& url);

    TextListModel* mModel = nullptr;
    AnchorPlacer* mPlacer = nullptr;
    std::array<BevelButton*, 2> mZoomBT{};
    bool mSplitting = false;
};
