// The page canvas: verse labels laid over the page and the text box.
#include "SmartCanvasProbe.h"
#include "TestSupport.h"
#include "platform/TextFile.h"

#include <QFontMetrics>
#include <climits>

namespace {
const QColor kFill(255, 255, 0);

QImage whitePage(int width, int height) {
    QImage page(width, height, QImage::Format_RGB32);
    page.fill(Qt::white);
    return page;
}

// The columns and rows of the pixels that are clearly red.
QRect redArea(const QImage& image) {
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) > 200 && qGreen(p) < 120 && qBlue(p) < 120) area |= QRect(x, y, 1, 1);
        }
    return area;
}

QFont labelFont(int size) {
    QFont font = QApplication::font();
    font.setPixelSize(size);
    font.setBold(true);
    return font;
}

std::unique_ptr<SmartCanvas> canvasWithBox(int x, int y, int width, const QString& text) {
    auto canvas = shownCanvas();
    canvas->Mode = 1;
    canvas->SetPicture(whitePage(800, 1000));
    canvas->mExtraTextSettings("", 14, false, false, width, Qt::black, kFill, true);
    canvas->pExtraText_Text = text;
    canvas->pExtraText_x = x;
    canvas->pExtraText_y = y;
    canvas->Refresh();
    return canvas;
}

// One line of a 14-pixel font, as the font gives it; wrapped measuring may
// add a pixel of leading.
bool isOneLineOf14(int height) {
    QFont font = QApplication::font();
    font.setPixelSize(14);
    const int line = QFontMetrics(font).height();
    return height >= line && height <= line + 2;
}
// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};
} // namespace

