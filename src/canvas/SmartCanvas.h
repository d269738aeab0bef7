#pragma once

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <variant>

class QPainter;
class PageReadAhead;

// The display arithmetic of the canvas, free of any widget so it can be
// checked with plain numbers. W x H is the canvas, w x h the picture.

// Canvas pixels per picture pixel for a display mode; a mode outside 0..5
// keeps the previous ratio. Mode 0 never enlarges; 1 is the page's own size;
// 2, 3 and 4 fit the width; 5 fits the height.
double canvasDisplayRatio(int mode, QSize canvas, QSize picture, double previous);
// Whether a display mode applies the horizontal / vertical scroll offset.
bool canvasScrollsHorizontally(int mode);
bool canvasScrollsVertically(int mode);
// The largest scroll offsets that still fill the canvas, in picture pixels:
// whole(max(0, w - W / R)) and whole(max(0, h - H / R)). No picture, or a
// ratio that is not a positive number (a canvas of no size), gives 0.
std::array<int, 2> canvasScrollLimits(QSize canvas, QSize picture, double ratio);
// The size the whole picture is drawn at, w * R by h * R in whole pixels. A
// side the mode fits to the canvas fills it exactly, whatever the rounding of
// the ratio's product.
QSize canvasDestinationSize(int mode, QSize canvas, QSize picture, double ratio);

// A text box laid on the page: its corner at page point `page`, moved by
// `offset` canvas pixels; its width typed in canvas pixels (`width`, 0 or
// less reaching the right edge of the picture as shown) or, once the box has
// been moved by hand, held in page pixels (`pageWidth` above 0), so that it
// follows the page's scale.
struct CanvasBoxAnchor {
    QPointF page;
    QPoint offset;
    int width = 0;
    double pageWidth = 0.0;
};
// Where that box lies on the canvas, the page shown scaled by the ratio less
// the scroll offsets shown, each figure the nearest whole pixel, so that a
// corner put at a canvas pixel comes back to that very pixel. A width that
// leaves no room is 200. Every figure is held within kCanvasBoxLimit either
// way, so drawing the box never overflows whatever the page point, the
// offsets or the scroll.
struct CanvasBoxPlace {
    int x = 0;
    int y = 0;
    int width = 0;
};
constexpr int kCanvasBoxLimit = 1 << 28;
CanvasBoxPlace canvasBoxPlace(const CanvasBoxAnchor& anchor, double ratio, QPoint scrollShown,
                              int pictureWidth);

// The page canvas of consultation mode: its working picture (`Image`, the
// page as loaded or as last adjusted) with the verse labels laid over it in
// page pixels, the page as loaded (`pImageBackup`, from which the picture
// adjustments start again), the display modes, scrolling by drag, wheel and
// screenful jumps, and a text box laid over the page. Positions are picture pixels unless said
// otherwise; picture point (x, y) shows at ((x - Sx) * Ratio, (y - Sy) * Ratio), the scroll offset
// counting only on the axes the mode scrolls.
class SmartCanvas : public QWidget {
    Q_OBJECT
public:
    using IntPair = std::array<int, 2>;
    using StringPair = std::array<QString, 2>;

    explicit SmartCanvas(QWidget* parent = nullptr);

