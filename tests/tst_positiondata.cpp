/*
 * Pins the exact results of free functions that store and edit lists of verses, each row holding a
 * verse, a page file name and an "x=y" position, and that place windows on a screen. The storage
 * tests send rows through a file in a temporary directory and compare bytes or rows. The others
 * pass literal values straight to a function, so a changed rounding, bound or file layout shows up
 * as a differing number. Damaged input is covered next to normal input: wrong headers, short
 * lines, numbers too large for an int, and boxes off the screen.
 */
#include "TestSupport.h"
#include "edition/PageDrawing.h"
#include "edition/PositionData.h"
#include "edition/PositionEdit.h"
#include "edition/ToolWinPref.h"
#include "platform/ScreenBox.h"
#include "platform/TextFile.h"
#include "positions/PositionData.h"

#include <QFile>
#include <QWidget>

namespace {} // namespace

// Qt Test runs every private slot as a test; a slot named with _data runs before its namesake and
// fills a table, and the namesake then runs once per row. The name and type given to addColumn
// must match those in QFETCH, or the test fails at run time. The class has no fields, so no test
// depends on what another left behind.
class PositionDataTest : public QObject {
    Q_OBJECT
private slots:
    // The first line of the file is the row count less one: three rows give 2 and two rows give 1.
    // It doesn't count placed verses, as the table with no placed verse still writes 1.
    void writesExactBytes_data() {
        QTest::addColumn<QList<PositionEntry>>("rows");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("three placed or not")
            << QList<PositionEntry>{{"1", "f001r.jpg", "440=312"},
                                    {"2", "f001r.jpg", "440=351"},
                                    {"3", "", ""}}
            << QByteArray("2\n1\tf001r.jpg\t440=312\n2\tf001r.jpg\t440=351\n3\t\t\n");
        QTest::newRow("none placed") << QList<PositionEntry>{{"1", "", ""}, {"2", "", ""}}
                                     << QByteArray("1\n1\t\t\n2\t\t\n");
        QTest::newRow("one verse, negative x, page without position")
            << QList<PositionEntry>{{"0001", "fé.png", ""}, {"0002", "", "-10=5"}}
            << QByteArray("1\n0001\tf\xC3\xA9.png\t\n0002\t\t-10=5\n");
        // Tabs separate cells and line ends separate rows, so each such character inside a cell is
        // written as one space. CR and LF are replaced separately, which is why "4\r\n0=2" comes
        // out with two spaces.
        QTest::newRow("cells holding tab, cr, lf keep the structure")
            << QList<PositionEntry>{{"1", "a\tb", "4\r\n0=2"}, {"2", "c\nd", ""}}
            << QByteArray("1\n1\ta b\t4  0=2\n2\tc d\t\n");
    }
    void writesExactBytes() {
        QFETCH(QList<PositionEntry>, rows);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath("ImagePositiondata");
        QVERIFY(writePositionData(path, rows));
        QCOMPARE(bytesOf(path), bytes);
        // A second write to the same path must replace the content; appending would double the
        // rows and fail the byte comparison.
        QVERIFY(writePositionData(path, rows));
        QCOMPARE(bytesOf(path), bytes);
        const auto back = readPositionData(path);
        QVERIFY(back.has_value());
        // Only the number of rows is compared, because cells that held a tab or a line end come
        // back with spaces and no longer equal the input.
        QCOMPARE(back->size(), rows.size());
    }

    // Full equality can be asked for here because no cell holds a tab or line end. Leading zeros
    // in a verse, capitals in a file name and negative coordinates have to survive as text.
    void roundTripKeepsEveryCell() {
        QTemporaryDir dir;
        const QString path = dir.filePath("ImagePositiondata");
        const QList<PositionEntry> rows{
            {"01", "f001r.jpg", "440=312"}, {"02", "", ""}, {"03", "F2.TIF", "-40=-7"}};
        QVERIFY(writePositionData(path, rows));
        QCOMPARE(readPositionData(path).value(), rows);
    }

