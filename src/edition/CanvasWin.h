#pragma once

#include "app/MenuBar1.h"
#include "edition/PageDrawing.h"
#include "platform/AppWindow.h"

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QMainWindow>
#include <QRegion>
#include <array>

class CanvasWin;
class QAction;

// What the editor is told where `what` (a click, a run of the fill dialog)
// would record a position while the page window shows no page.
QString noPageShownText(const QString& what);

// The canvas of the page window: paints the page at the window's ratio with
// the grid and the guide over it.
class PageCanvas : public QWidget {
    Q_OBJECT
public:
    explicit PageCanvas(CanvasWin* window);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    CanvasWin* mWindow;
};

// The page window of edition mode: the page chosen in the tool window,
// scaled by the display ratio, on which the editor clicks the verse lines.
class CanvasWin : public AppWindow<CanvasWin, QMainWindow>, public MenuOwner {
    Q_OBJECT
public:
    CanvasWin();

    PageCanvas* CV = nullptr;
    std::array<QLabel*, 4> ST{}; // members 0, 1 and 3
    QLabel* ClickPOSst = nullptr;
    QLabel* PointerPOSst = nullptr;
    QLabel* VersST = nullptr;

    // Canvas pixels per page-image pixel.
    double pRatio = 0.5;
    // The page as opened, in a 32-bit format, and the page shown: the same
    // pixels, shared, not copied. No page: both null; a page that failed to
    // open leaves the page before in view with pImage_Orig null.
    QImage pImage_Orig;
    QImage pImage;
    // The click marker or the verse-number labels, drawn over the page by
    // the paint event; empty when the page is shown clean.
    QList<PageMark> pMarks;
    // The guide, in canvas pixels: the pointer's X (or the kept X) and Y.
    std::array<int, 2> pDrawLine{0, 0};
    // The canvas X of the last click that set a new X; 0 for none.
    int pPrevPositionX = 0;
    // The grid shift in page-image pixels: 0, -10, -20 or -30.
    int pGridShift = 0;
    QColor pDrawColor = QColor(255, 0, 0);
    bool pProteceCanvasWInSettings = false;

    // Opens the page file by its extension and shows it; false when it could
    // not (the caller reports it). What is wrong with a page refused or
    // wanting memory is said at once, or put in `failure` for the caller to
    // say once the windows agree again. Then the page before stays in view where
    // making room did not let it go, but it is not the page chosen: no click,
    // marker, label or ratio is taken from it until it is shown again.
    bool mSetPicture(const QString& file, QString* failure = nullptr);
    // Shows a picture; false when it is empty. It is no file's page: there
    // is none to show again.
    bool mSetPicture(const QImage& picture);
    // Gives back the page shown and its scaled view, for a page that wants
    // the memory; answers the bytes that frees. No page is shown, and no
    // click taken, until one is set or this one is shown again.
    qint64 mLetGoOfPage();
    // The file of the page last opened, still shown or not (let go, or left
    // in view after a page that could not be had); empty when there is none
    // to show again.
    const QString& mPageFile() const { return mShownFile; }
    // Takes the page shown again as it stood: its grid shift, its kept X and
    // its marks unchanged, opened again from `file` (where its page list
    // finds it now) where it was let go. False where it cannot be had, and
    // nothing is shown: what is wrong with it is put in `failure` as
    // mSetPicture puts it, for the caller, who did not ask for this page, to
    // say or not.
    bool mShowPageAgain(const QString& file, QString* failure);
    // Shows no page, names none in the title, and keeps none to show again.
    void mShowNoPage();
    // Redraws the page with one verse-number label per element; nothing at
    // all when the three lists differ in length.
    void mSuperDraw(const QList<int>& xs, const QList<int>& ys, const QStringList& labels,
                    int size);
    // The click marker at X, Y in page-image pixels: a square whose right
    // edge is on the snapped X, and the selected verse's label ending at X.
    void mDrawMarker(int x, int y);
    // Moves the guide to canvas X, Y and repaints at once only what the old
    // and the new guide cover.
    void mDrawGuide(int x, int y);
    int mGrid(int x) const;
    // The guide's square in canvas pixels: the place a click would fill.
    QRect guideSquare() const;
    // The canvas's height divided by the page's, 0 without a page.
    double mGetOptimizedRatio() const;

    // The page with its marks drawn in, at the page's size, as the canvas
    // shows it scaled. A whole copy of the page: made only when asked.
    QImage workingPicture() const;
    // The page scaled to the ratio, made once per page and ratio, so that a
    // repaint costs the area shown and not the page.
    const QImage& scaledPage();
    // The canvas area that the marks cover at the present ratio.
    QRegion marksRegion() const;
    // The grid's vertical lines in canvas pixels, from the first after the
    // shift to the last on the page, that stand within [from, to].
    QList<int> gridLinesBetween(int from, int to) const;

    // The canvas's mouse, in canvas pixels.
    bool CV_MouseDown(int x, int y);
    void CV_MouseUp(int x, int y);
    void CV_MouseMove(int x, int y);

    // The edition menu commands, answered as the tool window answers them.
    void AddMenuHandlers();
    // The edition commands while the page window is in front: each does
    // what the tool window's command of the same item does, on its list.
    bool _EtcChercherleblanc_Action();
    bool _EtcDataUpDown_Action(int index);
    bool _EtcEidtList_Action();
    bool _EtcDrawLineNumber_Action();
    bool _EtcPictPrevNext_Action(int index);
    bool _FileSave_Action();
    bool _etcExportImages_Action(int index);
    void Event_EnableMenuItems() override;
    // The entry of the set "EtcExportImages" in this window's menu bar.
    QAction* EtcExportImages(int index) const;

    void Event_Open() override;

    // Where the page window's own rule puts its frame beside the tool
    // window's frame: its top at the tool window's, as tall as the screen
    // allows below it, its form six sevenths as wide as it is high, beside
    // the tool window, narrower where the screen has not the room.
    QRect frameBesideTool(const QRect& toolFrame, const QMargins& aroundForm,
                          const QRect& screen) const;
    // Places the window by that rule.
    void placeBesideTool();

signals:
    // While the fill dialog is open, a click on the page goes to it: the X
    // snapped to the grid and the Y, in page-image pixels.
    void fillListPointChosen(int x, int y);

protected:
    void enterEvent(QEnterEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The page changed: repaint now when shown.
    void workingPictureChanged();
    // Replaces the marks and repaints at once where the old and the new
    // ones stand.
    void setMarks(const QList<PageMark>& marks);
    // Repaints at once when shown, else when the canvas next shows.
    void repaintCanvas(const QRegion& region);
    void keepBox();
    // Whether a click or pointer move now takes the X of the last click
    // that set one.
    bool keepsX() const;
    // The canvas area the guide covers now.
    QRegion guideRegion() const;

    QString mShownFile;
    quint64 mRevision = 0;
    QImage mScaled;
    quint64 mScaledRevision = 0;
    double mScaledRatio = 0;
};
