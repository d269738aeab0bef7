// Pages decoded ahead: what is held, for how long, within what memory, and
// that a page held is the page the file holds now.
#include "TestSupport.h"
#include "platform/PageMemory.h"
#include "platform/PageReadAhead.h"

#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThreadPool>
#include <malloc.h>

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

// What a 300 x 200 page of 32-bit pixels is counted at while it decodes.
constexpr qint64 kPageCount = 240'000 + ReaderWorkingBytes;

// The room a control group leaves the program, as roomBeforeKilled reads
// it, for as long as this lives.
class RoomBeforeKilled {
public:
    explicit RoomBeforeKilled(qint64 bytes) {
        roomBeforeKilledForTest = [bytes] { return bytes; };
    }
    ~RoomBeforeKilled() { roomBeforeKilledForTest = nullptr; }
    RoomBeforeKilled(const RoomBeforeKilled&) = delete;
    RoomBeforeKilled& operator=(const RoomBeforeKilled&) = delete;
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
    // bytes decoded) and a small previous one (240,000 bytes), each with
    // the reader's working memory, named next first: each is read ahead
    // only while it fits in what is left of the budget, the page shown not
    // counted; a step to a page left out still shows it.
    void readAheadStaysWithinTheBudget_data() {
        QTest::addColumn<qint64>("budget");
        QTest::addColumn<bool>("nextHeld");
        QTest::addColumn<bool>("previousHeld");
        const qint64 next = 480'000 + ReaderWorkingBytes;
        QTest::newRow("room for both") << next + kPageCount << true << true;
        QTest::newRow("room for the next only") << next + kPageCount - 1 << true << false;
        QTest::newRow("room for the smaller previous only") << next - 1 << false << true;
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

    // Each kind of page is counted, from its header, at the peak of its
    // decoding: the reader's own picture (a byte a pixel for grey, eight
    // for 16-bit colour) with the 32-bit copy made while it still exists,
    // or, for a JPEG in several scans, with the coefficients of the whole
    // image its decoder holds while it reads (1,560 blocks of 128 bytes for
    // 320 x 208 pixels with colour at half resolution each way, 3,120 at
    // full), whichever is more; and the reader's working memory. A budget
    // one byte short of that count leaves the page out.
    void aDecodingCountsAtItsPeak_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QImage::Format>("format");
        QTest::addColumn<bool>("progressive");
        QTest::addColumn<bool>("fullColour");
        QTest::addColumn<qint64>("peak");
        const qint64 pixels = 320 * 208;
        QTest::newRow("JPEG in one scan")
            << "p.jpg" << QImage::Format_RGB32 << false << false << pixels * 4;
        QTest::newRow("progressive JPEG")
            << "p.jpg" << QImage::Format_RGB32 << true << false << pixels * 4 + 1'560 * 128;
        QTest::newRow("progressive JPEG, colour at full resolution")
            << "p.jpg" << QImage::Format_RGB32 << true << true << pixels * 4 + 3'120 * 128;
        QTest::newRow("progressive grey JPEG: its copy outweighs its coefficients")
            << "p.jpg" << QImage::Format_Grayscale8 << true << false << pixels * 5;
        QTest::newRow("8-bit PNG")
            << "p.png" << QImage::Format_RGB32 << false << false << pixels * 4;
        QTest::newRow("8-bit PNG with alpha")
            << "p.png" << QImage::Format_ARGB32 << false << false << pixels * 8;
        QTest::newRow("16-bit grey PNG")
            << "p.png" << QImage::Format_Grayscale16 << false << false << pixels * 6;
        QTest::newRow("16-bit PNG with alpha")
            << "p.png" << QImage::Format_RGBA64 << false << false << pixels * 12;
        QTest::newRow("grey TIFF")
            << "p.tif" << QImage::Format_Grayscale8 << false << false << pixels * 5;
        QTest::newRow("colour TIFF")
            << "p.tif" << QImage::Format_RGB32 << false << false << pixels * 4;
    }
    void aDecodingCountsAtItsPeak() {
        QFETCH(QString, name);
        QFETCH(QImage::Format, format);
        QFETCH(bool, progressive);
        QFETCH(bool, fullColour);
        QFETCH(qint64, peak);
        QTemporaryDir dir;
        const QStringList files = pageFiles(dir, 1);
        const QString file = QDir(dir.path()).filePath(name);
        {
            QImageWriter writer(file);
            writer.setProgressiveScanWrite(progressive);
            QVERIFY(writer.write(noisePage(1, {320, 208}).convertToFormat(format)));
        }
        if (fullColour) {
            // Every component sampled at full resolution in the frame header.
            QByteArray bytes = bytesOf(file);
            const qsizetype frame = bytes.indexOf("\xff\xc2");
            QVERIFY(frame > 0);
            for (int k = 0; k < 3; ++k)
                bytes[frame + 11 + 3 * k] = '\x11';
            writeBytes(file, bytes);
        }
        const qint64 counted = peak + ReaderWorkingBytes;
        QCOMPARE(decodingPeakBytes(file), counted);
        for (const qint64 budget : {counted - 1, counted}) {
            PageReadAhead pages(budget);
            pages.open(files[0]);
            pages.keep({file});
            QCOMPARE(pages.holds(file), budget == counted);
            // Decoded ahead or not, the page is the page of its file.
            const OpenedPicture opened = pages.open(file);
            QCOMPARE(opened.outcome, OpenPagePicture(file).outcome);
            QCOMPARE(opened.image, OpenPagePicture(file).image);
        }
    }

