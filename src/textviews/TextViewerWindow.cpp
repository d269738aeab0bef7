#include "textviews/TextViewerWindow.h"

#include "app/App.h"
#include "app/ResourceFiles.h"
#include "app/mCntMod.h"
#include "browser/BrowserWindow.h"
#include "platform/AnchorPlacer.h"
#include "platform/BevelButton.h"
#include "platform/FormFont.h"
#include "platform/KeyDown.h"
#include "platform/Platform.h"
#include "platform/TextFile.h"
#include "textviews/NotesPage.h"
#include "textviews/TextListModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextBrowser>
#include <algorithm>

namespace {
constexpr QSize formSize(600, 700);
// The band at the list's bottom edge where a press moves the splitter.
constexpr int splitterBand = 20;
// The list never gets shorter than its band and a row above it.
constexpr int minListHeight = 40;

// Cells drawn with a line on their right edge only: the list's grid is
// vertical lines between its columns.
class ColumnLines : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->restore();
    }
};

constexpr int L = AnchorPlacer::Left;
constexpr int T = AnchorPlacer::Top;
constexpr int R = AnchorPlacer::Right;
constexpr int B = AnchorPlacer::Bottom;
} // namespace

TextViewerWindow::TextViewerWindow() {
    Layout();
    CreateControls();
}