    // Public properties. The constructor runs Event_Open, so they hold their
    // open values from the start.
    IntPair LensPointerArea{0, 0};
    int LensPointerPower = 0;
    // The working picture (32-bit): the page as loaded or as last adjusted;
    // null when no page is shown. The verse labels are not in its pixels:
    // they lie over it, scrolled and scaled with it, until it is replaced.
    QImage Image;
    // Canvas pixels per picture pixel, brought up to date by every repaint.
    double Ratio = 0.0;
    // Display mode 0 to 5; shows at the next repaint.
    int Mode = 0;
    bool pTiffWithoutAntiAlias = false;
    // The text box: shown while pExtraText_Apply is on and the text is not
    // empty; its top-left corner in canvas pixels (while the box lies on the
    // page, see mExtraTextAnchor, every repaint places it anew).
    QString pExtraText_Text;
    bool pExtraText_Apply = false;
    int pExtraText_x = 0;
    int pExtraText_y = 0;
    // Canvas pixels of one arrow-key move of the text box.
    IntPair pExtraText_Step{0, 0};
    // The cut-out of the last selection.
    QImage SelectedImage;
    // Presses draw a selection rectangle instead of scrolling.
    bool SelectionMode = false;
    // Canvas point of the selection's second corner.
    IntPair EndPosition{0, 0};
    // JPEG pages open at twice their size.
    bool pJpegBook = false;
    bool UseMouseWheel = false;
    // Canvas point of the last press on a picture.
    IntPair Clickpostion{0, 0};
    // The text box follows the mouse pointer.
    bool pExtraText_FollowMouseMove = false;
    bool pStopLensPointer = false;
    // Element 1: the answer of the last band test, "true" or "False".
    StringPair pAccessiblePosition;
    // Canvas point of the last mouse move.
    IntPair pMousePosition{0, 0};
    // The page as loaded, from which every adjustment starts: never holds
    // labels or an earlier adjustment.
    QImage pImageBackup;

    // Sets the open values of the properties.
    void Event_Open();

    // Takes a picture and sends the view back to the top left. Image itself
    // keeps its labels and the backup; any other picture becomes the page as
    // loaded (backup and Image an opaque 32-bit copy laid on white, no
    // labels). False (and the backup cleared) for a null picture.
    bool SetPicture(const QImage& pic);
    // Opens a page file. False when it is missing or cannot be read; a PNG
    // the reader refuses (or a failed JPEG in book mode) is reported in a box
    // and leaves the page shown before, unless making room for the page
    // (when it first wanted memory) has let that page go already.
    bool SetPicture(const QString& file);
    // The page files likely to be opened next (the neighbours of the page
    // shown): they are decoded ahead off the window's thread and held until
    // opened or no longer named. The page last opened stays held, so showing
    // it again (a font change does) never decodes it again.
    void mReadAhead(const QStringList& files);
    // Drops every page held, the page last opened included (a folder left).
    void mDropReadAhead();
    // Rebuilds Image from the backup with brightness (per channel,
    // -255..255), contrast (per channel, -1.0..1.0) and saturation
    // (-255..255), in that order; the labels stay over it.
    void mManipulatePicture(double brightnessRed, double brightnessGreen, double brightnessBlue,
                            double contrastRed, double contrastGreen, double contrastBlue,
                            double saturation);
    // Saves pic by the file's extension: tif/tiff a black-and-white TIFF,
    // jpg/jpeg at quality 100, png, anything else the general writer. True
    // when written.
    bool SavePicture(const QImage& pic, const QString& file);

    // Cuts the selection rectangle out of Image into SelectedImage.
    void mGetSelectedImage();

    // One wheel step of dx, dy picture pixels (dy positive moves the view up
    // the page), held inside the scroll range.
    void SmartScroll(int dx, int dy);
    // A screenful up (0) or down (1) with an overlap of 50 picture pixels,
    // marking the previous view's edge with a line until the next repaint.
    void mJumpScroll_vertical(int direction);
    // To the top (0) or the bottom (1) of the page.
    void mCompleteScroll_vertical(int direction);
    // a = (largest horizontal offset, largest vertical offset, Sx, Sy); left
    // as it is while the canvas has never been shown (it has no surface yet).
    void GetScrollPosition(std::array<int, 4>& a) const;
    // Sets the scroll offset as given, without limits and without a repaint.
    void SetScrollPosition(int x, int y);
    // Where picture row y lies in the view: 0 inside the band between 10 %
    // and 90 % of the canvas height (or when the page is not taller than the
    // canvas), -1 above it, 1 below it.
    int AccessiblOrNot_Vertical(int y);
    // Turns a picture point into a canvas point, in place: both scroll
    // offsets are subtracted whatever the mode shows.
    void mConvertPosition(IntPair& p) const;

