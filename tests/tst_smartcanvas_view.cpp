// The page canvas: display modes, painting, scrolling and the mouse.
#include "SmartCanvasProbe.h"
#include "TestSupport.h"

namespace {
// Pixels are compared with these two by exact equality. In the jump tests red marks a jump by a
// whole step and green one cut short at an end of the page; green is also the colour of the
// selection frame.
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGreen = qRgb(0, 255, 0);

// Gives {largest x, largest y, current x, current y}. The -1 fill makes a call that wrote nothing
// recognisable, since a canvas with no range reports zeros; scrollPositionNeedsTheSurface relies
// on that.
std::array<int, 4> scrollOf(const SmartCanvas& canvas) {
    std::array<int, 4> a{-1, -1, -1, -1};
    canvas.GetScrollPosition(a);
    return a;
}

// Drops the two limits and keeps the offsets, which are in picture pixels. They come back as they
// were set, so a value beyond the limits is not hidden by this helper.
SmartCanvas::IntPair at(const SmartCanvas& canvas) {
    const auto a = scrollOf(canvas);
    return {a[2], a[3]};
}

// A canvas showing a generated page in a mode, repainted once.
std::unique_ptr<SmartCanvas> showing(QSize page, int mode) {
    // The mode has to be in place before Refresh, because the ratio is worked out there and not
    // when Mode is assigned. A refused picture gives nullptr, which a caller must check before
    // using the canvas.
    auto canvas = shownCanvas();
    canvas->Mode = mode;
    if (!canvas->SetPicture(blockPage(page.width(), page.height()))) return nullptr;
    canvas->Refresh();
    return canvas;
}

// Looks for an exact match in a single column, enough to find a horizontal marker line whatever
// row it is on. The column must lie clear of other drawing in that colour.
bool columnHolds(const QImage& image, int x, QRgb colour) {
    for (int y = 0; y < image.height(); ++y)
        if (image.pixel(x, y) == colour) return true;
    return false;
}
// The pixels of a marker's colour off its line, near the canvas's left edge:
// where its label was written.
QRect labelArea(const QImage& view, int row, QRgb colour) {
    // Starts as a null rectangle, and uniting that with the first hit gives just the hit. With no
    // hit it stays null, with left() 0 and right() -1, so the bounds checks in screenfulJumps fail
    // instead of passing by accident.
    QRect area;
    for (int y = 0; y < view.height(); ++y)
        for (int x = 0; x < 120; ++x) {
            // Smoothed glyph edges are blends, so a match allows a range: the label's own channel
            // above 200, the other two below 80. The marker's row is left out because its line
            // crosses the whole strip and would stretch the area to the full 120 columns.
            const QRgb p = view.pixel(x, y);
            const int strong = colour == qRgb(255, 0, 0) ? qRed(p) : qGreen(p);
            const int weak = colour == qRgb(255, 0, 0) ? qGreen(p) : qRed(p);
            if (y != row && strong > 200 && weak < 80 && qBlue(p) < 80) area |= QRect(x, y, 1, 1);
        }
    return area;
}
} // namespace

