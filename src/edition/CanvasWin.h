#pragma once

#include "app/MenuBar1.h"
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
    // The page as opened, and the working copy the marks are drawn into;
    // both in a 32-bit format. No page: both null.
    QImage pImage_Orig;
    QImage pImage;
    // The guide, in canvas pixels: the pointer's X (or the kept X) and Y.
    std::array<int, 2> pDrawLine{0, 0};
    // The canvas X of the last click that set a new X; 0 for none.
    int pPrevPositionX = 0;
    // The grid shift in page-image pixels: 0, -10, -20 or -30.
    int pGridShift = 0;
    QColor pDrawColor = QColor(255, 0, 0);
    bool pProteceCanvasWInSettings = false;

    // Opens the page file by its extension and shows it; false when it could
    // not (the caller reports it).
    bool mSetPicture(const QString& file);
    // Shows a picture; false when it is empty.
    bool mSetPicture(const QImage& picture);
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

    // The page scaled to the ratio with the grid over it, made once per page
    // state, ratio, grid shift and colour, so that a repaint costs the area
    // shown and not the page.
    const QImage& shownPage(const QColor& gridColor);
    // The grid's vertical lines in canvas pixels, from the first after the
    // shift to the last, that stand within [from, to].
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

signals:
    // While the fill dialog is open, a click on the page goes to it: the X
    // snapped to the grid and the Y, in page-image pixels.
    void fillListPointChosen(int x, int y);

protected:
    void enterEvent(QEnterEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The working picture changed: repaint now when shown.
    void workingPictureChanged();
    void keepBox();
    // Whether a click or pointer move now takes the X of the last click
    // that set one.
    bool keepsX() const;
    // The canvas area the guide covers now.
    QRegion guideRegion() const;

    quint64 mRevision = 0;
    QImage mScaled;
    quint64 mScaledRevision = 0;
    double mScaledRatio = 0;
    QImage mShown;
    int mShownShift = 0;
    QColor mShownColor;
};
