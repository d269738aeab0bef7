// The browser turning pages of 6000 x 8000 JPEG scans: a decoded page drawn
// again with its verse numbers against the page alone, and a step to the next
// page (decoded ahead) or back to the page before against opening a page
// cold; in a folder of 9000 x 14000 progressive JPEG scans, a step back and
// then forward again against opening that page cold. Memory, each figure
// measured in a fresh process: the whole peak of
// stepping to the middle of a folder at 6000 x 8000 against the page's own
// bytes; and, above what a process showing one such page alone settles at,
// the peak of stepping through 10000 x 14000 JPEG scans (forward and back),
// of choosing a page in a 16-bit PNG folder, and of a step followed by a
// jump before what the step reads ahead is read, in a 16-bit PNG folder and
// in a folder of 9000 x 14000 progressive JPEG scans, and of a step back
// and forward again in that folder. Prints
// "figure: value" lines; exits non-zero when what was measured is not what
// was asked for.
#include "BenchApp.h"
#include "BenchSupport.h"
#include "app/App.h"
#include "app/ProjectFileTypes.h"
#include "app/mStrMod.h"
#include "browser/BrowserWindow.h"
#include "canvas/SmartCanvas.h"
#include "platform/BevelButton.h"
#include "platform/PagePicture.h"
#include "platform/ScriptedPlatform.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QProcess>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
const QSize kPage(6000, 8000);
const QSize kLargePage(10000, 14000);
const QSize kProgressivePage(9000, 14000);
constexpr int kVerses = 40;
constexpr double kMiB = 1024.0 * 1024.0;

// A scan-like page: soft shading of paper and ink with grain, saved as JPEG
// at quality 90; a block of the page's own colour in its top left corner
// tells the pages apart.
QImage scanLikePage(QSize size) {
    QImage page(size, QImage::Format_RGB32);
    quint32 seed = 2024;
    for (int y = 0; y < size.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(page.scanLine(y));
        const double rowShade = 20.0 * std::sin(y / 173.0) + 12.0 * std::sin(y / 41.0);
        for (int x = 0; x < size.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = int((seed >> 24) & 31) - 16;
            const double shade = rowShade + 15.0 * std::sin(x / 97.0 + y / 311.0);
            const bool ink = ((y / 120) % 2 == 0) && ((x / 37 + y / 11) % 5 != 0) && x > 700;
            const int base = ink ? 70 : 215;
            const int v = std::clamp(int(base + shade) + grain, 0, 255);
            line[x] = qRgb(std::min(255, v + 12), v, std::max(0, v - 25));
        }
    }
    return page;
}

QColor markOf(int page) {
    return QColor::fromHsv((page * 57) % 360, 255, 220);
}

QString pageName(int page, const char* format) {
    return QStringLiteral("f%1r.%2").arg(page + 1).arg(QLatin1String(format));
}

enum class Kind { Jpeg, ProgressiveJpeg, Png };

// A folder of `pages` pages, verse positions on every page and numbering
// stored on. JPEG pages at quality 90, in one scan or progressive; PNG
// pages packed lightly, as a scanner writes them.
QString makeFolder(const QString& root, const QString& name, int pages, const QImage& scan,
                   Kind kind = Kind::Jpeg) {
    QDir(root).mkdir(name);
    const QString folder = QDir(root).filePath(name);
    const bool png = kind == Kind::Png;
    const char* format = png ? "png" : "jpg";
    QStringList positions{QString::number(pages * kVerses - 1)};
    for (int p = 0; p < pages; ++p) {
        QImage page = scan;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 400; ++x)
                page.setPixel(x, y, markOf(p).rgb());
        QImageWriter writer(QDir(folder).filePath(pageName(p, format)), png ? "png" : "jpeg");
        writer.setQuality(png ? 80 : 90);
        writer.setProgressiveScanWrite(kind == Kind::ProgressiveJpeg);
        if (!writer.write(page)) std::exit(2);
        for (int k = 0; k < kVerses; ++k)
            positions << QStringLiteral("%1\t%2\t%3=%4")
                             .arg(p * kVerses + k + 1, 5, 10, QChar(u'0'))
                             .arg(pageName(p, format))
                             .arg(1400)
                             .arg(300 + k * 190);
    }
    QFile file(QDir(folder).filePath("ImagePositiondata"));
    if (!file.open(QIODevice::WriteOnly)) std::exit(2);
    file.write((positions.join(u'\n') + u'\n').toUtf8());
    return folder;
}

