/*
 * Runs the edition window, where a folder of page images is opened and its verse list is shown,
 * saved and drawn. Choosing a folder sets pImageFolder and pDataFi, fills the list LB, then fills
 * the popup ImagePU, whose change signal opens the page in CanvasWin. Setting a popup from code
 * runs the same handler as a user's choice unless its signals are blocked, so the order of calls
 * and the blockers matter. mRowsKept holds the rows as last loaded, newly built or written, and
 * closing compares LB with it to decide whether to ask anything.
 */
#include "edition/ToolWindow.h"

#include "app/App.h"
#include "app/mCntMod.h"
#include "app/mFiMod.h"
#include "edition/AskTotalLinesDlg.h"
#include "edition/CanvasWin.h"
#include "edition/PositionData.h"
#include "edition/ToolWinPref.h"
#include "editiondialogs/FillListDlg.h"
#include "platform/AnchorPlacer.h"
#include "platform/FormFont.h"
#include "platform/KeyDown.h"
#include "platform/NoWheel.h"
#include "platform/Platform.h"
#include "platform/TextFile.h"
#include "platform/WindowBox.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QSignalBlocker>
#include <utility>

namespace {
constexpr QSize kFormSize(309, 770);
constexpr QSize kMinimumSize(64, 500);

const QString kCloseUnsavedText(
    "La liste n'a pas été sauvegardée: les positions enregistrées depuis la dernière "
    "sauvegarde seront perdues.\nFermer sans sauvegarder ?");
} // namespace

ToolWindow::ToolWindow() {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowMinimizeButtonHint);
    MenuBar1::ImplicitInstance()->InstallOn(this, this);
    setWindowTitle(QStringLiteral("Mode Edition"));
    useFormFont(this);
    setMinimumSize(kMinimumSize);
    CreateControls();
    // The form keeps its design size below the menu bar, so the controls
    // anchored to its bottom sit where the form puts them.
    resizeForm(*this, kFormSize);
    AddMenuHandlers();
}

