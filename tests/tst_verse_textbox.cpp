// The verse text box's text and its place over the page, as plain numbers.
#include "TestSupport.h"
#include "app/mStrMod.h"
#include "browser/VerseTextBox.h"

class VerseTextBoxTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { mStrMod::OpenThisModule(); }

    void boxText_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("dontCleanse");
        QTest::addColumn<QString>("shown");
        QTest::newRow("verse field cleaned, others kept")
            << "12\ta\tb\tab|c\\ de7f" << false << "12\ta\tb\tabc def";
        QTest::newRow("every digit of the verse field")
            << "1\t2\t3\tv. 1234 fin 9" << false << "1\t2\t3\tv.  fin ";
        QTest::newRow("two fields padded to four") << "12\ta" << false << "12\ta\t\t";
        QTest::newRow("fields past the fourth kept")
            << "1\t2\t3\t|4|\t5\\" << false << "1\t2\t3\t\t5\\";
        QTest::newRow("accents and other signs kept")
            << "1\t\t\tÉté [(rose)] ¶ ²" << false << "1\t\t\tÉté [(rose)] ¶ ²";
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

    void placement_data() {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<int>("width");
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
        QTest::newRow("unscrolled, inside the band, view scrolled before")
            << 0.5 << QPoint(200, 1600) << QPoint(0, 0) << 0 << 0 << 1000 << true << -1
            << QRect(100, 300, 500, 0);
        QTest::newRow("below the band: line to 15 % of the canvas")
            << 0.5 << QPoint(200, 2000) << QPoint(0, 0) << 0 << 1 << 0 << true << 1760
            << QRect(100, 120, 500, 0);
        QTest::newRow("below the band with a Y offset")
            << 0.5 << QPoint(200, 2000) << QPoint(0, 20) << 0 << 1 << 0 << true << 1720
            << QRect(100, 160, 500, 0);
        QTest::newRow("above the band near the page's top: never above it")
            << 1.0 << QPoint(200, 30) << QPoint(0, 0) << 0 << -1 << 500 << true << 0
            << QRect(200, 30, 1000, 0);
        QTest::newRow("negative offsets") << 0.5 << QPoint(200, 600) << QPoint(-30, -20) << 0 << 0
                                          << 0 << true << -1 << QRect(70, 280, 530, 0);
        QTest::newRow("a mode without vertical scrolling ignores a position left over")
            << 0.5 << QPoint(200, 600) << QPoint(0, 0) << 0 << 0 << 400 << false << -1
            << QRect(100, 300, 500, 0);
        QTest::newRow("starting at the picture's right edge: no negative width")
            << 0.5 << QPoint(1200, 600) << QPoint(0, 0) << 0 << 0 << 0 << true << -1
            << QRect(600, 300, 200, 0);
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
        VerseBoxInput in;
        in.ratio = ratio;
        in.position = position;
        in.offsetX = offset.x();
        in.offsetY = offset.y();
        in.width = width;
        in.canvasHeight = 800;
        in.pictureWidth = 1200;
        in.band = band;
        in.scrollY = scrollY;
        in.scrollsVertically = scrolls;
        const VerseBoxPlacement out = PlaceVerseBox(in);
        QCOMPARE(out.scrollY.has_value(), newScroll >= 0);
        if (newScroll >= 0) QCOMPARE(*out.scrollY, newScroll);
        QCOMPARE(out.x, box.x());
        QCOMPARE(out.y, box.y());
        QCOMPARE(out.width, box.width());
    }
};

FOLIVANT_TEST_MAIN(VerseTextBoxTest)
#include "tst_verse_textbox.moc"