    // Lays prefix + label + suffix over Image for each index, bold, in
    // pixel-size fonts, each ending at its x (never starting left of 0) with
    // its baseline at its y; a later label over an earlier one at the same
    // place replaces it. Nothing when the three lists differ in length.
    void mSuperDraw(const QList<int>& xs, const QList<int>& ys, const QStringList& labels,
                    const QString& prefix, const QString& suffix, int size, const QString& font,
                    const QColor& colour);
    // Draws the text box at its place over what the canvas shows, until the
    // next repaint, whether or not pExtraText_Apply is on.
    void mDrawExtraText();
    // The same, the text alone without fill and frame.
    void mDrawExtraText_withoutBacgrround();
    void mExtraTextSettings(const QString& font, int size, bool bold, bool italic, int width,
                            const QColor& textColor, const QColor& fillColor, bool shown);
    // Lays the text box on the page, as canvasBoxPlace places it from page
    // point `page`: whatever the scale or the scroll later, every repaint
    // puts it back there (pExtraText_x, pExtraText_y and the box's width
    // follow), and a move of the box by the mouse or the keys keeps its
    // corner and its width on the page where it is put.
    void mExtraTextAnchor(QPoint page, QPoint offset, int width);
    // Moves the shown box one step by an arrow key's character (28 left,
    // 29 right, 30 up, 31 down), kept inside the canvas.
    void mExtraTextMove(const QString& key);
    void mExtraText_SetText(const QString& text);
    void mExtraText_SetWidth(int width);
    void mExtraText_SetTextColor(const QColor& colour);
    // The height of the text wrapped at the width, in the font of the last
    // text drawn on the canvas.
    int GetStringHeight(const QString& text, int wrapWidth) const;

    // The canvas's own events, as the widget's event handlers deliver them.
    void Event_MouseEnter();
    void Event_MouseExit();
    void Event_MouseMove(int x, int y);
    // True when the press is taken: only then do drag and release follow.
    bool Event_MouseDown(int x, int y);
    void Event_MouseDrag(int x, int y);
    void Event_MouseUp(int x, int y);
    // Always true: the wheel is handled even when nothing moves.
    bool Event_MouseWheel(int x, int y, int deltaX, int deltaY);
    void Event_Paint(QPainter& g);

    // Repaints at once: the ratio follows the mode and the size even while
    // the canvas is hidden, and what was drawn over the last repaint (jump
    // markers, a box drawn by mDrawExtraText) goes.
    void Refresh();

    ~SmartCanvas() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // The text box as it is drawn: the properties with their stand-ins for
    // 0 and empty applied.
    struct ExtraTextBox {
        int x = 0;
        int y = 0;
        int width = 0;
        int size = 0;
        QFont font;
        QColor fill;
        QColor color;
        QString text;
        bool withBackground = true;
    };
    // A label's text shaped in the labels' font: a repaint only draws its
    // glyphs.
    struct ShapedText {
        QList<QGlyphRun> glyphs;
        // From the top of the glyphs' line down to their baseline.
        double ascent = 0.0;
        // Rounded as the font's metrics round a text's width.
        int width = 0;
    };
    // A verse label over the page: its left end and baseline in page pixels.
    struct Label {
        QPointF at;
        QString text;
        ShapedText shape;
        QColor colour;
    };
    // A jump marker: a line across the canvas at row J with its label.
    struct Marker {
        int row = 0;
        QColor color;
        QString label;
    };