// Builds the controls at their design coordinates inside kFormSize. The form is their Qt parent
// and deletes them with itself. Initial values are set before a signal is connected where the
// handler must not run during construction.
void ToolWindow::CreateControls() {
    auto* form = new QWidget(this);
    setCentralWidget(form);
    auto* placer = new AnchorPlacer(form, kFormSize);
    using A = AnchorPlacer::Anchor;
    const int leftTop = A::Left | A::Top;
    const int leftBottom = A::Left | A::Bottom;
    const int sides = A::Left | A::Right | A::Bottom;

    auto named = [&](QWidget* control, const QString& name, const QRect& box, int anchors) {
        control->setObjectName(name);
        placer->place(control, box, anchors);
    };
    auto button = [&](const QString& name, const QString& caption, const QRect& box, int anchors,
                      bool enabled) {
        auto* b = new QPushButton(caption, form);
        b->setAutoDefault(false);
        b->setEnabled(enabled);
        named(b, name, box, anchors);
        return b;
    };
    auto label = [&](int index, const QString& text, const QRect& box, int anchors) {
        ST[index] = new QLabel(text, form);
        named(ST[index], QStringLiteral("ST_%1").arg(index), box, anchors);
    };
    auto bold = [](QWidget* control) {
        QFont font = control->font();
        font.setBold(true);
        control->setFont(font);
    };

    SelectImgFolBt =
        button(QStringLiteral("SelectImgFolBt"), QStringLiteral("A: Choisissez le dossier-images"),
               QRect(9, 5, 289, 22), 0, true);
    SelectImgFolBt->setDefault(true);
    connect(SelectImgFolBt, &QPushButton::clicked, this, [this] { SelectImgFolBt_Action(); });
    setDefaultButtonShortcuts(true);

    label(0, QStringLiteral("B: Régler la taille des images: "), QRect(10, 37, 199, 20), 0);
    RatioPU = new QComboBox(form);
    named(RatioPU, QStringLiteral("RatioPU"), QRect(220, 38, 80, 20), 0);
    connect(RatioPU, &QComboBox::currentIndexChanged, this, [this](int i) { RatioPU_Change(i); });

    label(4, QStringLiteral("C: Sélectionnez une page"), QRect(10, 65, 161, 20), leftTop);
    ImagePU = new QComboBox(form);
    ImagePU->setToolTip(QStringLiteral("Utilisez plutôt \"cmd + →\" et  \"cmd + ←\"."));
    named(ImagePU, QStringLiteral("ImagePU"), QRect(177, 65, 123, 20), leftTop);
    connect(ImagePU, &QComboBox::currentIndexChanged, this, [this](int i) { ImagePU_Change(i); });

    label(6, QStringLiteral("D: Déplacer le grillage"), QRect(10, 93, 165, 20), leftTop);
    ShiftGridPU = new QComboBox(form);
    // Filled before the connection below: adding items to an empty box selects its first row,
    // which would otherwise call ShiftGridPU_Change while the window is still being built.
    ShiftGridPU->addItems(
        {QStringLiteral("0"), QStringLiteral("1/4"), QStringLiteral("2/4"), QStringLiteral("3/4")});
    ShiftGridPU->setCurrentIndex(0);
    named(ShiftGridPU, QStringLiteral("ShiftGridPU"), QRect(234, 92, 66, 20), leftTop);
    connect(ShiftGridPU, &QComboBox::currentIndexChanged, this,
            [this](int i) { ShiftGridPU_Change(i); });

    StablePositionXCB = new QCheckBox(QStringLiteral("E: Stabliser la pos. X"), form);
    StablePositionXCB->setChecked(true);
    StablePositionXCB->setToolTip(
        QStringLiteral("Retenir la position vertical de numérotation. Vous pouvez changer la "
                       "position de base avec \"command\" + clic. "));
    named(StablePositionXCB, QStringLiteral("StablePositionXCB"), QRect(10, 120, 159, 20), leftTop);
    // Also when code changes the box: the fill dialog clears it.
    connect(StablePositionXCB, &QCheckBox::toggled, this, [this] { StablePositionXCB_Action(); });

    Oval1 = new Oval(QColor(230, 230, 230), form);
    named(Oval1, QStringLiteral("Oval1"), QRect(191, 124, 16, 16), leftTop);
    connect(Oval1, &Oval::pressed, this, [this] { mOvalArmed = Oval1_MouseDown(); });
    connect(Oval1, &Oval::released, this, [this] {
        // Only a press made with both modifiers down arms the release. The exchange clears the
        // flag as it reads it, so one armed press opens the page at most once.
        if (std::exchange(mOvalArmed, false)) Oval1_MouseUp();
    });

    LineNumEF = new QLineEdit(form);
    // The user does not type here. The field shows the number of verses, and SelectImgFolBt_Action
    // also reads the total of a new list from it once the dialog has run.
    LineNumEF->setEnabled(false);
    LineNumEF->setReadOnly(true);
    named(LineNumEF, QStringLiteral("LineNumEF"), QRect(219, 119, 80, 22), leftTop);
    new KeyDownFilter(LineNumEF, [this](const QString& key) { return LineNumEF_KeyDown(key); });

    LB = new VerseList(form);
    // The list is tied to all four sides, so it takes up a change of the window's height, while
    // the controls below it keep their distance from the bottom edge.
    named(LB, QStringLiteral("LB"), QRect(7, 144, 294, 402),
          A::Left | A::Top | A::Right | A::Bottom);
    connect(LB, &VerseList::selectedRowChanged, this, [this](int row) { LB_Change(row); });

    LineNumBV = button(QStringLiteral("LineNumBV"), QStringLiteral("F: Ajouter les num."),
                       QRect(10, 552, 140, 22), leftBottom, false);
    bold(LineNumBV);
    connect(LineNumBV, &QPushButton::clicked, this, [this] { LineNumBV_Action(); });

    const std::array<QColor, 2> swatchColors{QColor(255, 255, 102), QColor(255, 0, 0)};
    const std::array<QRect, 2> swatchBoxes{QRect(198, 552, 22, 22), QRect(165, 552, 22, 22)};
    // Swatch 1 stands left of swatch 0 (x 165 against 198). Creating it first keeps Qt's default
    // tab order, which follows creation, running from left to right.
    for (int i : {1, 0}) {
        ColorRect[i] = new ColorSwatch(form);
        ColorRect[i]->setColor(swatchColors[i]);
        named(ColorRect[i], QStringLiteral("ColorRect_%1").arg(i), swatchBoxes[i], leftBottom);
        connect(ColorRect[i], &ColorSwatch::released, this, [this, i] { ColorRect_MouseUp(i); });
    }

    LineNUmSizePU = new QComboBox(form);
    // Sixteen rows, 10 to 40. Row 9 is 10 + 2 * 9 = 28. The preferences file stores the row and
    // not the size, so changing this list changes what a stored row means.
    for (int size = 10; size <= 40; size += 2)
        LineNUmSizePU->addItem(QString::number(size));
    LineNUmSizePU->setCurrentIndex(9);
    named(LineNUmSizePU, QStringLiteral("LineNUmSizePU"), QRect(232, 552, 65, 20), leftBottom);

    const std::array<QRect, 4> sepBoxes{QRect(10, 578, 291, 4), QRect(10, 582, 291, 4),
                                        QRect(10, 695, 291, 4), QRect(9, 700, 291, 4)};
    for (int i = 0; i < 4; ++i) {
        sep[i] = new QFrame(form);
        sep[i]->setFrameShape(QFrame::HLine);
        sep[i]->setFrameShadow(QFrame::Sunken);
        named(sep[i], QStringLiteral("sep_%1").arg(i), sepBoxes[i], sides);
    }

    label(5, QStringLiteral("G: Modifier la numérotation de vers."), QRect(15, 593, 285, 20),
          leftBottom);

    ShiftBV[0] = button(QStringLiteral("ShiftBV_0"), QStringLiteral("Décaler en haut"),
                        QRect(10, 618, 136, 22), leftBottom, false);
    ShiftBV[0]->setToolTip(QStringLiteral("Les articles inférieurs à l'article sélectionné se "
                                          "déplaceront en haut sauf les numéros de vers."));
    ShiftBV[1] = button(QStringLiteral("ShiftBV_1"), QStringLiteral("Décaler en bas"),
                        QRect(162, 618, 136, 22), leftBottom, false);
    ShiftBV[1]->setToolTip(QStringLiteral("Les articles inférieurs à l'article sélectionné se "
                                          "déplaceront en haut sauf les numéros de ligne."));
    for (int i = 0; i < 2; ++i)
        connect(ShiftBV[i], &QPushButton::clicked, this, [this, i] { ShiftBV_Action(i); });

    label(3, QStringLiteral("H: Modifier le positionnement de vers."), QRect(15, 645, 285, 20),
          leftBottom);
    label(1, QStringLiteral("Pos. X:"), QRect(14, 668, 51, 20), leftBottom);
    label(2, QStringLiteral("Pos. Y:"), QRect(165, 668, 51, 20), leftBottom);
    const QStringList offsets{"-100", "-50", "-40", "-30", "-20", "-10", "-9", "-8",
                              "-7",   "-6",  "-5",  "-4",  "-3",  "-2",  "-1", "+1",
                              "+2",   "+3",  "+4",  "+5",  "+6",  "+7",  "+8", "+9",
                              "+10",  "+20", "+30", "+40", "+50", "+100"};
    const std::array<QRect, 2> posBoxes{QRect(88, 667, 60, 20), QRect(235, 667, 60, 20)};
    for (int i = 0; i < 2; ++i) {
        PosPU[i] = new QComboBox(form);
        PosPU[i]->addItems(offsets);
        // Filling the empty box has selected "-100". Back at -1 no offset is shown, and choosing
        // "-100" counts as a change. Both steps come before the connection, so neither moves a
        // verse.
        PosPU[i]->setCurrentIndex(-1);
        PosPU[i]->setEnabled(false);
        // Each chosen row moves the verse: a wheel turn must not choose one.
        takeOnlyClicks(PosPU[i]);
        named(PosPU[i], QStringLiteral("PosPU_%1").arg(i), posBoxes[i], leftBottom);
        connect(PosPU[i], &QComboBox::currentIndexChanged, this, [this, i] { PosPU_Change(i); });
    }

    EditListBT = button(QStringLiteral("EditListBT"), QStringLiteral("I: Editer la liste ..."),
                        QRect(10, 705, 136, 22), leftBottom, false);
    connect(EditListBT, &QPushButton::clicked, this, [this] { EditListBT_Action(); });
    AutoFillBT = button(QStringLiteral("AutoFillBT"), QStringLiteral("J: Pos. automatique"),
                        QRect(162, 705, 136, 22), leftBottom, false);
    connect(AutoFillBT, &QPushButton::clicked, this, [this] { AutoFillBT_Action(); });
    connect(this, &ToolWindow::fillListRowChosen, this, [](int row) {
        // The row is passed on only while the fill dialog is open; otherwise the signal has no
        // effect.
        if (FillListDlg* fill = FillListDlg::OpenInstance()) fill->mSetListPos(row);
    });
    LaunchBT = button(QStringLiteral("LaunchBT"), QStringLiteral("K: Lancer l'image ..."),
                      QRect(10, 733, 136, 22), leftBottom, false);
    connect(LaunchBT, &QPushButton::clicked, this, [this] { LaunchBT_Action(); });

    PB = new QProgressBar(form);
    PB->setRange(0, 100);
    PB->setValue(50);
    named(PB, QStringLiteral("PB"), QRect(8, 755, 292, 12), sides);
    PB->hide();

    ShowPositionBV = button(QStringLiteral("ShowPositionBV"), QStringLiteral("F: Montrer la pos."),
                            QRect(515, 641, 140, 22), leftBottom, false);
    bold(ShowPositionBV);
    connect(ShowPositionBV, &QPushButton::clicked, this, [this] { ShowPositionBV_Action(); });
    NumCB = new QCheckBox(QStringLiteral("toujours"), form);
    NumCB->setEnabled(false);
    named(NumCB, QStringLiteral("NumCB"), QRect(515, 666, 87, 24), leftBottom);
}

