#include "edition/CanvasWin.h"

#include "app/App.h"
#include "edition/PageDrawing.h"
#include "edition/ToolWindow.h"
#include "editiondialogs/FillListDlg.h"
#include "platform/AnchorPlacer.h"
#include "platform/FormFont.h"
#include "platform/PageMemory.h"
#include "platform/PagePicture.h"
#include "platform/Platform.h"
#include "platform/ScreenBox.h"
#include "platform/TextFile.h"
#include "platform/WindowBox.h"

#include <QFileInfo>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QVarLengthArray>
#include <cmath>

namespace {
constexpr QSize kFormSize(883, 837);
constexpr QSize kMinimumSize(64, 64);
} // namespace

PageCanvas::PageCanvas(CanvasWin* window)
    : QWidget(window)
    , mWindow(window) {
    setFocusPolicy(Qt::NoFocus);
}

void PageCanvas::paintEvent(QPaintEvent* event) {
    if (mWindow->pImage.isNull()) return;
    const double r = mWindow->pRatio;
    const QRect exposed = event->rect();
    const QColor color = ToolWindow::ImplicitInstance()->ColorRect[1]->color();
    QPainter painter(this);

    const QImage& shown = mWindow->scaledPage();
    if (shown.isNull() && r > 0) {
        // No memory for the scaled view of a page that did open (an
        // address-space limit): the exposed part is scaled from the page
        // itself as it is painted, so the page is never shown blank.
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setClipRegion(event->region());
        painter.scale(r, r);
        painter.drawImage(QPointF(0, 0), mWindow->pImage);
        painter.restore();
    }
    for (const QRect& part : event->region()) {
        const QRect area = part & shown.rect();
        if (!area.isEmpty()) painter.drawImage(area, shown, area);
    }

    // The marks lie on the page, under the grid and the guide; only those
    // in the exposed area are drawn, so a click repaints one marker.
    if (!mWindow->pMarks.isEmpty() && r > 0) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(r, r);
        // Drawn into the page they would end at its edges: so they do here.
        painter.setClipRect(mWindow->pImage.rect(), Qt::IntersectClip);
        const QRect onPage(whole(exposed.left() / r) - 1, whole(exposed.top() / r) - 1,
                           whole(exposed.width() / r) + 3, whole(exposed.height() / r) + 3);
        drawPageMarks(painter, mWindow->pMarks, onPage);
        painter.restore();
    }

    // The grid lies on the page and stops at its edges. Every line is cut
    // to the exposed area, so its cost does not grow with the page.
    painter.setPen(color);
    const int scaledWidth = whole(mWindow->pImage.width() * r);
    const int scaledHeight = whole(mWindow->pImage.height() * r);
    const int top = std::max(0, exposed.top());
    const int bottom = std::min(scaledHeight - 1, exposed.bottom());
    QVarLengthArray<QLine, 256> lines;
    for (int x : mWindow->gridLinesBetween(exposed.left(), exposed.right()))
        lines.append(QLine(x, top, x, bottom));
    painter.drawLines(lines.constData(), int(lines.size()));

    const int guideY = mWindow->pDrawLine[1];
    painter.drawLine(std::max(0, exposed.left()), guideY,
                     std::min(scaledWidth - 1, exposed.right()), guideY);
    painter.drawRect(mWindow->guideSquare());
}

