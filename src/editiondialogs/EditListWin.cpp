/*
 * Builds the form of the list editor and runs its bulk operations on a working copy held in LB.
 * The constructor leaves that copy empty, so mCopyList has to fill it before there is anything to
 * edit. An operation button leads to OK_Action, which reads the rows and the selection, has a
 * function compute new rows and puts them back into LB. The tool window's list is written only in
 * ExecuteBT_Action, so leaving by another way needs no undoing.
 */
#include "editiondialogs/EditListWin.h"

#include "edition/ToolWindow.h"
#include "editiondialogs/ListEditing.h"
#include "platform/AnchorPlacer.h"
#include "platform/FormFont.h"
#include "platform/FormScroller.h"
#include "platform/Platform.h"
#include "platform/WindowBox.h"

#include <QHeaderView>
#include <QShortcut>
#include <QVBoxLayout>
#include <array>

namespace {
constexpr QSize kFormSize(650, 700);
const QColor kLightBlue(0, 128, 255);
} // namespace

EditListWin::EditListWin() {
    // CustomizeWindowHint limits the title bar to what is listed here: a title, a close box and a
    // minimize box, but no maximize box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("Edit List"));
    useFormFont(this);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    // A screen too low for the form leaves the window lower, and the form
    // scrolls.
    mForm = new QWidget;
    // The minimum keeps the form at its full size when the window gets smaller, which is what
    // gives the scroller something to scroll.
    mForm->setMinimumSize(kFormSize);
    mForm->resize(kFormSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    mScroller = new FormScroller(mForm, this);
    layout->addWidget(mScroller);
    resize(kFormSize);
    CreateControls();
    // Has to follow CreateControls: it attaches data to popup rows that must already exist.
    NotchPU_Open();
    // The window manager gives the window its place and the screen its
    // height: once framed, it is widened for the bar the form then needs.
    WholeOnScreen::of(*this).framed = [this] {
        // The top left corner stays where the window manager put it; only the size is worked out
        // again, from the present one.
        setFormBox(*this, QRect(formBoxOf(*this).topLeft(), mScroller->wholeAcross(size())));
    };
}

void EditListWin::CreateControls() {
    auto* placer = new AnchorPlacer(mForm, kFormSize);
    const int leftTop = AnchorPlacer::Left | AnchorPlacer::Top;
    auto named = [&](QWidget* control, const QString& name, const QRect& box) {
        control->setObjectName(name);
        placer->place(control, box, leftTop);
    };
    auto bold = [](QWidget* control) {
        QFont font = control->font();
        font.setBold(true);
        control->setFont(font);
    };
    auto coloured = [](QWidget* control, const QColor& color) {
        QPalette palette = control->palette();
        palette.setColor(QPalette::WindowText, color);
        control->setPalette(palette);
    };
    // A label of one line never wraps: at the form's font each such line
    // fits its box.
    auto label = [&](int index, const QString& text, const QRect& box) {
        // The index serves both as the slot in ST and as the end of the object name, so it must be
        // unique and below 16.
        ST[index] = new QLabel(text, mForm);
        // The height of the box tells the two kinds of label apart: the heading, 39 high, wraps,
        // while a title 22 high stays on one line.
        ST[index]->setWordWrap(box.height() > 30);
        ST[index]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        named(ST[index], QStringLiteral("ST_%1").arg(index), box);
        return ST[index];
    };
    auto okButton = [&](int index, int top) {
        // Slots 0, 2 and 3 of OK are never filled and stay null, so code that goes through the
        // array must pick its members by number.
        OK[index] = new BevelButton(QStringLiteral("OK"), mForm);
        named(OK[index], QStringLiteral("OK_%1").arg(index), QRect(571, top, 60, 22));
    };

    QLabel* heading = label(0,
                            QStringLiteral("Vous pouvez éditer plusieurs articles dans la liste à "
                                           "la fois. Pour selectionner plusieurs articles, "
                                           "utilisez chift + clic."),
                            QRect(10, 4, 630, 39));
    bold(heading);
    coloured(heading, QColor(255, 0, 0));

    LB = new VerseList(mForm);
    LB->setHorizontalHeaderLabels(
        {QStringLiteral("Vers"), QStringLiteral("Fichier"), QStringLiteral("Position")});
    // Replaces the single selection set by VerseList. With several rows selected, selectedRow()
    // names just one of them, so the operations here ask selectedRows() instead.
    LB->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Tab goes on to the next control, not to the next cell.
    LB->setTabKeyNavigation(false);
    // Lets the user drag the column borders. A dragged width lasts until the list is next resized,
    // when VerseList::resizeEvent sets the first two columns again.
    LB->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // A bar that is always there keeps the viewport equally wide while rows come and go, so the
    // columns do not jump.
    LB->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    LB->setObjectName(QStringLiteral("LB"));
    // Tied to the bottom edge as well as to the top left corner: at the design height the list
    // ends at 51 + 634 = 685, 15 pixels above the edge.
    placer->place(LB, QRect(12, 51, 294, 634), leftTop | AnchorPlacer::Bottom);

    bold(label(4, QStringLiteral("A: Changer le décalage des numéros."), QRect(321, 51, 319, 22)));
    label(9, QStringLiteral("Choisissez"), QRect(333, 82, 75, 20));
    NotchPU = new QComboBox(mForm);
    NotchPU->addItems({QStringLiteral("-4/4"), QStringLiteral("-3/4"), QStringLiteral("-2/4"),
                       QStringLiteral("-1/4"), QStringLiteral("+1/4"), QStringLiteral("+2/4"),
                       QStringLiteral("+3/4"), QStringLiteral("+4/4")});
    // Starts with no notch chosen, which OK_Action takes as nothing to do, so a shift needs a
    // deliberate choice.
    NotchPU->setCurrentIndex(-1);
    named(NotchPU, QStringLiteral("NotchPU"), QRect(415, 82, 67, 20));
    label(8, QStringLiteral("cran(s)"), QRect(494, 82, 51, 20));
    okButton(1, 80);
    coloured(
        label(5, QStringLiteral("+: vers la droite; -: ver la gauche"), QRect(338, 120, 303, 18)),
        kLightBlue);

    bold(label(6, QStringLiteral("B: Supprimer des informations"), QRect(321, 161, 252, 22)));
    coloured(label(15,
                   QStringLiteral("Le contenu des articles sélectionnés est supprimé, mais les "
                                  "articles eux-même ne sont pas supprimés"),
                   QRect(338, 195, 230, 62)),
             kLightBlue);
    okButton(4, 199);

    bold(label(13, QStringLiteral("C: Ajouter et supprimer des articles de la liste"),
               QRect(321, 273, 319, 22)));
    label(2, QStringLiteral("Supprimer les articles sélectionnés"), QRect(333, 306, 231, 22));
    okButton(5, 307);
    coloured(label(14,
                   QStringLiteral("Attentions, les articles sélectionnés eux-même étant "
                                  "supprimés, \n1) la liste sera donc abrégée\n2) le numéro de "
                                  "vers des articles n'existera plus."),
                   QRect(338, 329, 292, 93)),
             kLightBlue);
    label(1, QStringLiteral("Ajouter"), QRect(333, 433, 74, 20));
    VersTF = new QLineEdit(mForm);
    VersTF->setAlignment(Qt::AlignRight);
    named(VersTF, QStringLiteral("VersTF"), QRect(406, 430, 80, 22));
    label(10, QStringLiteral("vers"), QRect(509, 430, 38, 20));
    okButton(6, 430);
    Label1 = new QLabel(QStringLiteral("Les articles seront ajoutés à la fin de la liste."), mForm);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    coloured(Label1, kLightBlue);
    named(Label1, QStringLiteral("Label1"), QRect(338, 464, 288, 43));

    QLabel* note = label(3,
                         QStringLiteral("Pour appliquer les modifications faites sur le dialogue "
                                        "à la liste de la fenêtre principale, appuyez sur le "
                                        "bouton \"effectuer\". Si vous appuye sur le bouton "
                                        "\"annuler\", les modifcations seront abandonnées. "),
                         QRect(324, 577, 313, 86));
    coloured(note, kLightBlue);

    CloseBT = new QPushButton(QStringLiteral("Annuler"), mForm);
    CloseBT->setAutoDefault(false);
    named(CloseBT, QStringLiteral("CloseBT"), QRect(318, 660, 80, 20));
    ExecuteBT = new QPushButton(QStringLiteral("Effectuer"), mForm);
    ExecuteBT->setAutoDefault(false);
    bold(ExecuteBT);
    named(ExecuteBT, QStringLiteral("ExecuteBT"), QRect(512, 660, 109, 20));

    bold(label(11, QStringLiteral("D: Résoudre le double positionnement."),
               QRect(685, 125, 271, 17)));

    // Each call puts its second control right after its first, so the calls must run in chain
    // order: list, "Effectuer", "Annuler", notches, verse field.
    setTabOrder(LB, ExecuteBT);
    setTabOrder(ExecuteBT, CloseBT);
    setTabOrder(CloseBT, NotchPU);
    setTabOrder(NotchPU, VersTF);

    // Escape leaves without writing back, wherever the focus is; Return
    // presses nothing.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Clicks the button instead of calling Close, so Escape and "Annuler" share one path.
    connect(escape, &QShortcut::activated, CloseBT, &QPushButton::click);
    connect(CloseBT, &QPushButton::clicked, this, [this] { CloseBT_Action(); });
    connect(ExecuteBT, &QPushButton::clicked, this, [this] { ExecuteBT_Action(); });
    // Lists just the members that exist. The index is captured by value, because the loop variable
    // is gone when a button is pressed.
    for (int index : {1, 4, 5, 6})
        connect(OK[index], &BevelButton::action, this, [this, index] { OK_Action(index); });
}

void EditListWin::NotchPU_Open() {
    // The order must match the texts added in CreateControls: row 0, "-4/4", carries -40 and row
    // 4, "+1/4", carries 10. There is no entry for zero, so the values step from -10 to 10.
    constexpr std::array<int, 8> shifts{-40, -30, -20, -10, 10, 20, 30, 40};
    for (int row = 0; row < int(shifts.size()); ++row)
        NotchPU->setItemData(row, shifts[size_t(row)]);
}

void EditListWin::mCopyList() {
    LB->setEntries(ToolWindow::ImplicitInstance()->LB->entries());
}

void EditListWin::ExecuteBT_Action() {
    VerseList* list = ToolWindow::ImplicitInstance()->LB;
    // Read before the rows are replaced, because setEntries drops the selection.
    const int selected = list->selectedRow();
    list->setEntries(LB->entries());
    // With row 7 selected and only 5 rows left, nothing is selected again; a list that had no
    // selection keeps none.
    if (selected >= 0 && selected < list->rowCount()) list->setSelectedRow(selected);
    Close();
}

void EditListWin::CloseBT_Action() {
    Close();
}

QSet<int> EditListWin::selectedRows() const {
    // The operations need to know whether a row is selected, not in which order it was picked, so
    // a set is enough.
    QSet<int> rows;
    for (const QModelIndex& index : LB->selectionModel()->selectedRows())
        rows.insert(index.row());
    return rows;
}

void EditListWin::showRows(const QList<PositionEntry>& rows) {
    // Grows the list but never shortens it; an operation that removes rows has to go through
    // setEntries.
    if (rows.size() > LB->rowCount()) LB->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        const PositionEntry& entry = rows.at(row);
        // Equal rows are left alone, so shifting one verse of a long list writes the cells of that
        // row only.
        if (LB->entry(row) == entry) continue;
        LB->setCell(row, 0, entry.verse);
        LB->setCell(row, 1, entry.page);
        LB->setCell(row, 2, entry.position);
    }
}