// Qt lets a default button answer Return only in a QDialog, and this is a main window, so two
// shortcuts do it: Return and the keypad's Enter. The old ones are deleted first, because two
// shortcuts on one key in a window are ambiguous and neither would click the button.
void ToolWindow::setDefaultButtonShortcuts(bool on) {
    qDeleteAll(mDefaultShortcuts);
    mDefaultShortcuts.clear();
    SelectImgFolBt->setDefault(on);
    if (!on) return;
    for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, SelectImgFolBt, &QPushButton::click);
        mDefaultShortcuts << shortcut;
    }
}

// ---- window events

void ToolWindow::Event_Open() {
    // The popup gets its rows and default ratio first. The preferences are read before show, so
    // the window appears at once in its stored place. Without a preferences folder pPrefFi stays
    // as it is, and while it is empty both mReadPref and mWritePref do nothing.
    RatioPU_Open();
    if (!App::ImplicitInstance()->pPrefFol.isEmpty())
        pPrefFi =
            QDir(App::ImplicitInstance()->pPrefFol).filePath(QStringLiteral("ToolWinPosition.txt"));
    mReadPref();
    show();
}

// Returns true to keep the window open. The list is lost only after an explicit Yes: a written
// list or an empty one closes without a question, while a failed or cancelled save leads to the
// last message, where every answer but Yes keeps the window.
bool ToolWindow::Event_CancelClose() {
    // A quit asked while this asks its questions waits for their answers.
    const App::LongTask closing;
    // A list holding nothing recorded since it was opened or saved loses
    // nothing when it cannot be written (a read-only folder of scans opened
    // to look at): it is written as at every close, and a failure asks
    // nothing.
    if (LB->entries() == mRowsKept) {
        writeListQuietly();
        return false;
    }
    // The rows exist nowhere else: a save that failed gets one more chance
    // in another place (without a file the save has already asked where),
    // and the window goes without them only when the editor says so.
    const bool hadFile = !pDataFi.isEmpty();
    // hadFile is taken before this call because saveList, when it has no file, goes through
    // saveListAs, which sets pDataFi. Testing pDataFi afterwards would ask for a place a second
    // time.
    SaveResult saved = saveList();
    if (saved == SaveResult::Failed && hadFile) saved = saveListAs();
    if (saved != SaveResult::Failed && saved != SaveResult::Cancelled) return false;
    return Platform::current().message(this, kCloseUnsavedText, Platform::Buttons::YesNo,
                                       Platform::Icon::Caution) != Platform::Answer::Yes;
}

