// The verse text box's text and its place over the page, as plain numbers.
#include "TestSupport.h"
#include "app/mStrMod.h"
#include "browser/VerseTextBox.h"
#include "canvas/SmartCanvas.h"
#include "edition/PositionData.h"

#include <climits>

// Checks the text of the verse box and its place over the page through plain function calls with
// table rows, opening no window itself. A placement row first asks VerseBoxScroll whether the view
// must move, then hands the new scroll, or the one already in force, to canvasBoxPlace, which
// gives the corner and width; the order matters because the corner depends on the final scroll.
// The extreme rows take the same path but start from typed text, so that VerseBoxFigure's limits
// take part in the result.
class VerseTextBoxTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this once, before the first row of any test here.
    void initTestCase() { mStrMod::OpenThisModule(); }

    // Tabs part the fields, and only the fourth is cleaned: it loses its digits, bars and
    // backslashes. A line with fewer than four fields is filled up with empty ones, unless
    // dontCleanse is set, which returns the line untouched.
    void boxText_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("dontCleanse");
        QTest::addColumn<QString>("shown");
        QTest::newRow("verse field cleaned, others kept")
            << "12\ta\tb\tab|c\\ de7f" << false << "12\ta\tb\tabc def";
        // Only the digits go, not the spaces around them: "v. 1234 fin 9" keeps two spaces after
        // "v." and one at its end. The digits of the first three fields stay.
        QTest::newRow("every digit of the verse field")
            << "1\t2\t3\tv. 1234 fin 9" << false << "1\t2\t3\tv.  fin ";
        // Four fields need three tabs; the line has one, so two are added.
        QTest::newRow("two fields padded to four") << "12\ta" << false << "12\ta\t\t";
        // The fourth field, "|4|", loses all it has and stays as an empty field, so the fifth does
        // not move up; that one keeps both its digit and its backslash.
        QTest::newRow("fields past the fourth kept")
            << "1\t2\t3\t|4|\t5\\" << false << "1\t2\t3\t\t5\\";
        // The superscript two does not count as a digit here.
        QTest::newRow("accents and other signs kept")
            << "1\t\t\tÉté [(rose)] ¶ ²" << false << "1\t\t\tÉté [(rose)] ¶ ²";
        // With dontCleanse set even the padding is left out, so the line keeps its single tab.
        QTest::newRow("left as it is") << "12\ta" << true << "12\ta";
        QTest::newRow("left as it is, symbols too")
            << "12\ta\tb\tab|c\\ de7f" << true << "12\ta\tb\tab|c\\ de7f";
    }
    void boxText() {
        QFETCH(QString, line);
        QFETCH(bool, dontCleanse);
        QFETCH(QString, shown);
        QCOMPARE(VerseBoxText(line, dontCleanse), shown);
    }

    // Scroll positions are in the page's own pixels, offsets in the canvas's: x is position *
    // ratio + offset, and y is (position - scroll) * ratio + offset. An automatic width runs from
    // x to the scaled picture's right edge, and is 200 where no room is left. In the first row x =
    // 200 * 0.5 + 10 = 110 and the width is 1200 * 0.5 - 110 = 490.
    void placement_data() {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<int>("width");
        // 1 stands for a line below the band, -1 for one above it; with 0 the view is left where
        // it is.
        QTest::addColumn<int>("band");
        QTest::addColumn<int>("scrollY");
        QTest::addColumn<bool>("scrolls");
        QTest::addColumn<int>("newScroll"); // -1: the view is not scrolled
        QTest::addColumn<QRect>("box");     // x, y, width (height unused)
        // Canvas 800 high, picture 1200 wide.
        QTest::newRow("automatic width to the picture's right edge")
            << 0.5 << QPoint(200, 600) << QPoint(10, 0) << 0 << 0 << 0 << true << -1
            << QRect(110, 300, 490, 0);
        QTest::newRow("typed width") << 0.5 << QPoint(200, 600) << QPoint(10, 0) << 300 << 0 << 0
                                     << true << -1 << QRect(110, 300, 300, 0);
        QTest::newRow("negative typed width is automatic")
            << 0.5 << QPoint(200, 600) << QPoint(0, 0) << -40 << 0 << 0 << true << -1
            << QRect(100, 300, 500, 0);
        // The scroll is taken off before scaling: (1600 - 1000) * 0.5 = 300.
        QTest::newRow("unscrolled, inside the band, view scrolled before")
            << 0.5 << QPoint(200, 1600) << QPoint(0, 0) << 0 << 0 << 1000 << true << -1
            << QRect(100, 300, 500, 0);
        // 15 % of 800 is 120, so the scroll is (2000 * 0.5 - 120) / 0.5 = 1760, and the box comes
        // to (2000 - 1760) * 0.5 = 120.
        QTest::newRow("below the band: line to 15 % of the canvas")
            << 0.5 << QPoint(200, 2000) << QPoint(0, 0) << 0 << 1 << 0 << true << 1760
            << QRect(100, 120, 500, 0);
        // The offset is taken off in the scroll, (1000 - 20 - 120) / 0.5 = 1720, and added in the
        // placing: (2000 - 1720) * 0.5 + 20 = 160.
        QTest::newRow("below the band with a Y offset")
            << 0.5 << QPoint(200, 2000) << QPoint(0, 20) << 0 << 1 << 0 << true << 1720
            << QRect(100, 160, 500, 0);
        // 30 - 120 would be a scroll of -90, which is held at 0. The 0 is a real result and
        // replaces the old 500, hence -1 as the mark for no scrolling.
        QTest::newRow("above the band near the page's top: never above it")
            << 1.0 << QPoint(200, 30) << QPoint(0, 0) << 0 << -1 << 500 << true << 0
            << QRect(200, 30, 1000, 0);
        QTest::newRow("negative offsets") << 0.5 << QPoint(200, 600) << QPoint(-30, -20) << 0 << 0
                                          << 0 << true << -1 << QRect(70, 280, 530, 0);
        // Were the leftover 400 used, y would be (600 - 400) * 0.5 = 100 instead of 300.
        QTest::newRow("a mode without vertical scrolling ignores a position left over")
            << 0.5 << QPoint(200, 600) << QPoint(0, 0) << 0 << 0 << 400 << false << -1
            << QRect(100, 300, 500, 0);
        QTest::newRow("starting at the picture's right edge: no negative width")
            << 0.5 << QPoint(1200, 600) << QPoint(0, 0) << 0 << 0 << 0 << true << -1
            << QRect(600, 300, 200, 0);
        // 201 * 0.7 = 140.7 and 601 * 0.7 = 420.7: the nearest pixels;
        // 840 - 141 wide.
        QTest::newRow("the nearest pixel") << 0.7 << QPoint(201, 601) << QPoint(0, 0) << 0 << 0 << 0
                                           << true << -1 << QRect(141, 421, 699, 0);
        // The left edge, 1100 * 0.5 + 100 = 650, lies 50 past the picture's right edge at 600, so
        // the width is again 200.
        QTest::newRow("starting past it") << 0.5 << QPoint(1100, 600) << QPoint(100, 0) << 0 << 0
                                          << 0 << true << -1 << QRect(650, 300, 200, 0);
    }
    void placement() {
        QFETCH(double, ratio);
        QFETCH(QPoint, position);
        QFETCH(QPoint, offset);
        QFETCH(int, width);
        QFETCH(int, band);
        QFETCH(int, scrollY);
        QFETCH(bool, scrolls);
        QFETCH(int, newScroll);
        QFETCH(QRect, box);
        const std::optional<int> scroll =
            VerseBoxScroll(ratio, position.y(), offset.y(), 800, band);
        // Compared before the value is read: QCOMPARE leaves the function on a mismatch, so the
        // optional is never dereferenced empty below.
        QCOMPARE(scroll.has_value(), newScroll >= 0);
        if (newScroll >= 0) QCOMPARE(*scroll, newScroll);
        // A fresh scroll wins over the row's own scrollY, and a mode that does not scroll counts
        // from the page's top whatever either says.
        const int shownY = scrolls ? scroll.value_or(scrollY) : 0;
        const CanvasBoxPlace place =
            canvasBoxPlace({position, offset, width}, ratio, QPoint(0, shownY), 1200);
        QCOMPARE(place.x, box.x());
        QCOMPARE(place.y, box.y());
        QCOMPARE(place.width, box.width());
    }

    // Figures typed past int, positions at the ends of what a file can give
    // and scroll offsets set without limits: the box's corner is reckoned in
    // reals, where int arithmetic would overflow, and comes out as worked by
    // hand (canvas 824 high, picture 10000 wide; typed figures and positions
    // are held within 2^24 = 16777216).
    void extremeFigures_data() {
        QTest::addColumn<QString>("typedX");
        QTest::addColumn<QString>("typedY");
        QTest::addColumn<QString>("typedWidth");
        QTest::addColumn<QString>("position");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("scrollY");
        QTest::addColumn<int>("band");
        QTest::addColumn<int>("newScroll"); // -1: the view is not scrolled
        QTest::addColumn<QRect>("box");     // x, y, width (height unused)
        // Both are past int, so they must travel as text; reading them holds them at 16777216 and
        // -16777216, the figures worked with below.
        const QString huge = "99999999999";
        const QString hugeNegative = "-99999999999";
        // x = -16777216 * 0.001 + 16777216 = 16760438.784;
        // y = (16777216 + 2147483648) * 0.001 - 16777216 = -14612955.136;
        // the automatic width 10 - 16760439 leaves no room: 200.
        QTest::newRow("view at int's lowest, tiny ratio")
            << huge << hugeNegative << "0" << hugeNegative + "=" + huge << 0.001 << INT_MIN << 0
            << -1 << QRect(16760439, -14612955, 200, 0);
        // x = 16777216 * 0.01 = 167772.16;
        // y = (-16777216 - 2147483647) * 0.01 = -21642608.63.
        QTest::newRow("view at int's highest, line at the page's lowest")
            << "0"
            << "0" << QString::number(INT_MAX) << "16777216=-16777216" << 0.01 << INT_MAX << 0 << -1
            << QRect(167772, -21642609, 16777216, 0);
        // s = (16777.216 + 16777216 - 123.6) / 0.001 = 16793869616, past
        // int: its highest; then y = (16777216 - 2147483647) * 0.001 -
        // 16777216 = -18907922.431.
        QTest::newRow("scrolled to the line past int")
            << "0" << hugeNegative << "5"
            << "0=" + huge << 0.001 << 0 << 1 << INT_MAX << QRect(0, -18907922, 5, 0);
        // y = -16777216 * 1000 + 16777216 lies past what a box can be drawn
        // at; the automatic width is 10000 * 1000.
        QTest::newRow("a corner past the limit is held at it")
            << "0" << huge << "0"
            << "0=" + hugeNegative << 1000.0 << 0 << 0 << -1
            << QRect(0, -kCanvasBoxLimit, 10000000, 0);
    }
    void extremeFigures() {
        QFETCH(QString, typedX);
        QFETCH(QString, typedY);
        QFETCH(QString, typedWidth);
        QFETCH(QString, position);
        QFETCH(double, ratio);
        QFETCH(int, scrollY);
        QFETCH(int, band);
        QFETCH(int, newScroll);
        QFETCH(QRect, box);
        // The typed texts go through the same reading as typedFigures checks, so the sums below
        // start from figures already held within the limit.
        const QPoint offset(VerseBoxFigure(typedX), VerseBoxFigure(typedY));
        const QPoint at(positionX(position), positionY(position));
        // 15 % of 824 is the 123.6 in the worked scroll above.
        const std::optional<int> scroll = VerseBoxScroll(ratio, at.y(), offset.y(), 824, band);
        QCOMPARE(scroll.has_value(), newScroll >= 0);
        if (newScroll >= 0) QCOMPARE(*scroll, newScroll);
        const CanvasBoxPlace place = canvasBoxPlace({at, offset, VerseBoxFigure(typedWidth)}, ratio,
                                                    QPoint(0, scroll.value_or(scrollY)), 10000);
        QCOMPARE(place.x, box.x());
        QCOMPARE(place.y, box.y());
        QCOMPARE(place.width, box.width());
    }

    // Text that is not a number as a whole gives 0: "x-7" is not read as -7. Numbers too large for
    // int end at the limit of their own sign instead of wrapping round or falling to 0.
    void typedFigures_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("figure");
        QTest::newRow("plain") << "25" << 25;
        QTest::newRow("negative") << "-7" << -7;
        QTest::newRow("letters") << "x-7" << 0;
        QTest::newRow("past int") << "99999999999" << kPositionLimit;
        QTest::newRow("below int") << "-99999999999" << -kPositionLimit;
    }
    void typedFigures() {
        QFETCH(QString, typed);
        QFETCH(int, figure);
        QCOMPARE(VerseBoxFigure(typed), figure);
    }
};

FOLIVANT_TEST_MAIN(VerseTextBoxTest)
#include "tst_verse_textbox.moc"
