// Hostile or damaged input: long lines, crafted pictures, odd names. Each
// must give the right result without freezing or eating memory.
#include "EditionTestSupport.h"
#include "app/App.h"
#include "app/mFiMod.h"
#include "app/mStrMod.h"
#include "browser/BrowserWindow.h"
#include "browser/ElectronicText.h"
#include "browser/PositionData.h"
#include "canvas/SmartCanvas.h"
#include "platform/BevelButton.h"
#include "platform/TextFile.h"
#include "positions/PositionData.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>

using Outcome = OpenedPicture::Outcome;

namespace {
QByteArray bigEndian(quint32 value) {
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char(value >> (24 - 8 * i));
    return bytes;
}

// A PNG chunk with a correct length (or the one given) and a dummy CRC.
QByteArray pngChunk(const QByteArray& type, const QByteArray& data, qint64 claimed = -1) {
    return bigEndian(quint32(claimed < 0 ? data.size() : claimed)) + type + data +
           QByteArray(4, '\0');
}

QByteArray pngHeader(quint32 width, quint32 height) {
    return QByteArray("\x89PNG\r\n\x1a\n", 8) +
           pngChunk("IHDR", bigEndian(width) + bigEndian(height) + QByteArray("\x08\x02\0\0\0", 5));
}

QByteArray gif(int width, int height) {
    QByteArray bytes("GIF89a");
    for (int v : {width, height})
        bytes += char(v & 0xFF), bytes += char(v >> 8);
    bytes += QByteArray("\x00\x00\x00", 3);
    bytes += QByteArray("\x2C\0\0\0\0", 5);
    for (int v : {width, height})
        bytes += char(v & 0xFF), bytes += char(v >> 8);
    bytes += QByteArray("\x00\x02\x02\x44\x01\x00\x3B", 7);
    return bytes;
}
} // namespace

class SafeInputTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void initTestCase() { mStrMod::OpenThisModule(); }

    // The same result as the regular expression "\(.+?\)" replaced by
    // nothing, on every short text of these characters.
    void parenthesesAsTheExpression() {
        const QString alphabet = QStringLiteral("(()a)é");
        QRandomGenerator random(7);
        for (int round = 0; round < 3000; ++round) {
            QString line;
            const int length = int(random.bounded(14));
            for (int i = 0; i < length; ++i)
                line += alphabet.at(int(random.bounded(alphabet.size())));
            QCOMPARE(WithoutParenthesised(line),
                     mStrMod::RegExReplaceAll(line, QStringLiteral("\\(.+?\\)"), QString()));
        }
    }

    // A million opening parentheses: quadratic work here would not end
    // within the test's time limit.
    void parenthesesOnAHugeLine_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("copy");
        const QString opens(1'000'000, u'(');
        QTest::newRow("never closed") << opens << opens;
        QTest::newRow("closed at the end") << opens + u')' + u'x' << QStringLiteral("x");
        QTest::newRow("pairs") << QString("(a)").repeated(300'000) + u'b' << QStringLiteral("b");
    }
    void parenthesesOnAHugeLine() {
        QFETCH(QString, line);
        QFETCH(QString, copy);
        QCOMPARE(SearchableLine(line, true), copy);
        const QStringList text{QString(), line};
        QCOMPARE(SearchCopy(SearchableCopy(text, true), 0, copy, false).hit,
                 copy.isEmpty() ? 0 : 1);
    }

    void noFolderNoIndex() {
        QTemporaryDir work;
        const QString before = QDir::currentPath();
        QDir::setCurrent(work.path());
        QImage page(4, 4, QImage::Format_RGB32);
        page.fill(Qt::white);
        QVERIFY(page.save("p1.png"));
        QVERIFY(!mFiMod::MakeImageIndex(QString()));
        QVERIFY(!QFile::exists("ImageIndex"));
        QDir::setCurrent(before);
    }

    void namesAreJoinedAsText() {
        QTemporaryDir folder;
        writeBytes(folder.path() + "/:p1.png", "x");
        QCOMPARE(mFiMod::ChildItem(folder.path(), ":p1.png"), folder.path() + "/:p1.png");
        QCOMPARE(mFiMod::ChildItem(folder.path(), ":P1.PNG"), folder.path() + "/:p1.png");
        QCOMPARE(mFiMod::JoinedPath("/", ":x"), QString("/:x"));
        QCOMPARE(mFiMod::JoinedPath("/a", ":x"), QString("/a/:x"));
    }

    // A page whose name starts with ":" is that file of the folder in both
    // modes.
    void colonPagesOpen() {
        QTemporaryDir prefs;
        App::ImplicitInstance()->pPrefFol = prefs.path();
        QTemporaryDir folder;
        makePage(folder.path() + "/:a.jpg", 70, 90);
        writeBytes(folder.path() + "/ImageIndex", "0\n:a.jpg\n");
        {
            ScriptedPlatform sp;
            BrowserWindow* w = BrowserWindow::ImplicitInstance();
            sp.expectFolder(folder.path());
            w->SelFolBT->click();
            QCOMPARE(w->CV->Image.size(), QSize(70, 90));
            w->Close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            VERIFY_PLATFORM(sp);
        }
        {
            ScriptedPlatform sp;
            ToolWindow* tool = toolOnFolder(sp, folder.path(), answerTotal("2"));
            QCOMPARE(tool->ImagePU->currentText(), QString(":a.jpg"));
            QVERIFY(CanvasWin::OpenInstance());
            QCOMPARE(CanvasWin::OpenInstance()->pImage_Orig.size(), QSize(70, 90));
            VERIFY_PLATFORM(sp);
        }
        closeEditionWindows();
    }

    void everyLeadingMarkDropped() {
        const QString path = dir.filePath("marks");
        writeBytes(path, "\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF"
                         "3\r\n\xEF\xBB\xBFx\n");
        const QStringList lines = readTextLines(path).value_or(QStringList());
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0), QString("3"));
        // A mark inside the text is text.
        QCOMPARE(lines.at(1), QString(QChar(0xFEFF)) + u'x');
    }

    // Many verses on one page are collected in one pass: copying the page's
    // list at every verse would not end within the test's time limit.
    void manyVersesOnOnePage() {
        const int count = 1'000'000;
        QStringList lines{QString::number(count - 1)};
        lines.reserve(count + 1);
        for (int v = 1; v <= count; ++v)
            lines << QStringLiteral("%1\tp.png\t10=%1").arg(v);
        const PositionDics dics = PositionDicsOf(positionDataRows(lines));
        QCOMPARE(dics.versKey.size(), count);
        const QStringList verses = PositionDics::VersesOfPage(dics.filenameKey, "p.png");
        QCOMPARE(verses.size(), count);
        QCOMPARE(verses.last(), QString::number(count));
    }

    void largestPage() {
        QVERIFY(IsAcceptedPageSize(QSize(10000, 14000)));
        QVERIFY(IsAcceptedPageSize(QSize(6000, 8000)));
        QVERIFY(!IsAcceptedPageSize(QSize(14400, 14400)));
        QVERIFY(!IsAcceptedPageSize(QSize(65535, 1)));
        QVERIFY(!IsAcceptedPageSize(QSize(0, 10)));
    }

    // A few bytes that claim a huge picture are refused before decoding.
    void craftedPictures_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("outcome");
        const QByteArray end = pngChunk("IEND", {});
        QTest::newRow("png text chunk claiming 822 MB")
            << "t.png" << pngHeader(40, 30) + pngChunk("tEXt", "Comment\0x", 822'000'000) + end
            << int(Outcome::NoResult);
        QTest::newRow("png claiming 60000 square")
            << "s.png" << pngHeader(60000, 60000) + pngChunk("IDAT", "x") + end
            << int(Outcome::NoResult);
        QTest::newRow("gif claiming 65535 square")
            << "g.gif" << gif(65535, 65535) << int(Outcome::NoPicture);
        QTest::newRow("gif claiming 20000 square")
            << "h.gif" << gif(20000, 20000) << int(Outcome::NoPicture);
        QImage small(8, 8, QImage::Format_RGB32);
        small.fill(Qt::gray);
        QByteArray jpeg;
        {
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            small.save(&buffer, "jpeg");
        }
        // The frame header's height and width, after its marker, length and
        // precision.
        const qsizetype sof = jpeg.indexOf("\xFF\xC0");
        QVERIFY(sof > 0);
        jpeg[sof + 5] = char(0xFF), jpeg[sof + 6] = char(0xF0);
        jpeg[sof + 7] = char(0xFF), jpeg[sof + 8] = char(0xF0);
        QTest::newRow("jpeg claiming 65520 square") << "j.jpg" << jpeg << int(Outcome::NoPicture);
    }
    void craftedPictures() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, outcome);
        writeBytes(dir.filePath(name), bytes);
        const OpenedPicture opened = OpenPagePicture(dir.filePath(name));
        QCOMPARE(int(opened.outcome), outcome);
        QVERIFY(opened.image.isNull());
    }

    void pdfWithAHugePageBox() {
        const QString path = dir.filePath("huge.pdf");
        {
            QPdfWriter writer(path);
            writer.setPageSize(QPageSize(QSizeF(14400, 14400), QPageSize::Point));
            writer.setPageMargins(QMarginsF());
            QPainter painter(&writer);
            painter.drawLine(0, 0, 10, 10);
        }
        QCOMPARE(OpenPagePicture(path).outcome, Outcome::NoPicture);
    }

    // A small honest GIF, with its colour table and an extension before
    // its frame, still opens.
    void honestGif() {
        const QString path = dir.filePath("ok.gif");
        writeBytes(path, QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00"
                                    "\x00\x21\xf9\x04\x01\x00\x00\x00\x00\x2c\x00\x00\x00"
                                    "\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3b",
                                    43));
        const OpenedPicture opened = OpenPagePicture(path);
        QCOMPARE(opened.outcome, Outcome::Opened);
        QCOMPARE(opened.image.size(), QSize(1, 1));
    }
};

FOLIVANT_TEST_MAIN(SafeInputTest)
#include "tst_safe_input.moc"