// Asks and reports nothing, unlike a close: a list without a file is left unwritten, and a write
// that fails gives no message.
void ToolWindow::SaveForSession() {
    writeListQuietly();
    mWritePref();
}

void ToolWindow::Event_Close() {
    mWritePref();
    if (CanvasWin* canvas = CanvasWin::OpenInstance()) canvas->Close();
}

void ToolWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) pCanvasWIndowAutoActivate = isActiveWindow();
}

// ---- opening a folder

void ToolWindow::SelectImgFolBt_Action() {
    // Opens a folder in a fixed order: the old list goes, the folder and its data file are set,
    // the list is read or built, the pages are loaded, and work resumes at the first verse without
    // a page. The old rows are dropped before the folder is chosen, so cancelling the chooser
    // leaves an empty list.
    Platform& platform = Platform::current();
    if (LB->rowCount() > 0) {
        if (platform.message(
                this, QStringLiteral("Le contenu courant de la liste sera perdu. Est-ce bien ?"),
                Platform::Buttons::YesNo, Platform::Icon::Caution) != Platform::Answer::Yes)
            return;
        LB->removeAllRows();
    }
    pImageFolder = platform.chooseFolder(this);
    // pImageFolder must already hold the new choice, since rowOfPageFile looks for the drawn
    // page's file in that folder.
    dropPageOfAnotherFolder();
    if (pImageFolder.isEmpty()) {
        // Nothing may be saved over the previous folder's file from now on.
        pDataFi.clear();
        return;
    }
    // Found as consultation finds it, so a folder prepared on a disk that
    // ignores case keeps its positions in both modes.
    pDataFi = mFiMod::ChildItem(pImageFolder, QStringLiteral("ImagePositiondata"));
    // No such file yet: the path is set all the same, so that the first save creates it in the
    // folder.
    if (pDataFi.isEmpty())
        pDataFi = QDir(pImageFolder).filePath(QStringLiteral("ImagePositiondata"));

    if (QFileInfo(pDataFi).isFile()) {
        mOpenDataFi();
        LineNumEF->setText(QString::number(LB->rowCount()));
    } else {
        AskTotalLinesDlg* dialog = AskTotalLinesDlg::ImplicitInstance();
        platform.runModal(*dialog);
        delete dialog;
        // The dialog has left its answer in LineNumEF. Without a total the function stops before
        // the pages are loaded; pDataFi is set, but an empty list is never written to it.
        const std::optional<int> total = newListTotal(LineNumEF->text());
        if (!total) {
            LineNumEF->setText(QStringLiteral("0"));
            return;
        }
        LB->setEntries(newVerseList(*total));
        // A list just built counts as kept, so closing before anything is recorded asks nothing.
        mRowsKept = LB->entries();
        if (LB->rowCount() > 0) {
            LB->setSelectedRow(0);
            CanvasWin::ImplicitInstance()->Show();
        }
    }

    mOpenImageFolder();
    setDefaultButtonShortcuts(false);

    const bool hasRows = LB->rowCount() > 0;
    for (QPushButton* b : {LineNumBV, ShowPositionBV, AutoFillBT, EditListBT})
        b->setEnabled(hasRows);

    QString previousPage;
    // If rows 0 to 2 have pages and row 3 has none, row 3 is selected and the page of row 2 is
    // shown again. When row 0 has no page, or every row has one, previousPage stays empty and the
    // first page remains on show.
    for (int row = 0; row < LB->rowCount(); ++row) {
        if (LB->cell(row, 1).isEmpty()) {
            LB->setSelectedRow(row);
            if (row > 0) previousPage = LB->cell(row - 1, 1);
            break;
        }
    }
    if (!previousPage.isEmpty()) {
        // MatchFixedString ignores case, so a page recorded as "A.png" finds the row "a.png". The
        // row is chosen before mDrawLineNum, which draws the verses of the popup's current page.
        const int pageRow = ImagePU->findText(previousPage, Qt::MatchFixedString);
        if (pageRow >= 0) ImagePU->setCurrentIndex(pageRow);
        mDrawLineNum();
    }

    // Follows the page popup and not the list: launching needs a page, even where no verse exists.
    LaunchBT->setEnabled(ImagePU->currentIndex() >= 0);
    mGetOptimizedRatio();
}

