/*
 * Checks the functions that turn the lines of the browser's files into values and back, and the
 * search over loaded text. Most functions take and return string lists, so few tests touch the
 * disk. Reading is expected to cope with short, damaged or out-of-range lines, and writing to put
 * each value on a fixed line. For the search, SearchableCopy prepares the text once and SearchCopy
 * then walks it, returning the position of the entry that matched.
 */
#include "TestSupport.h"
#include "app/mStrMod.h"
#include "browser/BrowserPrefs.h"
#include "browser/ElectronicText.h"
#include "browser/PositionData.h"
#include "platform/TextFile.h"
#include "positions/PositionData.h"

#include <QFile>
#include <QWidget>

// The browser's file formats and its search, without a window.
class BrowserFilesTest : public QObject {
    Q_OBJECT
private slots:
    // Opens mStrMod before the other slots run, so it is ready when the search tests fold text and
    // try patterns.
    void initTestCase() { mStrMod::OpenThisModule(); }

    // The layout is the switch, one line per folder, then the selected row. No count is stored, so
    // the last line is known only by its place, and -1 stands for no selection.
    void selFolPULines() {
        QCOMPARE(SelFolPULines(true, {"/d/A", "/d/B"}, 1),
                 QStringList({"True", "/d/A", "/d/B", "1"}));
        QCOMPARE(SelFolPULines(false, {}, -1), QStringList({"False", "-1"}));
    }