CanvasWin::CanvasWin() {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowMinimizeButtonHint);
    MenuBar1::ImplicitInstance()->InstallOn(this, this);
    useFormFont(this);
    setMinimumSize(kMinimumSize);

    auto* form = new QWidget(this);
    setCentralWidget(form);
    auto* placer = new AnchorPlacer(form, kFormSize);
    using A = AnchorPlacer::Anchor;

    CV = new PageCanvas(this);
    CV->setParent(form);
    CV->setObjectName(QStringLiteral("CV"));
    placer->place(CV, QRect(0, 3, 883, 834), A::Left | A::Top | A::Right | A::Bottom);
    // The guide follows the pointer without a button held.
    CV->setMouseTracking(true);

    auto label = [&](const QString& name, const QRect& box, int anchors, const QString& text) {
        auto* l = new QLabel(text, form);
        l->setObjectName(name);
        l->setTextInteractionFlags(Qt::NoTextInteraction);
        placer->place(l, box, anchors);
        return l;
    };
    ST[3] = label(QStringLiteral("ST_3"), QRect(8, 803, 414, 34), A::Left | A::Bottom,
                  QStringLiteral("Avec Alt + clic, vous pouvez refaire le positionnement qui "
                                 "vient d'être fait.\nAvec Ctrl + clic, vous pouvez changer "
                                 "la position horrizontale."));
    ST[3]->setWordWrap(true);
    setTextPixels(ST[3], 10);
    QPalette red = ST[3]->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    ST[3]->setPalette(red);

    ClickPOSst = label(QStringLiteral("ClickPOSst"), QRect(829, 873, 137, 20), A::Right | A::Bottom,
                       QString());
    ClickPOSst->hide();
    PointerPOSst = label(QStringLiteral("PointerPOSst"), QRect(766, 923, 175, 20),
                         A::Left | A::Bottom, QString());
    PointerPOSst->hide();
    VersST = label(QStringLiteral("VersST"), QRect(81, 0, 709, 30), A::Left | A::Top | A::Right,
                   QString());
    setTextPixels(VersST, 18, true);
    // The texts laid over the page let every click through to it.
    for (QLabel* over : {ST[3], VersST})
        over->setAttribute(Qt::WA_TransparentForMouseEvents);

    QPalette green = palette();
    green.setColor(QPalette::WindowText, QColor(0, 255, 0));
    ST[0] = label(QStringLiteral("ST_0"), QRect(653, 886, 129, 34), A::Right | A::Bottom,
                  QStringLiteral("Click\nposition"));
    ST[1] = label(QStringLiteral("ST_1"), QRect(482, 900, 102, 15), A::Right | A::Bottom,
                  QStringLiteral("position"));
    for (int i : {0, 1}) {
        ST[i]->setPalette(green);
        ST[i]->setWordWrap(true);
        ST[i]->hide();
    }
    // The form keeps its design size below the menu bar until the window
    // is placed.
    resizeForm(*this, kFormSize);
    AddMenuHandlers();
    connect(this, &CanvasWin::fillListPointChosen, this, [](int x, int y) {
        if (FillListDlg* fill = FillListDlg::OpenInstance()) fill->mSetPOS(x, y);
    });
}

void CanvasWin::Event_Open() {
    ToolWindow* tool = ToolWindow::ImplicitInstance();
    placeBesideTool();
    pDrawColor = QColor(255, 0, 0);
    pRatio = tool->RatioPU->currentData().toDouble();
    tool->pCanvasWinshow = true;
    show();
}

QRect CanvasWin::frameBesideTool(const QRect& toolFrame, const QMargins& aroundForm,
                                 const QRect& screen) const {
    const QSize around(aroundForm.left() + aroundForm.right(),
                       aroundForm.top() + aroundForm.bottom());
    const int height = std::max(screen.y() + screen.height() - toolFrame.y(),
                                kMinimumSize.height() + around.height());
    const int formHeight = height - around.height();
    const int width = std::max(formHeight * 6 / 7, kMinimumSize.width()) + around.width();
    return boxBesideWithin(toolFrame, 0, QRect(toolFrame.x(), toolFrame.y(), width, height), screen,
                           kMinimumSize + around);
}

void CanvasWin::placeBesideTool() {
    // The frames meet: this frame's top is the tool window's, and its left
    // edge the tool window's right edge, or its right edge the tool
    // window's left edge where the screen has room only there.
    placeFrame(*this, [this, toolFrame = FrameBoxOf(*ToolWindow::ImplicitInstance())](
                          const QMargins& aroundForm) {
        const QRect tool = toolFrame();
        return frameBesideTool(tool, aroundForm, Platform::current().availableScreenGeometry(tool));
    });
}