void TextViewerWindow::Layout() {
    setWindowTitle(QStringLiteral("名称未設定"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    useFormFont(this);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    resize(formSize);
    mPlacer = new AnchorPlacer(this, formSize);
}

void TextViewerWindow::CreateControls() {
    _CreateControls0();
    setTabOrder(NotesView, LB);
    setTabOrder(LB, FontCB);
    setTabOrder(FontCB, SizeCB);
    setTabOrder(SizeCB, LinkWithBWinCB);
    setTabOrder(LinkWithBWinCB, LineTF);
    setTabOrder(LineTF, LineOK);

    LB->viewport()->installEventFilter(this);
    LB->installEventFilter(this);
    connect(LB->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TextViewerWindow::LB_Change);
    for (int i = 0; i < 2; ++i)
        connect(mZoomBT[i], &BevelButton::action, this, [this, i] { ZoomBT_Action(i); });
    connect(FontCB, &QComboBox::currentTextChanged, this, &TextViewerWindow::FontCB_TextChanged);
    // A name chosen from the list reads from its start, however long.
    connect(FontCB, &QComboBox::currentIndexChanged, FontCB->lineEdit(),
            [this] { FontCB->lineEdit()->home(false); });
    connect(SizeCB, &QComboBox::currentTextChanged, this, &TextViewerWindow::SizeCB_TextChanged);
    new KeyDownFilter(LineTF, [this](const QString& key) { return LineTF_KeyDown(key); });
    connect(LineTF, &QLineEdit::textChanged, this, &TextViewerWindow::LineTF_TextChange);
    connect(LineOK, &QPushButton::clicked, this, &TextViewerWindow::LineOK_Action);
    connect(NotesView, &QTextBrowser::anchorClicked, this, &TextViewerWindow::openNoteLink);

    FontCB_Open();
    SizeCB_Open();
    show();
}

void TextViewerWindow::_CreateControls0() {
    LB = new QTableView(this);
    mModel = new TextListModel(LB);
    LB->setModel(mModel);
    LB->setSelectionBehavior(QAbstractItemView::SelectRows);
    LB->setSelectionMode(QAbstractItemView::SingleSelection);
    LB->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LB->setDragEnabled(false);
    LB->setSortingEnabled(false);
    LB->setWordWrap(false);
    LB->setShowGrid(false);
    LB->setItemDelegate(new ColumnLines(LB));
    LB->verticalHeader()->hide();
    // Row k stays verse k: every row the same height, and a heading click
    // never sorts.
    LB->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    LB->horizontalHeader()->setSectionsClickable(false);
    LB->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    LB->horizontalHeader()->setStretchLastSection(true);
    LB->viewport()->setMouseTracking(true);
    mPlacer->place(LB, {12, 6, 568, 490}, L | T | R | B);

    NotesView = new QTextBrowser(this);
    // The view never follows a link itself: a notes page stays in view, and
    // web and mail links open outside only when clicked.
    NotesView->setOpenLinks(false);
    NotesView->setOpenExternalLinks(false);
    // A page to read, like the list above it: in the desktop's font, not in
    // the form's.
    NotesView->setFont(QApplication::font());
    mPlacer->place(NotesView, {12, 501, 568, 166}, L | R | B);

    FontCB = new QComboBox(this);
    FontCB->setEditable(true);
    FontCB->setInsertPolicy(QComboBox::NoInsert);
    // The size popup holds two digits at most: the room it leaves goes to
    // the font's name.
    mPlacer->place(FontCB, {11, 675, 120, 20}, L | B);
    SizeCB = new QComboBox(this);
    SizeCB->setEditable(true);
    SizeCB->setInsertPolicy(QComboBox::NoInsert);
    mPlacer->place(SizeCB, {135, 675, 42, 20}, L | B);

    LinkWithBWinCB = new QCheckBox(QStringLiteral("Syncroniser l'image-folio"), this);
    mPlacer->place(LinkWithBWinCB, {181, 675, 182, 20}, L | B);

    LineOK = new QPushButton(QStringLiteral("OK"), this);
    LineOK->setDefault(true);
    mPlacer->place(LineOK, {385, 675, 48, 20}, R | B);
    LineTF = new QLineEdit(this);
    LineTF->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    mPlacer->place(LineTF, {440, 675, 70, 22}, R | B);

    mZoomBT[0] = new BevelButton(QStringLiteral("A"), this);
    setTextPixels(mZoomBT[0], 9);
    mPlacer->place(mZoomBT[0], {517, 675, 29, 22}, R | B);
    mZoomBT[1] = new BevelButton(QStringLiteral("A"), this);
    setTextPixels(mZoomBT[1], kFormTextPixels, true);
    mPlacer->place(mZoomBT[1], {551, 675, 29, 22}, R | B);
}

BevelButton* TextViewerWindow::ZoomBT(int index) const {
    return index >= 0 && index < int(mZoomBT.size()) ? mZoomBT[index] : nullptr;
}

bool TextViewerWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress &&
        type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return QDialog::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    const int y = static_cast<QWidget*>(watched)->mapTo(LB, mouse->position().toPoint()).y();
    switch (type) {
    case QEvent::MouseMove:
        if (mSplitting) {
            LB_MouseDrag(y);
            return true;
        }
        LB_MouseMove(y);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (mouse->button() == Qt::LeftButton && LB_MouseDown(y)) {
            mSplitting = true;
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (mSplitting) {
            mSplitting = false;
            LB_MouseUp(y);
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TextViewerWindow::LB_MouseMove(int y) {
    LB->viewport()->setCursor(y > LB->height() - splitterBand ? Qt::SplitVCursor : Qt::ArrowCursor);
}

bool TextViewerWindow::LB_MouseDown(int y) {
    if (y <= LB->height() - splitterBand) return false;
    pLBStartHeight = LB->height();
    return true;
}

// The list's bottom edge follows the pointer, within what leaves the list
// its band and the notes view a height of 0 or more once released.
void TextViewerWindow::LB_MouseDrag(int y) {
    const int most = pLBStartHeight + NotesView->height();
    LB->resize(LB->width(), std::clamp(y, std::min(minListHeight, pLBStartHeight), most));
}

void TextViewerWindow::LB_MouseUp(int y) {
    LB_MouseDrag(y);
    const int d = LB->height() - pLBStartHeight;
    const QRect notes = NotesView->geometry().adjusted(0, d, 0, 0);
    mPlacer->replace(LB, LB->geometry());
    mPlacer->replace(NotesView, notes);
}

void TextViewerWindow::LB_Change() {
    const QModelIndexList rows = LB->selectionModel()->selectedRows();
    if (rows.isEmpty()) return;
    const int r = rows.first().row();
    mGetNotes(r);
    if (!LinkWithBWinCB->isChecked()) return;
    BrowserWindow* browser = BrowserWindow::ImplicitInstance();
    browser->VerseTF->setText(QString::number(r));
    browser->mGetVersePostion(r);
}

void TextViewerWindow::ZoomBT_Action(int index) {
    if (index == 1)
        NotesView->zoomIn(1);
    else
        NotesView->zoomOut(1);
}

void TextViewerWindow::FontCB_Open() {
    FontCB->addItem(QStringLiteral("System"));
    FontCB->addItems(QFontDatabase::families());
    // The field is narrow: its list shows every name whole.
    QAbstractItemView* list = FontCB->view();
    list->setMinimumWidth(
        list->sizeHintForColumn(0) +
        list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list) +
        2 * list->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, list));
}

void TextViewerWindow::FontCB_TextChanged() {
    applyListFont();
}

void TextViewerWindow::SizeCB_Open() {
    SizeCB->addItems({QStringLiteral("0"), QStringLiteral("9"), QStringLiteral("10"),
                      QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("14"),
                      QStringLiteral("16"), QStringLiteral("18"), QStringLiteral("20")});
}

void TextViewerWindow::SizeCB_TextChanged() {
    applyListFont();
}

// "System" is the desktop's own font, and a size of 0 (or none) its own
// size.
void TextViewerWindow::applyListFont() {
    QFont font = QApplication::font();
    const QString family = FontCB->currentText();
    if (!family.isEmpty() && family != u"System") font.setFamily(family);
    const int size = leadingNumber(SizeCB->currentText());
    if (size > 0) font.setPointSize(std::min(size, 512));
    LB->setFont(font);
    LB->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 4);
}

bool TextViewerWindow::LineTF_KeyDown(const QString& key) {
    return mCntMod::IsNotNumberKey(key);
}

void TextViewerWindow::LineTF_TextChange() {
    LineOK->setEnabled(!LineTF->text().isEmpty());
}

void TextViewerWindow::LineOK_Action() {
    const int n = leadingNumber(LineTF->text());
    LineTF->selectAll();
    if (n < -1 || n > mModel->rowCount() - 1) return;
    if (n == -1) {
        LB->clearSelection();
        return;
    }
    LB->selectRow(n);
    LB->scrollTo(mModel->index(n, 0));
}

// The notes page is written anew for every verse shown.
void TextViewerWindow::MakeHtmlFile() {
}

void TextViewerWindow::mMakeTextList() {
    const QStringList& text = BrowserWindow::ImplicitInstance()->pTextArray;
    mModel->setLines(text);
    const int columns = mModel->columnCount();
    const int tenth = LB->viewport()->width() / 10;
    for (int j = 0; j < columns - 1; ++j)
        LB->setColumnWidth(j, tenth);
}

// Notes are kept only for the verses the list shows: no row selects the
// others.
void TextViewerWindow::mMakeNotesArray() {
    pNotesArray = MergedNotes(BrowserWindow::ImplicitInstance()->pNoteFi, mModel->rowCount() - 1);
}

// The page goes to "note.html" in the per-user folder and is shown from
// there; when it cannot be written it is shown from memory, never as the
// page an earlier verse left on disk. It is made again at every selection
// and holds nothing of the user's: no selection waits for the disk.
void TextViewerWindow::mGetNotes(int verse) {
    if (verse < 0 || verse >= pNotesArray.size()) return;
    const QString page = NotesPage(htmlhead(), pNotesArray.at(verse), htmlfoot());
    const QString folder = App::ImplicitInstance()->pPrefFol;
    const QString file =
        folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("note.html"));
    if (!file.isEmpty() && writeTextWhole(file, page, FileUse::Scratch)) {
        const QUrl url = QUrl::fromLocalFile(file);
        // The view keeps a page it loaded once: the same address is read
        // again explicitly.
        if (NotesView->source() == url)
            NotesView->reload();
        else
            NotesView->setSource(url);
        return;
    }
    NotesView->setHtml(page);
    if (!folder.isEmpty())
        NotesView->document()->setBaseUrl(QUrl::fromLocalFile(QDir(folder).filePath({}) + u'/'));
}

void TextViewerWindow::openNoteLink(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https" && scheme != u"mailto") return;
    const QString text =
        QStringLiteral("The address \"%1\" could not be opened.").arg(url.toString());
    Platform::current().openUrl(url, [window = QPointer<QWidget>(this), text] {
        Platform::current().message(window, text);
    });
}
