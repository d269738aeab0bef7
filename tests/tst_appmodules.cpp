/*
 * Runs table-driven checks on helpers for image folders, text, colours and key filtering. A slot
 * ending in _data fills a table, and Qt Test runs the slot of the same name once per row, fetching
 * columns by name, so names and types must agree in both. The disk tests build their own temporary
 * folder and compare what is left in it. The text tests depend on initTestCase having opened
 * mStrMod first.
 */
#include "TestSupport.h"
#include "app/mCntMod.h"
#include "app/mDataMod.h"
#include "app/mFiMod.h"
#include "app/mStrMod.h"
#include "platform/FileNames.h"
#include "platform/KeyDown.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>

class AppModulesTest : public QObject {
    Q_OBJECT

    static void touch(const QString& path) { writeBytes(path, {}); }

private slots:
    // Qt Test calls this once before the other slots. regExOptionsAfterStartUp needs it, since it
    // reads the options through mStrMod::pRegEx.
    void initTestCase() { mStrMod::OpenThisModule(); }

    // The extension is what follows the last dot, without the dot and in its own case: "a.b.tif"
    // gives "tif". A name ending in a dot and a name with no dot both give an empty string.
    void fileExtensions_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::newRow("jpg") << "f012r.jpg"
                             << "jpg";
        QTest::newRow("case kept") << "f012r.JPG"
                                   << "JPG";
        QTest::newRow("last dot") << "a.b.tif"
                                  << "tif";
        QTest::newRow("ends in dot") << "name."
                                     << "";
        QTest::newRow("hidden") << ".hidden"
                                << "hidden";
        QTest::newRow("none") << "noext"
                              << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void fileExtensions() {
        QFETCH(QString, name);
        QFETCH(QString, extension);
        QCOMPARE(fileExtension(name), extension);
    }