bool CanvasWin::mSetPicture(const QString& file, QString* failure) {
    OpenedPicture opened;
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
        // The scaled view of the page leaving goes before the next page is
        // read: a change of page holds the two pages and nothing more. A
        // page kept in view is scaled again when next painted.
        mScaled = QImage();
        ++mRevision;
        opened =
            OpenPageMakingRoom(decodingPeakBytes(file), [&file] { return OpenPagePicture(file); },
                               {[this] { mLetGoOfPage(); }});
    }
    if (opened.outcome == OpenedPicture::Outcome::Opened) {
        const QString shown = file;
        mSetPicture(opened.image);
        mShownFile = shown;
        return true;
    }
    QString said;
    if (opened.outcome == OpenedPicture::Outcome::NoResult)
        said = QStringLiteral("SmartCanvas: SetPicture: NilObjectException");
    if (opened.outcome == OpenedPicture::Outcome::NoMemory) said = NoMemoryForPageText(file);
    if (failure)
        *failure = said;
    else if (!said.isEmpty())
        Platform::current().message(this, said);
    // A page refused, missing, unreadable or wanting memory: the page before
    // must not be taken under this page's name through a click, a marker,
    // labels or a ratio, until the caller shows it again under its own.
    pImage_Orig = QImage();
    return false;
}

bool CanvasWin::mSetPicture(const QImage& picture) {
    if (picture.isNull()) return false;
    pImage = in32Bits(picture);
    pImage_Orig = pImage;
    mShownFile.clear();
    workingPictureChanged();
    return true;
}

qint64 CanvasWin::mLetGoOfPage() {
    const qint64 freed =
        pImage.sizeInBytes() +
        (pImage_Orig.constBits() != pImage.constBits() ? pImage_Orig.sizeInBytes() : 0) +
        mScaled.sizeInBytes();
    pImage = QImage();
    pImage_Orig = QImage();
    mScaled = QImage();
    // The marks stay, for the page to come back with them.
    ++mRevision;
    repaintCanvas(CV->rect());
    return freed;
}

bool CanvasWin::mShowPageAgain(const QString& file, QString* failure) {
    if (mShownFile.isEmpty()) return false;
    if (!pImage.isNull()) {
        pImage_Orig = pImage;
        return true;
    }
    const QList<PageMark> marks = pMarks;
    if (!mSetPicture(file, failure)) {
        mShowNoPage();
        return false;
    }
    setMarks(marks);
    return true;
}

void CanvasWin::mShowNoPage() {
    mShownFile.clear();
    pMarks.clear();
    mLetGoOfPage();
    setWindowTitle(QString());
}

void CanvasWin::mSuperDraw(const QList<int>& xs, const QList<int>& ys, const QStringList& labels,
                           int size) {
    if (xs.size() != ys.size() || xs.size() != labels.size() || pImage_Orig.isNull()) return;
    const QColor color = ToolWindow::ImplicitInstance()->ColorRect[0]->color();
    QList<PageMark> marks;
    marks.reserve(xs.size());
    for (qsizetype i = 0; i < xs.size(); ++i)
        marks << labelMark(verseLabel(labels.at(i)), xs.at(i), ys.at(i), size, color);
    setMarks(marks);
}

void CanvasWin::mDrawMarker(int x, int y) {
    if (pImage_Orig.isNull()) return;
    ToolWindow* tool = ToolWindow::ImplicitInstance();
    const int row = tool->LB->selectedRow();
    const QString verse = App::ImplicitInstance()->pFillListWinShown
                              ? QStringLiteral("pos")
                              : (row >= 0 ? tool->LB->cell(row, 0) : QString());
    setMarks({markerMark(verseLabel(verse), x, y, mGrid(x),
                         leadingNumber(tool->LineNUmSizePU->currentText()),
                         tool->ColorRect[0]->color())});
}

void CanvasWin::setMarks(const QList<PageMark>& marks) {
    const QRegion before = marksRegion();
    pMarks = marks;
    repaintCanvas(before + marksRegion());
}

QRegion CanvasWin::marksRegion() const {
    QRegion region;
    const double r = pRatio;
    for (const PageMark& mark : pMarks) {
        const QRect& b = mark.bounds;
        region +=
            QRect(QPoint(whole(std::floor(b.left() * r)) - 1, whole(std::floor(b.top() * r)) - 1),
                  QPoint(whole(std::ceil((b.right() + 1) * r)) + 1,
                         whole(std::ceil((b.bottom() + 1) * r)) + 1));
    }
    return region;
}