class SmartCanvasTextTest : public QObject {
    Q_OBJECT
private slots:
    void labelsEndAtTheirX_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<bool>("clamped");
        QTest::newRow("ends at x") << 300 << false;
        QTest::newRow("clamped at the left edge") << 20 << true;
    }
    void labelsEndAtTheirX() {
        QFETCH(int, x);
        QFETCH(bool, clamped);
        auto canvas = shownCanvas();
        canvas->SetPicture(whitePage(800, 600));
        const QString text = QStringLiteral("■00012▶");
        const int textWidth = QFontMetrics(labelFont(20)).horizontalAdvance(text);
        QVERIFY(textWidth > 40);
        canvas->mSuperDraw({x}, {200}, {"00012"}, "■", "▶", 20, "", Qt::red);
        const QRect area = redArea(SmartCanvasProbe::labelled(*canvas));
        QVERIFY(!area.isEmpty());
        const int start = clamped ? 0 : x - textWidth;
        const int end = clamped ? textWidth : x;
        QVERIFY2(qAbs(area.left() - start) <= 3, qPrintable(QString::number(area.left())));
        QVERIFY2(area.right() <= end && area.right() >= end - 4,
                 qPrintable(QString::number(area.right())));
        // On one line, sitting on its baseline.
        QVERIFY(area.bottom() <= 200 + 5 && area.top() >= 200 - 20);
    }

    // The same texts laid again in another size or font show in it, and
    // laid again in the first one look as they did.
    void labelsFollowTheirFont() {
        auto canvas = shownCanvas();
        const auto lay = [&canvas](int size, const QString& font) {
            canvas->SetPicture(whitePage(800, 600));
            canvas->mSuperDraw({300, 300}, {200, 400}, {"00012", "00013"}, "■", "▶", size, font,
                               Qt::red);
            return SmartCanvasProbe::labelled(*canvas);
        };
        const QImage small = lay(20, "");
        const QImage large = lay(40, "");
        QVERIFY(redArea(large).width() > redArea(small).width() * 3 / 2);
        QVERIFY(lay(20, "DejaVu Serif") != small);
        QCOMPARE(lay(20, ""), small);
    }

    void labelSetsAndTheirLife() {
        auto canvas = shownCanvas();
        const QImage page = whitePage(800, 600);
        canvas->SetPicture(page);
        canvas->SetPicture(canvas->Image);
        const QImage before = canvas->Image.copy();
        // Lists of different lengths: nothing drawn, not even a repaint.
        const PaintCounter counter(canvas.get());
        canvas->mSuperDraw({100, 200, 300}, {50, 100, 150}, {"1", "2"}, "", "", 20, "", Qt::red);
        QCOMPARE(canvas->Image, before);
        QCOMPARE(counter.paints, 0);
        canvas->mSuperDraw({100, 200}, {50}, {"1", "2"}, "", "", 20, "", Qt::red);
        QCOMPARE(counter.paints, 0);
        // Empty lists: nothing drawn, the canvas repainted.
        canvas->mSuperDraw({}, {}, {}, "", "", 20, "", Qt::red);
        QCOMPARE(canvas->Image, before);
        QCOMPARE(counter.paints, 1);

        canvas->mSuperDraw({100, 400}, {50, 300}, {"00001", "00002"}, "■", "▶", 24, "System",
                           Qt::red);
        const QRect area = redArea(SmartCanvasProbe::labelled(*canvas));
        QVERIFY(area.top() < 50 && area.bottom() > 280);
        const QImage labelled = SmartCanvasProbe::labelled(*canvas);
        // A later label is drawn over an earlier one, and takes its place:
        // drawn again and again, the labels do not pile up.
        canvas->mSuperDraw({400}, {300}, {"00002"}, "■", "▶", 24, "System", Qt::blue);
        QVERIFY(redArea(SmartCanvasProbe::labelled(*canvas)).bottom() < 100);
        for (int i = 0; i < 5; ++i)
            canvas->mSuperDraw({100, 400}, {50, 300}, {"00001", "00002"}, "■", "▶", 24, "System",
                               Qt::red);
        QCOMPARE(SmartCanvasProbe::labels(*canvas), 2);
        // Kept through a mode change and an adjustment, gone with a new
        // page.
        canvas->Mode = 2;
        canvas->Refresh();
        QVERIFY(!redArea(SmartCanvasProbe::labelled(*canvas)).isEmpty());
        canvas->mManipulatePicture(0, 0, 0, 0, 0, 0, 0);
        QCOMPARE(canvas->Image, before);
        QCOMPARE(SmartCanvasProbe::labels(*canvas), 2);
        canvas->SetPicture(labelled);
        QCOMPARE(SmartCanvasProbe::labels(*canvas), 0);
        QCOMPARE(canvas->Image, labelled);
    }

    void boxGeometry() {
        auto canvas = canvasWithBox(100, 100, 400, "HHH un");
        const QImage view = shown(*canvas);
        const int lineHeight = canvas->GetStringHeight("HHH un", 380);
        QVERIFY(isOneLineOf14(lineHeight));
        const int height = lineHeight + 10;
        const QRgb black = qRgb(0, 0, 0);
        QCOMPARE(view.pixel(100, 100), black);
        QCOMPARE(view.pixel(499, 100), black);
        QCOMPARE(view.pixel(100, 100 + height - 1), black);
        QCOMPARE(view.pixel(300, 100 + height - 1), black);
        QCOMPARE(view.pixel(500, 100), qRgb(255, 255, 255));
        QCOMPARE(view.pixel(300, 100 + height), qRgb(255, 255, 255));
        QCOMPARE(view.pixel(101, 101), kFill.rgb());
        // The text: from x = 115, its line 5 pixels below the frame's top,
        // capitals resting on the baseline one ascent further down.
        int left = 500;
        int bottom = 0;
        for (int y = 101; y < 100 + height - 1; ++y)
            for (int x = 101; x < 499; ++x)
                if (qRed(view.pixel(x, y)) < 128) {
                    left = std::min(left, x);
                    bottom = std::max(bottom, y);
                }
        QFont font = QApplication::font();
        font.setPixelSize(14);
        const int baseline = 105 + QFontMetrics(font).ascent();
        QVERIFY2(left >= 115 && left <= 118, qPrintable(QString::number(left)));
        QVERIFY2(bottom >= baseline - 2 && bottom <= baseline, qPrintable(QString::number(bottom)));
        QVERIFY(canvas->GetStringHeight("HHH un HHH un HHH un", 30) > 2 * lineHeight);
    }

    // Large or small, the lines of the box lie inside its frame, the first
    // one included.
    void boxTextInsideItsFrame_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("text");
        for (const int size : {10, 14, 16, 24, 40, 60})
            QTest::addRow("size %d, one line", size) << size << QStringLiteral("ÉHgjÅ|");
        QTest::addRow("size 40, three lines") << 40 << QStringLiteral("ÉHg jÅ| ÉHg jÅ| ÉHg jÅ|");
    }
    void boxTextInsideItsFrame() {
        QFETCH(int, size);
        QFETCH(QString, text);
        auto canvas = shownCanvas();
        canvas->Mode = 1;
        canvas->SetPicture(whitePage(800, 1000));
        canvas->mExtraTextSettings("", size, false, false, 260, Qt::black, kFill, true);
        canvas->pExtraText_Text = text;
        canvas->pExtraText_x = 100;
        canvas->pExtraText_y = 100;
        canvas->Refresh();
        const QImage view = shown(*canvas);
        // The frame: its corners in the text colour, the page beyond them.
        int frameBottom = 100;
        while (frameBottom < view.height() && qRed(view.pixel(100, frameBottom + 1)) < 128)
            ++frameBottom;
        QCOMPARE(view.pixel(100, 99), qRgb(255, 255, 255));
        QVERIFY(frameBottom > 100 + size / 2);
        // Every pixel of ink off the frame lies strictly inside it.
        int inkTop = INT_MAX;
        int inkBottom = -1;
        for (int y = 80; y < std::min(view.height(), frameBottom + 40); ++y)
            for (int x = 102; x < 358; ++x)
                if (y != 100 && y != frameBottom && qRed(view.pixel(x, y)) < 128) {
                    inkTop = std::min(inkTop, y);
                    inkBottom = std::max(inkBottom, y);
                }
        QVERIFY(inkBottom >= 0);
        QVERIFY2(inkTop > 100, qPrintable(QStringLiteral("ink from row %1").arg(inkTop)));
        QVERIFY2(
            inkBottom < frameBottom,
            qPrintable(QStringLiteral("ink to row %1, frame %2").arg(inkBottom).arg(frameBottom)));
    }

    void boxStandIns() {
        // Width 0 stands for 200 and stays 200.
        auto canvas = canvasWithBox(100, 100, 0, "HHH");
        const QImage view = shown(*canvas);
        QCOMPARE(SmartCanvasProbe::boxWidth(*canvas), 200);
        QCOMPARE(view.pixel(299, 100), qRgb(0, 0, 0));
        QCOMPARE(view.pixel(300, 100), qRgb(255, 255, 255));

        // Size 0 and no font name: 14 pixels in the application's font.
        canvas->mExtraTextSettings("", 40, false, false, 400, Qt::black, kFill, true);
        canvas->Refresh();
        QVERIFY(!isOneLineOf14(canvas->GetStringHeight("HHH", 380)));
        canvas->mExtraTextSettings("", 0, false, false, 400, Qt::black, kFill, true);
        canvas->Refresh();
        QVERIFY(isOneLineOf14(canvas->GetStringHeight("HHH", 380)));

        // An empty text draws nothing at all.
        canvas->pExtraText_Text.clear();
        canvas->Refresh();
        QCOMPARE(shown(*canvas).pixel(101, 101), qRgb(255, 255, 255));
    }

    void showingAndHiding() {
        auto canvas = canvasWithBox(100, 100, 400, "HHH");
        canvas->pExtraText_Apply = false;
        canvas->Refresh();
        QCOMPARE(shown(*canvas).pixel(101, 101), qRgb(255, 255, 255));
        // Drawn on request whatever the switch says, until the next repaint.
        canvas->mDrawExtraText();
        QCOMPARE(shown(*canvas).pixel(101, 101), kFill.rgb());
        canvas->Refresh();
        QCOMPARE(shown(*canvas).pixel(101, 101), qRgb(255, 255, 255));
        canvas->mDrawExtraText_withoutBacgrround();
        QCOMPARE(shown(*canvas).pixel(101, 101), qRgb(255, 255, 255));

        // An unknown mode draws no page but still the box.
        canvas->pExtraText_Apply = true;
        canvas->Mode = 7;
        canvas->Refresh();
        const QImage view = shown(*canvas);
        QCOMPARE(view.pixel(101, 101), kFill.rgb());
        QCOMPARE(view.pixel(600, 600), canvas->palette().color(QPalette::Window).rgb());
    }

    void boxFollowsTheMouse() {
        ScriptedPlatform sp;
        auto canvas = canvasWithBox(100, 100, 400, "HHH");
        press(*canvas, QPoint(250, 300));
        release(*canvas, QPoint(250, 300));
        QCOMPARE(canvas->pExtraText_x, 250);
        QCOMPARE(canvas->pExtraText_y, 300);
        QCOMPARE(shown(*canvas).pixel(251, 301), kFill.rgb());
        QCOMPARE(shown(*canvas).pixel(101, 101), qRgb(255, 255, 255));

        canvas->Mode = 0;
        canvas->Refresh();
        press(*canvas, QPoint(50, 60));
        release(*canvas, QPoint(50, 60));
        QCOMPARE(canvas->pExtraText_x, 250);

        canvas->pExtraText_FollowMouseMove = true;
        mouse(*canvas, QEvent::MouseMove, QPoint(70, 80), Qt::NoButton);
        QCOMPARE(canvas->pExtraText_x, 70);
        QCOMPARE(canvas->pMousePosition, (SmartCanvas::IntPair{70, 80}));
        sp.mods = Qt::ShiftModifier;
        mouse(*canvas, QEvent::MouseMove, QPoint(90, 95), Qt::NoButton);
        QCOMPARE(canvas->pExtraText_x, 70);
        QCOMPARE(canvas->pMousePosition, (SmartCanvas::IntPair{90, 95}));
        VERIFY_PLATFORM(sp);
    }

    // A box laid on the page lies at its page point however the page is
    // scaled or scrolled, and moved by the mouse or the keys, it stays on
    // the page where it was put. Page 800 x 1000, page point (100, 300),
    // offsets (10, -5), automatic width; each figure the nearest pixel.
    void boxLaidOnThePage() {
        ScriptedPlatform sp;
        auto canvas = canvasWithBox(0, 0, 400, "HHH");
        canvas->mExtraTextAnchor(QPoint(100, 300), QPoint(10, -5), 0);
        const auto verifyAt = [&canvas](QPoint corner, int width) {
            shown(*canvas);
            canvas->repaint();
            QCOMPARE(QPoint(canvas->pExtraText_x, canvas->pExtraText_y), corner);
            QCOMPARE(SmartCanvasProbe::boxWidth(*canvas), width);
            QCOMPARE(shown(*canvas).pixel(corner + QPoint(2, 2)), kFill.rgb());
        };
        // Mode 1: (100 + 10, 300 - 5), 800 - 110 wide.
        verifyAt(QPoint(110, 295), 690);
        // Fitted to the width, 659 / 800 = 0.82375: x = 82.375 + 10,
        // y = 247.125 - 5, width 659 - 92.
        canvas->Mode = 2;
        canvas->Refresh();
        verifyAt(QPoint(92, 242), 567);
        // Scrolled down 120: y = 180 * 0.82375 - 5 = 143.275.
        canvas->SetScrollPosition(0, 120);
        canvas->Refresh();
        verifyAt(QPoint(92, 143), 567);
        // 500 wide, 500 / 800 = 0.625: x = 62.5 + 10 = 72.5, y = 180 *
        // 0.625 - 5 = 107.5 (halves go up), width 500 - 73.
        canvas->setFixedSize(500, 700);
        verifyAt(QPoint(73, 108), 427);
        // Mode 1 scrolled by (40, 20): (60 + 10, 280 - 5), 800 - 110 wide.
        canvas->Mode = 1;
        canvas->SetScrollPosition(40, 20);
        canvas->Refresh();
        verifyAt(QPoint(70, 275), 690);
        // Released at (250, 200): page point (290, 220), kept as the view
        // moves; one step right puts it at (295, 220).
        press(*canvas, QPoint(250, 200));
        release(*canvas, QPoint(250, 200));
        verifyAt(QPoint(250, 200), 690);
        canvas->SetScrollPosition(0, 0);
        canvas->Refresh();
        verifyAt(QPoint(290, 220), 690);
        canvas->mExtraTextMove(QString(QChar(29)));
        canvas->SetScrollPosition(20, 10);
        canvas->Refresh();
        verifyAt(QPoint(275, 210), 690);
        VERIFY_PLATFORM(sp);
    }

    // A box put by hand lands on the very canvas pixel it was put at, moves
    // by exactly the pixels the arrow keys step, and keeps its corner and its
    // width on the page when the scale changes. Fitted to the width, the page
    // 3000 high and scrolled down; sixty steps of 5 right and down.
    void boxLandsWhereItIsPut_data() {
        QTest::addColumn<int>("canvasWidth");
        QTest::addColumn<int>("pageWidth");
        QTest::addColumn<int>("scrollY");
        QTest::addColumn<int>("typedWidth");
        QTest::addColumn<QPoint>("drop");
        QTest::addColumn<QRect>("atOne"); // x, y, width at a ratio of 1
        // 700 / 1000 = 0.7. The steps end at (403, 396), page point
        // (403 / 0.7, 396 / 0.7 + 300) = (575.71, 865.71): at a ratio of 1,
        // (576, 866 - 300); the width 280 / 0.7 = 400.
        QTest::newRow("ratio 0.7")
            << 700 << 1000 << 300 << 280 << QPoint(103, 96) << QRect(576, 566, 400, 0);
        // 650 / 500 = 1.3. The steps end at (402, 415), page point
        // (309.23, 319.23 + 200): at a ratio of 1, (309, 319); the width
        // 260 / 1.3 = 200.
        QTest::newRow("ratio 1.3")
            << 650 << 500 << 200 << 260 << QPoint(102, 115) << QRect(309, 319, 200, 0);
    }
    void boxLandsWhereItIsPut() {
        QFETCH(int, canvasWidth);
        QFETCH(int, pageWidth);
        QFETCH(int, scrollY);
        QFETCH(int, typedWidth);
        QFETCH(QPoint, drop);
        QFETCH(QRect, atOne);
        ScriptedPlatform sp;
        auto canvas = shownCanvas(canvasWidth, 824);
        QVERIFY(canvas);
        canvas->Mode = 2;
        canvas->SetPicture(whitePage(pageWidth, 3000));
        canvas->mExtraTextSettings("", 14, false, false, typedWidth, Qt::black, kFill, true);
        canvas->pExtraText_Text = "HHH";
        canvas->mExtraTextAnchor(QPoint(100, 500), QPoint(), typedWidth);
        canvas->SetScrollPosition(0, scrollY);
        canvas->Refresh();
        const auto verifyAt = [&canvas](QPoint corner, int width) {
            QCOMPARE(QPoint(canvas->pExtraText_x, canvas->pExtraText_y), corner);
            QCOMPARE(SmartCanvasProbe::boxWidth(*canvas), width);
            // The frame's corner on that very pixel, the fill inside it.
            const QImage screen = shown(*canvas);
            QCOMPARE(screen.pixel(corner), qRgb(0, 0, 0));
            QCOMPARE(screen.pixel(corner - QPoint(1, 1)), qRgb(255, 255, 255));
            QCOMPARE(screen.pixel(corner + QPoint(2, 2)), kFill.rgb());
        };
        press(*canvas, drop);
        release(*canvas, drop);
        verifyAt(drop, typedWidth);
        canvas->Refresh();
        verifyAt(drop, typedWidth);
        for (int step = 0; step < 60; ++step) {
            canvas->mExtraTextMove(QString(QChar(29)));
            canvas->mExtraTextMove(QString(QChar(31)));
        }
        verifyAt(drop + QPoint(300, 300), typedWidth);
        canvas->setFixedSize(pageWidth, 824);
        canvas->Refresh();
        QCOMPARE(canvas->Ratio, 1.0);
        verifyAt(atOne.topLeft(), atOne.width());
        VERIFY_PLATFORM(sp);
    }

    void arrowKeysMoveTheBox() {
        auto canvas = canvasWithBox(3, 3, 400, "HHH");
        canvas->mExtraTextMove(QString(QChar(28)));
        canvas->mExtraTextMove(QString(QChar(30)));
        QCOMPARE(canvas->pExtraText_x, 0);
        QCOMPARE(canvas->pExtraText_y, 0);
        canvas->pExtraText_x = 655;
        canvas->mExtraTextMove(QString(QChar(29)));
        QCOMPARE(canvas->pExtraText_x, 659);
        canvas->mExtraTextMove(QString(QChar(31)));
        QCOMPARE(canvas->pExtraText_y, 5);
        canvas->mExtraTextMove("a");
        QCOMPARE(canvas->pExtraText_y, 5);
        canvas->pExtraText_Apply = false;
        canvas->mExtraTextMove(QString(QChar(31)));
        QCOMPARE(canvas->pExtraText_y, 5);
    }
};

FOLIVANT_TEST_MAIN(SmartCanvasTextTest)
#include "tst_smartcanvas_text.moc"