    void NormalScroll(int x, int y);
    // Whether the canvas has its drawing surface: it has been shown once (a
    // canvas hidden since keeps it).
    bool hasDrawingSurface() const;
    bool shiftHeld() const;
    // The ratio follows the mode and the size, and a box laid on the page
    // follows the ratio and the scroll.
    void updateView();
    // The box's corner moved to canvas point (x, y); a box laid on the page
    // stays on the page at the point under it.
    void moveBoxTo(int x, int y);
    using Overlay = std::variant<ExtraTextBox, Marker>;
    // Shows a box or marker over the page at once, until the next repaint. A
    // hidden canvas shows nothing of it.
    void drawOver(const Overlay& overlay);
    void repaintNow();
    ExtraTextBox currentBox();
    void drawBox(QPainter& g, const ExtraTextBox& box) const;
    void drawMarker(QPainter& g, const Marker& marker) const;
    void drawSelection(QPainter& g) const;
    // The text shaped in the font, shaped again only when the font changed
    // since the text was last laid: a page shown again lays the same labels.
    const ShapedText& shapedLabel(const QString& text, const QFont& font);
    // Draws the labels on a painter set to page pixels.
    void drawLabels(QPainter& g) const;
    // The page as loaded becomes the working picture, with no labels; the
    // working buffer of the page before is kept for the next adjustment
    // when it has this page's size.
    void takePage(const QImage& page);
    // Gives back every page held: the page shown, its working copies and
    // the pages read ahead.
    void letGoOfPages();
    // Whether an adjusted page may take a new page of memory now, what is
    // read ahead let go first where that is short; the user is told when
    // not.
    bool roomToAdjust();
    // Tells the user, once a page, that an adjustment could not be made.
    void adjustmentWantsMemory();
    // A page that could not be opened for want of memory: nothing is shown,
    // and the user is told.
    void noMemoryFor(const QString& file);
    // Adds a wheel step to what is left of the last ones and takes the whole
    // pixels out, the fraction staying for the next.
    static int takeWhole(double& rest, double amount);
    IntPair scrollLimits() const;
    int scrollXShown(const IntPair& scroll) const;
    int scrollYShown(const IntPair& scroll) const;
    bool ratioUsable() const;

    // Private properties.
    IntPair ScrollPosition{0, 0};
    IntPair StartPosition{0, 0};
    IntPair FinalScrollPosition{0, 0};
    int pExtraText_Width = 0;
    int pExtraText_FontSize = 0;
    QString pExtraText_FontName;
    bool pExtraText_Bold = false;
    bool pExtraText_Italic = false;
    // A text box laid on the page (mExtraTextAnchor).
    std::optional<CanvasBoxAnchor> mBoxAnchor;
    QColor pExtraText_BGColor;
    QColor pExtraText_Color;
    int pRef = 0;

    // Whether the last press was taken (drag and release follow only then).
    bool mPressTaken = false;
    // The font the canvas surface holds: that of the last box or marker.
    QFont mSurfaceFont;
    // Labels drawn into the working picture are smoothed: set from
    // pTiffWithoutAntiAlias when a page is opened from a file.
    bool mImageAntiAlias = true;
    // Drawn over the page since the last repaint, oldest first, as if on the
    // screen itself: shown by the paints that draw them, dropped by any other
    // paint.
    QList<Overlay> mOverlays;
    bool mShowingOverlay = false;
    // The verse labels of the working picture, in the order drawn.
    QList<Label> mLabels;
    // The label texts shaped in mShapesFont, kept across pages (a page's
    // verse numbers come back when it is shown again), within a bound.
    QHash<QString, ShapedText> mShapes;
    QFont mShapesFont;
    // The buffer of an earlier adjustment, written over by the next one
    // instead of a fresh page of memory; dropped for a page of another size.
    QImage mSpareBuffer;
    // Whether the user was told, for the page shown, that an adjustment
    // could not have its memory.
    bool mAdjustmentRefusalSaid = false;
    // Fractions of a wheel step not moved yet: canvas pixels of the
    // desktop's notches, then picture pixels of the view.
    double mWheelCanvasRest[2] = {0.0, 0.0};
    double mWheelRest[2] = {0.0, 0.0};
    // The pages decoded ahead.
    std::unique_ptr<PageReadAhead> mReadAheadPages;

    friend struct SmartCanvasProbe;
};