QImage CanvasWin::workingPicture() const {
    if (pImage.isNull() || pMarks.isEmpty()) return pImage;
    QImage picture = pImage.copy();
    QPainter painter(&picture);
    drawPageMarks(painter, pMarks, picture.rect());
    return picture;
}

QRegion CanvasWin::guideRegion() const {
    if (pImage.isNull()) return {};
    QRegion region(0, pDrawLine[1], whole(pImage.width() * pRatio) + 1, 1);
    region += guideSquare().adjusted(0, 0, 1, 1);
    return region;
}

QRect CanvasWin::guideSquare() const {
    // The square a click would fill: its right edge on the snapped X, the
    // guide line through its middle.
    const double r = pRatio;
    const int gx = mGrid(whole(pDrawLine[0] / r));
    const int side = whole(kGridStep * r);
    return QRect(whole(gx * r - kGridStep * r), whole(pDrawLine[1] - kGridStep * r / 2), side,
                 side);
}

void CanvasWin::mDrawGuide(int x, int y) {
    const QRegion before = guideRegion();
    pDrawLine = {x, y};
    repaintCanvas(before + guideRegion());
}

int CanvasWin::mGrid(int x) const {
    return gridSnap(x, pGridShift);
}

double CanvasWin::mGetOptimizedRatio() const {
    if (pImage_Orig.isNull() || pImage_Orig.height() == 0) return 0;
    // The canvas's height, not the window's: on Linux the menu bar takes
    // part of the window, and the whole page must fit in what is left.
    return double(CV->height()) / pImage_Orig.height();
}

const QImage& CanvasWin::scaledPage() {
    // A view that could not have its memory is not asked for again until
    // the page or the ratio changes: the paint event scales from the page.
    if (mScaledRevision != mRevision || mScaledRatio != pRatio) {
        const int w = whole(pImage.width() * pRatio);
        const int h = whole(pImage.height() * pRatio);
        mScaled = QImage();
        // Where running short kills, a view that does not fit is not made.
        if (w > 0 && h > 0 && fitsBeforeKilled(qint64(w) * h * 4))
            mScaled = pImage.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        mScaledRevision = mRevision;
        mScaledRatio = pRatio;
    }
    return mScaled;
}

QList<int> CanvasWin::gridLinesBetween(int from, int to) const {
    QList<int> xs;
    if (pImage.isNull()) return xs;
    const int step = whole(kGridStep * pRatio);
    if (step <= 0) return xs;
    const int shift = whole(pGridShift * pRatio);
    const int last = std::min(to, whole(pImage.width() * pRatio) - 1);
    for (int i = std::max(1, (from - shift) / step);; ++i) {
        const int x = shift + i * step;
        if (x > last) break;
        if (x >= from) xs << x;
    }
    return xs;
}

void CanvasWin::workingPictureChanged() {
    ++mRevision;
    pMarks.clear();
    repaintCanvas(CV->rect());
}

void CanvasWin::repaintCanvas(const QRegion& region) {
    if (region.isEmpty()) return;
    if (CV->isVisible())
        CV->repaint(region);
    else
        CV->update(region);
}

void CanvasWin::enterEvent(QEnterEvent* event) {
    QMainWindow::enterEvent(event);
    const ToolWindow* tool = ToolWindow::OpenInstance();
    if (!App::ImplicitInstance()->pFillListWinShown && tool && tool->pCanvasWIndowAutoActivate)
        Show();
}

void CanvasWin::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    keepBox();
}

void CanvasWin::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    keepBox();
}

void CanvasWin::keepBox() {
    // A stray event while the tool window is gone must not bring it back.
    ToolWindow* tool = ToolWindow::OpenInstance();
    if (pProteceCanvasWInSettings || !tool) return;
    const QRect box = formBoxOf(*this);
    tool->pCanvasWinSetting = {box.x(), box.y(), box.width(), box.height()};
}