    // The stored index counts rows as they are in the file, while the expected one counts only the
    // folders that still exist. Most rows here are about turning the first into the second.
    void readSelFolPU_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("memorize");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QStringList>("missing");
        QTest::addColumn<int>("selected");
        QTest::newRow("plain") << QStringList{"True", "/t/A", "/t/B", "1"} << true
                               << QStringList{"/t/A", "/t/B"} << QStringList{} << 1;
        QTest::newRow("capitals") << QStringList{"TRUE", "/t/A", "0"} << true << QStringList{"/t/A"}
                                  << QStringList{} << 0;
        // The rows survive so that they can be shown, but with the switch off the stored index 0
        // is not used.
        QTest::newRow("off keeps rows, selects none") << QStringList{"False", "/t/A", "0"} << false
                                                      << QStringList{"/t/A"} << QStringList{} << -1;
        QTest::newRow("index past the end is the last")
            << QStringList{"true", "/t/A", "/t/C", "7"} << true << QStringList{"/t/A", "/t/C"}
            << QStringList{} << 1;
        // Stored index 2 means /t/C. Once /t/gone is dropped, /t/C is at 1, so the selection
        // follows the folder and not the number.
        QTest::newRow("earlier folder gone: same folder selected")
            << QStringList{"True", "/t/gone", "/t/B", "/t/C", "2"} << true
            << QStringList{"/t/B", "/t/C"} << QStringList{"/t/gone"} << 1;
        // Stored index 1 is the missing folder itself. The result is -1, because keeping 1 would
        // silently select /t/C instead.
        QTest::newRow("selected folder gone: nothing selected")
            << QStringList{"True", "/t/A", "/t/gone", "/t/C", "1"} << true
            << QStringList{"/t/A", "/t/C"} << QStringList{"/t/gone"} << -1;
        // Limiting 7 to the last stored row would land on /t/gone and select nothing. An index
        // past the end means the last folder that still exists, here /t/C at 1.
        QTest::newRow("index past the end with a folder gone is the last there is")
            << QStringList{"True", "/t/A", "/t/C", "/t/gone", "7"} << true
            << QStringList{"/t/A", "/t/C"} << QStringList{"/t/gone"} << 1;
        QTest::newRow("no rows") << QStringList{"True", "-1"} << true << QStringList{}
                                 << QStringList{} << -1;
        // A single line is the switch and must not also be taken as the index.
        QTest::newRow("only the switch")
            << QStringList{"True"} << true << QStringList{} << QStringList{} << -1;
        QTest::newRow("empty file")
            << QStringList{} << false << QStringList{} << QStringList{} << -1;
    }
    void readSelFolPU() {
        QFETCH(QStringList, lines);
        QFETCH(bool, memorize);
        QFETCH(QStringList, paths);
        QFETCH(QStringList, missing);
        QFETCH(int, selected);
        // The test for existence is passed in, so no folder has to be on disk: a path containing
        // "gone" counts as missing.
        const RememberedFolders read =
            ReadSelFolPU(lines, [](const QString& path) { return !path.contains("gone"); });
        QCOMPARE(read.memorize, memorize);
        QCOMPARE(read.paths, paths);
        QCOMPARE(read.missing, missing);
        QCOMPARE(read.selected, selected);
    }

    void imagePrefsResetValuesWrittenExactly() {
        QTemporaryDir dir;
        const QString path = dir.filePath("ImagePreferences");
        QVERIFY(writeTextLines(path, ImagePrefsLines(ImagePrefs())));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("\nSystem\n16\n0,0,0,0\n255,255,255,0\n0\n0\n0\nFalse\n"
                                            "False\n\n0\nTrue\nSystem\n24\n0,0,255,0\n"
                                            "255,0,0,0\n"));
    }

    // Every field set here differs from its reset value, so one that is not written or not read
    // back shows up in the comparison of lines.
    void imagePrefsRoundTrip() {
        ImagePrefs p;
        p.textFile = "/t/text.txt";
        p.boxFont = "DejaVu Serif";
        p.boxSize = "20";
        p.boxTextColor = QColor(10, 20, 30);
        p.boxBackColor = QColor(200, 210, 220);
        // Offsets are kept as text, so something that is not a number must come through unchanged.
        p.boxX = "abc";
        p.boxY = "-5";
        p.boxWidth = "300";
        p.regEx = true;
        p.ignoreSymbols = true;
        p.noteFiles = {"/t/n1.txt", "/t/n2.txt"};
        p.displaySize = 3;
        p.lineNumbers = false;
        p.numberFont = "DejaVu Sans";
        p.numberSize = "30";
        p.numberColor = QColor(1, 2, 3);
        p.currentColor = QColor(4, 5, 6);
        const QStringList lines = ImagePrefsLines(p);
        QCOMPARE(lines.size(), ImagePrefsLineCount);
        QCOMPARE(lines.at(10), QString("/t/n1.txt\t/t/n2.txt"));
        QCOMPARE(lines.at(11), QString("3"));
        QCOMPARE(ImagePrefsLines(ParseImagePrefs(lines)), lines);
        // The stored size and the display mode are different numbers: 3 in the file stands for
        // mode 5.
        QCOMPARE(DisplayModeOf(ParseImagePrefs(lines).displaySize), 5);
    }

    // Each row changes one line of the reset file, then reads and writes it. Line numbers count
    // from 1, so the slot subtracts 1 to index the list.
    void imagePrefsReading_data() {
        QTest::addColumn<int>("lineNumber");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("writtenLine");
        QTest::addColumn<QString>("written");
        QTest::newRow("true in capitals") << 9 << "TRUE" << 9 << "True";
        QTest::newRow("other word") << 10 << "yes" << 10 << "False";
        QTest::newRow("display size 2") << 12 << "2" << 12 << "2";
        // Sizes 2 and 3 are kept, but 7, -1 and an empty line fall back to 0, so DisplayModeOf is
        // not given a number from outside its range.
        QTest::newRow("display size 7") << 12 << "7" << 12 << "0";
        QTest::newRow("display size -1") << 12 << "-1" << 12 << "0";
        QTest::newRow("display size empty") << 12 << "" << 12 << "0";
        QTest::newRow("short colour") << 4 << "10,20,30" << 4 << "0,0,0,0";
        QTest::newRow("colour alpha") << 16 << "10,20,30,0,9" << 16 << "10,20,30,0";
        QTest::newRow("numbering off") << 13 << "false" << 13 << "False";
        QTest::newRow("offset text kept") << 6 << "abc" << 6 << "abc";
        QTest::newRow("empty note line") << 11 << "" << 11 << "";
    }
    void imagePrefsReading() {
        QFETCH(int, lineNumber);
        QFETCH(QString, text);
        QFETCH(int, writtenLine);
        QFETCH(QString, written);
        QStringList lines = ImagePrefsLines(ImagePrefs());
        lines[lineNumber - 1] = text;
        QCOMPARE(ImagePrefsLines(ParseImagePrefs(lines)).at(writtenLine - 1), written);
    }

    // Lines the file lacks leave their fields at the reset values, so a file cut off after three
    // lines still gives complete preferences.
    void shortImagePrefsKeepResetValues() {
        const ImagePrefs p = ParseImagePrefs({"/t/x.txt", "Serif", "20"});
        QCOMPARE(p.textFile, QString("/t/x.txt"));
        QCOMPARE(p.boxFont, QString("Serif"));
        QCOMPARE(p.boxSize, QString("20"));
        QStringList expected = ImagePrefsLines(ImagePrefs());
        expected[0] = "/t/x.txt";
        expected[1] = "Serif";
        expected[2] = "20";
        QCOMPARE(ImagePrefsLines(p), expected);
        QVERIFY(p.lineNumbers);
        // The file's fourth number runs the other way from alpha: the 0 in the reset colour means
        // opaque, alpha 255.
        QCOMPARE(p.boxTextColor.alpha(), 255);
    }

    void winPosition_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<QRect>("box");
        const QRect none;
        QTest::newRow("plain") << QStringList{"40", "60", "700", "900"} << true
                               << QRect(40, 60, 900, 700);
        QTest::newRow("short file") << QStringList{"40", "60", "700"} << false << none;
        // A box without height could not be seen or grabbed, so the whole record is dropped and
        // not just the one number.
        QTest::newRow("zero height") << QStringList{"40", "60", "0", "900"} << false << none;
        // Past the screen's left or top edge, as a window moved partly off
        // the screen is written.
        QTest::newRow("negative left")
            << QStringList{"-40", "60", "700", "900"} << true << QRect(-40, 60, 900, 700);
        QTest::newRow("negative top")
            << QStringList{"40", "-60", "700", "900"} << true << QRect(40, -60, 900, 700);
        // Read as it stands, whatever screen holds it (placing the window
        // brings it onto one), its numbers kept within what a window can be.
        QTest::newRow("off screen")
            << QStringList{"1800", "1000", "700", "900"} << true << QRect(1800, 1000, 900, 700);
        // 99999999999 does not fit an int, and QString::toInt would return 0 for it, which would
        // reject the record as empty. The number has to be read wider and then limited.
        QTest::newRow("damaged numbers")
            << QStringList{"2147483647", "2147483647", "99999999999", "99999999999"} << true
            << QRect(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        QTest::newRow("too large")
            << QStringList{"0", "0", "5000", "5000"} << true << QRect(0, 0, 5000, 5000);
    }
    void winPosition() {
        QFETCH(QStringList, lines);
        QFETCH(bool, applied);
        QFETCH(QRect, box);
        const std::optional<QRect> read = ParseWinPosition(lines);
        QCOMPARE(read.has_value(), applied);
        // The optional may be read only when it holds a box; for rejected rows its being empty is
        // the whole check.
        if (applied) QCOMPARE(*read, box);
        QCOMPARE(WinPositionLines(QRect(40, 60, 900, 700)),
                 QStringList({"40", "60", "700", "900"}));
    }

    // One list of rows feeds two lookups: versKey holds a single entry per verse number, while
    // filenameKey gathers the verses of a page. Page names are stored in lower case and looked up
    // in any case.
    void positionLines() {
        const PositionDics d = PositionDicsOf(positionDataRows(
            {"3", "001\tp1.png\t100=200", "002\tP2.PNG\t50=60", "003\t\t", "002\tp1.png\t10=20"}));
        QCOMPARE(d.versKey.size(), 2);
        // Verse 2 occurs twice, and the later line wins: p1.png at 10=20 replaces P2.PNG at 50=60.
        QCOMPARE(d.versKey.value(2), PositionEntry({"002", "p1.png", "10=20"}));
        QCOMPARE(d.versKey.value(1), PositionEntry({"001", "p1.png", "100=200"}));
        QCOMPARE(PositionDics::VersesOfPage(d.filenameKey, "P1.png"), QStringList({"001", "002"}));
        // The earlier line for verse 2 is still found through its page, so the two lookups can
        // disagree about a verse listed twice.
        QCOMPARE(PositionDics::VersesOfPage(d.filenameKey, "p2.png"), QStringList{"002"});
        QVERIFY(PositionDics::VersesOfPage(d.filenameKey, "p3.png").isEmpty());
        // A line with neither page nor position adds no entry.
        QVERIFY(!d.versKey.contains(3));
        // Whatever the header says, every entry the file has is read.
        for (const char* header : {"0", "5", "99999999999", "-7", "x"}) {
            const PositionDics all =
                PositionDicsOf(positionDataRows({header, "001\tp1.png\t1=2", "002\tp1.png\t3=4"}));
            QCOMPARE(all.versKey.size(), 2);
        }
    }

    // A position is written as x=y. Parts that are missing or not numbers count as 0, and a third
    // part is ignored.
    void positionOfEntry_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QPoint>("point");
        QTest::newRow("plain") << "012\tp.png\t340=1200" << QPoint(340, 1200);
        QTest::newRow("third part ignored") << "1\tp\t3=4=5" << QPoint(3, 4);
        QTest::newRow("no equals") << "1\tp\t77" << QPoint(77, 0);
        QTest::newRow("not numbers") << "1\tp\tx=y" << QPoint(0, 0);
        // Huge values are limited and keep their sign, so later arithmetic on the point starts
        // from bounded numbers.
        QTest::newRow("beyond any page")
            << "1\tp\t99999999999=-99999999999" << QPoint(kPositionLimit, -kPositionLimit);
    }
    void positionOfEntry() {
        QFETCH(QString, line);
        QFETCH(QPoint, point);
        // The leading "0" takes the place of the header line, so row 0 is the entry under test.
        QCOMPARE(PositionOfEntry(positionDataRows({"0", line}).value(0)), point);
    }

    // Numbers are padded to five digits, and longer ones are not cut.
    void verseDigits() {
        QCOMPARE(VerseDigits(42), QString("00042"));
        QCOMPARE(VerseDigits(7), QString("00007"));
        QCOMPARE(VerseDigits(123456), QString("123456"));
    }

    // The scroll position stays between 0 and the point where the picture's bottom meets the
    // canvas: at ratio 1 that is 3000 - 800 = 2200, which is what y 2950 gets.
    void verseScroll_data() {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("canvas");
        QTest::addColumn<int>("scroll");
        QTest::newRow("middle") << 0.5 << 1000 << 3000 << 800 << 900;
        QTest::newRow("near the top") << 1.0 << 30 << 3000 << 800 << 0;
        QTest::newRow("near the bottom") << 1.0 << 2950 << 3000 << 800 << 2200;
        // At this ratio the picture is 2000 * 0.25 = 500 high, less than the canvas of 800, so
        // there is nothing to scroll.
        QTest::newRow("picture shorter than the canvas") << 0.25 << 1000 << 2000 << 800 << 0;
        // A ratio of 0 must be caught before anything is divided by it; the answer is simply the
        // top.
        QTest::newRow("no ratio yet") << 0.0 << 1000 << 2000 << 800 << 0;
    }
    void verseScroll() {
        QFETCH(double, ratio);
        QFETCH(int, y);
        QFETCH(int, height);
        QFETCH(int, canvas);
        QFETCH(int, scroll);
        QCOMPARE(VerseScrollPosition(ratio, y, height, canvas), scroll);
    }

    // An empty entry is put in front so that a list index equals the line number counted from 1.
    // Blanks at a line's end and blank lines stay, and the last line needs no line break.
    void readsText() {
        QTemporaryDir dir;
        QFile file(dir.filePath("t.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("un \r\ndeux\n\ntrois");
        // Closing writes out what QFile still buffers; without it the read below could find the
        // file short or empty.
        file.close();
        const std::optional<QStringList> text = ReadElectronicText(dir.filePath("t.txt"));
        QVERIFY(text);
        QCOMPARE(*text, QStringList({"", "un ", "deux", "", "trois"}));
        // A file that cannot be read gives no value at all, which differs from a list without
        // text.
        QVERIFY(!ReadElectronicText(dir.filePath("none.txt")));
    }

    void searchableLine_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("symbols");
        QTest::addColumn<QString>("copy");
        // With symbols removed, "[(b)]" keeps its b but "(d)" goes with its contents, leaving two
        // blanks. So the double brackets must be stripped before the single parentheses. The bar
        // and the backslash vanish alone, and the tabs stay.
        const QString line = "x\ty\tz\ta [(b)] c (d) e|f \\g";
        QTest::newRow("symbols kept") << line << false << line;
        QTest::newRow("symbols removed") << line << true << "x\ty\tz\ta b c  ef g";
        // A pair of parentheses must enclose at least one character to be removed.
        QTest::newRow("empty parentheses stay") << "a () b" << true << "a () b";
        QTest::newRow("folded") << "ÉTÉ été Œuvre Ÿ" << false << "ETE été OEuvre Y";
        QTest::newRow("folded after removal") << "[(À)] (É)" << true << "A ";
    }
    void searchableLine() {
        QFETCH(QString, line);
        QFETCH(bool, symbols);
        QFETCH(QString, copy);
        // The same line is given twice to show that the result does not depend on its place, and
        // the empty entry at index 0 is kept so that line numbers still fit.
        QCOMPARE(SearchableCopy({"", line, line}, symbols), QStringList({"", copy, copy}));
    }

    // The search includes the starting entry and returns an index into the copy, or -1. Plain keys
    // ignore case; patterns do not.
    void search_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("regEx");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("hit");
        QTest::newRow("plain ignores case") << "ROSE" << false << 0 << 2;
        QTest::newRow("plain from a position") << "rose" << false << 3 << 4;
        // The copy has five entries, so 5 is just past the last. It must give -1 and not read
        // beyond the list.
        QTest::newRow("plain past the last") << "rose" << false << 5 << -1;
        QTest::newRow("plain folds the key") << "ÉTÉ" << false << 0 << 1;
        QTest::newRow("plain capital finds folded") << "E" << false << 1 << 1;
        // An empty match counts as a hit, so this pattern stops at the empty entry 0.
        QTest::newRow("regex empty match at 0") << "^" << true << 0 << 0;
        QTest::newRow("regex keeps case") << "R.se" << true << 0 << 4;
        QTest::newRow("regex no hit") << "zzz" << true << 0 << -1;
    }
    void search() {
        QFETCH(QString, key);
        QFETCH(bool, regEx);
        QFETCH(int, from);
        QFETCH(int, hit);
        // The copy is folded as in real use: "ÉTÉ" is stored as "ETE", so a key has to be treated
        // alike to find it.
        const QStringList copy = SearchableCopy({"", "ÉTÉ", "une rose", "rien", "Rose"}, false);
        const SearchOutcome outcome = SearchCopy(copy, from, key, regEx);
        QCOMPARE(outcome.hit, hit);
        QVERIFY(outcome.patternError.isEmpty());
    }

    // Every hit of a walk over a text whose accented letters come in each
    // case.
    void accentedCase_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("regEx");
        QTest::addColumn<QList<int>>("hits");
        QTest::newRow("plain small") << "été" << false << QList<int>{1, 2, 3};
        QTest::newRow("plain capitals") << "ÉTÉ" << false << QList<int>{1, 2, 3};
        QTest::newRow("plain mixed") << "Été" << false << QList<int>{1, 2, 3};
        // Folding changes capitals only. "ÉTÉ" became "ETE" and matches without accents, while
        // "été" and "Été" keep a small é and do not.
        QTest::newRow("plain without accents") << "ete" << false << QList<int>{3, 4};
        QTest::newRow("plain ligature") << "cœur" << false << QList<int>{5, 6};
        QTest::newRow("plain ligature capital") << "CŒUR" << false << QList<int>{5, 6};
        QTest::newRow("plain y diaeresis") << "ÿ" << false << QList<int>{7};
        QTest::newRow("regex capitals") << "ÉTÉ" << true << QList<int>{3};
        QTest::newRow("regex small keeps case") << "été" << true << QList<int>{1};
        QTest::newRow("regex class") << "[ÉX]t" << true << QList<int>{2};
        // The backslash must go when É becomes E, because \E has its own meaning in a pattern. The
        // hits are the entries that hold a capital E after folding, "COEUR" among them.
        QTest::newRow("regex escaped capital") << "\\É" << true << QList<int>{2, 3, 6};
        // Œ turns into two letters, yet with the + after it the pattern must still match "COEUR".
        QTest::newRow("regex ligature quantified") << "CŒ+UR" << true << QList<int>{6};
        // Text between \Q and \E is folded too, while the \E that closes it must keep its meaning.
        QTest::newRow("regex quoted") << "\\QÉT\\E" << true << QList<int>{3};
    }
    void accentedCase() {
        QFETCH(QString, key);
        QFETCH(bool, regEx);
        QFETCH(QList<int>, hits);
        const QStringList copy =
            SearchableCopy({"", "été", "Été", "ÉTÉ", "ete", "cœur", "CŒUR", "Ÿ"}, false);
        QList<int> found;
        for (int from = 0;;) {
            const SearchOutcome outcome = SearchCopy(copy, from, key, regEx);
            QVERIFY2(outcome.patternError.isEmpty(), qPrintable(outcome.patternError));
            if (outcome.hit < 0) break;
            found << outcome.hit;
            // The start is included in the search, so going on from the hit itself would find the
            // same entry for ever.
            from = outcome.hit + 1;
        }
        QCOMPARE(found, hits);
    }

    // A pattern that does not compile gives -1 like a miss; only patternError tells the two apart.
    void badPattern() {
        const SearchOutcome outcome = SearchCopy({"", "a(b"}, 0, "(", true);
        QCOMPARE(outcome.hit, -1);
        QVERIFY(!outcome.patternError.isEmpty());
        // As plain text the same key is a parenthesis like any other.
        QCOMPARE(SearchCopy({"", "a(b"}, 0, "(", false).hit, 1);
    }
};

FOLIVANT_TEST_MAIN(BrowserFilesTest)
#include "tst_browser_files.moc"