// Fills the page popup from the first source that works: the folder's own index, an index made
// now, or, when none can be written, the folder's images listed directly. If none gives pages, the
// canvas is emptied.
void ToolWindow::mOpenImageFolder() {
    // Without pages of its own, the folder has no page to show: whatever is
    // still shown is no page of its list.
    const auto dropForeignPage = [] {
        if (CanvasWin* canvas = CanvasWin::OpenInstance()) canvas->mShowNoPage();
    };
    QString index = mFiMod::ChildItem(pImageFolder, QStringLiteral("ImageIndex"));
    // Holds a value only when the pages came straight from the folder. Otherwise the index, found
    // or just made, is read below, so both cases give the page order the file records.
    std::optional<QStringList> pages;
    if (index.isEmpty()) {
        index = QDir(pImageFolder).filePath(QStringLiteral("ImageIndex"));
        if (!mFiMod::MakeImageIndex(pImageFolder)) {
            pages = mFiMod::ImageItemsInPageOrder(pImageFolder);
            if (pages->isEmpty()) {
                Platform::current().message(
                    this, QStringLiteral("This folder contains any pciture Folivant can open."));
                dropForeignPage();
                return;
            }
            // A folder of pages that cannot take the index (a read-only
            // folder of scans) still shows its pages, in the order the index
            // would have given them; the editor is told the index is not
            // kept.
            Platform::current().message(this, writeFailedText(index));
        }
    }
    if (!pages) {
        const std::optional<QStringList> lines = readTextLines(index);
        if (!lines) {
            Platform::current().message(this, readFailedText(index));
            dropForeignPage();
            return;
        }
        pages = imageIndexPages(*lines);
    }
    {
        // Filling the box would select row 0 by itself and open that page. With signals blocked
        // and the row put back to -1, the setCurrentIndex(0) below is a real change and opens the
        // first page exactly once. With no pages it stays at -1 and opens nothing.
        const QSignalBlocker blocker(ImagePU);
        ImagePU->clear();
        ImagePU->addItems(*pages);
        ImagePU->setCurrentIndex(-1);
    }
    ImagePU->setCurrentIndex(0);
}

