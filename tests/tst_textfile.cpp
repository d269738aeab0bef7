/*
 * Checks the line writer, the line reader and the two number parsers used for text files, against
 * real files in temporary folders. The write tests compare the exact bytes left on disk, the read
 * tests put raw bytes down and compare the lines that come back, and one test changes the file
 * from inside the reader's own callback. Slots that touch the disk make their own folder, so they
 * share no state and need no order. Qt Test runs a slot once for each row of the slot with the
 * same name and "_data".
 */
#include "TestSupport.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>

class TextFileTest : public QObject {
    Q_OBJECT
private slots:
    void writesUtf8WithLfAfterEveryLine() {
        QTemporaryDir dir;
        const QString path = dir.filePath("f");
        // A lone half of a surrogate pair cannot be encoded: it is written
        // as "?".
        const QString broken = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("é");
        QVERIFY(writeTextLines(path, {"3", "fö é.png", "", broken}));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Four entries give four LFs: the empty string leaves two in a row, and only the lone
        // surrogate becomes "?", the é after it keeping its two bytes C3 A9. No byte order mark
        // comes first.
        QCOMPARE(file.readAll(), QByteArray("3\nf\xC3\xB6 \xC3\xA9.png\n\na?\xC3\xA9\n"));
    }

    void failedWriteLeavesOldFileWhole() {
        QTemporaryDir dir;
        // The writer does not make a missing parent folder: it returns false and leaves nothing
        // behind.
        QVERIFY(!writeTextLines(dir.filePath("missing/f"), {"x"}));
        QVERIFY(!QFile::exists(dir.filePath("missing/f")));
        QVERIFY(!writeTextLines(QString(), {"x"}));

        // A disk that fills up part way: the short file never takes the
        // place of the old one.
        const QString path = dir.filePath("f");
        QVERIFY(writeTextLines(path, {"old"}));
        // Starts as true, so the check below passes only if the write itself returned false.
        bool written = true;
        {
            // The limit lives only in this block and is gone before the checks. The line needs 29
            // bytes with its LF, well over 8.
            const FileSizeLimit limit(8);
            written = writeTextLines(path, {"a line longer than the limit"});
        }
        QVERIFY(!written);
        QCOMPARE(bytesOf(path), QByteArray("old\n"));
        // The folder lists "f" alone, so a failed write leaves no visible working file beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"f"});
    }

