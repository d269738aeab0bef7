// Pages decoded ahead: what is held, for how long, within what memory, and
// that a page held is the page the file holds now.
#include "TestSupport.h"
#include "platform/PageReadAhead.h"

#include <QDir>
#include <QImage>
#include <QSemaphore>
#include <QThreadPool>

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

// Keeps every worker of the pool busy until released, so the decodings
// started meanwhile are all still under way.
class BusyPool {
public:
    BusyPool() {
        QThreadPool* pool = QThreadPool::globalInstance();
        mWorkers = pool->maxThreadCount();
        for (int i = 0; i < mWorkers; ++i)
            pool->start([this] {
                mStarted.release();
                mRelease.acquire();
            });
        mStarted.acquire(mWorkers);
    }
    ~BusyPool() { release(); }
    BusyPool(const BusyPool&) = delete;
    BusyPool& operator=(const BusyPool&) = delete;
    void release() {
        mRelease.release(mWorkers);
        mWorkers = 0;
        QThreadPool::globalInstance()->waitForDone();
    }

private:
    int mWorkers = 0;
    QSemaphore mStarted;
    QSemaphore mRelease;
};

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

    // A page is counted at the peak of its decoding: the reader's own
    // picture (a byte a pixel for grey, eight for 16-bit colour) and the
    // 32-bit copy made while it still exists. A budget one byte short of
    // that peak leaves the page out.
    void aDecodingCountsAtItsPeak_data() {
        QTest::addColumn<QImage::Format>("format");
        QTest::addColumn<qint64>("bytesPerPixel");
        QTest::newRow("colour, read as 32 bits") << QImage::Format_RGB32 << qint64(4);
        QTest::newRow("grey") << QImage::Format_Grayscale8 << qint64(5);
        QTest::newRow("16-bit grey") << QImage::Format_Grayscale16 << qint64(6);
        QTest::newRow("16-bit colour and alpha") << QImage::Format_RGBA64 << qint64(12);
    }
    void aDecodingCountsAtItsPeak() {
        QFETCH(QImage::Format, format);
        QFETCH(qint64, bytesPerPixel);
        QTemporaryDir dir;
        const QStringList files = pageFiles(dir, 2);
        const QImage page = noisePage(1).convertToFormat(format);
        QVERIFY(page.save(files[1]));
        const qint64 peak = 300 * 200 * bytesPerPixel;
        QCOMPARE(PageReadAhead::decodingPeakBytes(files[1]), peak);
        for (const qint64 budget : {peak - 1, peak}) {
            PageReadAhead pages(budget);
            pages.open(files[0]);
            pages.keep({files[1]});
            QCOMPARE(pages.holds(files[1]), budget == peak);
            // Decoded, the page takes its 32-bit bytes and is the page of
            // its file.
            QCOMPARE(pages.open(files[1]).image.convertToFormat(QImage::Format_RGB32),
                     page.convertToFormat(QImage::Format_RGB32));
        }
    }

    // Pages of 240,000 bytes decoded. A page let go while its decoding is
    // still under way takes its memory until the decoding ends: the next
    // page is read ahead beside it only when both fit, and once it has
    // ended, the next page fits alone.
    void aDecodingUnderWayCountsUntilItEnds_data() {
        QTest::addColumn<qint64>("budget");
        QTest::addColumn<bool>("heldBesideIt");
        QTest::newRow("room for both") << qint64(480'000) << true;
        QTest::newRow("room for one") << qint64(479'999) << false;
    }
    void aDecodingUnderWayCountsUntilItEnds() {
        QFETCH(qint64, budget);
        QFETCH(bool, heldBesideIt);
        QTemporaryDir dir;
        const QStringList files = pageFiles(dir, 3);
        PageReadAhead pages(budget);
        pages.open(files[0]);
        {
            BusyPool busy;
            pages.keep({files[1]});
            pages.keep({files[2]});
            QVERIFY(!pages.holds(files[1]));
            QCOMPARE(pages.holds(files[2]), heldBesideIt);
        }
        pages.keep({files[2]});
        QVERIFY(pages.holds(files[2]));
        QCOMPARE(pages.open(files[2]).image, noisePage(2));
    }

    // The page shown (240,000 bytes) and the next page held ahead; the
    // reader jumps to a page not held. While that page decodes, the page
    // shown is still shown: the page held ahead stays only when it fits in
    // the budget beside it, and is let go otherwise.
    void aPageDecodedOnDemandLeavesOnlyWhatFits_data() {
        QTest::addColumn<qint64>("budget");
        QTest::addColumn<bool>("aheadStays");
        QTest::newRow("room for the shown page and the next") << qint64(480'000) << true;
        QTest::newRow("room for one page") << qint64(479'999) << false;
    }
    void aPageDecodedOnDemandLeavesOnlyWhatFits() {
        QFETCH(qint64, budget);
        QFETCH(bool, aheadStays);
        QTemporaryDir dir;
        const QStringList files = pageFiles(dir, 5);
        PageReadAhead pages(budget);
        pages.open(files[0]);
        pages.keep({files[1]});
        QVERIFY(pages.holds(files[1]));
        QCOMPARE(pages.open(files[4]).image, noisePage(4));
        QCOMPARE(pages.holds(files[1]), aheadStays);
        QVERIFY(pages.holds(files[0]));
    }

    // Rows visited in a folder of five pages with room for one page ahead:
    // the page read ahead is the neighbour in the direction of travel, so
    // a reader going back finds the page before ready, as one going forward
    // finds the next.
    void theNeighbourInTheDirectionOfTravelComesFirst_data() {
        QTest::addColumn<QList<int>>("visited");
        QTest::addColumn<int>("ahead");
        QTest::newRow("first page") << QList<int>{0} << 1;
        QTest::newRow("forward") << QList<int>{0, 1, 2} << 3;
        QTest::newRow("back after forward") << QList<int>{0, 1, 2, 1} << 0;
        QTest::newRow("back from the last page") << QList<int>{4, 3, 2} << 1;
        QTest::newRow("jump back") << QList<int>{4, 2} << 1;
        QTest::newRow("jump forward") << QList<int>{0, 2} << 3;
        QTest::newRow("back to the first page") << QList<int>{1, 0} << 1;
        QTest::newRow("forward to the last page") << QList<int>{3, 4} << 3;
    }
    void theNeighbourInTheDirectionOfTravelComesFirst() {
        QFETCH(QList<int>, visited);
        QFETCH(int, ahead);
        QTemporaryDir dir;
        const QStringList files = pageFiles(dir, 5);
        PageReadAhead pages(240'000);
        int cameFrom = -1;
        for (const int row : visited) {
            QCOMPARE(pages.open(files[row]).image, noisePage(row));
            QStringList around;
            for (const int next : PageReadAhead::rowsAround(row, cameFrom, int(files.size())))
                around << files[next];
            pages.keep(around);
            cameFrom = row;
        }
        for (int row = 0; row < files.size(); ++row)
            if (row != visited.last()) QCOMPARE(pages.holds(files[row]), row == ahead);
    }
};

FOLIVANT_TEST_MAIN(PageReadAheadTest)
#include "tst_pagereadahead.moc"