void ToolWindow::ImagePU_Change(int index) {
    // -1 means no page is chosen, as while the popup is being emptied or after showNoPage.
    if (index < 0) return;
    CanvasWin* canvas = CanvasWin::ImplicitInstance();
    const QString page = ImagePU->itemText(index);
    QString failure;
    if (canvas->mSetPicture(mFiMod::ChildItem(pImageFolder, page), &failure)) {
        canvas->setWindowTitle(page);
        // A new page starts with an unshifted grid and no remembered X. pGridShift is set here too
        // because the popup sends no signal when it already stands on row 0. With pPrevPositionX
        // at 0, keepsEarlierX is false until a click sets an X.
        ShiftGridPU->setCurrentIndex(0);
        canvas->pGridShift = 0;
        canvas->pPrevPositionX = 0;
    } else {
        // Said once the page list, the title and the page drawn agree: the
        // page's own failure, then the page before where it is gone too.
        const QString gone = backToPageShown();
        if (!failure.isEmpty()) Platform::current().message(canvas, failure);
        if (!gone.isEmpty()) Platform::current().message(canvas, gone);
        Platform::current().message(this, QStringLiteral("ImagePU something wrong."));
    }
}

// After a page failed to open, brings popup, title and canvas back to the page the canvas still
// names. Returns an empty text when that worked or when there was no page of this folder to return
// to, else the message for the caller to show.
QString ToolWindow::backToPageShown() {
    CanvasWin* canvas = CanvasWin::ImplicitInstance();
    const int row = rowOfPageFile(canvas->mPageFile());
    QString failure;
    // Where it was let go, the page comes back as its row opens it now.
    if (row >= 0 &&
        canvas->mShowPageAgain(mFiMod::ChildItem(pImageFolder, ImagePU->itemText(row)), &failure)) {
        {
            // Unblocked, moving the row would run ImagePU_Change, which would open the page a
            // second time and reset the grid shift and the remembered X.
            const QSignalBlocker blocker(ImagePU);
            ImagePU->setCurrentIndex(row);
        }
        canvas->setWindowTitle(ImagePU->itemText(row));
        return {};
    }
    showNoPage(*canvas);
    // A page of another folder, or none, was not this folder's to show.
    if (row < 0) return {};
    const QString gone =
        QStringLiteral("The page shown before, \"%1\", cannot be shown again: no page is shown.")
            .arg(ImagePU->itemText(row));
    // The reason is added on its own line only when the canvas gave one.
    return failure.isEmpty() ? gone : gone + u'\n' + failure;
}

// Finds the popup row of a page file, or -1. A row whose name leads to this very file wins.
// Failing that, a row of the same name, case ignored, is taken, provided the file's path lies in
// the current folder.
int ToolWindow::rowOfPageFile(const QString& file) const {
    if (file.isEmpty()) return -1;
    const QString name = QFileInfo(file).fileName();
    // Only a file of this folder can be gone from it or renamed by case:
    // a page of another folder under the same name is not this row's.
    const bool inFolder = mFiMod::JoinedPath(pImageFolder, name) == file;
    int byName = -1;
    // From the row chosen on: of two rows opening one file (names differing
    // only by case), the one the popup shows.
    const int count = ImagePU->count();
    const int from = std::max(0, ImagePU->currentIndex());
    for (int i = 0; i < count; ++i) {
        // Every row is visited once, wrapping at the end: with 5 rows and row 3 chosen the order
        // is 3, 4, 0, 1, 2.
        const int row = (from + i) % count;
        const QString page = ImagePU->itemText(row);
        if (page.compare(name, Qt::CaseInsensitive) != 0) continue;
        if (mFiMod::ChildItem(pImageFolder, page) == file) return row;
        // Keeps the first match by name but lets an exact spelling replace it: for "A.png", a row
        // "a.png" met first gives way to a later "A.png". The loop goes on, since a row that leads
        // to the file itself still beats both.
        if (inFolder && (byName < 0 || page == name)) byName = row;
    }
    return byName;
}

// The popup's name for the page whose image the canvas holds, which can differ from the popup's
// current row while a page is being opened. Empty without a canvas, an image or a matching row.
QString ToolWindow::pageDrawn() const {
    const CanvasWin* canvas = CanvasWin::OpenInstance();
    if (!canvas || canvas->pImage_Orig.isNull()) return {};
    const int row = rowOfPageFile(canvas->mPageFile());
    return row < 0 ? QString() : ImagePU->itemText(row);
}

