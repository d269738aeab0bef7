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
        QCOMPARE(file.readAll(), QByteArray("3\nf\xC3\xB6 \xC3\xA9.png\n\na?\xC3\xA9\n"));
    }

    void failedWriteLeavesOldFileWhole() {
        QTemporaryDir dir;
        QVERIFY(!writeTextLines(dir.filePath("missing/f"), {"x"}));
        QVERIFY(!QFile::exists(dir.filePath("missing/f")));
        QVERIFY(!writeTextLines(QString(), {"x"}));

        // A disk that fills up part way: the short file never takes the
        // place of the old one.
        const QString path = dir.filePath("f");
        QVERIFY(writeTextLines(path, {"old"}));
        bool written = true;
        {
            const FileSizeLimit limit(8);
            written = writeTextLines(path, {"a line longer than the limit"});
        }
        QVERIFY(!written);
        QCOMPARE(bytesOf(path), QByteArray("old\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"f"});
    }

    void readsAnyLineEnd_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("lf") << QByteArray("a\nb\n") << QStringList{"a", "b"};
        QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
        QTest::newRow("cr") << QByteArray("a\rb") << QStringList{"a", "b"};
        QTest::newRow("mixed blank lines")
            << QByteArray("a\r\n\rb\n\n") << QStringList{"a", "", "b", ""};
        QTest::newRow("cr before crlf") << QByteArray("a\r\r\nb") << QStringList{"a", "", "b"};
        QTest::newRow("only line ends") << QByteArray("\n\r\n\r") << QStringList{"", "", ""};
        QTest::newRow("bom") << QByteArray("\xEF\xBB\xBFx\n") << QStringList{"x"};
        QTest::newRow("a mark later is text") << QByteArray("x\n\xEF\xBB\xBFy\xC3\xA9\n")
                                              << QStringList{"x", QStringLiteral("\uFEFFyé")};
        QTest::newRow("empty") << QByteArray() << QStringList{};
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
        QVERIFY(!readTextLines(dir.filePath("none")).has_value());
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
        QCOMPARE(::leadingNumber(text), number);
    }

    void whole_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("number");
        QTest::newRow("down") << 2.9 << 2;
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
