// The fill dialog's window: its form, its opening and closing, the cancel
// button and the radio buttons of the lines.

#include "editiondialogs/FillListDlg.h"

#include "app/App.h"
#include "edition/CanvasWin.h"
#include "edition/ToolWindow.h"
#include "editiondialogs/FillList.h"
#include "platform/FormFont.h"
#include "platform/FormScroller.h"
#include "platform/Platform.h"
#include "platform/WindowBox.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {
// Wide enough for the zones at the left only: the list panel starts at x = 315, beyond these 307
// pixels.
constexpr QSize kFormSize(307, 726);
constexpr QSize kMinimumSize(64, 64);

const QColor kFirstColor(255, 250, 222);
const QColor kLastColor(222, 255, 243);

// Base is the palette role a line edit paints behind its text. The two colours tie the fields of
// the first verse together across both zones, and likewise those of the last.
void setBackground(QLineEdit* field, const QColor& color) {
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, color);
    field->setPalette(palette);
}
} // namespace

FillListDlg::FillListDlg() {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setWindowTitle(QStringLiteral("名称未設定"));
    useFormFont(this);
    setMinimumSize(kMinimumSize);
    setMaximumSize(32000, 32000);
    // A screen too low for the form leaves the window lower, and the form
    // scrolls.
    mForm = new QWidget;
    // The form keeps this size even in a smaller window, so the scroller has to make up the
    // difference.
    mForm->setMinimumSize(kFormSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    mScroller = new FormScroller(mForm, this);
    layout->addWidget(mScroller);
    resize(kFormSize);
    // Comes after mForm is made, because the controls are created as its children.
    CreateControls();
}

// Creates the controls with their starting values first and connects the handlers at the end. A
// new control belongs before the connections, or setting its first value could run a handler while
// later controls are still null.
void FillListDlg::CreateControls() {
    auto place = [](QWidget* control, const QString& name, const QRect& box) {
        control->setObjectName(name);
        control->setGeometry(box);
    };
    auto button = [&](const QString& name, const QString& caption, const QRect& box, bool enabled) {
        auto* b = new QPushButton(caption, mForm);
        // A focused button without auto default leaves Return unused, so the key travels up to
        // keyPressEvent.
        b->setAutoDefault(false);
        b->setEnabled(enabled);
        place(b, name, box);
        return b;
    };
    auto label = [&](int index, const QString& text, const QRect& box) {
        ST[index] = new QLabel(text, mForm);
        ST[index]->setWordWrap(true);
        ST[index]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        place(ST[index], QStringLiteral("ST_%1").arg(index), box);
    };
    auto field = [&](const QString& name, const QRect& box, const QColor& color) {
        auto* f = new QLineEdit(mForm);
        setBackground(f, color);
        place(f, name, box);
        return f;
    };
    auto line = [&](const QString& name, const QRect& box) {
        auto* l = new QFrame(mForm);
        l->setFrameShape(QFrame::HLine);
        l->setFrameShadow(QFrame::Sunken);
        place(l, name, box);
        return l;
    };

    label(0,
          QStringLiteral("ZONE A: \nChoisissez le premier et dernier vers sur la liste. En "
                         "appuyant sur un des deux petits boutons, vous pouvez indiquer sur lequel "
                         "vers vous cliquez sur la liste, le premier vers ou le dernier. Après "
                         "avoir sélectionnez les deux vers, appuyez sur le bouton OK."),
          QRect(10, 8, 281, 123));

    ListGB = new QGroupBox(mForm);
    place(ListGB, QStringLiteral("ListGB"), QRect(14, 138, 160, 70));
    ListRB[0] = new QRadioButton(QStringLiteral("le premier vers"), ListGB);
    // Boxes count from the parent's corner. This button is a child of ListGB, so (11, 7) in the
    // group box at (14, 138) lies at (25, 145) on the form.
    place(ListRB[0], QStringLiteral("ListRB_0"), QRect(11, 7, 117, 20));
    ListRB[1] = new QRadioButton(QStringLiteral("le dernier vers"), ListGB);
    place(ListRB[1], QStringLiteral("ListRB_1"), QRect(11, 39, 117, 20));
    ListRB[1]->setChecked(true);

    VersNUMTF[0] = field(QStringLiteral("VersNUMTF_0"), QRect(223, 144, 68, 22), kFirstColor);
    VersNUMTF[1] = field(QStringLiteral("VersNUMTF_1"), QRect(223, 178, 68, 22), kLastColor);
    // The user cannot type into these, but setText still works and still raises textChanged, which
    // the connection below listens to.
    for (QLineEdit* f : VersNUMTF)
        f->setReadOnly(true);

    IntervalBT = button(QStringLiteral("IntervalBT"), QStringLiteral("Invervalle"),
                        QRect(17, 214, 77, 22), true);
    IntervalTF = field(QStringLiteral("IntervalTF"), QRect(95, 214, 80, 22), Qt::white);
    IntervalTF->setAlignment(Qt::AlignRight);
    // Starts disabled; keyPressEvent checks this state before it lets Return press the button.
    ListOKBT =
        button(QStringLiteral("ListOKBT"), QStringLiteral("OK"), QRect(209, 215, 80, 20), false);
    ListOKBT->setDefault(true);

    SEP[0] = line(QStringLiteral("SEP_0"), QRect(8, 245, 281, 7));

    label(1,
          QStringLiteral("ZONE B:\nIl faut indiquer l'étendue la zone écrite de l'image par le "
                         "moyen des clics. En appuyant sur un des petits boutons, vous pouvez "
                         "indiquer sur lequel vers vous cliquez, le premier vers ou le dernier. "
                         "\n\nAprès avoir choisi les deux vers, appuyez sur le bouton OK. "
                         "N'oubliez pas: avant d'appuyer sur le bouton \"F: Effectuer\", vous "
                         "pouvez changer le positionnement des vers sur l'image, n'importe "
                         "combien de fois. "),
          QRect(10, 264, 281, 205));
    label(2, QStringLiteral("pos.-X"), QRect(188, 471, 45, 20));
    label(3, QStringLiteral("pos.-Y"), QRect(245, 471, 45, 20));

    ImageGB = new QGroupBox(mForm);
    // Disabling the group box disables both radio buttons inside it, while the one that is checked
    // stays checked.
    ImageGB->setEnabled(false);
    place(ImageGB, QStringLiteral("ImageGB"), QRect(15, 484, 160, 70));
    PosRB[0] = new QRadioButton(QStringLiteral("le premier vers"), ImageGB);
    place(PosRB[0], QStringLiteral("PosRB_0"), QRect(11, 12, 129, 20));
    PosRB[1] = new QRadioButton(QStringLiteral("le dernier vers"), ImageGB);
    place(PosRB[1], QStringLiteral("PosRB_1"), QRect(11, 39, 129, 20));
    PosRB[0]->setChecked(true);

    PosXTF[0] = field(QStringLiteral("PosXTF_0"), QRect(188, 496, 50, 22), kFirstColor);
    PosYTF[0] = field(QStringLiteral("PosYTF_0"), QRect(241, 496, 50, 22), kFirstColor);
    PosXTF[1] = field(QStringLiteral("PosXTF_1"), QRect(188, 522, 50, 22), kLastColor);
    // Hidden but still created: the connection loop and PosRB_Action go through both indexes and
    // would meet a null pointer without it.
    PosXTF[1]->hide();
    PosYTF[1] = field(QStringLiteral("PosYTF_1"), QRect(241, 522, 50, 22), kLastColor);

    ImageOKBT =
        button(QStringLiteral("ImageOKBT"), QStringLiteral("OK"), QRect(209, 559, 80, 20), false);
    NextPage = button(QStringLiteral("NextPage"), QStringLiteral("Page prochaine"),
                      QRect(14, 560, 158, 22), true);
    label(4, QStringLiteral("Déplacer le grillage"), QRect(15, 588, 140, 20));
    ShiftGridPU = new QComboBox(mForm);
    ShiftGridPU->addItems(
        {QStringLiteral("0"), QStringLiteral("1/4"), QStringLiteral("2/4"), QStringLiteral("3/4")});
    ShiftGridPU->setCurrentIndex(0);
    place(ShiftGridPU, QStringLiteral("ShiftGridPU"), QRect(224, 588, 66, 20));
    Separator1 = line(QStringLiteral("Separator1"), QRect(9, 614, 281, 4));

    DontCloseCB = new QCheckBox(QStringLiteral("Ne pas fermer cette fenêtre."), mForm);
    place(DontCloseCB, QStringLiteral("DontCloseCB"), QRect(13, 647, 200, 20));
    UseListTextCB = new QCheckBox(QStringLiteral("En utilisant le fichier liste..."), mForm);
    place(UseListTextCB, QStringLiteral("UseListTextCB"), QRect(13, 674, 266, 20));
    PushButton1 = button(QStringLiteral("PushButton1"), QStringLiteral("D: Annuler"),
                         QRect(10, 698, 112, 20), true);
    OKBT = button(QStringLiteral("OKBT"), QStringLiteral("F: Effectuer"), QRect(190, 698, 105, 20),
                  false);

    // The list panel lies right of the narrow form until list mode shows it.
    Line1 = new QFrame(mForm);
    Line1->setFrameShape(QFrame::VLine);
    Line1->setLineWidth(2);
    QPalette black = Line1->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    Line1->setPalette(black);
    place(Line1, QStringLiteral("Line1"), QRect(303, 3, 2, 694));
    ListLB = new QTableWidget(0, 2, mForm);
    ListLB->setHorizontalHeaderLabels(
        {QStringLiteral("Fichier image"), QStringLiteral("Numéro du 1er vers")});
    ListLB->verticalHeader()->hide();
    ListLB->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    ListLB->horizontalHeader()->setSectionsClickable(false);
    ListLB->setSortingEnabled(false);
    ListLB->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListLB->setSelectionMode(QAbstractItemView::SingleSelection);
    ListLB->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    ListLB->setDragEnabled(false);
    ListLB->setShowGrid(true);
    ListLB->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListLB->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    place(ListLB, QStringLiteral("ListLB"), QRect(315, 14, 337, 652));
    // Two equal columns; the editor may drag the border between them.
    ListLB->setColumnWidth(0, 335 / 2);
    ListLB->horizontalHeader()->setStretchLastSection(true);
    ExportBV = button(QStringLiteral("ExportBV"), QStringLiteral("G: Export"),
                      QRect(316, 671, 80, 20), true);
    SkipBT = button(QStringLiteral("SkipBT"), QStringLiteral("I: Sauter cet article"),
                    QRect(316, 697, 165, 20), true);
    ReloadBT = button(QStringLiteral("ReloadBT"), QStringLiteral("J: Lire cet article"),
                      QRect(487, 697, 165, 20), true);
    for (QWidget* panel :
         std::initializer_list<QWidget*>{Line1, ListLB, ExportBV, SkipBT, ReloadBT})
        panel->hide();

    // Bound only now, so the form's own values raise no event.
    for (QRadioButton* rb : PosRB)
        connect(rb, &QRadioButton::toggled, this, [this] { PosRB_Action(); });
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(OKBT, &QPushButton::clicked, this, [this] { OKBT_Action(); });
    connect(ImageOKBT, &QPushButton::clicked, this, [this] { ImageOKBT_Action(); });
    connect(ListOKBT, &QPushButton::clicked, this, [this] { ListOKBT_Action(); });
    for (int i = 0; i < 2; ++i) {
        // textChanged also fires when code sets a different text, so the handlers follow values
        // filled in by the dialog as well as typed ones.
        connect(VersNUMTF[i], &QLineEdit::textChanged, this, [this] { VersNUMTF_TextChange(); });
        connect(PosYTF[i], &QLineEdit::textChanged, this, [this] { PosYTF_TextChange(); });
        connect(PosXTF[i], &QLineEdit::textChanged, this, [this] { PosXTF_TextChange(); });
    }
    connect(NextPage, &QPushButton::clicked, this, [this] { NextPage_Action(); });
    connect(IntervalTF, &QLineEdit::textChanged, this, [this] { IntervalTF_TextChange(); });
    connect(IntervalBT, &QPushButton::clicked, this, [this] { IntervalBT_Action(); });
    // toggled also reacts to setChecked from code, which clicked would not.
    connect(UseListTextCB, &QCheckBox::toggled, this, [this] { UseListTextCB_Action(); });
    connect(ExportBV, &QPushButton::clicked, this, [this] { ExportBV_Action(); });
    // Fires only when the index really changes; choosing the current entry again does nothing.
    connect(ShiftGridPU, &QComboBox::currentIndexChanged, this,
            [this](int i) { ShiftGridPU_Change(i); });
    connect(ReloadBT, &QPushButton::clicked, this, [this] { ReloadBT_Action(); });
    connect(SkipBT, &QPushButton::clicked, this, [this] { SkipBT_Action(); });
}

void FillListDlg::keyPressEvent(QKeyEvent* event) {
    // What a control of the dialog leaves unused: Escape cancels, Return
    // presses zone A's "OK" while it can be pressed.
    switch (event->key()) {
    case Qt::Key_Escape:
        // Goes through the button, so Escape and "D: Annuler" run the same steps.
        PushButton1->click();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The key counts as used even while the button is disabled, so Return is not passed on to
        // the parent.
        if (ListOKBT->isEnabled()) ListOKBT->click();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

// ---- opening and closing

void FillListDlg::Event_Open() {
    ToolWindow* tool = ToolWindow::ImplicitInstance();
    // Places the dialog 10 pixels right of the tool window and keeps its own height on the screen:
    // a tool frame at x = 20 that is 300 wide puts it at x = 330.
    placeBox(width(), [](const QRect& toolFrame, const QRect& ownFrame) {
        return QPoint(toolFrame.x() + toolFrame.width() + 10, ownFrame.y());
    });

    // The button for the first verse is checked before a selected row is handed over, and the one
    // for the last verse afterwards, so the next pick is for the end of the run. With no row
    // selected, or several, the choice stays on the first verse.
    ListRB[0]->setChecked(true);
    if (tool->LB->selectedCount() == 1) {
        mSetListPos(tool->LB->selectedRow());
        ListRB[1]->setChecked(true);
    }
    // Shows the interval kept in the application object. If the text differs from what the field
    // held, IntervalTF_TextChange runs during opening.
    IntervalTF->setText(QString::number(App::ImplicitInstance()->pFillListInverval));
    tool->StablePositionXCB->setChecked(false);
    // Set once the dialog is prepared and cleared in Event_Close; the two must stay paired.
    App::ImplicitInstance()->pFillListWinShown = true;
}

void FillListDlg::placeBox(int width, const Corner& corner) {
    // The box is computed inside the callback because the frame's margins are known only there.
    // The width and the corner function are captured by value, so they outlive this call, and the
    // tool window's box is asked for when the callback runs.
    placeFrame(*this, [this, width, corner, tool = FrameBoxOf(*ToolWindow::ImplicitInstance())](
                          const QMargins& aroundForm) {
        const QRect toolBox = tool();
        // The screen is the one the tool window is on, even if this dialog lies on another.
        const QRect screen = Platform::current().availableScreenGeometry(toolBox);
        // The corner is that of the outer frame, so the size of the form's area is grown by the
        // margins to match it.
        return QRect(corner(toolBox, frameBoxOf(*this)),
                     formArea(width, screen, aroundForm).grownBy(aroundForm));
    });
}

QSize FillListDlg::formArea(int width, const QRect& screen, const QMargins& aroundForm) const {
    // What the screen leaves for the form once the frame is taken off.
    const QSize room = screen.marginsRemoved(aroundForm).size();
    // Limits the size first and asks the scroller afterwards, since the need for a bar depends on
    // the final height. A form of 307 by 726 with room for a height of 670 is cut to 307 by 670
    // before the scroller settles the width.
    return mScroller->wholeAcross(QSize(width, height()).boundedTo(room));
}

void FillListDlg::Event_Close() {
    App* app = App::ImplicitInstance();
    // Cleared before the check for quitting, so the flag is right on both ways out.
    app->pFillListWinShown = false;
    // Quitting closes the edition windows on its own: none may be made anew.
    if (app->pQuitting) return;
    // The page window goes back beside the tool window only if this dialog moved it, and before it
    // is shown, so it does not appear in one place and then jump.
    if (mPageWindowMoved) CanvasWin::ImplicitInstance()->placeBesideTool();
    CanvasWin::ImplicitInstance()->Show();
    ToolWindow::ImplicitInstance()->Show();
}

void FillListDlg::PushButton1_Action() {
    // The rows are restored before closing, because Event_Close brings the tool window back and it
    // should show the old list by then.
    ListRevert();
    Close();
}

void FillListDlg::PosRB_Action() {
    // Enables the fields of the checked verse and disables the others, working from the present
    // states, so it can be called at any time.
    PosXTF[0]->setEnabled(PosRB[0]->isChecked());
    PosYTF[0]->setEnabled(PosRB[0]->isChecked());
    PosXTF[1]->setEnabled(PosRB[1]->isChecked());
    PosYTF[1]->setEnabled(PosRB[1]->isChecked());
}

// ---- the backup of the verse list

void FillListDlg::ListBackUP() {
    // Replaces an earlier backup, so it has to run before a run is written to the list; called
    // later, it would store the changed rows.
    pBackUpArray = listBackup(ToolWindow::ImplicitInstance()->LB->entries());
}

void FillListDlg::ListRevert() {
    // An empty backup means that none was taken or that the list had no rows then; in both cases
    // the list is left as it is.
    if (pBackUpArray.isEmpty()) return;
    // Afterwards no row is selected. The backup is kept, so reverting again gives the same rows.
    ToolWindow::ImplicitInstance()->LB->setEntries(listFromBackup(pBackUpArray));
}