void ToolWindow::dropPageOfAnotherFolder() {
    CanvasWin* canvas = CanvasWin::OpenInstance();
    // The canvas stays as it is when it has no page or when its page also belongs to the folder
    // now chosen, as when the same folder is opened again.
    if (!canvas || canvas->mPageFile().isEmpty() || rowOfPageFile(canvas->mPageFile()) >= 0) return;
    showNoPage(*canvas);
}

void ToolWindow::showNoPage(CanvasWin& canvas) {
    canvas.mShowNoPage();
    // The page list names no page that is not shown, and choosing any of
    // its rows, the one chosen before included, opens that page.
    const QSignalBlocker blocker(ImagePU);
    ImagePU->setCurrentIndex(-1);
}

// ---- the position data file

ToolWindow::SaveResult ToolWindow::saveList() {
    // saveList and saveListAs call each other. This ends because saveListAs returns here only
    // after setting pDataFi to a name that is not empty, so the second pass goes on to the write.
    if (LB->rowCount() == 0) return SaveResult::NothingToWrite;
    if (pDataFi.isEmpty()) return saveListAs();
    if (writeList()) return SaveResult::Written;
    Platform::current().message(this, writeFailedText(pDataFi));
    return SaveResult::Failed;
}

// mRowsKept is updated only after a successful write. A failed one leaves the rows counted as
// unsaved, and closing the window will still ask about them.
bool ToolWindow::writeList() {
    const QList<PositionEntry> rows = LB->entries();
    if (!writePositionData(pDataFi, rows)) return false;
    mRowsKept = rows;
    return true;
}

void ToolWindow::writeListQuietly() {
    // An empty list is not written, so it cannot replace recorded positions in an existing file.
    if (LB->rowCount() > 0 && !pDataFi.isEmpty()) writeList();
}

ToolWindow::SaveResult ToolWindow::saveListAs() {
    if (LB->rowCount() == 0) return SaveResult::NothingToWrite;
    // The folder's name serves as the file's name: a folder "Tome1" proposes "Tome1.txt".
    const QString proposed = pImageFolder.isEmpty()
                                 ? QStringLiteral("positiondata.txt")
                                 : QDir(pImageFolder).dirName() + QStringLiteral(".txt");
    const QString chosen = Platform::current().chooseSaveFile(this, proposed);
    if (chosen.isEmpty()) {
        return SaveResult::Cancelled;
    }
    // The chosen file becomes the list's own: later saves, the quiet ones included, go there and
    // no longer to the image folder's file.
    pDataFi = chosen;
    return saveList();
}

void ToolWindow::mSave() {
    saveList();
}

void ToolWindow::mSaveAs() {
    saveListAs();
}

void ToolWindow::mOpenDataFi() {
    LB->removeAllRows();
    // The list was emptied first, so after a failed read it has no rows. Since no save writes an
    // empty list, the file that could not be read is left untouched.
    const std::optional<QList<PositionEntry>> rows = readPositionData(pDataFi);
    if (!rows) {
        Platform::current().message(this, readFailedText(pDataFi));
        return;
    }
    LB->setEntries(*rows);
    mRowsKept = *rows;
    if (LB->rowCount() > 0) LB->setSelectedRow(0);
}

// ---- verse numbers on the page

void ToolWindow::mDrawLineNum() {
    // Collects the verses recorded on the popup's current page into three parallel lists, where
    // one index means the same verse in xs, ys and labels. The filter must therefore skip a row
    // before anything is appended.
    const QString page = ImagePU->currentText();
    QList<int> xs;
    QList<int> ys;
    QStringList labels;
    for (int row = 0; row < LB->rowCount(); ++row) {
        const QString position = LB->cell(row, 2);
        // A row without a whole position ("X=Y") has no place to be drawn.
        if (!position.contains(u'=') || LB->cell(row, 1).compare(page, Qt::CaseInsensitive) != 0)
            continue;
        labels << LB->cell(row, 0);
        xs << positionX(position);
        ys << positionY(position);
    }
    // Nothing to draw: the canvas is not called, and whatever it shows stays.
    if (labels.isEmpty()) {
        Platform::current().message(this, QStringLiteral("This page image has no position data."));
        return;
    }
    CanvasWin::ImplicitInstance()->mSuperDraw(xs, ys, labels,
                                              leadingNumber(LineNUmSizePU->currentText()));
}

// ---- display settings

