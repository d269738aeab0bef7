// The page window's mouse: clicks become verse positions, pointer moves
// drive the guide and the cursor; and its menu commands.

#include "app/App.h"
#include "app/MenuBar1.h"
#include "edition/CanvasWin.h"
#include "edition/PositionEdit.h"
#include "edition/ToolWindow.h"
#include "platform/Platform.h"

#include <QAction>
#include <QMouseEvent>

// Only the left button works on the page: a right or middle click, or a
// drag with one of them held, records nothing and moves nothing.
void PageCanvas::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && mWindow->CV_MouseDown(at.x(), at.y()))
        event->accept();
    else
        event->ignore();
}

void PageCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    mWindow->CV_MouseUp(at.x(), at.y());
}

void PageCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & ~Qt::MouseButtons(Qt::LeftButton)) {
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    mWindow->CV_MouseMove(at.x(), at.y());
}

QString noPageShownText(const QString& what) {
    return QStringLiteral("No page is shown: %1 records nothing. Choose a page in the page list "
                          "of \"Mode Edition\".")
        .arg(what);
}

bool CanvasWin::keepsX() const {
    const bool ticked = ToolWindow::ImplicitInstance()->StablePositionXCB->isChecked();
    const bool command = Platform::current().modifiers() & Qt::ControlModifier;
    return keepsEarlierX(ticked, command, pPrevPositionX);
}

bool CanvasWin::CV_MouseDown(int, int) {
    // Nothing on the canvas changes when the button goes down: the page,
    // its marks and the guide are all drawn by the paint event, so there is
    // nothing to repaint until the click is recorded.
    return true;
}

void CanvasWin::CV_MouseUp(int x, int y) {
    // Without a page on the canvas (none chosen, or the chosen one could not
    // be opened) there is nothing to position against; the editor is told,
    // or the click would seem lost.
    if (pImage_Orig.isNull()) {
        Platform::current().message(this, noPageShownText(QStringLiteral("the click")));
        return;
    }
    int pageX = 0;
    if (keepsX()) {
        pageX = toPagePixels(pPrevPositionX, pRatio);
    } else {
        pageX = toPagePixels(x, pRatio);
        pPrevPositionX = x;
    }
    const int pageY = toPagePixels(y, pRatio);
    ClickPOSst->setText(QStringLiteral("X: %1; Y: %2").arg(pageX).arg(pageY));
    // Drawn before the position is handed on, so it shows while the
    // recording asks its questions.
    mDrawMarker(pageX, pageY);
    const int snapped = mGrid(pageX);
    if (App::ImplicitInstance()->pFillListWinShown)
        emit fillListPointChosen(snapped, pageY);
    else
        ToolWindow::ImplicitInstance()->mWritePositionInfo(snapped, pageY);
    CV->setCursor(Qt::SizeHorCursor);
}

void CanvasWin::CV_MouseMove(int x, int y) {
    PointerPOSst->setText(QStringLiteral("X: %1; Y: %2").arg(x).arg(y));
    PointerPOSst->repaint();
    mDrawGuide(keepsX() ? pPrevPositionX : x, y);
    const Qt::KeyboardModifiers modifiers = Platform::current().modifiers();
    if (modifiers & Qt::AltModifier)
        CV->setCursor(Qt::SizeAllCursor);
    else if (modifiers & Qt::ControlModifier)
        CV->setCursor(Qt::SizeVerCursor);
    else
        CV->setCursor(Qt::SizeHorCursor);
}

void CanvasWin::AddMenuHandlers() {
    menuHandlers.Bind(QStringLiteral("EtcChercherleblanc"),
                      [this](int) { return _EtcChercherleblanc_Action(); });
    menuHandlers.Bind(QStringLiteral("EtcDataUpDown"),
                      [this](int index) { return _EtcDataUpDown_Action(index); });
    menuHandlers.Bind(QStringLiteral("EtcEidtList"), [this](int) { return _EtcEidtList_Action(); });
    menuHandlers.Bind(QStringLiteral("EtcDrawLineNumber"),
                      [this](int) { return _EtcDrawLineNumber_Action(); });
    menuHandlers.Bind(QStringLiteral("EtcPictPrevNext"),
                      [this](int index) { return _EtcPictPrevNext_Action(index); });
    menuHandlers.Bind(QStringLiteral("FileSave"), [this](int) { return _FileSave_Action(); });
    menuHandlers.Bind(QStringLiteral("etcExportImages"),
                      [this](int index) { return _etcExportImages_Action(index); });
}

bool CanvasWin::_EtcChercherleblanc_Action() {
    ToolWindow::ImplicitInstance()->_EtcChercherleblanc_Action();
    return true;
}

bool CanvasWin::_EtcDataUpDown_Action(int index) {
    ToolWindow::ImplicitInstance()->_EtcDataUpDown_Action(index);
    return true;
}

bool CanvasWin::_EtcEidtList_Action() {
    ToolWindow::ImplicitInstance()->_EtcEidtList_Action();
    return true;
}

bool CanvasWin::_EtcDrawLineNumber_Action() {
    ToolWindow::ImplicitInstance()->_EtcDrawLineNumber_Action();
    return true;
}

bool CanvasWin::_EtcPictPrevNext_Action(int index) {
    ToolWindow::ImplicitInstance()->_EtcPictPrevNext_Action(index);
    return true;
}

bool CanvasWin::_FileSave_Action() {
    ToolWindow::ImplicitInstance()->_FileSave_Action();
    return true;
}

bool CanvasWin::_etcExportImages_Action(int index) {
    ToolWindow::ImplicitInstance()->_EtcExportImages_Action(index);
    return true;
}

QAction* CanvasWin::EtcExportImages(int index) const {
    return MenuBar1::ImplicitInstance()->Item(this, QStringLiteral("EtcExportImages"), index);
}

void CanvasWin::Event_EnableMenuItems() {
    // Asking for the tool window here could make one while this window is
    // still being built; without one, nothing can be exported.
    ToolWindow::enableExportItems(ToolWindow::OpenInstance(), EtcExportImages(0),
                                  EtcExportImages(1));
}
