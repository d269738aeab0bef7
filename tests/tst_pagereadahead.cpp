// Pages decoded ahead: what is held, for how long, within what memory, and
// that a page held is the page the file holds now.
#include "TestSupport.h"
#include "platform/PageReadAhead.h"

#include <QDir>
#include <QImage>

namespace {
QImage noisePage(int seed, QSize size = {300, 200}) {
    QImage page(size, QImage::Format_RGB32);
    quint32 state = quint32(seed) * 2654435761u + 1u;
    for (int y = 0; y < page.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(page.scanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            line[x] = 0xff000000u | (state >> 8);
        }
    }
    return page;
}

QStringList pageFiles(const QTemporaryDir& dir, int count) {
    QStringList files;
    for (int i = 0; i < count; ++i) {
        const QString file = QDir(dir.path()).filePath(QStringLiteral("p%1.png").arg(i));
        noisePage(i).save(file);
        files << file;
    }
    return files;
}
} // namespace

class PageReadAheadTest : public QObject {
    Q_OBJECT
private slots:
    // Stepping through a folder as the browser does: the page opened is
    // the page of its file, and no more than it and its two neighbours are
    // ever held.
    void steppingHoldsThreePagesAtMost() {
        QTemporaryDir dir;
        const QStringList files = pageFiles(dir, 8);
        PageReadAhead pages;
        const auto neighbours = [&files](int row) {
            QStringList around;
            if (row + 1 < files.size()) around << files[row + 1];
            if (row > 0) around << files[row - 1];
            return around;
        };
        const QList<int> rows{0, 1, 2, 3, 2, 1, 5, 6, 7, 6};
        for (const int row : rows) {
            const OpenedPicture opened = pages.open(files[row]);
            QCOMPARE(opened.outcome, OpenedPicture::Outcome::Opened);
            QCOMPARE(opened.image, noisePage(row));
            pages.keep(neighbours(row));
            QVERIFY(pages.held() <= 3);
        }
        // A folder left: nothing is held.
        pages.clear();
        QCOMPARE(pages.held(), 0);
    }

    // A folder of one page names no neighbours: the page shown stays held,
    // and showing it again (a font change does) gives the page decoded
    // before, not a new decoding of its file.
    void aPageShownAgainIsNotDecodedAgain() {
        QTemporaryDir dir;
        const QStringList files = pageFiles(dir, 1);
        PageReadAhead pages;
        const OpenedPicture first = pages.open(files[0]);
        for (int again = 0; again < 2; ++again) {
            pages.keep({});
            QCOMPARE(pages.held(), 1);
            const OpenedPicture shown = pages.open(files[0]);
            QCOMPARE(shown.outcome, OpenedPicture::Outcome::Opened);
            QCOMPARE(shown.image.cacheKey(), first.image.cacheKey());
        }
    }

    // A page changed or gone after it was decoded ahead is not shown as it
    // was: it is read again and gives what the file gives now.
    void changedFilesAreReadAgain() {
        QTemporaryDir dir;
        const QStringList files = pageFiles(dir, 3);
        PageReadAhead pages;
        pages.keep({files[1], files[2]});
        QCOMPARE(pages.open(files[1]).image, noisePage(1));
        QImage(noisePage(9)).copy(0, 0, 200, 100).save(files[2]);
        QCOMPARE(pages.open(files[2]).image, noisePage(9).copy(0, 0, 200, 100));
        pages.keep({files[0]});
        QVERIFY(QFile::remove(files[0]));
        writeBytes(files[0], QByteArray(100, 'x'));
        QCOMPARE(pages.open(files[0]).outcome, OpenedPicture::Outcome::NoResult);
    }

    // The page shown (300 x 200) with a large next page (400 x 300, 480,000
    // bytes decoded) and a small previous one (240,000 bytes), named next
    // first: each is read ahead only while it fits in what is left of the
    // budget, the page shown not counted; a step to a page left out still
    // shows it.
    void readAheadStaysWithinTheBudget_data() {
        QTest::addColumn<qint64>("budget");
        QTest::addColumn<bool>("nextHeld");
        QTest::addColumn<bool>("previousHeld");
        QTest::newRow("room for both") << qint64(720'000) << true << true;
        QTest::newRow("room for the next only") << qint64(719'999) << true << false;
        QTest::newRow("room for the smaller previous only") << qint64(479'999) << false << true;
        QTest::newRow("no room") << qint64(0) << false << false;
    }
    void readAheadStaysWithinTheBudget() {
        QFETCH(qint64, budget);
        QFETCH(bool, nextHeld);
        QFETCH(bool, previousHeld);
        QTemporaryDir dir;
        const QStringList files = pageFiles(dir, 3);
        QVERIFY(noisePage(2, {400, 300}).save(files[2]));
        PageReadAhead pages(budget);
        QCOMPARE(pages.open(files[1]).image, noisePage(1));
        pages.keep({files[2], files[0]});
        QCOMPARE(pages.holds(files[2]), nextHeld);
        QCOMPARE(pages.holds(files[0]), previousHeld);
        QVERIFY(pages.holds(files[1]));

        const OpenedPicture next = pages.open(files[2]);
        QCOMPARE(next.outcome, OpenedPicture::Outcome::Opened);
        QCOMPARE(next.image, noisePage(2, {400, 300}));
        // From the next page, the page before it is the one named: the
        // large page shown now is not counted against it.
        pages.keep({files[1]});
        QCOMPARE(pages.holds(files[1]), budget >= 240'000);
        QVERIFY(!pages.holds(files[0]));
    }

    // A page whose header does not tell its size cannot be counted: it is
    // not read ahead, and a step to it opens it as it stands.
    void aPageOfUnknownSizeIsNotReadAhead() {
        QTemporaryDir dir;
        const QStringList files = pageFiles(dir, 1);
        const QString damaged = QDir(dir.path()).filePath(QStringLiteral("damaged.jpg"));
        writeBytes(damaged, QByteArray(4000, 'x'));
        PageReadAhead pages;
        pages.open(files[0]);
        pages.keep({damaged});
        QVERIFY(!pages.holds(damaged));
        QCOMPARE(pages.open(damaged).outcome, OpenPagePicture(damaged).outcome);
    }
};

FOLIVANT_TEST_MAIN(PageReadAheadTest)
#include "tst_pagereadahead.moc"