void ToolWindow::RatioPU_Open() {
    {
        // While the rows are added, no handler runs. The row is then put back to -1, so choosing
        // the default row after the block is a change and calls RatioPU_Change once. Each row
        // carries its ratio as item data, which that handler reads instead of parsing the "50 %"
        // text.
        const QSignalBlocker blocker(RatioPU);
        RatioPU->clear();
        for (int k = 0; k < kRatioRows; ++k)
            RatioPU->addItem(QString::number(5 * (k + 1)) + QStringLiteral(" %"), ratioOfRow(k));
        RatioPU->setCurrentIndex(-1);
    }
    RatioPU->setCurrentIndex(kDefaultRatioRow);
}

void ToolWindow::RatioPU_Change(int index) {
    // mGetOptimizedRatio passes -1 on when even 5 % is too large or no page is shown. The popup
    // then goes to the default row, 50 %, and that change calls this handler again with a valid
    // index.
    if (index < 0) {
        RatioPU->setCurrentIndex(kDefaultRatioRow);
        return;
    }
    // Without a shown canvas the choice stays in the popup and nothing is repainted.
    if (!pCanvasWinshow) return;
    CanvasWin* canvas = CanvasWin::ImplicitInstance();
    canvas->pRatio = RatioPU->itemData(index).toDouble();
    canvas->CV->repaint();
}

void ToolWindow::mGetOptimizedRatio() {
    RatioPU->setCurrentIndex(
        optimizedRatioRow(CanvasWin::ImplicitInstance()->mGetOptimizedRatio()));
}

bool ToolWindow::LineNumEF_KeyDown(const QString& key) {
    return mCntMod::IsNotDigitKey(key);
}

void ToolWindow::LineNumBV_Action() {
    mDrawLineNum();
}

void ToolWindow::ColorRect_MouseUp(int index) {
    // The picker receives this copy and writes its choice into it. On a cancel the swatch and the
    // drawing colour keep their values.
    QColor color = ColorRect[index]->color();
    if (!Platform::current().pickColor(
            this, QStringLiteral("Please select the line pointer's color."), color))
        return;
    // Rebuilt from red, green and blue to drop any transparency. The preferences store only these
    // three parts, so the colour comes back the same in the next run.
    const QColor opaque(color.red(), color.green(), color.blue());
    ColorRect[index]->setColor(opaque);
    // Both swatches end here, so the drawing colour is that of whichever was picked last.
    CanvasWin::ImplicitInstance()->pDrawColor = opaque;
}

bool ToolWindow::Oval1_MouseDown() {
    const Qt::KeyboardModifiers both = Qt::ControlModifier | Qt::AltModifier;
    // The mask ignores other keys held down, but both of these are required.
    return (Platform::current().modifiers() & both) == both;
}

void ToolWindow::Oval1_MouseUp() {
    openCurrentPage();
}

void ToolWindow::LaunchBT_Action() {
    openCurrentPage();
}

void ToolWindow::openCurrentPage() {
    // Does nothing without a chosen page, nor when its name no longer leads to a file in the
    // folder: an empty path is no file either.
    if (ImagePU->currentIndex() < 0) return;
    const QString file = mFiMod::ChildItem(pImageFolder, ImagePU->currentText());
    if (QFileInfo(file).isFile()) mFiMod::OpenWithDefaultApp(this, file);
}

// ---- "ToolWinPosition.txt"

void ToolWindow::mReadPref() {
    // A missing or unreadable file leaves the design size, colours and label size set by
    // CreateControls, without a message. Once the file is read, toolWinPrefFrom has limited the
    // size row and the colours, so they can be applied without further checks.
    if (pPrefFi.isEmpty() || !QFileInfo::exists(pPrefFi)) return;
    const std::optional<QStringList> lines = readTextLines(pPrefFi);
    if (!lines) return;
    const ToolWinPref pref = toolWinPrefFrom(*lines);
    setFormBox(*this, pref.toolBox);
    // Only stored here. mWritePref writes the same member back, so the canvas box survives a run
    // even when no canvas window is opened.
    pCanvasWinSetting = pref.canvasBox;
    LineNUmSizePU->setCurrentIndex(pref.sizeRow);
    ColorRect[0]->setColor(pref.color0);
    ColorRect[1]->setColor(pref.color1);
}

void ToolWindow::mWritePref() {
    // A preferences file that cannot be written is skipped.
    if (pPrefFi.isEmpty()) return;
    ToolWinPref pref;
    pref.toolBox = formBoxOf(*this);
    pref.canvasBox = pCanvasWinSetting;
    pref.sizeRow = LineNUmSizePU->currentIndex();
    pref.color0 = ColorRect[0]->color();
    pref.color1 = ColorRect[1]->color();
    writeTextLines(pPrefFi, toolWinPrefLines(pref));
}