void EditListWin::mAddRows() {
    // The result carries either rows to show or the limit that was passed. When a limit is passed,
    // the copy stays unchanged and VersTF keeps its text, so the number can be corrected.
    const AddedRows added = withAddedRows(LB->entries(), VersTF->text());
    switch (added.passed) {
    case AddedRows::None:
        showRows(added.rows);
        break;
    case AddedRows::VerseNumber:
        Platform::current().message(
            this,
            QStringLiteral("Le numéro de vers ne peut pas dépasser %1 !").arg(kMaxVerseTotal));
        break;
    case AddedRows::VerseCount:
        Platform::current().message(
            this, QStringLiteral("Le total ne peut pas dépasser %1 vers.").arg(kMaxVerseTotal));
        break;
    }
}

void EditListWin::OK_Action(int index) {
    const QSet<int> selected = selectedRows();
    // Operation 6 appends at the end of the list and so is the one that works without a selection.
    if (selected.isEmpty() && index != 6) {
        Platform::current().message(
            this, QStringLiteral("Il faut d'abord sélectionner quelques articles dans la liste !"));
        return;
    }
    switch (index) {
    case 1:
        // Without a notch there is nothing to add.
        if (NotchPU->currentIndex() < 0) return;
        // The shift is the data NotchPU_Open attached to the chosen row: "+2/4" hands over 20.
        showRows(notchShifted(LB->entries(), selected, NotchPU->currentData().toInt()));
        // Back to no choice, so pressing the button again does not shift the same rows a second
        // time. The selection itself stays.
        NotchPU->setCurrentIndex(-1);
        break;
    case 4:
        // The number of rows does not change here, so writing in place is enough and the selection
        // survives.
        showRows(cleared(LB->entries(), selected));
        break;
    case 5:
        // Fewer rows come back, so the copy is rebuilt. The old selection goes with it, as its row
        // numbers would now point at other verses.
        LB->setEntries(withoutRows(LB->entries(), selected));
        break;
    case 6:
        mAddRows();
        break;
    default:
        break;
    }
}