// Drives a real canvas widget through its public calls and through simulated mouse and wheel
// input, then checks the scroll offsets and the pixels it painted. Test slots build their own
// canvases and share no state, so they can run in any order; a slot ending in _data supplies the
// rows for the slot of the same name. Offsets are in picture pixels while mouse positions and
// painted rows are in canvas pixels, and the ratio R converts between them: on a 659 by 824 canvas
// a page 1318 wide fitted to the width has R = 0.5, so 50 canvas pixels are 100 picture pixels.
class SmartCanvasViewTest : public QObject {
    Q_OBJECT
private slots:
    // The large page is 4 canvases wide and 2 high, so the two fits differ: 659 / 2636 = 0.25 by
    // width and 824 / 1648 = 0.5 by height. Mode 0 takes the smaller, and does not enlarge the 400
    // by 300 page.
    void ratioAndScrollAxisOfEachMode_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QSize>("page");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<bool>("scrollsX");
        QTest::addColumn<bool>("scrollsY");
        QTest::newRow("0 small page at its size") << 0 << QSize(400, 300) << 1.0 << false << false;
        QTest::newRow("0 page of the canvas's size")
            << 0 << QSize(659, 824) << 1.0 << false << false;
        QTest::newRow("0 large page") << 0 << QSize(2636, 1648) << 0.25 << false << false;
        QTest::newRow("1 own size") << 1 << QSize(2636, 1648) << 1.0 << true << true;
        QTest::newRow("2 width") << 2 << QSize(2636, 1648) << 0.25 << false << true;
        QTest::newRow("3 as 2") << 3 << QSize(2636, 1648) << 0.25 << false << true;
        QTest::newRow("4 as 2") << 4 << QSize(2636, 1648) << 0.25 << false << true;
        QTest::newRow("5 height") << 5 << QSize(2636, 1648) << 0.5 << true << false;
    }
    void ratioAndScrollAxisOfEachMode() {
        QFETCH(int, mode);
        QFETCH(QSize, page);
        QFETCH(double, ratio);
        QFETCH(bool, scrollsX);
        QFETCH(bool, scrollsY);
        auto canvas = showing(page, mode);
        QVERIFY(canvas);
        QCOMPARE(canvas->Ratio, ratio);
        // The free function must agree with the widget. 9.0 is a ratio no row expects, so an
        // answer that merely handed back the last argument would be noticed.
        QCOMPARE(canvasDisplayRatio(mode, QSize(659, 824), page, 9.0), ratio);

        // Both offsets are set in every mode, so an axis that a mode does not scroll must be seen
        // to ignore its offset when painting.
        canvas->SetScrollPosition(300, 200);
        canvas->Refresh();
        const QImage view = shown(*canvas);
        const int sx = scrollsX ? 300 : 0;
        const int sy = scrollsY ? 200 : 0;
        // Block centres of the page land where the mode puts them.
        for (const QPoint p : {QPoint(350, 250), QPoint(450, 350), QPoint(50, 50)}) {
            if (p.x() >= page.width() || p.y() >= page.height()) continue;
            // In mode 2, R = 0.25 with only y scrolled, so page point (350, 250) lands at (87,
            // 12): 350 * 0.25 cut to 87 and (250 - 200) * 0.25 cut to 12. Points scrolled off the
            // canvas are passed over, such as (50, 50) in mode 1, which lands at (-250, -150).
            const QPoint c(int((p.x() - sx) * ratio), int((p.y() - sy) * ratio));
            if (!view.rect().contains(c)) continue;
            QCOMPARE(view.pixel(c), blockColour(p.x(), p.y()));
        }
        // Past the drawn page: the background.
        const QRgb background = canvas->palette().color(QPalette::Window).rgb();
        // The limit of 650 keeps the probed column, right + 5, inside the 659 columns. The
        // 400-pixel page is probed at column 405; a page reaching the right edge has no background
        // there to look at.
        const int right = int((page.width() - sx) * ratio);
        if (right < 650) QCOMPARE(view.pixel(right + 5, 5), background);
    }

    // Assigning Mode leaves the old ratio standing until Refresh, and Refresh recomputes it even
    // when a hidden widget has nothing to paint.
    void ratioFollowsEveryRefreshEvenHidden() {
        auto canvas = showing(QSize(2636, 1648), 0);
        QCOMPARE(canvas->Ratio, 0.25);
        canvas->Mode = 5;
        QCOMPARE(canvas->Ratio, 0.25);
        canvas->hide();
        canvas->Refresh();
        QCOMPARE(canvas->Ratio, 0.5);

        // An unknown mode keeps the ratio and draws no page.
        canvas->show();
        // The window's hiding and showing reach it through the event queue.
        QCoreApplication::processEvents();
        // Pixels can be read back only once the window is really on screen again, hence the wait
        // before the next paint is examined.
        QVERIFY(QTest::qWaitForWindowExposed(canvas.get()));
        canvas->Mode = 7;
        canvas->Refresh();
        QCOMPARE(canvas->Ratio, 0.5);
        const QRgb background = canvas->palette().color(QPalette::Window).rgb();
        QCOMPARE(shown(*canvas).pixel(300, 300), background);

        // A canvas of no size: ratio 0, and nothing divides by it.
        auto flat = shownCanvas(0, 0);
        flat->SetPicture(blockPage(300, 300));
        flat->Refresh();
        QCOMPARE(flat->Ratio, 0.0);
        QCOMPARE(scrollOf(*flat), (std::array<int, 4>{0, 0, 0, 0}));
        // Turning canvas pixels into picture pixels means dividing by the ratio, which is 0 here.
        // The wheel event still counts as handled, and neither it nor the two scroll calls moves
        // the offset from {0, 0}.
        QVERIFY(flat->Event_MouseWheel(0, 0, 0, 500));
        flat->mJumpScroll_vertical(1);
        flat->mCompleteScroll_vertical(1);
        // No Refresh follows, so the band test runs in a scrolling mode with the ratio still 0; it
        // must answer 0, as for a position in view.
        flat->Mode = 1;
        QVERIFY(flat->AccessiblOrNot_Vertical(100) == 0);
        QCOMPARE(at(*flat), (SmartCanvas::IntPair{0, 0}));
    }

    // At R = 1 an offset of -100 pushes the page down by 100 rows: canvas row 50 is background,
    // row 150 shows page row 50 and row 395 shows page row 295, close to the page's last row, 299.
    // Clipping the source without moving the destination to match would cut rows off or shift
    // them.
    void offsetsOutsideThePageLoseNoRows() {
        auto canvas = showing(QSize(400, 300), 1);
        canvas->SetScrollPosition(0, -100);
        canvas->Refresh();
        const QImage view = shown(*canvas);
        QCOMPARE(view.pixel(50, 50), canvas->palette().color(QPalette::Window).rgb());
        QCOMPARE(view.pixel(50, 150), blockColour(50, 50));
        QCOMPARE(view.pixel(350, 395), blockColour(350, 295));
    }

    // A limit is the page's side less what the canvas shows of it, in picture pixels. Own size:
    // 2636 - 659 = 1977 and 5000 - 824 = 4176. Width, R = 0.5: 5000 - 824 / 0.5 = 3352. Height, R
    // = 0.5: 2636 - 659 / 0.5 = 1318. The short page covers 500 of 824 rows, and its limit is 0,
    // not a negative number.
    void scrollLimits_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QSize>("page");
        QTest::addColumn<int>("maxX");
        QTest::addColumn<int>("maxY");
        QTest::newRow("own size") << 1 << QSize(2636, 5000) << 1977 << 4176;
        QTest::newRow("width") << 2 << QSize(1318, 5000) << 0 << 3352;
        QTest::newRow("height") << 5 << QSize(2636, 1648) << 1318 << 0;
        QTest::newRow("optimised") << 0 << QSize(2636, 5000) << 0 << 0;
        QTest::newRow("short page") << 2 << QSize(1318, 1000) << 0 << 0;
    }
    void scrollLimits() {
        QFETCH(int, mode);
        QFETCH(QSize, page);
        QFETCH(int, maxX);
        QFETCH(int, maxY);
        auto canvas = showing(page, mode);
        // SetScrollPosition does not clamp: -7 and 99999 come back unchanged beside the limits.
        // The wheel, drag and jump calls are the ones held to the range.
        canvas->SetScrollPosition(-7, 99999);
        QCOMPARE(scrollOf(*canvas), (std::array<int, 4>{maxX, maxY, -7, 99999}));
    }

    void noPictureNoRange() {
        auto canvas = shownCanvas();
        canvas->Mode = 1;
        canvas->SetScrollPosition(10, 20);
        // Without a page the limits are 0, yet the offsets set by the caller are still kept.
        QCOMPARE(scrollOf(*canvas), (std::array<int, 4>{0, 0, 10, 20}));
        QCOMPARE(canvas->AccessiblOrNot_Vertical(5000), 0);
        QCOMPARE(canvas->pAccessiblePosition[1], QString("true"));
        canvas->mCompleteScroll_vertical(1);
        canvas->mJumpScroll_vertical(1);
        // Scrolling to the end goes to the limit, which is 0 without a page, so y falls from 20 to
        // 0. The vertical calls leave x at 10.
        QCOMPARE(at(*canvas), (SmartCanvas::IntPair{10, 0}));
        // With nothing to drag the press is declined, while the wheel event below is still
        // reported as handled although it moves nothing.
        QVERIFY(!canvas->Event_MouseDown(10, 10));
        QVERIFY(wheel(*canvas, QPoint(0, -100)));
        QCOMPARE(at(*canvas), (SmartCanvas::IntPair{10, 0}));
    }

    // At R = 0.5 the canvas shows 1648 picture rows and a step is 1598, so 50 rows, 25 on the
    // canvas, stay in view. Going down from 0, the old lower edge 1648 lands on row (1648 - 1598)
    // * 0.5 = 25. Going up from 3352 to 1754, the old upper edge lands on row (3352 - 1754) * 0.5
    // = 799. A row of -1 means no marker is expected.
    void screenfulJumps_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("row");
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<QStringList>("label");
        QTest::newRow("down a screenful")
            << 0 << 1 << 1598 << 25 << kRed << QStringList{"1598", "5000"};
        QTest::newRow("down to the lowest")
            << 3000 << 1 << 3352 << 623 << kGreen << QStringList{"Lowest"};
        QTest::newRow("down at the bottom") << 3352 << 1 << 3352 << -1 << QRgb(0) << QStringList();
        QTest::newRow("up a screenful")
            << 3352 << 0 << 1754 << 799 << kRed << QStringList{"1754", "5000"};
        QTest::newRow("up to the highest")
            << 1000 << 0 << 0 << 525 << kGreen << QStringList{"Highest"};
        QTest::newRow("up at the top") << 0 << 0 << 0 << -1 << QRgb(0) << QStringList();
    }
    void screenfulJumps() {
        QFETCH(int, start);
        QFETCH(int, direction);
        QFETCH(int, end);
        QFETCH(int, row);
        QFETCH(QRgb, colour);
        QFETCH(QStringList, label);
        auto canvas = showing(QSize(1318, 5000), 2);
        canvas->SetScrollPosition(0, start);
        canvas->Refresh();
        canvas->mJumpScroll_vertical(direction);
        QCOMPARE(at(*canvas), (SmartCanvas::IntPair{0, end}));
        // The canvas keeps a committed offset and a live one that follows a drag. A jump must set
        // both, or the next mouse action would start from a stale place.
        QCOMPARE(SmartCanvasProbe::finalScroll(*canvas), (SmartCanvas::IntPair{0, end}));
        const QImage view = shown(*canvas);
        if (row < 0) {
            QVERIFY(!columnHolds(view, 400, kRed) && !columnHolds(view, 400, kGreen));
        } else {
            // Columns 400 and 650 lie well to the right of the label, so they see the line alone;
            // the row beneath must differ, which makes the line end at this row.
            QCOMPARE(view.pixel(400, row), colour);
            QCOMPARE(view.pixel(650, row), colour);
            QVERIFY(view.pixel(400, row + 1) != colour);
            // The label, in italics, from x = 5 with its first baseline on
            // the line: as wide as its widest line, one line or two.
            QFont font = canvas->font();
            // The widths are measured with the canvas's own font made italic, so the expectation
            // follows whatever font the platform supplies. The few pixels of tolerance in the
            // checks allow for slanted glyphs that overhang or fall short of their advance width.
            font.setItalic(true);
            const QFontMetrics metrics(font);
            int widest = 0;
            for (const QString& line : std::as_const(label))
                widest = std::max(widest, metrics.horizontalAdvance(line));
            const QRect area = labelArea(view, row, colour);
            QVERIFY2(area.left() >= 4 && area.left() <= 8,
                     qPrintable(QString::number(area.left())));
            QVERIFY2(qAbs(area.right() - (5 + widest)) <= 4,
                     qPrintable(QString::number(area.right())));
            // With the baseline on the line, the glyphs rise above it by no more than the ascent.
            // A two-line label must also reach below the first line's descent, and its second
            // baseline is one line spacing lower; a one-line label must not get that far.
            QVERIFY(area.top() >= row - metrics.ascent() - 1 && area.top() < row - 2);
            if (label.size() == 2)
                QVERIFY(area.bottom() > row + metrics.descent() + 2 &&
                        area.bottom() <= row + metrics.lineSpacing() + metrics.descent() + 1);
            else
                QVERIFY(area.bottom() <= row + metrics.descent() + 1);
            // The marker lasts until the next repaint.
            canvas->Refresh();
            QVERIFY(shown(*canvas).pixel(400, row) != colour);
        }
    }

    // What is drawn over the page at once is gone with the very next paint,
    // whoever asks for it (an uncovered or resized canvas too), and a hidden
    // canvas keeps none of it for later.
    void drawnOverUntilTheNextPaint() {
        // The jump moves the offset from 0 to 1598 and leaves a red line on row 25. The text box
        // is placed to cross that row, so that one drawing can be seen to overlie the other
        // without erasing the rest of it.
        auto canvas = showing(QSize(1318, 5000), 2);
        canvas->pExtraText_Text = QStringLiteral("HHH");
        canvas->pExtraText_x = 300;
        canvas->pExtraText_y = 15;
        canvas->mJumpScroll_vertical(1);
        canvas->mDrawExtraText();
        QImage view = shown(*canvas);
        // Both stay, the box drawn last lying over the marker's line.
        QCOMPARE(view.pixel(200, 25), kRed);
        QCOMPARE(view.pixel(400, 25), qRgb(255, 255, 255));
        QCOMPARE(view.pixel(311, 31), qRgb(255, 255, 255));
        // A plain widget repaint, not the canvas's own Refresh, must clear both drawings too.
        // Canvas pixel (311, 31) then shows page column 311 / 0.5 = 622 and page row 1598 + 31 /
        // 0.5 = 1660.
        canvas->repaint();
        view = shown(*canvas);
        QVERIFY(view.pixel(200, 25) != kRed);
        QCOMPARE(view.pixel(311, 31), blockColour(622, 1598 + 62));

        canvas->mDrawExtraText();
        // Hidden, the jump up still takes the offset from 1598 back to 0, which is why the last
        // check expects page row 62. Only its marker and the text box must be gone when the window
        // returns.
        canvas->hide();
        canvas->mJumpScroll_vertical(0);
        canvas->mDrawExtraText();
        canvas->show();
        QCoreApplication::processEvents();
        QVERIFY(QTest::qWaitForWindowExposed(canvas.get()));
        canvas->repaint();
        view = shown(*canvas);
        QVERIFY(!columnHolds(view, 200, kRed) && !columnHolds(view, 200, kGreen));
        QCOMPARE(view.pixel(311, 31), blockColour(622, 62));
    }

    // Without a page nothing at all is drawn, and the ratio stays that of the
    // last page painted.
    void noPictureDrawsNothing() {
        auto canvas = showing(QSize(2636, 1648), 0);
        QCOMPARE(canvas->Ratio, 0.25);
        // The image is emptied after a page has been painted, so there is an earlier ratio to
        // keep. Mode 5 would give 0.5 with that page, and R staying 0.25 shows that no new ratio
        // was taken.
        canvas->Image = QImage();
        canvas->Mode = 5;
        // Extra text and a selection are both switched on, so an overlay drawn without first
        // checking for a page would show up against the background.
        canvas->pExtraText_Text = QStringLiteral("HHH");
        canvas->pExtraText_Apply = true;
        canvas->SelectionMode = true;
        canvas->EndPosition = {300, 200};
        canvas->Refresh();
        QCOMPARE(canvas->Ratio, 0.25);
        const QImage view = shown(*canvas);
        const QRgb background = canvas->palette().color(QPalette::Window).rgb();
        for (int y = 0; y < view.height(); y += 3)
            for (int x = 0; x < view.width(); x += 3)
                QCOMPARE(view.pixel(x, y), background);
    }

    // The page fills whole canvas pixels: w * R by h * R made whole numbers,
    // the pixels past them left to the background.
    void pageFillsWholePixels() {
        auto canvas = shownCanvas();
        QImage page(701, 1000, QImage::Format_RGB32);
        page.fill(qRgb(10, 20, 30));
        QVERIFY(canvas->SetPicture(page));
        canvas->Refresh();
        // The height decides: 824 / 1000 = 0.824. The width comes to 701 * 0.824 = 577.624, cut to
        // 577 columns, so column 576 is the last of the page and 577 is background, with no
        // blended column between them.
        QCOMPARE(canvas->Ratio, 0.824);
        const QImage view = shown(*canvas);
        QCOMPARE(view.pixel(576, 400), qRgb(10, 20, 30));
        QCOMPARE(view.pixel(577, 400), canvas->palette().color(QPalette::Window).rgb());
        QCOMPARE(view.pixel(300, 823), qRgb(10, 20, 30));
    }

    // A fitted side fills the canvas to its last pixel, also where the
    // ratio's product comes out a hair short of the canvas (w * (W / w)
    // below W in floating point).
    void fittedSideFillsTheCanvas_data() {
        // fitsWidth names the side that has to match the canvas exactly. In mode 0 it depends on
        // the page: 300 by 1047 is held by its height, as 824 / 1047 is less than 659 / 300, and
        // 1070 by 300 by its width.
        QTest::addColumn<QSize>("canvasSize");
        QTest::addColumn<QSize>("page");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("fitsWidth");
        QTest::newRow("width 1070 on 659") << QSize(659, 824) << QSize(1070, 5000) << 2 << true;
        QTest::newRow("width 305 on 659") << QSize(659, 824) << QSize(305, 3000) << 2 << true;
        QTest::newRow("width 2636 on 659") << QSize(659, 824) << QSize(2636, 5000) << 2 << true;
        QTest::newRow("width 6000 on 659") << QSize(659, 824) << QSize(6000, 8000) << 4 << true;
        QTest::newRow("height 308 on 824") << QSize(659, 824) << QSize(3000, 308) << 5 << false;
        QTest::newRow("height 357 on 824") << QSize(659, 824) << QSize(2000, 357) << 5 << false;
        QTest::newRow("height 8000 on 824") << QSize(659, 824) << QSize(6000, 8000) << 5 << false;
        QTest::newRow("optimised, height 1047")
            << QSize(659, 824) << QSize(300, 1047) << 0 << false;
        QTest::newRow("optimised, width 1070") << QSize(659, 824) << QSize(1070, 300) << 0 << true;
        QTest::newRow("width 535 on 659") << QSize(659, 600) << QSize(535, 2000) << 2 << true;
    }
    void fittedSideFillsTheCanvas() {
        QFETCH(QSize, canvasSize);
        QFETCH(QSize, page);
        QFETCH(int, mode);
        QFETCH(bool, fitsWidth);
        const double ratio = canvasDisplayRatio(mode, canvasSize, page, 1.0);
        // Cutting side * R to a whole number could lose a pixel when the product falls just below
        // the canvas's size, so the fitted side is required to equal the canvas's side exactly.
        const QSize destination = canvasDestinationSize(mode, canvasSize, page, ratio);
        if (fitsWidth)
            QCOMPARE(destination.width(), canvasSize.width());
        else
            QCOMPARE(destination.height(), canvasSize.height());

        auto canvas = shownCanvas(canvasSize.width(), canvasSize.height());
        QImage picture(page, QImage::Format_RGB32);
        picture.fill(qRgb(10, 20, 30));
        canvas->Mode = mode;
        QVERIFY(canvas->SetPicture(picture));
        const QImage view = shown(*canvas);
        // The page starts at the canvas's top left corner, so row 0 or column 0 is covered however
        // short the other side is. A one-pixel gap at the far edge would show as background here.
        const QRgb last = fitsWidth ? view.pixel(canvasSize.width() - 1, 0)
                                    : view.pixel(0, canvasSize.height() - 1);
        QCOMPARE(last, qRgb(10, 20, 30));
    }

    // A touchpad's small steps on an enlarged page are less than a picture
    // pixel each: they add up instead of being lost.
    void fractionalWheelStepsAddUp_data() {
        // A step moves 1 / R picture pixels, and the whole part of the sum is expected: 100 /
        // 3.295 = 30.3 gives 30 and 40 / 6.59 = 6.07 gives 6. Rounding each step by itself would
        // give 0 in both cases, or as many pixels as steps.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QSize>("page");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("moved");
        // Fitted to the width, a 200-pixel page is shown at R = 3.295.
        QTest::newRow("one pixel steps, R 3.295") << 2 << QSize(200, 3000) << 100 << 30;
        QTest::newRow("one pixel steps, R 1") << 1 << QSize(2000, 3000) << 7 << 7;
        QTest::newRow("one pixel steps, R 6.59") << 2 << QSize(100, 3000) << 40 << 6;
    }
    void fractionalWheelStepsAddUp() {
        QFETCH(int, mode);
        QFETCH(QSize, page);
        QFETCH(int, steps);
        QFETCH(int, moved);
        auto canvas = showing(page, mode);
        for (int i = 0; i < steps; ++i)
            QVERIFY(wheel(*canvas, QPoint(0, -1)));
        QCOMPARE(at(*canvas)[1], moved);
        // Back up by as many: where it began, nothing lost either way.
        for (int i = 0; i < steps; ++i)
            QVERIFY(wheel(*canvas, QPoint(0, 1)));
        QCOMPARE(at(*canvas)[1], 0);
    }

    // The scroll position is read off a canvas that has been shown, hidden
    // since or not; before that the caller's values stay.
    void scrollPositionNeedsTheSurface() {
        // Built directly, not by shownCanvas, because this canvas must not have been on screen
        // yet. Its size is fixed by hand so that the limit can be worked out later.
        SmartCanvas canvas;
        canvas.setFixedSize(659, 824);
        canvas.Mode = 2;
        QVERIFY(canvas.SetPicture(blockPage(1318, 5000)));
        canvas.SetScrollPosition(0, 700);
        QCOMPARE(scrollOf(canvas), (std::array<int, 4>{-1, -1, -1, -1}));
        canvas.show();
        canvas.hide();
        canvas.Refresh();
        // The offset set before the first showing was kept, though it could not be read then.
        // Refresh on the hidden canvas gives R = 0.5, and with it the limit 3352.
        QCOMPARE(scrollOf(canvas), (std::array<int, 4>{0, 3352, 0, 700}));
    }

    // A drag moves the live offset by press minus pointer, divided by R, which is 1 here. Release
    // commits it.
    void dragScrollsFromThePress() {
        ScriptedPlatform sp;
        auto canvas = showing(QSize(2636, 5000), 1);
        press(*canvas, QPoint(400, 400));
        dragTo(*canvas, QPoint(300, 350));
        // While dragging, the committed position stays where it was.
        QCOMPARE(at(*canvas), (SmartCanvas::IntPair{0, 0}));
        QCOMPARE(SmartCanvasProbe::finalScroll(*canvas), (SmartCanvas::IntPair{100, 50}));
        // Measured from the press at (400, 400), not from the last move: 400 - 280 = 120 and 400 -
        // 330 = 70. Adding the whole distance to the previous live offset would give 220 and 120.
        dragTo(*canvas, QPoint(280, 330));
        QCOMPARE(SmartCanvasProbe::finalScroll(*canvas), (SmartCanvas::IntPair{120, 70}));
        release(*canvas, QPoint(280, 330));
        QCOMPARE(at(*canvas), (SmartCanvas::IntPair{120, 70}));
        // Canvas (30, 30) shows page (30 + 120, 30 + 70) = (150, 100), so the committed offset has
        // also been painted.
        QCOMPARE(shown(*canvas).pixel(30, 30), blockColour(150, 100));

        // A press and release on the same spot must leave the earlier offset alone, not reset it
        // to 0.
        press(*canvas, QPoint(10, 10));
        release(*canvas, QPoint(10, 10));
        QCOMPARE(at(*canvas), (SmartCanvas::IntPair{120, 70}));

        // Unlike SetScrollPosition, a drag is held to the range: far past the lower right it stops
        // at 2636 - 659 and 5000 - 824, and the drag back stops at 0.
        press(*canvas, QPoint(600, 800));
        dragTo(*canvas, QPoint(-9000, -9000));
        release(*canvas, QPoint(-9000, -9000));
        QCOMPARE(at(*canvas), (SmartCanvas::IntPair{1977, 4176}));
        press(*canvas, QPoint(0, 0));
        dragTo(*canvas, QPoint(9000, 9000));
        release(*canvas, QPoint(9000, 9000));
        QCOMPARE(at(*canvas), (SmartCanvas::IntPair{0, 0}));
        VERIFY_PLATFORM(sp);
    }

    void pressesNotTaken() {
        ScriptedPlatform sp;
        auto canvas = showing(QSize(2636, 5000), 0);
        // The whole page is in view in mode 0, so the press is declined, but the clicked position
        // is recorded all the same.
        QVERIFY(!canvas->Event_MouseDown(400, 400));
        QCOMPARE(canvas->Clickpostion, (SmartCanvas::IntPair{400, 400}));
        canvas->Mode = 1;
        canvas->Refresh();
        // The modifier keys come from the scripted platform. With Shift down at the press no drag
        // begins, so the later move and release change nothing even though Shift is up by then.
        sp.mods = Qt::ShiftModifier;
        press(*canvas, QPoint(400, 400));
        sp.mods = Qt::NoModifier;
        dragTo(*canvas, QPoint(100, 100));
        release(*canvas, QPoint(100, 100));
        QCOMPARE(at(*canvas), (SmartCanvas::IntPair{0, 0}));

        // A drag let go with Shift held is dropped, and the next click does
        // not bring it back.
        press(*canvas, QPoint(400, 400));
        dragTo(*canvas, QPoint(300, 300));
        sp.mods = Qt::ShiftModifier;
        release(*canvas, QPoint(300, 300));
        sp.mods = Qt::NoModifier;
        QCOMPARE(at(*canvas), (SmartCanvas::IntPair{0, 0}));
        // Were the live offset of the dropped drag, {100, 100}, still in place, this click's
        // release would commit it.
        press(*canvas, QPoint(50, 50));
        release(*canvas, QPoint(50, 50));
        QCOMPARE(at(*canvas), (SmartCanvas::IntPair{0, 0}));
        VERIFY_PLATFORM(sp);
    }

    void wheelSteps() {
        auto canvas = showing(QSize(1318, 5000), 2);
        // R = 0.5, so 50 canvas pixels scroll 50 / 0.5 = 100 picture pixels. A negative wheel
        // delta moves down the page, and larger turns stop at 0 and at 3352.
        QVERIFY(wheel(*canvas, QPoint(0, -50)));
        QCOMPARE(at(*canvas), (SmartCanvas::IntPair{0, 100}));
        QVERIFY(wheel(*canvas, QPoint(0, 500)));
        QCOMPARE(at(*canvas), (SmartCanvas::IntPair{0, 0}));
        QVERIFY(wheel(*canvas, QPoint(0, -5000)));
        QCOMPARE(at(*canvas), (SmartCanvas::IntPair{0, 3352}));
        // A sideways turn is reported as handled, but the page fits the width and x has nowhere to
        // go.
        QVERIFY(wheel(*canvas, QPoint(-300, 0)));
        QCOMPARE(at(*canvas), (SmartCanvas::IntPair{0, 3352}));

        // The wheel continues from an offset set by the caller: 500 + 10 / 0.5 = 520.
        canvas->SetScrollPosition(0, 500);
        QVERIFY(wheel(*canvas, QPoint(0, -10)));
        QCOMPARE(at(*canvas), (SmartCanvas::IntPair{0, 520}));

        canvas->UseMouseWheel = false;
        // Switched off, the wheel still reports the event as handled and leaves the offset at 520.
        QVERIFY(wheel(*canvas, QPoint(0, -50)));
        QCOMPARE(at(*canvas), (SmartCanvas::IntPair{0, 520}));
        canvas->UseMouseWheel = true;

        // A new picture starts from the top. Had the old offset survived, the same turn would end
        // at 620 and not at 100.
        QVERIFY(canvas->SetPicture(blockPage(1318, 5000)));
        QVERIFY(wheel(*canvas, QPoint(0, -50)));
        QCOMPARE(at(*canvas), (SmartCanvas::IntPair{0, 100}));
    }

    // With offset 1000 the canvas shows picture rows 1000 to 2648. Ninety percent of the way down
    // is 1000 + 0.9 * 1648 = 2483.2, so 2483 is inside and 2484 below. Row 1100 is visible, on
    // canvas row 50, yet still counts as above the band. Mode 0 shows the whole page and answers
    // 0.
    void bandTest_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("answer");
        QTest::newRow("above the band") << 2 << 1100 << -1;
        QTest::newRow("inside") << 2 << 2000 << 0;
        QTest::newRow("below") << 2 << 2500 << 1;
        QTest::newRow("just above 90 percent") << 2 << 2483 << 0;
        QTest::newRow("at 90 percent") << 2 << 2484 << 1;
        QTest::newRow("far above") << 2 << 0 << -1;
        QTest::newRow("whole page shown") << 0 << 2500 << 0;
    }
    void bandTest() {
        QFETCH(int, mode);
        QFETCH(int, y);
        QFETCH(int, answer);
        auto canvas = showing(QSize(1318, 5000), mode);
        canvas->SetScrollPosition(0, 1000);
        QCOMPARE(canvas->AccessiblOrNot_Vertical(y), answer);
        // The text answer differs in capitals, "true" against "False", and this comparison is case
        // sensitive, as a caller's may be.
        QCOMPARE(canvas->pAccessiblePosition[1], QString(answer == 0 ? "true" : "False"));
    }

    void completeScrollAndConversion() {
        auto canvas = showing(QSize(1318, 5000), 2);
        canvas->mCompleteScroll_vertical(1);
        QCOMPARE(at(*canvas), (SmartCanvas::IntPair{0, 3352}));
        canvas->mCompleteScroll_vertical(0);
        QCOMPARE(at(*canvas), (SmartCanvas::IntPair{0, 0}));
        // Both offsets count, even the one this mode does not scroll by.
        canvas->SetScrollPosition(200, 1000);
        SmartCanvas::IntPair p{300, 1200};
        // Converts a picture position to a canvas one in place: (300 - 200) * 0.5 = 50 and (1200 -
        // 1000) * 0.5 = 100.
        canvas->mConvertPosition(p);
        QCOMPARE(p, (SmartCanvas::IntPair{50, 100}));
    }

    void selection() {
        auto canvas = showing(QSize(1318, 5000), 2);
        canvas->SelectionMode = true;
        press(*canvas, QPoint(300, 200));
        // The drag runs up and to the left, so the corners have to be put in order first. The
        // frame then covers columns 100 to 299 and rows 50 to 199: the right and lower bounds are
        // exclusive, which leaves column 300 untouched, and the inside is not filled.
        dragTo(*canvas, QPoint(100, 50));
        const QImage view = shown(*canvas);
        QCOMPARE(view.pixel(100, 120), kGreen);
        QCOMPARE(view.pixel(299, 120), kGreen);
        QCOMPARE(view.pixel(150, 50), kGreen);
        QCOMPARE(view.pixel(150, 199), kGreen);
        QVERIFY(view.pixel(150, 120) != kGreen);
        QVERIFY(view.pixel(300, 120) != kGreen);
        release(*canvas, QPoint(100, 50));
        // The cut is made in picture pixels: 200 / 0.5 = 400 wide plus 20 more, and 150 / 0.5 =
        // 300 high. The extra columns are a white margin on the left, so picture pixel (200 + 50,
        // 100 + 50) is found at (20 + 50, 50).
        QCOMPARE(canvas->SelectedImage.size(), QSize(420, 300));
        QCOMPARE(canvas->SelectedImage.pixel(20 + 50, 50), canvas->Image.pixel(250, 150));
        QCOMPARE(canvas->SelectedImage.pixel(5, 5), qRgb(255, 255, 255));
        // A click without a drag cuts nothing out.
        press(*canvas, QPoint(10, 10));
        release(*canvas, QPoint(10, 10));
        // The click also replaces the earlier cut-out with a null image, so a caller cannot take
        // the old one for a new selection.
        QVERIFY(canvas->SelectedImage.isNull());
    }
};

// The .moc include that follows has to stay: the Q_OBJECT class is defined in this source file and
// not in a header, so its generated meta-object code is compiled in here.
FOLIVANT_TEST_MAIN(SmartCanvasViewTest)
#include "tst_smartcanvas_view.moc"