    // Each table pairs raw bytes with the rows expected from them. Ten row lines must give ten
    // rows under every header tried, so a reader that looped up to the header or reserved memory
    // by it would be wrong.
    void readsEveryRowLine_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<PositionEntry>>("rows");
        QByteArray ten;
        QList<PositionEntry> tenRows;
        for (int i = 1; i <= 10; ++i) {
            ten += QByteArray::number(i) + "\t\t\n";
            tenRows.append({QString::number(i), "", ""});
        }
        // The header is a count that can be wrong: the rows are the data.
        QTest::newRow("header 5, ten row lines") << "5\n" + ten << tenRows;
        QTest::newRow("header 1, ten row lines") << "1\n" + ten << tenRows;
        QTest::newRow("header not a number") << "abc\n" + ten << tenRows;
        QTest::newRow("negative header") << "-1\n" + ten << tenRows;
        QTest::newRow("huge header") << "99999999\n" + ten << tenRows;
        QTest::newRow("file ends early: the rows it has")
            << QByteArray("4\n1\tp.jpg\t1=2\n2\t\t\n")
            << QList<PositionEntry>{{"1", "p.jpg", "1=2"}, {"2", "", ""}};
        // A line of two tabs is still a row with empty cells; just the lines with nothing before
        // their line end are dropped.
        QTest::newRow("blank lines at the end are no rows")
            << QByteArray("1\n1\tp.jpg\t1=2\n2\t\t\n\n\r\n")
            << QList<PositionEntry>{{"1", "p.jpg", "1=2"}, {"2", "", ""}};
        QTest::newRow("short row lines: empty cells")
            << QByteArray("1\n1\tp.jpg\n2\n")
            << QList<PositionEntry>{{"1", "p.jpg", ""}, {"2", "", ""}};
        QTest::newRow("extra fields ignored") << QByteArray("0\n1\tp.jpg\t3=4\textra\n")
                                              << QList<PositionEntry>{{"1", "p.jpg", "3=4"}};
        QTest::newRow("empty file") << QByteArray() << QList<PositionEntry>{};
        QTest::newRow("only a header") << QByteArray("2\n") << QList<PositionEntry>{};
        // The literal is split after the byte order mark because a hex escape takes in all hex
        // digits that follow, so "\xBF0" would be read as one oversized character.
        QTest::newRow("bom and crlf") << QByteArray("\xEF\xBB\xBF"
                                                    "0\r\n7\tq.png\t8=9\r\n")
                                      << QList<PositionEntry>{{"7", "q.png", "8=9"}};
    }
    void readsEveryRowLine() {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<PositionEntry>, rows);
        QTemporaryDir dir;
        const QString path = dir.filePath("ImagePositiondata");
        writeBytes(path, bytes);
        QCOMPARE(readPositionData(path).value(), rows);
        // A file that can't be found gives no value, whereas an empty file gives a value holding
        // an empty list. Callers can tell the two apart only while this difference is kept.
        QVERIFY(!readPositionData(dir.filePath("none")).has_value());
    }

    // The function returns an optional, and -1 stands for its empty state in the table. Exactly
    // "0" means no list, while "00" and blanks mean a list of zero verses, so the text has to be
    // examined before it is turned into a number.
    void newListTotals_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("total"); // -1: no list
        QTest::newRow("cancel") << "0" << -1;
        QTest::newRow("typed") << "3" << 3;
        QTest::newRow("zeros are not cancel") << "00" << 0;
        QTest::newRow("blanks") << "  " << 0;
        QTest::newRow("largest") << "99999" << 99999;
        QTest::newRow("too many") << "100000" << -1;
        // This number doesn't fit in a 32-bit int, so it must be refused and not wrapped round
        // into the accepted range.
        QTest::newRow("far too many") << "99999999999999" << -1;
    }
    void newListTotals() {
        QFETCH(QString, text);
        QFETCH(int, total);
        QCOMPARE(newListTotal(text).value_or(-1), total);
    }

    // Verse numbers are padded with zeros to the digit count of the total. The step from 9 to 10
    // is where the first verse changes from "1" to "01".
    void newVerseListPadsToTheTotal_data() {
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("1 digit") << 9 << "1"
                                 << "9";
        QTest::newRow("2 digits") << 10 << "01"
                                  << "10";
        QTest::newRow("4 digits") << 4002 << "0001"
                                  << "4002";
    }
    void newVerseListPadsToTheTotal() {
        QFETCH(int, total);
        QFETCH(QString, first);
        QFETCH(QString, last);
        const QList<PositionEntry> rows = newVerseList(total);
        QCOMPARE(rows.size(), total);
        QCOMPARE(rows.first(), (PositionEntry{first, "", ""}));
        QCOMPARE(rows.last().verse, last);
        // Zero and negative totals are checked apart from the table because first() and last()
        // must not be called on an empty list.
        QVERIFY(newVerseList(0).isEmpty());
        QVERIFY(newVerseList(-5).isEmpty());
    }

    // The first line is passed over whatever it says, and the remaining lines are the page names.
    // A header of 99999999 over three names still gives three pages, with no padding.
    void imageIndexPages_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("pages");
        const QStringList three{"a.jpg", "b.jpg", "c.jpg"};
        QTest::newRow("as announced") << QStringList{"2"} + three << three;
        QTest::newRow("header too small") << QStringList{"1"} + three << three;
        QTest::newRow("header too large: no empty names")
            << QStringList{"99999999"} + three << three;
        QTest::newRow("negative header") << QStringList{"-1"} + three << three;
        QTest::newRow("header not a number") << QStringList{"abc"} + three << three;
        QTest::newRow("blank lines at the end")
            << QStringList{"2"} + three + QStringList{"", ""} << three;
        QTest::newRow("no header") << QStringList{} << QStringList{};
        QTest::newRow("only a header") << QStringList{"5"} << QStringList{};
    }
    void imageIndexPages() {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, pages);
        // The leading :: is required: inside the class the slot of the same name hides the free
        // function, and the call wouldn't compile. The same holds for the other tests named after
        // what they call.
        QCOMPARE(::imageIndexPages(lines), pages);
    }

    // Text after a second "=" is ignored, so "1=2=3" has y 2, and a position without "=" has y 0.
    // Numbers beyond the limit are held at it with their sign kept.
    void positionParts() {
        QCOMPARE(positionX("440=312"), 440);
        QCOMPARE(positionY("440=312"), 312);
        QCOMPARE(positionX("-60=-7"), -60);
        QCOMPARE(positionY("-60=-7"), -7);
        QCOMPARE(positionY("1=2=3"), 2);
        QCOMPARE(positionY("5"), 0);
        // A damaged file's numbers stay where drawing them cannot overflow.
        QCOMPARE(positionX("99999999999=1"), kPositionLimit);
        QCOMPARE(positionY("1=-99999999999"), -kPositionLimit);
    }

    // The table fits a snap to multiples of 40 first, with the shift added afterwards. With shift
    // -10, x 20 snaps to 0 and ends at -10, although the shifted line at 30 is nearer. An exact
    // half goes down, so 20 gives 0 and 21 gives 40. Negative values lean toward zero: -30 gives 0
    // and -61 gives -40.
    void gridSnap_data() {
        QTest::addColumn<int>("shift");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("snapped");
        const QList<std::array<int, 3>> table{
            {0, 19, 0},     {0, 20, 0},     {0, 21, 40},   {0, 60, 40},    {0, 61, 80},
            {0, -30, 0},    {0, -61, -40},  {0, 0, 0},     {-10, 20, -10}, {-10, 61, 70},
            {-10, 100, 70}, {-20, 100, 60}, {-20, 60, 20}, {-30, 61, 50},  {-30, 100, 50}};
        for (const auto& [shift, x, snapped] : table)
            QTest::addRow("shift %d, x %d", shift, x) << shift << x << snapped;
    }
    void gridSnap() {
        QFETCH(int, shift);
        QFETCH(int, x);
        QFETCH(int, snapped);
        QCOMPARE(::gridSnap(x, shift), snapped);
    }

    // Rows run in steps of 5 %, so row r stands for (r + 1) * 5 / 100. QCOMPARE allows doubles a
    // tiny tolerance, so these comparisons alone would accept 3 * 0.05 in place of 0.15; that
    // slightly larger value would put the quotient of the last check just under 20.
    void ratioRows() {
        QCOMPARE(ratioOfRow(0), 0.05);
        QCOMPARE(ratioOfRow(9), 0.5);
        QCOMPARE(ratioOfRow(19), 1.0);
        // Exactly as a division by 100, so a click at 3 on 15 % is pixel 20.
        QCOMPARE(whole(3 / ratioOfRow(2)), 20);
    }

    // The result is the largest 5 % step that doesn't exceed the fit. 800 / 3000 is about 0.267,
    // which gives 25 % and row 4, and 0.86 gives 85 % and row 16. Fits above 1 stop at row 19, and
    // a fit below 5 %, such as 0.04, has no row and gives -1.
    void optimizedRatioRow_data() {
        QTest::addColumn<double>("fit");
        QTest::addColumn<int>("row");
        QTest::newRow("page 3000 in 800") << 800.0 / 3000 << 4;
        QTest::newRow("page 3200 in 800: exactly 25 %") << 800.0 / 3200 << 4;
        QTest::newRow("page 600 in 800") << 800.0 / 600 << 19;
        QTest::newRow("exactly 100 %") << 1.0 << 19;
        QTest::newRow("page 20000 in 800") << 800.0 / 20000 << -1;
        QTest::newRow("no page") << 0.0 << -1;
        QTest::newRow("0.86") << 0.86 << 16;
    }
    void optimizedRatioRow() {
        QFETCH(double, fit);
        QFETCH(int, row);
        QCOMPARE(::optimizedRatioRow(fit), row);
    }

    void prefLinesRoundTrip() {
        ToolWinPref pref;
        pref.toolBox = QRect(10, -40, 309, 770);
        pref.canvasBox = {319, 40, 737, 860};
        pref.sizeRow = 9;
        pref.color0 = QColor(255, 255, 102);
        pref.color1 = QColor(1, 2, 3);
        const QStringList lines = toolWinPrefLines(pref);
        // The order of these fifteen lines is the file format: both boxes as x, y, width, height,
        // then the size row, then red, green and blue of each colour. Values are found by place
        // alone, so a line inserted in the middle would shift all that follow.
        QCOMPARE(lines, (QStringList{"10", "-40", "309", "770", "319", "40", "737", "860", "9",
                                     "255", "255", "102", "1", "2", "3"}));
        const ToolWinPref back = toolWinPrefFrom(lines);
        QCOMPARE(back.toolBox, pref.toolBox);
        QCOMPARE(back.canvasBox, pref.canvasBox);
        QCOMPARE(back.sizeRow, 9);
        QCOMPARE(back.color0, pref.color0);
        QCOMPARE(back.color1, pref.color1);
    }

    // Lines that are absent or not numeric read as 0, so a file cut short still gives a usable
    // value for each field.
    void prefShortOrWrongFile() {
        const ToolWinPref shortFile = toolWinPrefFrom({"5", "6", "x"});
        QCOMPARE(shortFile.toolBox, QRect(5, 6, 0, 0));
        QCOMPARE(shortFile.sizeRow, 0);
        QCOMPARE(shortFile.color0, QColor(0, 0, 0));
        QCOMPARE(shortFile.color1, QColor(0, 0, 0));
        const ToolWinPref wild = toolWinPrefFrom(
            {"0", "0", "0", "0", "0", "0", "0", "0", "99", "300", "-4", "7", "", "", ""});
        // The size row is held to at most 15 and colour parts to 0 to 255, so 300 becomes 255 and
        // -4 becomes 0.
        QCOMPARE(wild.sizeRow, 15);
        QCOMPARE(wild.color0, QColor(255, 0, 7));
        // The third number is too large for an int and still has to end at the upper bound, not at
        // 0 or a wrapped value. The bound also keeps later sums such as x + width within an int.
        const ToolWinPref huge = toolWinPrefFrom({"2147483647", "2147483647", "99999999999", "9"});
        QCOMPARE(huge.toolBox, QRect(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX, 9));
        // The bounded box goes on through the clamp: the width is cut to 1920, the height is
        // raised from 9 to 500, and the box is then pulled back to x 0 and y 1080 - 500 = 580.
        QCOMPARE(::clampOntoScreen(huge.toolBox, QRect(0, 0, 1920, 1080), QSize(64, 500)),
                 QRect(0, 580, 1920, 500));
    }

    // The size is settled before the place. A height of 5000 must first become 1080 for a top of 0
    // to be right, and a box of no size grows to the 64 x 500 minimum where it stands.
    void clampOntoScreen_data() {
        QTest::addColumn<QRect>("box");
        QTest::addColumn<QRect>("clamped");
        QTest::newRow("fits") << QRect(10, 40, 309, 770) << QRect(10, 40, 309, 770);
        QTest::newRow("off to the right and below")
            << QRect(5000, 3000, 309, 770) << QRect(1920 - 309, 1080 - 770, 309, 770);
        QTest::newRow("off to the left, too tall")
            << QRect(-900, -50, 309, 5000) << QRect(0, 0, 309, 1080);
        QTest::newRow("below the minimum") << QRect(10, 10, 0, 0) << QRect(10, 10, 64, 500);
    }
    void clampOntoScreen() {
        QFETCH(QRect, box);
        QFETCH(QRect, clamped);
        QCOMPARE(::clampOntoScreen(box, QRect(0, 0, 1920, 1080), QSize(64, 500)), clamped);
    }

    // Frame boxes on a screen of 1280 x 800 whose available part starts
    // below a panel 30 pixels high.
    void boxBeside_data() {
        // The right side is tried first, then the left, and the top follows the other box within
        // the available part. With the other box at 650 the right has no room, so x is 650 - 602 =
        // 48. If neither side fits, the box keeps its size and overlaps: x is 1280 - 602 = 678,
        // and y drops from 100 to 800 - 725 = 75.
        QTest::addColumn<QRect>("other");
        QTest::addColumn<QRect>("beside");
        QTest::newRow("room on the right") << QRect(0, 30, 640, 700) << QRect(640, 30, 602, 725);
        QTest::newRow("room on the left only")
            << QRect(650, 30, 630, 700) << QRect(48, 30, 602, 725);
        QTest::newRow("no room: on the screen's right edge")
            << QRect(200, 100, 900, 700) << QRect(678, 75, 602, 725);
        QTest::newRow("other above the screen")
            << QRect(0, 0, 300, 700) << QRect(300, 30, 602, 725);
    }
    void boxBeside() {
        QFETCH(QRect, other);
        QFETCH(QRect, beside);
        QCOMPARE(::boxBeside(other, QSize(602, 725), QRect(0, 30, 1280, 770), QSize(66, 89)),
                 beside);
    }

    // Here the box keeps its own top and may be narrowed, with a gap of 10 to the other box. After
    // an other box ending at 662 there remain 1280 - 672 = 608 pixels, so 739 is cut to 608. If
    // both sides are too narrow the wider one is used, as with 389 on the left against 209 on the
    // right.
    void boxBesideWithin_data() {
        QTest::addColumn<QRect>("other");
        QTest::addColumn<QRect>("box");
        QTest::addColumn<QRect>("placed");
        QTest::newRow("room on the right")
            << QRect(0, 30, 400, 700) << QRect(5, 40, 600, 760) << QRect(410, 40, 600, 760);
        QTest::newRow("narrowed to the screen's right edge")
            << QRect(0, 30, 662, 700) << QRect(900, 40, 739, 760) << QRect(672, 40, 608, 760);
        QTest::newRow("room on the left only")
            << QRect(618, 30, 662, 700) << QRect(900, 40, 600, 760) << QRect(8, 40, 600, 760);
        QTest::newRow("narrowed to the screen's left edge")
            << QRect(618, 30, 662, 700) << QRect(900, 40, 700, 760) << QRect(0, 40, 608, 760);
        QTest::newRow("more room on the left")
            << QRect(399, 30, 662, 700) << QRect(5, 40, 600, 760) << QRect(0, 40, 389, 760);
        // Just 20 pixels remain on the right, under the minimum of 100, so the box takes the
        // minimum width at the screen's edge and overlaps the other one.
        QTest::newRow("no narrower than the minimum: moved onto the screen")
            << QRect(0, 30, 1250, 700) << QRect(5, 40, 600, 760) << QRect(1180, 40, 100, 760);
        QTest::newRow("too tall: moved up and cut")
            << QRect(0, 30, 400, 700) << QRect(5, 300, 600, 900) << QRect(410, 30, 600, 770);
    }
    void boxBesideWithin() {
        QFETCH(QRect, other);
        QFETCH(QRect, box);
        QFETCH(QRect, placed);
        QCOMPARE(::boxBesideWithin(other, 10, box, QRect(0, 30, 1280, 770), QSize(100, 89)),
                 placed);
    }

    // A wide dialog at the tool window's place and a page window beside it.
    void boxPairSideBySide_data() {
        // The lead is first brought onto the screen, then the follower is put beside it. If
        // neither side has room but 662 + 10 + 600 = 1272 fits in 1280, the lead moves to the edge
        // to make room. At a follower width of 700 the sum is 1372, so moving wouldn't help and
        // the follower is narrowed to 608.
        QTest::addColumn<QRect>("lead");
        QTest::addColumn<int>("followerWidth");
        QTest::addColumn<QRect>("leadPlaced");
        QTest::addColumn<QRect>("followerPlaced");
        QTest::newRow("room on the right")
            << QRect(0, 30, 662, 751) << 600 << QRect(0, 30, 662, 751) << QRect(672, 30, 600, 770);
        QTest::newRow("little room either side: the pair at the left edge")
            << QRect(399, 30, 662, 751) << 600 << QRect(0, 30, 662, 751)
            << QRect(672, 30, 600, 770);
        QTest::newRow("off the right edge: the follower left of the lead")
            << QRect(971, 30, 662, 751) << 600 << QRect(618, 30, 662, 751)
            << QRect(8, 30, 600, 770);
        QTest::newRow("follower too wide anywhere: narrowed, the lead where it was")
            << QRect(971, 30, 662, 751) << 700 << QRect(618, 30, 662, 751)
            << QRect(0, 30, 608, 770);
        QTest::newRow("follower too wide, lead at the left edge")
            << QRect(0, 30, 662, 751) << 700 << QRect(0, 30, 662, 751) << QRect(672, 30, 608, 770);
        QTest::newRow("lead too tall: moved up and cut")
            << QRect(200, 300, 662, 900) << 400 << QRect(200, 30, 662, 770)
            << QRect(872, 30, 400, 770);
    }
    void boxPairSideBySide() {
        QFETCH(QRect, lead);
        QFETCH(int, followerWidth);
        QFETCH(QRect, leadPlaced);
        QFETCH(QRect, followerPlaced);
        // The follower's x of 999 appears in no expected result: its place is derived from the
        // lead, and only its size and top come from the box passed in.
        const BoxPair pair =
            ::boxPairSideBySide(lead, QRect(999, 30, followerWidth, 770), 10,
                                QRect(0, 30, 1280, 770), QSize(64, 89), QSize(100, 89));
        QCOMPARE(pair.lead, leadPlaced);
        QCOMPARE(pair.follower, followerPlaced);
    }

    void offsetsMoveOneAxis_data() {
        QTest::addColumn<QString>("position");
        QTest::addColumn<int>("axis");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("moved");
        QTest::newRow("x +10") << "440=312" << 0 << 10 << "450=312";
        QTest::newRow("y -100") << "450=312" << 1 << -100 << "450=212";
        QTest::newRow("x goes negative") << "40=312" << 0 << -100 << "-60=312";
        QTest::newRow("y goes negative") << "40=12" << 1 << -50 << "40=-38";
        QTest::newRow("negative x back up") << "-60=5" << 0 << 100 << "40=5";
        QTest::newRow("any other axis is y") << "1=2" << 5 << 3 << "1=5";
        QTest::newRow("no y reads 0") << "440" << 1 << 9 << "440=9";
        // 1 + 2147483647 doesn't fit in an int, so the sum stops at the largest int.
        QTest::newRow("no wrap at the limit") << "1=0" << 0 << 2147483647 << "2147483647=0";
        // The limit applies to the x that is read, before the offset is added: 2147483600 becomes
        // 16777216, and 100 more gives 16777316. The result may therefore lie beyond the limit.
        QTest::newRow("damaged position bounded") << "2147483600=0" << 0 << 100 << "16777316=0";
    }
    void offsetsMoveOneAxis() {
        QFETCH(QString, position);
        QFETCH(int, axis);
        QFETCH(int, offset);
        QFETCH(QString, moved);
        QCOMPARE(offsetPosition(position, axis, offset), moved);
    }

    // The earlier x is kept when exactly one of the tick and the command is set, so the command
    // reverses the tick for that click. A previous x of 0 counts as nothing kept and overrides
    // both.
    void keepXRule_data() {
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("command");
        QTest::addColumn<int>("previous");
        QTest::addColumn<bool>("keeps");
        QTest::newRow("ticked, plain click") << true << false << 200 << true;
        QTest::newRow("ticked, command") << true << true << 200 << false;
        QTest::newRow("cleared, plain click") << false << false << 200 << false;
        QTest::newRow("cleared, command") << false << true << 210 << true;
        QTest::newRow("ticked, nothing kept") << true << false << 0 << false;
        QTest::newRow("cleared, command, nothing kept") << false << true << 0 << false;
    }
    void keepXRule() {
        QFETCH(bool, ticked);
        QFETCH(bool, command);
        QFETCH(int, previous);
        QFETCH(bool, keeps);
        QCOMPARE(keepsEarlierX(ticked, command, previous), keeps);
    }

    // The canvas value is divided by the ratio and the fraction cut off toward zero: 100 / 0.35 is
    // 285.7 and gives 285, while -5 / 0.35 is -14.3 and gives -14, where rounding down would give
    // -15.
    void canvasToPagePixels_data() {
        QTest::addColumn<int>("canvas");
        QTest::addColumn<int>("ratioRow");
        QTest::addColumn<int>("page");
        QTest::newRow("50 %") << 211 << 9 << 422;
        QTest::newRow("25 %") << 200 << 4 << 800;
        QTest::newRow("15 %, exact") << 3 << 2 << 20;
        QTest::newRow("35 %, fraction dropped") << 100 << 6 << 285;
        QTest::newRow("negative, toward zero") << -5 << 6 << -14;
    }
    void canvasToPagePixels() {
        QFETCH(int, canvas);
        QFETCH(int, ratioRow);
        QFETCH(int, page);
        QCOMPARE(toPagePixels(canvas, ratioOfRow(ratioRow)), page);
    }

    // Direction 0 steps back and 1 steps on, without wrapping at either end. With no selection
    // both directions go to row 0, but an empty list has no row to offer and stays at -1.
    void stepsStopAtTheEnds_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("row");
        QTest::newRow("previous") << 5 << 3 << 0 << 2;
        QTest::newRow("next") << 5 << 3 << 1 << 4;
        QTest::newRow("previous at first") << 5 << 0 << 0 << 0;
        QTest::newRow("next at last") << 5 << 4 << 1 << 4;
        QTest::newRow("none, previous") << 5 << -1 << 0 << 0;
        QTest::newRow("none, next") << 5 << -1 << 1 << 0;
        QTest::newRow("empty") << 0 << -1 << 1 << -1;
    }
    void stepsStopAtTheEnds() {
        QFETCH(int, count);
        QFETCH(int, selected);
        QFETCH(int, direction);
        QFETCH(int, row);
        QCOMPARE(steppedRow(count, selected, direction), row);
    }

    // These rows yield the four shifts used in the snapping table, 10 pixels further left per row.
    // Row -1, meaning no selection, counts as no shift.
    void gridShiftRows() {
        QCOMPARE(gridShiftOfRow(0), 0);
        QCOMPARE(gridShiftOfRow(1), -10);
        QCOMPARE(gridShiftOfRow(2), -20);
        QCOMPARE(gridShiftOfRow(3), -30);
        QCOMPARE(gridShiftOfRow(-1), 0);
    }

    void shiftingCellsAlongTheVerses() {
        // Row v - 1 holds verse v, page "pv" and position "v=v", so a cell that has moved can be
        // recognised by its number.
        QList<PositionEntry> rows;
        for (int v = 1; v <= 8; ++v)
            rows.append({QString::number(v), QString("p%1").arg(v), QString("%1=%1").arg(v)});

        // Page and position cells from index 4 on move one verse down while the verse column stays
        // put. Verse 5 is left empty, and a ninth verse is added so that p8 isn't lost.
        const QList<PositionEntry> down = shiftedDown(rows, 4);
        QCOMPARE(down.size(), 9);
        QCOMPARE(down.at(3), (PositionEntry{"4", "p4", "4=4"}));
        QCOMPARE(down.at(4), (PositionEntry{"5", "", ""}));
        QCOMPARE(down.at(5), (PositionEntry{"6", "p5", "5=5"}));
        QCOMPARE(down.at(8), (PositionEntry{"9", "p8", "8=8"}));

        // Cells from index 4 on move one verse up and overwrite those of verse 4, so p4 is gone.
        // The row count stays at 8 and the last verse is left empty.
        const QList<PositionEntry> up = shiftedUp(rows, 4);
        QCOMPARE(up.size(), 8);
        QCOMPARE(up.at(2), (PositionEntry{"3", "p3", "3=3"}));
        QCOMPARE(up.at(3), (PositionEntry{"4", "p5", "5=5"}));
        QCOMPARE(up.at(6), (PositionEntry{"7", "p8", "8=8"}));
        QCOMPARE(up.at(7), (PositionEntry{"8", "", ""}));

        // Nothing changes when the row can't be shifted: row 0 has no verse above to take its
        // cells, and 8 and -1 lie outside the list.
        QCOMPARE(shiftedUp(rows, 0), rows);
        QCOMPARE(shiftedDown(rows, 8), rows);
        QCOMPARE(shiftedDown(rows, -1), rows);
        // The added verse is plain decimal, whatever the width of the others.
        QCOMPARE(shiftedDown({{"0099", "a", "1=1"}}, 0).last(), (PositionEntry{"100", "a", "1=1"}));
        QCOMPARE(shiftedDown({{"4002", "", ""}}, 0).last().verse, QString("4003"));
        // Shifting down from the last verse moves it onto the new one.
        const QList<PositionEntry> last = shiftedDown(rows, 7);
        QCOMPARE(last.at(7), (PositionEntry{"8", "", ""}));
        QCOMPARE(last.at(8), (PositionEntry{"9", "p8", "8=8"}));
    }
};

// The Q_OBJECT class is defined in a .cpp file, so the moc output has to be included after it;
// without that the class's meta-object code would be missing at link time.
FOLIVANT_TEST_MAIN(PositionDataTest)
#include "tst_positiondata.moc"
