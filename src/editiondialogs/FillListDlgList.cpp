// The fill dialog driven by a list file: one page and its run per entry.

#include "edition/CanvasWin.h"
#include "edition/ToolWindow.h"
#include "editiondialogs/FillList.h"
#include "editiondialogs/FillListDlg.h"
#include "platform/Platform.h"
#include "platform/ScreenBox.h"
#include "platform/TextFile.h"
#include "platform/WindowBox.h"

#include <QFileInfo>
#include <QPointer>

namespace {
constexpr int kListWidth = 660;
constexpr int kNarrowWidth = 308;

const QString kLastPage = QStringLiteral("C'est la dernière page !");

// The first of count rows, from `start` (0 for none) to the end and then
// from the top, that `matches`; -1 for none.
template <class Matches> int findWrapping(int count, int start, Matches matches) {
    // A start outside the rows, such as the -1 of a combo box with no current item, means the top.
    // The start row itself is tried first: with 5 rows and start 3 the order is 3, 4, 0, 1, 2, so
    // where several rows match, the nearest one at or after the start wins.
    if (start < 0 || start >= count) start = 0;
    for (int k = 0; k < count; ++k) {
        const int row = (start + k) % count;
        if (matches(row)) return row;
    }
    return -1;
}

// Gives -1 unless exactly one row is selected. mListNext and SkipBT_Action count on that value: -1
// + 1 selects row 0, which starts the list at its first entry.
int selectedPanelRow(const QTableWidget* panel) {
    const QModelIndexList rows = panel->selectionModel()->selectedRows();
    return rows.size() == 1 ? rows.first().row() : -1;
}

QString cellText(const QTableWidget* panel, int row, int column) {
    const QTableWidgetItem* item = panel->item(row, column);
    return item ? item->text() : QString();
}

// Reads the entries back from the table at each call, since the table is where they are kept. The
// caption has no column of its own and comes from the user data that mMakeListLB puts on the page
// cell.
QList<ListFileRow> panelRows(const QTableWidget* panel) {
    QList<ListFileRow> rows;
    rows.reserve(panel->rowCount());
    for (int row = 0; row < panel->rowCount(); ++row) {
        const QTableWidgetItem* page = panel->item(row, 0);
        rows.append({cellText(panel, row, 0), cellText(panel, row, 1),
                     page ? page->data(Qt::UserRole).toString() : QString()});
    }
    return rows;
}
} // namespace

void FillListDlg::UseListTextCB_Action() {
    const bool on = UseListTextCB->isChecked();
    if (on) {
        const QString file = Platform::current().chooseOpenFile(this, QStringLiteral("text/plain"));
        if (file.isEmpty()) {
            // Unticking lays the dialog out again for the box unticked.
            UseListTextCB->setChecked(false);
            return;
        }
        // OKBT_Action closes the dialog when this box is unticked and only goes on to mListNext
        // when it is ticked. showListPanel then disables the box, so it stays ticked as long as
        // list mode is on.
        DontCloseCB->setChecked(true);
        mMakeListLB(file);
        showListPanel(true);
        placeListPair();
        // mListOK disables zone A once a run is settled. It is opened again here so that verses
        // can be chosen by hand if the first entry names one the list lacks.
        ListGB->setEnabled(true);
        IntervalBT->setEnabled(true);
    } else {
        showListPanel(false);
        placeBox(kNarrowWidth, [](const QRect& toolFrame, const QRect& ownFrame) {
            return QPoint(toolFrame.x() + toolFrame.width() + 10, ownFrame.y());
        });
    }
    // Runs after the layout is settled. Refilling the panel dropped its selection, so this loads
    // the first entry, or shows the last-page message when the file gave no rows.
    if (on) mListNext();
}

QRect FillListDlg::listBox(const QRect& toolBox, const QMargins& aroundForm) const {
    return QRect(
        toolBox.topLeft(),
        formArea(kListWidth, placeableScreen(toolBox, *this), aroundForm).grownBy(aroundForm));
}

BoxPair FillListDlg::listPair(CanvasWin& canvas, const QRect& toolBox, const QMargins& aroundForm,
                              const QMargins& canvasAround) const {
    // The screen is chosen from the tool window's box for both windows, so both placements in
    // placeListPair work out the same pair and each can take its own half of it.
    const QRect screen = placeableScreen(toolBox, *this);
    return boxPairSideBySide(listBox(toolBox, aroundForm),
                             canvas.frameBesideTool(toolBox, canvasAround, screen), kPageWindowGap,
                             screen, minimumSize().grownBy(aroundForm),
                             canvas.minimumSize().grownBy(canvasAround));
}