void fail(const char* what) {
    std::fprintf(stderr, "wrong result: %s\n", what);
    std::exit(1);
}

bool near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
           std::abs(a.blue() - b.blue()) < 24;
}

// The page shown is this page of the folder, whole.
bool showsPage(BrowserWindow* w, int page, QSize size = kPage) {
    return w->SelPagePU->currentIndex() == page && w->CV->Image.size() == size &&
           near(w->CV->Image.pixelColor(200, 200), markOf(page));
}

BrowserWindow* openFolder(ScriptedPlatform& platform, const QString& folder) {
    BrowserWindow* w = BrowserWindow::ImplicitInstance();
    w->Show();
    platform.expectFolder(folder);
    w->SelFolBT->click();
    if (w->pImageFolder != folder) fail("the folder did not open");
    return w;
}

// The page shown drawn again from the page already decoded, and the canvas
// as its paint event draws it (scaled to the canvas, numbers over it).
QImage showAgain(BrowserWindow* w) {
    const int row = w->SelPagePU->currentIndex();
    w->SelPagePU->setCurrentIndex(-1);
    w->SelPagePU->setCurrentIndex(row);
    return w->CV->grab().toImage();
}

// Waits until Qt's pool has no work left, then takes what the work posted.
// The pool's threads stay, as the program keeps them: waiting for the pool
// to be done would end them.
void settle() {
    while (QThreadPool::globalInstance()->activeThreadCount() > 0)
        QThread::msleep(1);
    QApplication::processEvents();
}

// Prints the whole peak memory of the process and what it settles at, in
// KiB, once every page it reads ahead is read.
void printMemory() {
    settle();
    std::printf("%lld %lld\n", statusBytes("VmHWM:") / 1024, statusBytes("VmRSS:") / 1024);
}

// In a process of its own, so nothing measured before counts: going from
// the folder's first page to the page of `from`, then stepping page by page
// to the page of `row` as a reader does, each page looked at until what it
// reads ahead is read.
int measureMemory(const QString& folder, int from, int row, QSize size) {
    ScriptedPlatform platform;
    BrowserWindow* w = BrowserWindow::ImplicitInstance();
    w->Show();
    platform.expectFolder(folder);
    w->SelFolBT->click();
    for (int page = from;; page += row < from ? -1 : 1) {
        w->SelPagePU->setCurrentIndex(page);
        w->CV->repaint();
        settle();
        if (!showsPage(w, page, size) || !w->LineNumberCB->isChecked())
            fail("the page with numbers");
        if (page == row) break;
    }
    printMemory();
    return 0;
}

// In a process of its own: the folder opened on its first page, looked at
// until what it reads ahead is read, then the reader's moves one after the
// other with no wait between them, as a reader holding a key or jumping
// does: "n" the next page and "p" the page before (the keys of "Folio
// prochain" and "Folio précedent"), a number the page of that row chosen
// from the popup, "." a look at the page until what it reads ahead is read.
int measureUse(const QString& folder, const QString& moves, QSize size) {
    ScriptedPlatform platform;
    BrowserWindow* w = BrowserWindow::ImplicitInstance();
    w->Show();
    platform.expectFolder(folder);
    w->SelFolBT->click();
    settle();
    for (const QString& move : moves.split(u',')) {
        if (move == u"n" || move == u"p")
            w->_EtcPictPrevNext_Action(move == u"n" ? 1 : 0);
        else if (move == u".")
            settle();
        else
            w->SelPagePU->setCurrentIndex(move.toInt());
        w->CV->repaint();
    }
    settle();
    if (!showsPage(w, w->SelPagePU->currentIndex(), size) || !platform.problems().isEmpty())
        fail("the page reached");
    printMemory();
    return 0;
}

struct Memory {
    double peak = 0.0;
    double settled = 0.0;
};

