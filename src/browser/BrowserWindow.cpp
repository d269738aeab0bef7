/*
 * Builds the consultation window: a page canvas that grows with the window and, to its right, a
 * column of controls that scrolls on its own when the window is too low. The constructor first
 * lays out the surfaces, then creates the controls, which placeOn puts on a surface by form
 * coordinates, and then binds the handlers and fits the form to the screen. OpenControls is a
 * separate step that fills the lists and comes after the constructor. Later changes of the screen
 * fit pass through fitFormToScreen to fitColumn, which shares the width between column and canvas.
 */
#include "browser/BrowserWindow.h"

#include "app/ResourceFiles.h"
#include "canvas/SmartCanvas.h"
#include "platform/AnchorPlacer.h"
#include "platform/BevelButton.h"
#include "platform/ColorSwatch.h"
#include "platform/FormFont.h"
#include "platform/FormScroller.h"
#include "platform/KeyDown.h"
#include "platform/Placard.h"
#include "platform/WindowBox.h"
#include "platform/WrapCheckBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyledItemDelegate>
#include <QTimer>

namespace {
// The boxes here and in the _CreateControls methods are all measured from the top left corner of
// this form, whichever surface holds the control.
constexpr QSize contentSize(918, 834);
// The column starts where this box ends, at 3 + 659 = 662, and gets the remaining 256 pixels. Of
// the form's height 10 pixels stay free, 4 above the canvas and 6 below.
constexpr QRect cvBox(3, 4, 659, 824);
// The column of controls right of the canvas, as high as the form: where
// the window is lower than the column, the column scrolls on its own and
// the canvas keeps following the window.
constexpr QRect columnBox(cvBox.x() + cvBox.width(), 0,
                          contentSize.width() - cvBox.x() - cvBox.width(), contentSize.height());
// Below this height the whole form scrolls: a lower canvas shows too little
// of a page to read it.
constexpr int leastCanvasHeight = 400;
constexpr QRect plBox(666, 104, 252, 420);
// Ends at 855 + 115 = 970, below the form's 834: fitFormToScreen makes the column higher when the
// panel could not be reached otherwise.
constexpr QRect projetBox(666, 855, 247, 115);

constexpr int L = AnchorPlacer::Left;
constexpr int T = AnchorPlacer::Top;
constexpr int R = AnchorPlacer::Right;
constexpr int B = AnchorPlacer::Bottom;

QLabel* label(const QString& caption, bool bold) {
    auto* st = new QLabel(caption);
    if (bold) {
        QFont font = st->font();
        font.setBold(true);
        st->setFont(font);
    }
    return st;
}

// A caption given a size of its own runs over several lines of its box.
QCheckBox* checkBox(const QString& caption, bool ticked, int pixelSize = 0) {
    QCheckBox* box = pixelSize > 0 ? new WrapCheckBox(caption) : new QCheckBox(caption);
    // Set before the caller connects the box, so the starting state runs no handler.
    box->setChecked(ticked);
    if (pixelSize > 0) setTextPixels(box, pixelSize);
    return box;
}

QLineEdit* field(const QString& text, bool rightAligned) {
    auto* tf = new QLineEdit(text);
    if (rightAligned) tf->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return tf;
}

QFrame* separator() {
    auto* sep = new QFrame;
    sep->setFrameShape(QFrame::HLine);
    sep->setFrameShadow(QFrame::Sunken);
    return sep;
}

// "selected" is a row, not a size. With the small sizes, rows 8, 9, 10, 12, 14 make row 4 the size
// 14; from 14 without them, row 5 is 24.
QComboBox* sizePopup(int first, int selected, bool smallSizes) {
    auto* cb = new QComboBox;
    if (smallSizes) cb->addItems({QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10")});
    for (int size = first; size <= 60; size += 2)
        cb->addItem(QString::number(size));
    cb->setCurrentIndex(selected);
    return cb;
}

ColorSwatch* swatch(const QColor& color) {
    auto* rect = new ColorSwatch;
    rect->setColor(color);
    return rect;
}

// Reaches equally far to both sides of 0, where it starts. Tracking reports values while the
// handle is dragged, not just on release.
QSlider* slider(int limit) {
    auto* sl = new QSlider(Qt::Horizontal);
    sl->setRange(-limit, limit);
    sl->setSingleStep(1);
    sl->setPageStep(20);
    sl->setTracking(true);
    sl->setTickPosition(QSlider::NoTicks);
    sl->setValue(0);
    return sl;
}
} // namespace

BrowserWindow::BrowserWindow() {
    Layout();
    CreateControls();
    BindProjectPanel();
    BindAppearanceHandlers();
    AddMenuHandlers();
    // Has to follow CreateControls, since fitting the column may give the canvas a new box. The
    // same step is then handed over as a callback for later; it holds a bare "this", so it may run
    // just while the window lives.
    fitFormToScreen();
    WholeOnScreen::of(*this).framed = [this] { fitFormToScreen(); };
}

void BrowserWindow::Layout() {
    MenuBar1::ImplicitInstance()->InstallOn(this, this);
    setWindowTitle(QStringLiteral("Mode Consultation"));
    useFormFont(this);
    // The hints listed leave out the maximize button. Setting flags hides a window already shown,
    // so this belongs before the first show.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    mContent = new QWidget;
    setCentralWidget(new FormScroller(mContent, this));
    resizeForm(*this, contentSize);
    // The form's size from the start: a remembered folder opens before the
    // window is first shown, and its page is fitted to the canvas then.
    mContent->resize(contentSize);
    // Installed ahead of the placer made in the next step, for the same reason as the column's
    // filter below: the placer handles a resize first and this window sees the controls already
    // moved.
    mContent->installEventFilter(this);
    mSurfaces.insert(mContent, {new AnchorPlacer(mContent, contentSize), QPoint(0, 0)});
    mColumn = new QWidget;
    // Keeps the scroller from squeezing the column below the height its controls need.
    // fitFormToScreen sets the height part again.
    mColumn->setMinimumSize(columnBox.size());
    mColumn->resize(columnBox.size());
    mColumnScroller = new FormScroller(mColumn, mContent);
    // Without L the column keeps its width at the right edge when the form widens; the canvas,
    // anchored on four sides, takes the growth.
    placeOn(mContent, mColumnScroller, columnBox, T | R | B);
    // Before the column's placer: the filter installed first sees a resize
    // last, once the placer has moved the logo.
    mColumn->installEventFilter(this);
    mSurfaces.insert(mColumn, {new AnchorPlacer(mColumn, columnBox.size()), columnBox.topLeft()});
}

// Decides how high the column must be. It stays at 834 unless the project panel is showing and the
// highest form the screen allows is below 970; then it grows to 970, so that scrolling reaches the
// panel's end. The column's width is fitted afterwards, since the new height can bring a scroll
// bar.
void BrowserWindow::fitFormToScreen() {
    const int panelBottom = projetBox.y() + projetBox.height();
    // The panel is tested for null so that a call before the controls exist does no harm. isHidden
    // is asked because isVisible would be false for any control while the window itself is not
    // shown.
    const bool panelOutOfReach =
        ProjetMorvelPL && !ProjetMorvelPL->isHidden() && mostFormSize(*this).height() < panelBottom;
    mColumn->setMinimumHeight(panelOutOfReach ? panelBottom : columnBox.height());
    fitColumn();
}

// Gives the column's scroller the width it needs to show the column whole at the present height,
// and takes the difference from the canvas.
void BrowserWindow::fitColumn() {
    const int width =
        mColumnScroller->wholeAcross(QSize(columnBox.width(), mContent->height())).width();
    const int marginsAroundCanvas = contentSize.height() - cvBox.height();
    // Across, this keeps just the left margin and the column, so the canvas may narrow to nothing.
    // Downwards it keeps 400 + 10 = 410.
    mContent->setMinimumSize(cvBox.x() + width, leastCanvasHeight + marginsAroundCanvas);
    // At an unchanged width the boxes the placer already holds still fit together.
    if (width == mColumnScroller->width()) return;
    // Widened for its bar to the left, over what the canvas gives up.
    AnchorPlacer* placer = mSurfaces.value(mContent).placer;
    // Both boxes are measured in the content's present size and must change together, or canvas
    // and column would overlap or gape. In a form 918 wide with a scroller of 272, the scroller
    // starts at 646 and the canvas runs from 3 for 643 pixels, ending there.
    placer->replace(mColumnScroller,
                    QRect(mContent->width() - width, 0, width, mContent->height()));
    placer->replace(CV, QRect(cvBox.x(), cvBox.y(), mContent->width() - width - cvBox.x(),
                              mContent->height() - marginsAroundCanvas));
}

// Takes the box in form coordinates and subtracts the parent's origin. SearchTF at 700, 474 on PL,
// whose origin is 666, 104, lands at 34, 370. The parent must already be in mSurfaces, for an
// unknown one has no placer to hand the control to.
void BrowserWindow::placeOn(QWidget* parent, QWidget* control, const QRect& box, int anchors) {
    control->setParent(parent);
    const Surface surface = mSurfaces.value(parent);
    surface.placer->place(control, box.translated(-surface.origin), anchors);
}

void BrowserWindow::CreateControls() {
    _CreateControls0();
    _CreateControls1();
    // Tab runs from the search field through X, Y and L to the verse field. Each call puts its
    // second field right after its first, so the pairs are linked front to back, and only once
    // both creating methods have put the fields in this window.
    setTabOrder(SearchTF, PosTF(0));
    setTabOrder(PosTF(0), PosTF(1));
    setTabOrder(PosTF(1), PosTF(2));
    setTabOrder(PosTF(2), VerseTF);
}

void BrowserWindow::_CreateControls0() {
    Canvas1 = new QLabel;
    Canvas1->setAttribute(Qt::WA_TranslucentBackground);
    const QImage logo = Tamsel_Logo_VerySmall();
    // Without the picture the label stays empty and the window opens all the same.
    if (!logo.isNull()) Canvas1->setPixmap(QPixmap::fromImage(logo));
    placeOn(mColumn, Canvas1, {770, 786, 144, 45}, R | B);

    PL = new Placard;
    placeOn(mColumn, PL, plBox, T | R);
    // Disabling the panel also disables what is put on it afterwards, so sections B to E cannot be
    // used until PL is enabled.
    PL->setEnabled(false);
    // Registered before its first control is placed. The controls on PL then follow the panel's
    // own size, not the column's.
    mSurfaces.insert(PL, {new AnchorPlacer(PL, plBox.size()), plBox.topLeft()});

    mST[4] = label(QStringLiteral("B. Aller au folio "), true);
    placeOn(PL, mST[4], {676, 120, 218, 20}, T | R);
    RegExCB = checkBox(QStringLiteral("Expression régulière"), false);
    placeOn(PL, RegExCB, {701, 497, 209, 20}, T | R);
    SearchTF = field({}, false);
    placeOn(PL, SearchTF, {700, 474, 205, 22}, T | R);
    SearchOK = new QPushButton(QStringLiteral("Chercher"));
    SearchOK->setAutoDefault(false);
    placeOn(PL, SearchOK, {700, 444, 89, 20}, T | R);
    connect(SearchOK, &QPushButton::clicked, this, &BrowserWindow::SearchOK_Action);
    mST[7] = label(QStringLiteral("X :"), false);
    placeOn(PL, mST[7], {700, 388, 20, 20}, T | R);
    mPosTF[0] = field(QStringLiteral("0"), true);
    placeOn(PL, mPosTF[0], {722, 384, 35, 22}, T | R);
    mPosTF[1] = field(QStringLiteral("0"), true);
    placeOn(PL, mPosTF[1], {780, 384, 35, 22}, T | R);
    mST[8] = label(QStringLiteral("Y :"), false);
    placeOn(PL, mST[8], {762, 388, 20, 20}, T | R);
    mST[9] = label(QStringLiteral("L :\r"), false);
    placeOn(PL, mST[9], {819, 388, 20, 20}, T | R);
    mPosTF[2] = field(QStringLiteral("0"), true);
    placeOn(PL, mPosTF[2], {839, 384, 64, 22}, T | R);
    BackColorRect = swatch(QColor(255, 255, 255));
    placeOn(PL, BackColorRect, {879, 357, 24, 23}, T | R);
    mTextColorRect[0] = swatch(QColor(25, 25, 25));
    placeOn(PL, mTextColorRect[0], {848, 357, 24, 23}, T | R);
    mSizeCB[0] = sizePopup(12, 4, true);
    placeOn(PL, mSizeCB[0], {792, 357, 50, 20}, T | R);
    // Connected after sizePopup has chosen its row; the other way round, that choice would call
    // reshowPage on a half-built form.
    connect(mSizeCB[0], &QComboBox::currentIndexChanged, this, &BrowserWindow::SizeCB_Change);
    TextCB = checkBox(QStringLiteral("superposer le texte sur l'image"), true);
    placeOn(PL, TextCB, {681, 310, 222, 20}, T | R);
    TextPU = new QComboBox;
    // The rows are whole lines of the text: drawn as list rows, since a menu
    // row would take everything after the first TAB for a shortcut.
    TextPU->setItemDelegate(new QStyledItemDelegate(TextPU));
    placeOn(PL, TextPU, {697, 286, 205, 20}, T | R);
    mST[1] = label(QStringLiteral("D. Texte"), true);
    placeOn(PL, mST[1], {676, 261, 124, 20}, T | R);
    SelTextBT = new BevelButton(QStringLiteral("Choisir"));
    placeOn(PL, SelTextBT, {814, 259, 91, 22}, T | R);
    connect(SelTextBT, &BevelButton::action, this, &BrowserWindow::SelTextBT_Action);
    mSep[0] = separator();
    placeOn(PL, mSep[0], {674, 246, 238, 3}, T | R);
    VerseOK = new QPushButton(QStringLiteral("OK"));
    // Outside a dialog Qt does not send Return from a text field to the default button;
    // keyPressEvent does that part.
    VerseOK->setDefault(true);
    placeOn(PL, VerseOK, {851, 217, 52, 20}, T | R);
    connect(VerseOK, &QPushButton::clicked, this, &BrowserWindow::VerseOK_Action);
    VerseTF = field({}, false);
    placeOn(PL, VerseTF, {697, 217, 141, 22}, T | R);
    new KeyDownFilter(VerseTF, [this](const QString& key) { return VerseTF_KeyDown(key); });
    connect(VerseTF, &QLineEdit::textChanged, this, &BrowserWindow::VerseTF_TextChange);
    mST[0] = label(QStringLiteral("C. Aller au vers "), true);
    placeOn(PL, mST[0], {676, 189, 218, 20}, T | R);
    mSep[1] = separator();
    placeOn(PL, mSep[1], {674, 179, 238, 3}, T | R);
    SelPagePU = new QComboBox;
    placeOn(PL, SelPagePU, {697, 145, 205, 20}, T | R);
    connect(SelPagePU, &QComboBox::currentIndexChanged, this, &BrowserWindow::SelPagePU_Change);
    // Starts unticked to agree with VerseOK being the default button; SearchDefCB_Action keeps the
    // two in step from then on.
    SearchDefCB = checkBox(QStringLiteral("Défaut"), false);
    placeOn(PL, SearchDefCB, {799, 444, 105, 20}, L | T | R);
    connect(SearchDefCB, &QCheckBox::toggled, this, &BrowserWindow::SearchDefCB_Action);
    mFontCB[0] = new QComboBox;
    placeOn(PL, mFontCB[0], {697, 334, 205, 20}, T | R);
    // The list is still empty here. FontCB_Open fills it later and controls when this handler
    // runs.
    connect(mFontCB[0], &QComboBox::currentIndexChanged, this, &BrowserWindow::FontCB_Change);
    mSep[3] = separator();
    placeOn(PL, mSep[3], {674, 414, 241, 3}, T | R);
    mST[2] = label(QStringLiteral("E. Recherche"), true);
    placeOn(PL, mST[2], {676, 423, 124, 20}, T | R);
    LinNUmListWinBT = new BevelButton(QStringLiteral("Au travers la liste"));
    LinNUmListWinBT->setFocusPolicy(Qt::StrongFocus);
    placeOn(PL, LinNUmListWinBT, {780, 189, 123, 22}, L | T);
}

void BrowserWindow::_CreateControls1() {
    CV = new SmartCanvas;
    placeOn(mContent, CV, cvBox, L | T | R | B);
    // Later siblings are drawn over earlier ones, and the column's scroller was made first:
    // without this the canvas would cover the column wherever they meet.
    CV->lower();
    mST[3] = label(QStringLiteral("F. Image"), true);
    placeOn(mColumn, mST[3], {675, 529, 218, 20}, T | R);
    ImageSizeBV = new BevelButton(QStringLiteral("Grandeur des images"));
    placeOn(mColumn, ImageSizeBV, {699, 551, 205, 22}, T | R);
    LineNumberCB = checkBox(QStringLiteral("Numéroter les vers"), true);
    placeOn(mColumn, LineNumberCB, {684, 577, 220, 20}, T | R);
    connect(LineNumberCB, &QCheckBox::toggled, this, &BrowserWindow::LineNumberCB_Action);
    SelFolPU = new QComboBox;
    SelFolPU->setToolTip(QStringLiteral(
        "Pour supprimer un article, choissez-le en gardant la touche option/alt enfoncé."));
    placeOn(mColumn, SelFolPU, {698, 72, 205, 20}, T | R);
    connect(SelFolPU, &QComboBox::currentIndexChanged, this, &BrowserWindow::SelFolPU_Change);
    mST[6] = label(QStringLiteral("A. Dossier des images-folio"), true);
    placeOn(mColumn, mST[6], {677, 8, 259, 20}, T | R);
    SelFolBT = new BevelButton(QStringLiteral("Dialogue"));
    placeOn(mColumn, SelFolBT, {700, 32, 70, 22}, T | R);
    connect(SelFolBT, &BevelButton::action, this, &BrowserWindow::SelFolBT_Action);
    mTextColorRect[1] = swatch(QColor(0, 0, 255));
    placeOn(mColumn, mTextColorRect[1], {851, 624, 24, 23}, T | R);
    mTextColorRect[2] = swatch(QColor(255, 0, 0));
    placeOn(mColumn, mTextColorRect[2], {882, 624, 24, 23}, T | R);
    mSizeCB[1] = sizePopup(14, 5, false);
    placeOn(mColumn, mSizeCB[1], {794, 624, 50, 20}, T | R);
    connect(mSizeCB[1], &QComboBox::currentIndexChanged, this, &BrowserWindow::SizeCB_Change);
    MemorizeCB =
        checkBox(QStringLiteral("Retenir la séléction jusqu'à la prochaine session."), true, 10);
    placeOn(mColumn, MemorizeCB, {776, 34, 124, 37}, T | R);
    mFontCB[1] = new QComboBox;
    placeOn(mColumn, mFontCB[1], {699, 601, 205, 20}, T | R);
    connect(mFontCB[1], &QComboBox::currentIndexChanged, this, &BrowserWindow::FontCB_Change);

    ProjetMorvelPL = new Placard;
    placeOn(mColumn, ProjetMorvelPL, projetBox, T | R);
    // An explicit hide holds when the window is shown, which otherwise shows its children. While
    // it lasts, fitFormToScreen keeps the column at its normal height.
    ProjetMorvelPL->setVisible(false);
    // A surface of its own, like PL: the controls that follow give form coordinates, and 855 is
    // taken off their height on the form.
    mSurfaces.insert(ProjetMorvelPL,
                     {new AnchorPlacer(ProjetMorvelPL, projetBox.size()), projetBox.topLeft()});
    EdElCB = checkBox(QStringLiteral("Dans les recherches négliger les symboles (Projet Brisane)"),
                      false, 10);
    placeOn(ProjetMorvelPL, EdElCB, {684, 909, 209, 32}, T | R);
    connect(EdElCB, &QCheckBox::toggled, this, &BrowserWindow::EdElCB_Action);
    DontCleanse =
        checkBox(QStringLiteral("Ne pas nettoyer le texte affiché: projet morvel"), false, 12);
    placeOn(ProjetMorvelPL, DontCleanse, {684, 883, 208, 32}, L | T);
    TextWinBV = new BevelButton(QStringLiteral("TextWin"));
    placeOn(ProjetMorvelPL, TextWinBV, {791, 864, 98, 22}, T | R);
    SelNotesBT = new BevelButton(QStringLiteral("Notes"));
    placeOn(ProjetMorvelPL, SelNotesBT, {728, 864, 60, 22}, T | R);
    pref = new BevelButton(QStringLiteral("Pref"));
    placeOn(ProjetMorvelPL, pref, {684, 864, 38, 22}, T | R);
    LaunchBV = new BevelButton(QStringLiteral("Launch"));
    LaunchBV->setFocusPolicy(Qt::StrongFocus);
    placeOn(ProjetMorvelPL, LaunchBV, {834, 940, 59, 22}, L | T);
    JeditCB = checkBox(QStringLiteral("Link with Jedit"), false);
    placeOn(ProjetMorvelPL, JeditCB, {684, 940, 131, 20}, L | T);

    AboutBV = new BevelButton;
    placeOn(mColumn, AboutBV, {874, -2, 28, 33}, T | R);
    // Made but not started: the 500 milliseconds count from a call of start. As a child of the
    // window it is deleted with it.
    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    // The three sliders do not share a scale: contrast runs from -100 to 100, brightness and
    // saturation from -255 to 255. Code reading them has to allow for that.
    BrightnessSL = slider(255);
    placeOn(mColumn, BrightnessSL, {685, 675, 220, 16}, T | R);
    ContrastSL = slider(100);
    placeOn(mColumn, ContrastSL, {685, 713, 220, 23}, T | R);
    SaturationSL = slider(255);
    placeOn(mColumn, SaturationSL, {685, 758, 220, 23}, T | R);
    mST[11] = label(QStringLiteral("❋ Brillance"), false);
    placeOn(mColumn, mST[11], {680, 650, 100, 20}, T | R);
    mST[13] = label(QStringLiteral("❋ Contraste"), false);
    placeOn(mColumn, mST[13], {680, 689, 100, 20}, T | R);
    mST[15] = label(QStringLiteral("❋ Saturation"), false);
    placeOn(mColumn, mST[15], {680, 735, 100, 20}, T | R);
    ResetBV = new BevelButton(QStringLiteral("❋ Annuler"));
    ResetBV->setFocusPolicy(Qt::StrongFocus);
    placeOn(mColumn, ResetBV, {683, 785, 80, 22}, T | R);
}

// The controls' open steps, once the whole form is bound: the lists a
// remembered folder's settings select from are filled before that folder
// opens.
void BrowserWindow::OpenControls() {
    FontCB_Open(FontCB(0));
    FontCB_Open(FontCB(1));
    ImageSizeBV_Open();
    ProjetMorvelPL_Open();
    SelFolPU_Open();
}

void BrowserWindow::AddMenuHandlers() {
    // The commands are bound by name, so a changed name is not caught when compiling. The index
    // goes to the handler and its answer goes back unchanged.
    menuHandlers.Bind(QStringLiteral("EtcDataUpDown"),
                      [this](int index) { return _EtcDataUpDown_Action(index); });
    menuHandlers.Bind(QStringLiteral("EtcPictPrevNext"),
                      [this](int index) { return _EtcPictPrevNext_Action(index); });
    menuHandlers.Bind(QStringLiteral("EtcPictUpDown"),
                      [this](int index) { return _EtcPictUpDown_Action(index); });
}

// Fills a font list with "System" in row 0 and the installed families after it. Signals are
// blocked meanwhile, since the first row added to an empty list becomes the current one and would
// run FontCB_Change before the list is complete.
void BrowserWindow::FontCB_Open(QComboBox* member) {
    {
        const QSignalBlocker blocker(member);
        member->addItem(QStringLiteral("System"));
        member->addItems(QFontDatabase::families());
        // Cleared while still blocked, so that choosing row 0 below is a real change and runs the
        // handler once. Going from 0 to 0 would send no signal.
        member->setCurrentIndex(-1);
    }
    member->setCurrentIndex(0);
    mDrawTextLine();
}

void BrowserWindow::ImageSizeBV_Open() {
    // The order of the rows carries meaning: the display size is kept as a number from 0 to 3, and
    // DisplayModeOf turns the last of them into mode 5. A row moved here would change what saved
    // settings select.
    ImageSizeBV->SetMenuRows({QStringLiteral("Optimiser"), QStringLiteral("Grandeur nature"),
                              QStringLiteral("Ajuster à la largeur"),
                              QStringLiteral("Ajuster à la hateur")});
}

// The fonts and sizes are read when the page is drawn: drawing it again
// shows a change at once.
void BrowserWindow::SizeCB_Change() {
    reshowPage();
}

void BrowserWindow::FontCB_Change() {
    reshowPage();
}

// Return presses the default button: "OK" of the verse field, or "Chercher"
// while "Défaut" is ticked. Text fields pass Return on to the window.
void BrowserWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QPushButton* button = SearchDefCB->isChecked() ? SearchOK : VerseOK;
        // Both buttons lie on PL, so while it is disabled Return does nothing; the key still ends
        // here and is not passed on.
        if (button->isEnabled()) button->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// Sets both marks each time, because outside a dialog making one button the default does not clear
// the other.
void BrowserWindow::SearchDefCB_Action() {
    const bool search = SearchDefCB->isChecked();
    SearchOK->setDefault(search);
    VerseOK->setDefault(!search);
}