    void readsAnyLineEnd_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("lf") << QByteArray("a\nb\n") << QStringList{"a", "b"};
        QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
        QTest::newRow("cr") << QByteArray("a\rb") << QStringList{"a", "b"};
        // CR LF ends "a", the lone CR ends an empty line, the next LF ends "b" and the last one
        // ends another empty line.
        QTest::newRow("mixed blank lines")
            << QByteArray("a\r\n\rb\n\n") << QStringList{"a", "", "b", ""};
        // The first CR ends "a"; the second belongs to the CR LF that ends the empty line. Taking
        // the two CRs together would lose that line.
        QTest::newRow("cr before crlf") << QByteArray("a\r\r\nb") << QStringList{"a", "", "b"};
        QTest::newRow("only line ends") << QByteArray("\n\r\n\r") << QStringList{"", "", ""};
        QTest::newRow("bom") << QByteArray("\xEF\xBB\xBFx\n") << QStringList{"x"};
        QTest::newRow("a mark later is text") << QByteArray("x\n\xEF\xBB\xBFy\xC3\xA9\n")
                                              << QStringList{"x", QStringLiteral("\uFEFFyé")};
        QTest::newRow("empty") << QByteArray() << QStringList{};
        // A file is read a stretch at a time: a line end or a line as long
        // as a stretch may fall across the end of one.
        for (int shift = 12; shift <= 20; ++shift) {
            // At shift 12 the line has 4095 bytes, so the CR is byte 4095 and the LF byte 4096,
            // the first of the next 4 KiB. Counted apart, they would give an extra empty line.
            const QByteArray a((qsizetype(1) << shift) - 1, 'a');
            QTest::newRow(qPrintable(QString("crlf at %1").arg(a.size())))
                << a + "\r\nb" << QStringList{a, "b"};
            QTest::newRow(qPrintable(QString("cr at %1").arg(a.size())))
                << a + "\rb\r" << QStringList{a, "b"};
        }
        const QByteArray longLine(3 << 20, 'x');
        QTest::newRow("a line of 3 MiB")
            << "\xEF\xBB\xBF" + longLine + "\r\ny" << QStringList{longLine, "y"};
    }
    void readsAnyLineEnd() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        QFile file(dir.filePath("f"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const auto read = readTextLines(dir.filePath("f"));
        QVERIFY(read.has_value());
        QCOMPARE(*read, lines);
        QCOMPARE(lineAt(*read, int(lines.size())), QString());
        // A file that cannot be opened gives no value, while an empty one gives an empty list.
        QVERIFY(!readTextLines(dir.filePath("none")).has_value());
    }

    // Another program shortens, empties or replaces the file while it is
    // read: the reader hands over lines of the file as it was and stops,
    // and the program goes on.
    void fileChangedWhileRead_data() {
        QTest::addColumn<int>("change");
        QTest::newRow("shortened") << 0;
        QTest::newRow("emptied") << 1;
        QTest::newRow("replaced") << 2;
    }
    void fileChangedWhileRead() {
        QFETCH(int, change);
        QTemporaryDir dir;
        const QString path = dir.filePath("text.txt");
        QStringList lines;
        for (int i = 0; i < 200000; ++i)
            lines << QString("%1\tf%2r.jpg\tla ligne %1").arg(i).arg(i / 30);
        QVERIFY(writeTextLines(path, lines));
        QStringList read;
        bool changed = false;
        const bool whole = forEachTextLine(path, [&](QByteArrayView line) {
            // True only at the first line, since every call appends to the list before it returns:
            // the file changes once, with the reading under way.
            if (read.isEmpty()) {
                changed = change == 2 ? writeTextLines(path, {"new"})
                                      : QFile::resize(path, change == 0 ? 100 : 0);
            }
            read << textOfLine(line);
            return true;
        });
        QVERIFY(changed);
        QVERIFY(whole);
        QVERIFY(!read.isEmpty());
        // Replacing the file leaves the data already opened untouched, so the reader still gets
        // all 200000 old lines.
        if (change == 2) QCOMPARE(read.size(), lines.size());
        QVERIFY(read.size() <= lines.size());
        // Every line but the last read is the file's as it was.
        QCOMPARE(read.sliced(0, read.size() - 1), lines.sliced(0, read.size() - 1));
        // The last line may be cut where the shortened file ends, so it only has to be the start
        // of the old one.
        QVERIFY(lines.at(read.size() - 1).startsWith(read.last()));
    }

    void leadingNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        QTest::newRow("plain") << "42" << 42;
        QTest::newRow("position") << "12=340" << 12;
        QTest::newRow("negative") << "-35=7" << -35;
        QTest::newRow("blanks and plus") << "  +8x" << 8;
        QTest::newRow("fraction") << "3.9" << 3;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("no digits") << "abc" << 0;
        QTest::newRow("sign only") << "-" << 0;
        QTest::newRow("saturates") << "99999999999999" << std::numeric_limits<int>::max();
        QTest::newRow("saturates low") << "-99999999999999" << std::numeric_limits<int>::min();
    }
    void leadingNumber() {
        QFETCH(QString, text);
        QFETCH(int, number);
        // The "::" is needed: inside the class the plain name means this slot, which takes no
        // arguments.
        QCOMPARE(::leadingNumber(text), number);
    }

    void whole_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("number");
        QTest::newRow("down") << 2.9 << 2;
        // The fraction is cut off, not rounded down, which would give -3.
        QTest::newRow("toward zero") << -2.9 << -2;
        QTest::newRow("nan") << std::nan("") << 0;
        QTest::newRow("huge") << 1e30 << std::numeric_limits<int>::max();
        QTest::newRow("tiny") << -1e30 << std::numeric_limits<int>::min();
    }
    void whole() {
        QFETCH(double, value);
        QFETCH(int, number);
        QCOMPARE(::whole(value), number);
    }
};

FOLIVANT_TEST_MAIN(TextFileTest)
#include "tst_textfile.moc"