    // The first line of the index is the highest zero-based position, not the count: six names
    // give 5, one name gives 0. A name per line follows, each ended by LF.
    void imageIndex_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QByteArray>("index");
        // Digits sort by value, so f9v.png comes before f10r.png; compared character by character,
        // "1" would put f10r first. The folder extra.png is listed because of its name, the PDF
        // counts as an image, and notes.txt is left out.
        QTest::newRow("mixed items, page order")
            << QStringList{"2.tif", "1.JPG", "notes.txt", "scan.pdf", "f10r.png", "f9v.png"}
            << QStringList{"extra.png"}
            << QByteArray("5\n1.JPG\n2.tif\nextra.png\n"
                          "f9v.png\nf10r.png\nscan.pdf\n");
        QTest::newRow("upper-case extension")
            << QStringList{"A.TIFF"} << QStringList{} << QByteArray("0\nA.TIFF\n");
        // Names are written as UTF-8, so ö becomes the two bytes C3 B6. The expected bytes are
        // spelled out to pin that encoding.
        QTest::newRow("hidden, blanks, accents")
            << QStringList{".x.jpg", "a b.JPEG", "fö é.png"} << QStringList{}
            << QByteArray(".x.jpg\na b.JPEG\nf\xC3\xB6 \xC3\xA9.png\n").prepend("2\n");
        // The index holds one name per line, so a name containing a line break would read back as
        // two. It is skipped and not counted: only c.jpg remains, hence 0.
        QTest::newRow("line break left out")
            << QStringList{"a\nb.jpg", "c.jpg"} << QStringList{} << QByteArray("0\nc.jpg\n");
    }
    // The files are created empty, so a row passes only if entries are chosen by name and not by
    // content.
    void imageIndex() {
        QFETCH(QStringList, files);
        QFETCH(QStringList, folders);
        QFETCH(QByteArray, index);
        QTemporaryDir dir;
        for (const QString& f : files)
            touch(dir.filePath(f));
        for (const QString& f : folders)
            QVERIFY(QDir(dir.path()).mkdir(f));
        QVERIFY(mFiMod::MakeImageIndex(dir.path()));
        QCOMPARE(bytesOf(dir.filePath("ImageIndex")), index);
    }

    // With no image to list, the call returns false and creates nothing. The second half checks
    // that an index already there keeps its bytes, so a refusal must come before the old file is
    // opened for writing.
    void imageIndexRefusesFolderWithoutImages() {
        QTemporaryDir dir;
        touch(dir.filePath("notes.txt"));
        QVERIFY(!mFiMod::MakeImageIndex(dir.path()));
        QVERIFY(!QFile::exists(dir.filePath("ImageIndex")));
        QVERIFY(writeTextLines(dir.filePath("ImageIndex"), {"0", "old.jpg"}));
        QVERIFY(!mFiMod::MakeImageIndex(dir.path()));
        QCOMPARE(bytesOf(dir.filePath("ImageIndex")), QByteArray("0\nold.jpg\n"));
    }

    void imageIndexReportsFileThatCannotBeWritten() {
        // An "ImageIndex" that is a folder cannot be replaced by a file.
        QTemporaryDir dir;
        // An image is present so that the false result below comes from the blocked write and not
        // from an empty folder.
        touch(dir.filePath("a.jpg"));
        QVERIFY(QDir(dir.path()).mkdir("ImageIndex"));
        QVERIFY(!mFiMod::MakeImageIndex(dir.path()));
        QVERIFY(QFileInfo(dir.filePath("ImageIndex")).isDir());
    }

    // A name is matched in any case, but the path returned carries the spelling on disk: asking
    // for f001.jpg gives F001.JPG. No match gives an empty string.
    void childItem() {
        QTemporaryDir dir;
        touch(dir.filePath("F001.JPG"));
        QCOMPARE(mFiMod::ChildItem(dir.path(), "F001.JPG"), dir.filePath("F001.JPG"));
        QCOMPARE(mFiMod::ChildItem(dir.path(), "f001.jpg"), dir.filePath("F001.JPG"));
        QCOMPARE(mFiMod::ChildItem(dir.path(), "f002.jpg"), QString());
        // A name must stand for one direct entry of the folder. Anything with a slash, the dot
        // names and the empty name give an empty string, so a name read from a file cannot lead
        // elsewhere.
        for (const char* unsafe : {"../F001.JPG", "..", ".", "", "a/b"})
            QCOMPARE(mFiMod::ChildItem(dir.path(), unsafe), QString());
    }

    // Line ends become LF before the pattern is applied, so patterns need to deal with LF only. A
    // pattern that does not compile returns the source as it came.
    void regExReplaceAll_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("result");
        QTest::newRow("empty source, bad pattern") << ""
                                                   << "("
                                                   << "x"
                                                   << "";
        // The pattern matches nothing, so the line ends alone account for the change. CR LF must
        // count as one break: the source holds three breaks, and handling CR and LF separately
        // would make four.
        QTest::newRow("line ends to LF") << "a\r\n\rb\nc"
                                         << "zzz"
                                         << ""
                                         << "a\n\nb\nc";
        QTest::newRow("bad pattern keeps CR") << "a\rb"
                                              << "("
                                              << ""
                                              << "a\rb";
        // Two runs of non-digits are replaced, ", " and " ;" with its line break, each by a single
        // tab.
        QTest::newRow("numbers to tabs") << "12, 3 ;\r\n45"
                                         << "[^\\d]+"
                                         << "\t"
                                         << "12\t3\t45";
        // Runs at either end also become tabs, so splitting this result at tabs gives an empty
        // first and last part around 12.
        QTest::newRow("leading and trailing") << "x12\n"
                                              << "[^\\d]+"
                                              << "\t"
                                              << "\t12\t";
        QTest::newRow("digits removed") << "a1b2\nc3"
                                        << "\\d"
                                        << ""
                                        << "ab\nc";
        // Only ASCII 7 is removed. The Arabic-Indic and full-width threes stay, although UTF-8
        // matching is on.
        QTest::newRow("ascii digits only") << "٣３7"
                                           << "\\d"
                                           << ""
                                           << "٣３";
        // The lazy match stops at the first closing parenthesis. A greedy one would run from "(a"
        // to "b)" and leave just "v ".
        QTest::newRow("lazy groups") << "v (a) t (b)"
                                     << "\\(.+?\\)"
                                     << ""
                                     << "v  t ";
        QTest::newRow("dot stops at LF") << "(a\nb)"
                                         << "\\(.+?\\)"
                                         << ""
                                         << "(a\nb)";
        // The anchor matches an empty stretch, so replacing inserts text and removes none. The
        // loop must move on after an empty match or it would stay at the same place.
        QTest::newRow("multi-line anchors") << "ab\ncd"
                                            << "^"
                                            << ">"
                                            << ">ab\n>cd";
        QTest::newRow("end anchors") << "ab\ncd"
                                     << "$"
                                     << "<"
                                     << "ab<\ncd<";
        QTest::newRow("case-sensitive") << "ABC"
                                        << "b"
                                        << ""
                                        << "ABC";
        // The pattern has a group, yet $1 and \1 go in as plain characters; the replacement is not
        // expanded.
        QTest::newRow("replacement literal") << "abc"
                                             << "(b)"
                                             << "$1\\1"
                                             << "a$1\\1c";
        QTest::newRow("utf-8 text") << "été Œuvre"
                                    << "é"
                                    << "e"
                                    << "ete Œuvre";
    }
    void regExReplaceAll() {
        QFETCH(QString, source);
        QFETCH(QString, pattern);
        QFETCH(QString, replacement);
        QFETCH(QString, result);
        QCOMPARE(mStrMod::RegExReplaceAll(source, pattern, replacement), result);
    }

    // These flags are what the replacement rows rely on: multiline for the anchors, dotAll off for
    // the dot that stops at LF, ungreedy off so that "+" takes whole runs.
    void regExOptionsAfterStartUp() {
        // This comes first because a failed QVERIFY leaves the slot, before the lines below use
        // the pointer.
        QVERIFY(mStrMod::pRegEx);
        QVERIFY(mStrMod::pRegEx->utf8);
        QVERIFY(mStrMod::pRegEx->multiline);
        QVERIFY(!mStrMod::pRegEx->caseless);
        QVERIFY(!mStrMod::pRegEx->dotAll);
        QVERIFY(!mStrMod::pRegEx->ungreedy);
    }

    // Folding goes by a fixed table of capitals; small letters and capitals outside it pass
    // unchanged.
    void foldDiacritics_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("été capital") << "ÉTÉ"
                                     << "ETE";
        // One letter becomes two, so "Œuvre" grows from five characters to six, and positions in
        // the folded text need not fit the original.
        QTest::newRow("ligature") << "Œuvre"
                                  << "OEuvre";
        QTest::newRow("lower case kept") << "été"
                                         << "été";
        QTest::newRow("first 25 in order") << "ÀÁÂÄÌÍÎÏÙÚÛÜÈÉÊËÒÓÔÖŸÇÑÆŒ"
                                           << "AAAAIIIIUUUUEEEEOOOOYCNAEOE";
        QTest::newRow("macrons and breves") << "ĀĪŪĒŌĂĬŬĔŎ"
                                            << "AIUEOAIUEO";
        QTest::newRow("outside the table") << "ÃÅÕØÝ"
                                           << "ÃÅÕØÝ";
        // E followed by a separate accent character is not composed first, so it stays as two
        // characters.
        QTest::newRow("combining accent") << QString("E\u0301") << QString("E\u0301");
        QTest::newRow("ascii") << "Plain ASCII 123"
                               << "Plain ASCII 123";
    }
    void foldDiacritics() {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(mStrMod::FoldDiacritics(text), folded);
    }

    // The mask has one zero for each character of the number as written, minus sign included: -12
    // gives three.
    void zeroMask_data() {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("mask");
        QTest::newRow("5") << qint64(5) << "0";
        QTest::newRow("1234") << qint64(1234) << "0000";
        QTest::newRow("10000") << qint64(10000) << "00000";
        QTest::newRow("0") << qint64(0) << "0";
        QTest::newRow("-12") << qint64(-12) << "000";
    }
    void zeroMask() {
        QFETCH(qint64, n);
        QFETCH(QString, mask);
        QCOMPARE(mStrMod::ZeroMask(n), mask);
    }

    // The fourth number is 255 minus alpha, so an opaque colour ends in 0 and alpha 55 is written
    // as 200. Reading reverses it, which the second comparison checks.
    void colorToString_data() {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("text");
        QTest::newRow("red") << QColor(255, 0, 0) << "255,0,0,0";
        QTest::newRow("white") << QColor(Qt::white) << "255,255,255,0";
        QTest::newRow("black") << QColor(Qt::black) << "0,0,0,0";
        QTest::newRow("pale yellow") << QColor(255, 255, 102) << "255,255,102,0";
        QTest::newRow("half clear") << QColor(1, 2, 3, 55) << "1,2,3,200";
    }
    void colorToString() {
        QFETCH(QColor, color);
        QFETCH(QString, text);
        QCOMPARE(mDataMod::ColorToString(color), text);
        QCOMPARE(mDataMod::StringToColor(text), color);
    }

    // Damaged text still gives a usable colour. A missing or non-numeric part counts as 0, and 0
    // in fourth place means opaque, so "7,8" reads as 7,8,0 with alpha 255.
    void stringToColor_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        QTest::newRow("opaque") << "0,128,255,0" << QColor(0, 128, 255, 255);
        QTest::newRow("fifth ignored") << "1,2,3,0,99" << QColor(1, 2, 3, 255);
        QTest::newRow("no number") << "12,x,3,0" << QColor(12, 0, 3, 255);
        QTest::newRow("short") << "7,8" << QColor(7, 8, 0, 255);
        QTest::newRow("empty") << "" << QColor(0, 0, 0, 255);
        // Each part is held to 0 to 255 before use: 300 becomes 255, -5 becomes 0, and 999 becomes
        // 255, which leaves alpha 0.
        QTest::newRow("clamped") << "300,-5,256,999" << QColor(255, 0, 255, 0);
    }
    void stringToColor() {
        QFETCH(QString, text);
        QFETCH(QColor, color);
        const QColor read = mDataMod::StringToColor(text);
        // QColor is invalid when built from numbers out of range, so this catches a part passed on
        // without being limited.
        QVERIFY(read.isValid());
        QCOMPARE(read, color);
    }

    void booleanToString() {
        QCOMPARE(mDataMod::BooleanToString(true), QString("True"));
        QCOMPARE(mDataMod::BooleanToString(false), QString("False"));
    }

    // True means the key is refused. Keys without text and the listed codes pass, as does the
    // space, code 32.
    void keyFilter_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("refused");
        for (const char* digit : {"0", "7", "9"})
            QTest::newRow(digit) << QString(digit) << false;
        for (int code : {8, 9, 13, 3, 27, 28, 29, 30, 31, 32})
            QTest::newRow(qPrintable(QString("code %1").arg(code)))
                << QString(QChar(code)) << false;
        QTest::newRow("no text") << QString() << false;
        for (const char* other : {"a", "-", ".", ","})
            QTest::newRow(other) << QString(other) << true;
        QTest::newRow("é") << QString("é") << true;
        // Unicode counts this character as a digit, but only 0 to 9 are let through.
        QTest::newRow("full-width one") << QString("１") << true;
        QTest::newRow("forward delete") << QString(QChar(127)) << true;
    }
    // Both filters are held to the same table, so a change to one that the other lacks fails here.
    void keyFilter() {
        QFETCH(QString, key);
        QFETCH(bool, refused);
        QCOMPARE(mCntMod::IsNotDigitKey(key), refused);
        QCOMPARE(mCntMod::IsNotNumberKey(key), refused);
    }

    void keyFilterInAField() {
        QLineEdit field;
        new KeyDownFilter(&field, mCntMod::IsNotDigitKey);
        field.show();
        QTest::keyClicks(&field, "1a2-3");
        QCOMPARE(field.text(), QString("123"));
        // Home puts the cursor before the 1, where Delete would remove it. The text stays 123
        // because the filter refuses code 127.
        QTest::keyClick(&field, Qt::Key_Home);
        QTest::keyClick(&field, Qt::Key_Delete);
        QCOMPARE(field.text(), QString("123"));
        // The cursor must return to the end first: at the start Backspace has nothing to delete,
        // and the test could not tell that the key was let through.
        QTest::keyClick(&field, Qt::Key_End);
        QTest::keyClick(&field, Qt::Key_Backspace);
        QCOMPARE(field.text(), QString("12"));
    }
};

// The Q_OBJECT class is declared in a .cpp file, so its moc output has to be included here, after
// the class.
FOLIVANT_TEST_MAIN(AppModulesTest)
#include "tst_appmodules.moc"