    // Pages of 240,000 bytes decoded, counted with the reader's working
    // memory while they decode. A page let go while its decoding is
    // still under way takes its memory until the decoding ends: the next
    // page is read ahead beside it only when both fit, and once it has
    // ended, the next page fits alone.
    void aDecodingUnderWayCountsUntilItEnds_data() {
        QTest::addColumn<qint64>("budget");
        QTest::addColumn<bool>("heldBesideIt");
        QTest::newRow("room for both") << 2 * kPageCount << true;
        QTest::newRow("room for one") << 2 * kPageCount - 1 << false;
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
    // reader jumps to a page not held, of 32-bit pixels or of 16-bit
    // colour. While that page decodes, the page shown is still shown, and
    // the decoding takes beyond the page it gives the reader's working
    // memory, and for 16-bit colour the reader's own picture of 480,000
    // bytes: the page held ahead stays only when it fits in the budget
    // beside the two, and is let go otherwise.
    void aPageDecodedOnDemandLeavesOnlyWhatFits_data() {
        QTest::addColumn<QImage::Format>("format");
        QTest::addColumn<qint64>("budget");
        QTest::addColumn<bool>("aheadStays");
        const qint64 room = 480'000 + ReaderWorkingBytes;
        QTest::newRow("room for the page shown, the decoding and the next")
            << QImage::Format_RGB32 << room << true;
        QTest::newRow("no room for the next") << QImage::Format_RGB32 << room - 1 << false;
        QTest::newRow("room beside a 16-bit decoding")
            << QImage::Format_RGBA64 << room + 480'000 << true;
        QTest::newRow("no room beside a 16-bit decoding")
            << QImage::Format_RGBA64 << room + 479'999 << false;
    }
    void aPageDecodedOnDemandLeavesOnlyWhatFits() {
        QFETCH(QImage::Format, format);
        QFETCH(qint64, budget);
        QFETCH(bool, aheadStays);
        QTemporaryDir dir;
        const QStringList files = pageFiles(dir, 5);
        QVERIFY(noisePage(4).convertToFormat(format).save(files[4]));
        PageReadAhead pages(budget);
        pages.open(files[0]);
        pages.keep({files[1]});
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(pages.holds(files[1]));
        QCOMPARE(pages.open(files[4]).image, OpenPagePicture(files[4]).image);
        QCOMPARE(pages.holds(files[1]), aheadStays);
        QVERIFY(pages.holds(files[0]));
    }

    // Where running short kills, a page is read ahead only where its
    // decoding, at its peak, fits in the room the group leaves beside the
    // margin; else it is refused there and left to be decoded when it is
    // asked for (opening it then decodes it: the caller makes room first).
    void aPageIsReadAheadOnlyWhereItFits_data() {
        QTest::addColumn<qint64>("room");
        QTest::addColumn<bool>("decoded");
        QTest::newRow("no group") << qint64(-1) << true;
        QTest::newRow("room for it and the margin") << kPageCount + MarginBeforeKilled << true;
        QTest::newRow("a byte short") << kPageCount + MarginBeforeKilled - 1 << false;
        QTest::newRow("room for it, none for the margin") << kPageCount << false;
    }
    void aPageIsReadAheadOnlyWhereItFits() {
        QFETCH(qint64, room);
        QFETCH(bool, decoded);
        QTemporaryDir dir;
        const QStringList files = pageFiles(dir, 2);
        PageReadAhead pages(qint64(1) << 30);
        pages.open(files[0]);
        {
            const RoomBeforeKilled groupRoom(room);
            pages.keep({files[1]});
            QVERIFY(pages.holds(files[1]));
            QCOMPARE(pages.holdsDecoded(files[1]), decoded);
        }
        QCOMPARE(pages.open(files[1]).image, noisePage(1));
    }

    // Two decodings of 240,000-byte pages under way together, each
    // claiming its peak (with the reader's working memory) from before it
    // begins until it ends: two pages read ahead, or a page read ahead while
    // a page is opened on demand. Each is held at its end until both have
    // begun, so both find the room as it is before either takes memory: in
    // a room for one beside the margin, the second to begin is refused; the
    // room each claimed is free again once it has ended.
    void decodingsTogetherStayWithinTheRoom_data() {
        QTest::addColumn<bool>("onDemand");
        QTest::addColumn<qint64>("room");
        QTest::addColumn<int>("decoded");
        const qint64 both = 2 * kPageCount + MarginBeforeKilled;
        QTest::newRow("two read ahead, room for both") << false << both << 2;
        QTest::newRow("two read ahead, room for one") << false << both - 1 << 1;
        QTest::newRow("read ahead beside one opening, room for both") << true << both << 2;
        QTest::newRow("read ahead beside one opening, room for one") << true << both - 1 << 1;
    }
    void decodingsTogetherStayWithinTheRoom() {
        QFETCH(bool, onDemand);
        QFETCH(qint64, room);
        QFETCH(int, decoded);
        if (!onDemand && QThreadPool::globalInstance()->maxThreadCount() < 2)
            QSKIP("the pool runs one decoding at a time");
        QTemporaryDir dir;
        const QStringList files = pageFiles(dir, 3);
        const RoomBeforeKilled groupRoom(room);
        PageReadAhead pages(qint64(1) << 30);
        pages.open(files[0]);
        int count = 0;
        if (onDemand) {
            // The page read ahead begins and ends while the page opens.
            const OpenedPicture opened = OpenPageMakingRoom(kPageCount,
                                                            [&] {
                                                                pages.keep({files[1]});
                                                                count +=
                                                                    pages.holdsDecoded(files[1]);
                                                                return OpenPagePicture(files[2]);
                                                            },
                                                            {});
            count += opened.outcome == OpenedPicture::Outcome::Opened;
        } else {
            QSemaphore reached;
            QSemaphore goOn;
            PageReadAhead::workerStepForTest = [&](bool ended) {
                if (ended) return;
                reached.release();
                goOn.acquire();
            };
            const auto releaseWorkers = qScopeGuard([&goOn] {
                goOn.release(2);
                QThreadPool::globalInstance()->waitForDone();
                PageReadAhead::workerStepForTest = nullptr;
            });
            pages.keep({files[1], files[2]});
            reached.acquire(2);
            goOn.release(2);
            count = pages.holdsDecoded(files[1]) + pages.holdsDecoded(files[2]);
        }
        QCOMPARE(count, decoded);
        QVERIFY(fitsBeforeKilled(room - MarginBeforeKilled));
        QVERIFY(!fitsBeforeKilled(room - MarginBeforeKilled + 1));
    }

    // A task that needs the memory lets go of every page every read-ahead
    // of the program holds.
    void everyReadAheadLetsGo() {
        QTemporaryDir dir;
        const QStringList files = pageFiles(dir, 4);
        PageReadAhead first(qint64(1) << 30);
        PageReadAhead second(qint64(1) << 30);
        first.open(files[0]);
        first.keep({files[1]});
        second.open(files[2]);
        second.keep({files[3]});
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(first.held() + second.held(), 4);
        PageReadAhead::releaseEvery();
        QCOMPARE(first.held(), 0);
        QCOMPARE(second.held(), 0);
    }

    // A page let go with every other (the canvas does so to make room for a
    // page that wants memory) is freed when letting go returns, though the
    // worker that decoded it has not let go of its part yet: whether its
    // decoding had ended before, or ended after it was let go but before
    // its page was stored. A page of 48 MB is mapped on its own, so what
    // the process maps tells whether it is held.
    void lettingGoFreesEveryPageAtOnce_data() {
        QTest::addColumn<bool>("letGoFirst");
        QTest::newRow("decoded before it was let go") << false;
        QTest::newRow("let go before its page was stored") << true;
    }
    void lettingGoFreesEveryPageAtOnce() {
        QFETCH(bool, letGoFirst);
        QTemporaryDir dir;
        const QString file = QDir(dir.path()).filePath(QStringLiteral("large.png"));
        QImage large(4000, 3000, QImage::Format_RGB32);
        large.fill(QColor(120, 90, 60));
        QVERIFY(large.save(file));
        const qint64 pageBytes = large.sizeInBytes();
        large = QImage();
        QSemaphore reached;
        QSemaphore goOn;
        PageReadAhead::workerStepForTest = [&](bool) {
            reached.release();
            goOn.acquire();
        };
        // On every way out, a failed check's included, the worker is let
        // through both steps and ended before what it waits on goes: else
        // it waits until the program's time runs out.
        const auto releaseWorker = qScopeGuard([&goOn] {
            goOn.release(2);
            QThreadPool::globalInstance()->waitForDone();
            PageReadAhead::workerStepForTest = nullptr;
        });
        PageReadAhead pages(qint64(1) << 30);
        const qint64 before = qint64(mallinfo2().hblkhd);
        pages.keep({file});
        // Decoded, not stored yet.
        reached.acquire();
        if (letGoFirst) pages.clear();
        goOn.release();
        // Ended, and still holding its part.
        reached.acquire();
        pages.releaseAll();
        const qint64 after = qint64(mallinfo2().hblkhd);
        QCOMPARE(pages.held(), 0);
        QVERIFY2(after - before < pageBytes / 2,
                 qPrintable(QStringLiteral("%1 bytes still mapped").arg(after - before)));
    }

    // The budget is an eighth of the least of the machine's memory, its
    // control group's limit and the address-space limit, and 1 GiB at most.
    void theBudgetFollowsTheLeastMemory_data() {
        QTest::addColumn<qint64>("physical");
        QTest::addColumn<qint64>("controlGroup");
        QTest::addColumn<qint64>("addressSpace");
        QTest::addColumn<qint64>("budget");
        constexpr qint64 gib = qint64(1) << 30;
        QTest::newRow("a large machine") << 32 * gib << qint64(-1) << qint64(-1) << gib;
        QTest::newRow("a 4 GiB machine") << 4 * gib << qint64(-1) << qint64(-1) << gib / 2;
        QTest::newRow("a 2 GiB control group") << 32 * gib << 2 * gib << qint64(-1) << gib / 4;
        QTest::newRow("a 1 GiB address space") << 32 * gib << 4 * gib << gib << gib / 8;
        QTest::newRow("limits above the machine") << 4 * gib << 64 * gib << 64 * gib << gib / 2;
        QTest::newRow("nothing known") << qint64(-1) << qint64(-1) << qint64(-1) << gib;
    }
    void theBudgetFollowsTheLeastMemory() {
        QFETCH(qint64, physical);
        QFETCH(qint64, controlGroup);
        QFETCH(qint64, addressSpace);
        QFETCH(qint64, budget);
        QCOMPARE(PageReadAhead::budgetFor({physical, controlGroup, addressSpace}), budget);
    }

    // The limit of a control group is the least set on it and on the groups
    // above it, in either hierarchy, also when the group's own folder is
    // not to be seen (as in a container). The room it leaves is the least,
    // over the groups with a limit, of the limit less what the group uses,
    // the file pages it can give back not counted as used.
    void controlGroupLimits_data() {
        QTest::addColumn<QString>("procSelfCgroup");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<qint64>("room");
        constexpr qint64 mib = qint64(1) << 20;
        QTest::newRow("v2, set above the group")
            << "0::/user.slice/app.scope\n"
            << QStringList{"user.slice/app.scope/memory.max=max",
                           "user.slice/memory.max=2147483648", "memory.max=max"}
            << 2048 * mib << 2048 * mib;
        QTest::newRow("v2, none set")
            << "0::/app.scope\n"
            << QStringList{"app.scope/memory.max=max", "app.scope/memory.current=209715200"}
            << qint64(-1) << qint64(-1);
        QTest::newRow("v2 beside v1")
            << "4:memory:/\n0::/box\n"
            << QStringList{"unified/box/memory.max=3221225472",
                           "memory/memory.limit_in_bytes=9223372036854771712"}
            << 3072 * mib << 3072 * mib;
        QTest::newRow("v2, file pages given back")
            << "0::/app.scope\n"
            << QStringList{"app.scope/memory.max=1073741824", "app.scope/memory.current=805306368",
                           "app.scope/memory.stat=anon 1\ninactive_file 268435456\nactive_file 5"}
            << 1024 * mib << 512 * mib;
        QTest::newRow("v2, the group above fuller")
            << "0::/user.slice/app.scope\n"
            << QStringList{"user.slice/app.scope/memory.max=2147483648",
                           "user.slice/app.scope/memory.current=104857600",
                           "user.slice/memory.max=3221225472",
                           "user.slice/memory.current=3116367872", "memory.max=max"}
            << 2048 * mib << 100 * mib;
        QTest::newRow("v2, over its limit")
            << "0::/box\n"
            << QStringList{"box/memory.max=104857600", "box/memory.current=209715200"} << 100 * mib
            << qint64(0);
        QTest::newRow("v1, set on the group")
            << "5:cpu:/box\n4:memory:/box\n"
            << QStringList{"memory/box/memory.limit_in_bytes=1073741824",
                           "memory/box/memory.usage_in_bytes=536870912",
                           "memory/box/memory.stat=cache 9\ntotal_inactive_file 134217728",
                           "memory/memory.limit_in_bytes=9223372036854771712"}
            << 1024 * mib << 640 * mib;
        QTest::newRow("v1, the group out of sight")
            << "4:memory:/outside/box\n"
            << QStringList{"memory/memory.limit_in_bytes=536870912"} << 512 * mib << 512 * mib;
        QTest::newRow("no memory controller") << "5:cpu:/box\n"
                                              << QStringList{} << qint64(-1) << qint64(-1);
    }
    void controlGroupLimits() {
        QFETCH(QString, procSelfCgroup);
        QFETCH(QStringList, files);
        QFETCH(qint64, limit);
        QFETCH(qint64, room);
        QTemporaryDir root;
        writeTree(root.path(), files);
        QCOMPARE(controlGroupMemoryLimit(procSelfCgroup, root.path()), limit);
        QCOMPARE(controlGroupMemoryRoom(procSelfCgroup, root.path()), room);
    }

    // A group whose use cannot be read uses at least what this process
    // has resident, never nothing; what its swap allowance still takes of
    // the machine's free swap is room too.
    void controlGroupRoomWithSwapAndUnknownUse_data() {
        QTest::addColumn<QString>("procSelfCgroup");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<qint64>("resident");
        QTest::addColumn<qint64>("swapFree");
        QTest::addColumn<qint64>("room");
        constexpr qint64 mib = qint64(1) << 20;
        QTest::newRow("v1, use unreadable")
            << "4:memory:/box\n"
            << QStringList{"memory/box/memory.limit_in_bytes=1073741824"} << 300 * mib << qint64(0)
            << 724 * mib;
        QTest::newRow("v2, use unreadable")
            << "0::/box\n"
            << QStringList{"box/memory.max=1073741824"} << 1000 * mib << qint64(0) << 24 * mib;
        QTest::newRow("v2, use below what is resident")
            << "0::/box\n"
            << QStringList{"box/memory.max=1073741824", "box/memory.current=104857600"} << 200 * mib
            << qint64(0) << 824 * mib;
        QTest::newRow("v2, swap allowed without bound")
            << "0::/box\n"
            << QStringList{"box/memory.max=1073741824", "box/memory.current=805306368",
                           "box/memory.swap.max=max", "box/memory.swap.current=0"}
            << qint64(0) << 512 * mib << 768 * mib;
        QTest::newRow("v2, swap allowance partly used")
            << "0::/box\n"
            << QStringList{"box/memory.max=1073741824", "box/memory.current=805306368",
                           "box/memory.swap.max=268435456", "box/memory.swap.current=167772160"}
            << qint64(0) << 4096 * mib << 352 * mib;
        QTest::newRow("v2, no swap allowed")
            << "0::/box\n"
            << QStringList{"box/memory.max=1073741824", "box/memory.current=805306368",
                           "box/memory.swap.max=0"}
            << qint64(0) << 4096 * mib << 256 * mib;
        QTest::newRow("v2, no swap on the machine")
            << "0::/box\n"
            << QStringList{"box/memory.max=1073741824", "box/memory.current=805306368",
                           "box/memory.swap.max=max"}
            << qint64(0) << qint64(0) << 256 * mib;
        QTest::newRow("v1, memory and swap together")
            << "4:memory:/box\n"
            << QStringList{"memory/box/memory.limit_in_bytes=1073741824",
                           "memory/box/memory.usage_in_bytes=805306368",
                           "memory/box/memory.memsw.limit_in_bytes=1610612736",
                           "memory/box/memory.memsw.usage_in_bytes=939524096"}
            << qint64(0) << 4096 * mib << 640 * mib;
    }
    void controlGroupRoomWithSwapAndUnknownUse() {
        QFETCH(QString, procSelfCgroup);
        QFETCH(QStringList, files);
        QFETCH(qint64, resident);
        QFETCH(qint64, swapFree);
        QFETCH(qint64, room);
        QTemporaryDir root;
        writeTree(root.path(), files);
        QCOMPARE(controlGroupMemoryRoom(procSelfCgroup, root.path(), resident, swapFree), room);
    }

    // Under a 4 GiB address-space limit the budget is half a GiB, on a
    // machine and in a group with more.
    void theBudgetUnderAnAddressSpaceLimit() {
        constexpr qint64 limit = qint64(4) << 30;
        MemoryLimits limits = currentMemoryLimits();
        limits.addressSpace = -1;
        if (limits.least() > 0 && limits.least() <= limit)
            QSKIP("this machine or its group has 4 GiB or less");
        rlimit old{};
        QVERIFY(getrlimit(RLIMIT_AS, &old) == 0);
        if (old.rlim_max != RLIM_INFINITY && old.rlim_max < rlim_t(limit))
            QSKIP("the address space is already limited below 4 GiB");
        rlimit lower = old;
        lower.rlim_cur = rlim_t(limit);
        QVERIFY(setrlimit(RLIMIT_AS, &lower) == 0);
        const qint64 budget = PageReadAhead::defaultBudget();
        setrlimit(RLIMIT_AS, &old);
        QCOMPARE(budget, limit / 8);
    }

    // Rows visited in a folder of five pages with room for one page being
    // read ahead, or for one page decoded and no decoding beside it: the
    // page read ahead is the neighbour in the way of travel, so a reader
    // going back finds the page before ready, as one going forward finds
    // the next. A single step against the way of travel is a look back: the
    // page just left, decoded, stays, and the page beyond is not started;
    // a second step the same way turns the way of travel.
    void theNeighbourInTheWayOfTravelComesFirst_data() {
        QTest::addColumn<QList<int>>("visited");
        QTest::addColumn<int>("ahead");
        QTest::newRow("first page") << QList<int>{0} << 1;
        QTest::newRow("forward") << QList<int>{0, 1, 2} << 3;
        QTest::newRow("a look back keeps the page just left") << QList<int>{0, 1, 2, 1} << 2;
        QTest::newRow("forward again after a look back") << QList<int>{0, 1, 2, 1, 2} << 3;
        QTest::newRow("two steps back turn the way") << QList<int>{0, 1, 2, 3, 2, 1} << 0;
        QTest::newRow("back from the last page") << QList<int>{4, 3, 2} << 1;
        QTest::newRow("jump back") << QList<int>{4, 2} << 1;
        QTest::newRow("jump forward") << QList<int>{0, 2} << 3;
        QTest::newRow("back to the first page") << QList<int>{1, 0} << 1;
        QTest::newRow("forward to the last page") << QList<int>{3, 4} << 3;
        QTest::newRow("the same page shown again") << QList<int>{0, 1, 2, 1, 1} << 2;
    }
    void theNeighbourInTheWayOfTravelComesFirst() {
        QFETCH(QList<int>, visited);
        QFETCH(int, ahead);
        QTemporaryDir dir;
        const QStringList files = pageFiles(dir, 5);
        PageReadAhead pages(kPageCount);
        ReadingWay way;
        for (const int row : visited) {
            QCOMPARE(pages.open(files[row]).image, noisePage(row));
            way.shown(row);
            QStringList around;
            for (const int next : way.rowsAround(int(files.size())))
                around << files[next];
            pages.keep(around);
            // Each page looked at until what it reads ahead is read.
            QThreadPool::globalInstance()->waitForDone();
        }
        for (int row = 0; row < files.size(); ++row)
            if (row != visited.last()) QCOMPARE(pages.holds(files[row]), row == ahead);
    }
};

FOLIVANT_TEST_MAIN(PageReadAheadTest)
#include "tst_pagereadahead.moc"