// The peak and settled memory of a fresh process run with these arguments,
// in MiB.
Memory memoryOf(const QStringList& arguments, QSize size) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(600000) || child.exitCode() != 0) fail("the memory measure");
    const QList<QByteArray> kib = child.readAllStandardOutput().trimmed().split(' ');
    if (kib.size() != 2) fail("the memory measure");
    const Memory memory{kib[0].toDouble() / 1024.0, kib[1].toDouble() / 1024.0};
    if (!(memory.settled * kMiB > double(size.width()) * size.height() * 4) ||
        memory.peak < memory.settled)
        fail("less than a page");
    return memory;
}

// Stepping from `from` to `row`.
Memory stepMemory(const QString& folder, int from, int row, QSize size) {
    return memoryOf({QStringLiteral("--memory"), folder, QString::number(from),
                     QString::number(row), QString::number(size.width()),
                     QString::number(size.height())},
                    size);
}

// The moves of measureUse.
Memory useMemory(const QString& folder, const QString& moves, QSize size) {
    return memoryOf({QStringLiteral("--use"), folder, moves, QString::number(size.width()),
                     QString::number(size.height())},
                    size);
}

// A figure above the page shown that must stay within the budget of what
// is held ahead.
void printAbove(const char* name, double above) {
    std::printf("%s: %.0f\n", name, above);
    if (above > 1024.0) fail(name);
}
} // namespace