void FillListDlg::placeListPair() {
    // Each window takes its own box of the one pair, worked out with the
    // other's frame as it is known when the box is applied.
    CanvasWin* canvas = CanvasWin::ImplicitInstance();
    const FrameBoxOf tool(*ToolWindow::ImplicitInstance());
    placeFrame(*this, [this, canvas = QPointer<CanvasWin>(canvas),
                       tool](const QMargins& aroundForm) {
        const QRect toolBox = tool();
        // The box is worked out when placeFrame asks for it, by which time the page window may be
        // gone. The dialog then takes its list-mode box alone; the page window does the same below
        // when the dialog is gone.
        if (!canvas) return listBox(toolBox, aroundForm);
        return listPair(*canvas, toolBox, aroundForm, WholeOnScreen::of(*canvas).aroundForm()).lead;
    });
    placeFrame(*canvas, [dialog = QPointer<FillListDlg>(this), canvas,
                         tool](const QMargins& aroundForm) {
        const QRect toolBox = tool();
        if (!dialog)
            return canvas->frameBesideTool(toolBox, aroundForm, placeableScreen(toolBox, *canvas));
        return dialog
            ->listPair(*canvas, toolBox, WholeOnScreen::of(*dialog).aroundForm(), aroundForm)
            .follower;
    });
    mPageWindowMoved = true;
}

void FillListDlg::placePageWindow(int gap) {
    CanvasWin* canvas = CanvasWin::ImplicitInstance();
    placeFrame(*canvas, [dialog = FrameBoxOf(*this), canvas, gap,
                         tool = FrameBoxOf(*ToolWindow::ImplicitInstance())](
                            const QMargins& aroundForm) {
        const QRect dialogBox = dialog();
        const QRect screen = placeableScreen(dialogBox, *canvas);
        // Only the page window moves here: its usual box beside the tool window is the starting
        // point, fitted next to the dialog's frame and kept no smaller than its minimum size plus
        // its frame.
        return boxBesideWithin(dialogBox, gap, canvas->frameBesideTool(tool(), aroundForm, screen),
                               screen, canvas->minimumSize().grownBy(aroundForm));
    });
    mPageWindowMoved = true;
}

void FillListDlg::showListPanel(bool on) {
    // Narrow, the form keeps its designed width: the panel lies beyond it.
    mForm->setMinimumWidth(on ? kListWidth : kNarrowWidth - 1);
    for (QWidget* panel :
         std::initializer_list<QWidget*>{Line1, ListLB, ExportBV, ReloadBT, SkipBT})
        panel->setVisible(on);
    DontCloseCB->setEnabled(!on);
}

void FillListDlg::mMakeListLB(const QString& file) {
    // Emptied before any check, so a file that is missing or cannot be read leaves no entries of
    // an earlier file behind. A missing file returns without a message; only a failed read is
    // reported.
    ListLB->setRowCount(0);
    if (file.isEmpty() || !QFileInfo::exists(file)) return;
    const std::optional<QList<ListFileRow>> rows = readListFile(file);
    if (!rows) {
        Platform::current().message(this, readFailedText(file));
        return;
    }
    ListLB->setRowCount(int(rows->size()));
    for (int row = 0; row < rows->size(); ++row) {
        auto* page = new QTableWidgetItem(rows->at(row).page);
        // Kept out of sight on the page cell, for panelRows to return on export and for
        // mListReload to show in the page window.
        page->setData(Qt::UserRole, rows->at(row).caption);
        ListLB->setItem(row, 0, page);
        ListLB->setItem(row, 1, new QTableWidgetItem(rows->at(row).first));
    }
}

void FillListDlg::ExportBV_Action() {
    mExportListLB();
}

void FillListDlg::mExportListLB() {
    if (ListLB->rowCount() == 0) return;
    const QString file = Platform::current().chooseSaveFile(this, QStringLiteral("Liste.txt"));
    if (file.isEmpty()) return;
    if (!writeListFile(file, panelRows(ListLB)))
        Platform::current().message(this, writeFailedText(file));
}

void FillListDlg::mListNext() {
    const int count = ListLB->rowCount();
    const int selected = selectedPanelRow(ListLB);
    // With 3 entries, no selection (-1) moves on to row 0, while row 2 is the last and gives the
    // message. The selection stays put then.
    if (count == 0 || selected == count - 1) {
        Platform::current().message(this, kLastPage);
        return;
    }
    // The selection must move first, because mListReload takes no argument and reads its entry
    // from the selected row.
    ListLB->selectRow(selected + 1);
    mListReload();
}

void FillListDlg::ReloadBT_Action() {
    mListReload();
}

void FillListDlg::mListReload() {
    const std::optional<ListEntry> entry = listEntry(panelRows(ListLB), selectedPanelRow(ListLB));
    if (!entry) return;
    ToolWindow* tool = ToolWindow::ImplicitInstance();
    QComboBox* pages = tool->ImagePU;
    // The search starts at the current page, so a name that occurs twice in the list resolves to
    // the one at or after it. Letter case is ignored.
    const int page = findWrapping(pages->count(), pages->currentIndex(), [&](int row) {
        return pages->itemText(row).compare(entry->page, Qt::CaseInsensitive) == 0;
    });
    if (page < 0) {
        Platform::current().message(
            this, QStringLiteral("Le fichier-image n'est pas trouvé ! Sans doute, le nom de "
                                 "fichier-image n'est pas correct. "));
        return;
    }
    pages->setCurrentIndex(page);
    // The page to click comes into view beside the dialog, also after a
    // run that hid the page window.
    placePageWindow(kPageWindowGap);
    Show();
    CanvasWin::ImplicitInstance()->Show();
    mSetListPosByListText(entry->first, entry->last);
    CanvasWin::ImplicitInstance()->VersST->setText(entry->caption);
    // The next click on the page must set the run's first line; mSetPOS then switches to the
    // second by itself.
    PosRB[0]->setChecked(true);
}

// Verses are compared by number, not text, so "007" finds "7". Where numbering restarts, the
// selected row decides: in 1, 2, 3, 1, 2 with row 2 selected, verse 1 is found at row 3, not row
// 0.
int FillListDlg::findVerseRow(const QString& number) const {
    const VerseList* list = ToolWindow::ImplicitInstance()->LB;
    const int value = leadingNumber(number);
    return findWrapping(list->rowCount(), list->selectedRow(),
                        [&](int row) { return leadingNumber(list->cell(row, 0)) == value; });
}

void FillListDlg::mSetListPosByListText(const QString& first, const QString& last) {
    // The entry is the panel's selected row: its first verse comes from that
    // row, its last from the next one.
    const int entry = selectedPanelRow(ListLB);
    const auto notAVerse = [this, entry](const QString& number, int offset) {
        Platform::current().message(
            this, QStringLiteral("Le numero de vers ") +
                      verseNumberNamed(number, panelRows(ListLB), entry + offset) +
                      QStringLiteral(" n'est pas correct !"));
    };
    // Zone A holds this entry's run or none: a verse the list lacks must
    // not leave the run of an earlier entry ready to be confirmed.
    for (QLineEdit* field : VersNUMTF)
        field->clear();
    const std::array<QString, 2> numbers{first, last};
    for (int member : {0, 1}) {
        // Set before the row is selected, because mSetListPos writes to whichever end is ticked.
        // Selecting the first verse also makes its row the start of the search for the last one.
        ListRB[member]->setChecked(true);
        const int row = findVerseRow(numbers[member]);
        // At least one verse field is still empty at this point, and mCheckParameter wants both
        // filled before it enables the OK buttons. mListOK is not reached, so zone A is not
        // locked.
        if (row < 0) {
            notAVerse(numbers[member], member);
            return;
        }
        selectVerseRow(row);
    }
    // Locks zone A and opens zone B as the zone's own button does, but without hiding the tool
    // window or moving the dialog.
    mListOK();
}

void FillListDlg::SkipBT_Action() {
    const int count = ListLB->rowCount();
    const int selected = selectedPanelRow(ListLB);
    if (count == 0 || selected == count - 1) {
        Platform::current().message(this, kLastPage);
        return;
    }
    // A skipped entry gives up its run, so this goes before the move to the next one. OKBT_Action
    // instead empties the backup before it calls mListNext, which keeps the run it wrote.
    ListRevert();
    ListLB->selectRow(selected + 1);
    mListReload();
}