int main(int argc, char** argv) {
    BenchApplication bench(argc, argv);
    ProjectFileTypes::Init();
    mStrMod::OpenThisModule();
    if (argc == 7 && qstrcmp(argv[1], "--memory") == 0)
        return measureMemory(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]),
                             std::atoi(argv[4]), QSize(std::atoi(argv[5]), std::atoi(argv[6])));
    if (argc == 6 && qstrcmp(argv[1], "--use") == 0)
        return measureUse(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                          QSize(std::atoi(argv[4]), std::atoi(argv[5])));

    QTemporaryDir root;
    const QImage scan = scanLikePage(kPage);
    const QString single = makeFolder(root.path(), "single", 1, scan);
    const QString book = makeFolder(root.path(), "book", 6, scan);
    const int runs = 7;
    // A few milliseconds each, which other work on the machine easily moves:
    // many runs.
    const int showRuns = 41;

    ScriptedPlatform platform;
    BrowserWindow* w = openFolder(platform, single);

    // The page decoded once, drawn again and shown, with its numbers and
    // alone, in turn so both see the same machine. The switch is flipped
    // quietly: the page change alone draws or leaves out the numbers.
    std::vector<double> aloneTimes;
    std::vector<double> numbersTimes;
    QImage aloneShown;
    QImage numbersShown;
    for (int run = 0; run < 2 * showRuns; ++run) {
        const bool numbers = run % 2 == 1;
        {
            const QSignalBlocker quiet(w->LineNumberCB);
            w->LineNumberCB->setChecked(numbers);
        }
        QElapsedTimer timer;
        timer.start();
        (numbers ? numbersShown : aloneShown) = showAgain(w);
        (numbers ? numbersTimes : aloneTimes).push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const ColdAndWarm alone = coldAndWarmOf(aloneTimes);
    const ColdAndWarm withNumbers = coldAndWarmOf(numbersTimes);
    if (!showsPage(w, 0)) fail("the page shown");
    if (numbersShown == aloneShown) fail("no numbers on the page");
    std::printf("page: %d x %d JPEG at quality 90, %d verses\n", kPage.width(), kPage.height(),
                kVerses);
    std::printf("page alone ms: cold %.1f, warm %.1f\n", alone.cold, alone.warm);
    std::printf("page with numbers ms: cold %.1f, warm %.1f\n", withNumbers.cold, withNumbers.warm);
    std::printf("page with numbers / page alone: %.3f\n", withNumbers.warm / alone.warm);
    std::fflush(stdout);

    // A step to the next page, decoded ahead while the reader looked at the
    // page before, against opening a page that was not.
    w->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w = openFolder(platform, book);
    const auto showRow = [&](int row) {
        w->SelPagePU->setCurrentIndex(row);
        w->CV->repaint();
        if (!showsPage(w, row)) fail("the page asked for");
    };
    const auto onFirstPage = [&](int) {
        showRow(0);
        QThread::msleep(1500);
        QApplication::processEvents();
    };
    const ColdAndWarm next = coldAndWarmMs(
        runs, [&](int) { showRow(1); }, onFirstPage);
    const ColdAndWarm open = coldAndWarmMs(
        runs, [&](int) { showRow(4); }, onFirstPage);
    // A step back to the page before, after a step forward from it, each
    // page looked at until what it reads ahead is read.
    const ColdAndWarm back = coldAndWarmMs(
        runs, [&](int) { showRow(1); },
        [&](int) {
            showRow(0);
            settle();
            showRow(1);
            settle();
            showRow(2);
            settle();
        });
    w->Close();

    // Memory, each in a fresh process. The large scans take long to make:
    // few of them, made once for the run; the page alone is the folder's
    // first page in a folder of its own.
    const Memory middle = stepMemory(book, 0, 3, kPage);
    QString large;
    QString largeAlone;
    {
        const QImage largeScan = scanLikePage(kLargePage);
        large = makeFolder(root.path(), "large", 5, largeScan);
        largeAlone = makeFolder(root.path(), "large-alone", 1, largeScan);
    }
    const Memory largeMiddle = stepMemory(large, 0, 2, kLargePage);
    const Memory largeBack = stepMemory(large, 4, 1, kLargePage);
    const Memory largeAlonePage = stepMemory(largeAlone, 0, 0, kLargePage);
    for (const QString& folder : {large, largeAlone})
        QDir(folder).removeRecursively();
    QString deep;
    QString deepAlone;
    {
        const QImage deepScan = scan.convertToFormat(QImage::Format_RGBA64);
        deep = makeFolder(root.path(), "deep", 8, deepScan, Kind::Png);
        deepAlone = makeFolder(root.path(), "deep-alone", 1, deepScan, Kind::Png);
    }
    // A page chosen from the popup in the middle of the folder: neither
    // neighbour is held yet, so both would be decoded at once.
    const Memory deepMiddle = stepMemory(deep, 3, 3, kPage);
    // A step to the next page, then the last page chosen while the page
    // after the next is still being read ahead.
    const Memory deepJump = useMemory(deep, QStringLiteral("n,7"), kPage);
    const Memory deepAlonePage = stepMemory(deepAlone, 0, 0, kPage);
    for (const QString& folder : {deep, deepAlone})
        QDir(folder).removeRecursively();
    QString progressive;
    QString progressiveAlone;
    {
        const QImage progressiveScan = scanLikePage(kProgressivePage);
        progressive =
            makeFolder(root.path(), "progressive", 6, progressiveScan, Kind::ProgressiveJpeg);
        progressiveAlone =
            makeFolder(root.path(), "progressive-alone", 1, progressiveScan, Kind::ProgressiveJpeg);
    }
    // A step back, after steps forward, and forward again to the page just
    // left, each page looked at until what it reads ahead is read, against
    // opening that page when nothing of it is held.
    w = openFolder(platform, progressive);
    const auto showLarge = [&](int row) {
        w->SelPagePU->setCurrentIndex(row);
        w->CV->repaint();
        if (!showsPage(w, row, kProgressivePage)) fail("the progressive page asked for");
    };
    const int largeRuns = 5;
    const ColdAndWarm backForward = coldAndWarmMs(
        largeRuns, [&](int) { showLarge(2); },
        [&](int) {
            showLarge(1);
            settle();
            showLarge(2);
            settle();
            showLarge(1);
            settle();
        });
    const ColdAndWarm progressiveOpen = coldAndWarmMs(
        largeRuns, [&](int) { showLarge(2); },
        [&](int) {
            showLarge(5);
            settle();
        });
    w->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Steps forward, a jump to the last page and steps back, each move made
    // before what the one before it reads ahead is read, then a look.
    const Memory progressiveUse =
        useMemory(progressive, QStringLiteral("n,.,n,5,p,.,p,1,n"), kProgressivePage);
    // Steps forward, a step back and forward again, each page looked at.
    const Memory progressiveBackForward =
        useMemory(progressive, QStringLiteral("n,.,n,.,p,.,n"), kProgressivePage);
    const Memory progressiveAlonePage = stepMemory(progressiveAlone, 0, 0, kProgressivePage);
    const double pageMiB = double(kPage.width()) * kPage.height() * 4 / kMiB;

    std::printf("next page ms: cold %.1f, warm %.1f\n", next.cold, next.warm);
    std::printf("cold open ms: cold %.1f, warm %.1f\n", open.cold, open.warm);
    std::printf("next page warm / cold open: %.3f\n", next.warm / open.warm);
    std::printf("step back ms: cold %.1f, warm %.1f\n", back.cold, back.warm);
    std::printf("step back warm / cold open: %.3f\n", back.warm / open.warm);
    std::printf("browser peak memory, middle of a 6000x8000 folder (MiB): %.0f\n", middle.peak);
    std::printf("browser peak memory, middle of a 6000x8000 folder / page bytes: %.3f\n",
                middle.peak / pageMiB);
    std::printf("browser peak memory, a 10000x14000 page alone (MiB): %.0f\n", largeAlonePage.peak);
    std::printf("browser settled memory, a 10000x14000 page alone (MiB): %.0f\n",
                largeAlonePage.settled);
    std::printf("browser peak memory, middle of a 10000x14000 folder (MiB): %.0f\n",
                largeMiddle.peak);
    printAbove("read-ahead peak memory above the page shown (MiB), 10000x14000 folder",
               largeMiddle.peak - largeAlonePage.settled);
    std::printf("browser peak memory, middle of a 10000x14000 folder, stepping back (MiB): %.0f\n",
                largeBack.peak);
    printAbove("read-ahead peak memory above the page shown (MiB), 10000x14000 folder, stepping "
               "back",
               largeBack.peak - largeAlonePage.settled);
    std::printf("page of the 16-bit PNG folder: %d x %d, 16-bit RGBA\n", kPage.width(),
                kPage.height());
    std::printf("browser peak memory, a 16-bit PNG page alone (MiB): %.0f\n", deepAlonePage.peak);
    std::printf("browser settled memory, a 16-bit PNG page alone (MiB): %.0f\n",
                deepAlonePage.settled);
    std::printf(
        "browser peak memory, a page chosen in the middle of a 16-bit PNG folder (MiB): %.0f\n",
        deepMiddle.peak);
    printAbove("read-ahead peak memory above the page shown (MiB), 16-bit PNG folder",
               deepMiddle.peak - deepAlonePage.settled);
    std::printf("browser peak memory, a step then a jump in a 16-bit PNG folder (MiB): %.0f\n",
                deepJump.peak);
    printAbove("read-ahead peak memory above the page shown (MiB), 16-bit PNG folder, step then "
               "jump",
               deepJump.peak - deepAlonePage.settled);
    std::printf("page of the progressive JPEG folder: %d x %d, progressive JPEG at quality 90\n",
                kProgressivePage.width(), kProgressivePage.height());
    std::printf("browser peak memory, a progressive JPEG page alone (MiB): %.0f\n",
                progressiveAlonePage.peak);
    std::printf("browser settled memory, a progressive JPEG page alone (MiB): %.0f\n",
                progressiveAlonePage.settled);
    std::printf("browser peak memory, stepping and jumping in a progressive JPEG folder (MiB): "
                "%.0f\n",
                progressiveUse.peak);
    printAbove("read-ahead peak memory above the page shown (MiB), progressive JPEG folder",
               progressiveUse.peak - progressiveAlonePage.settled);
    std::printf("browser peak memory, back then forward again in a progressive JPEG folder "
                "(MiB): %.0f\n",
                progressiveBackForward.peak);
    printAbove("read-ahead peak memory above the page shown (MiB), progressive JPEG folder, back "
               "then forward again",
               progressiveBackForward.peak - progressiveAlonePage.settled);
    std::printf("progressive JPEG folder, back then forward again ms: cold %.1f, warm %.1f\n",
                backForward.cold, backForward.warm);
    std::printf("progressive JPEG folder, cold open ms: cold %.1f, warm %.1f\n",
                progressiveOpen.cold, progressiveOpen.warm);
    const double backForwardRatio = backForward.warm / progressiveOpen.warm;
    std::printf("progressive JPEG folder, back then forward again / cold open: %.3f\n",
                backForwardRatio);
    // The page just left is held for the reader's return, as the next page
    // is for a step forward.
    if (backForwardRatio > 0.3) fail("back then forward again opened the page cold");
    return 0;
}
