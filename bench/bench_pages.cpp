// The browser turning pages of 6000 x 8000 JPEG scans: a page shown with its
// verse numbers against the page alone, the memory the browser holds for a
// page with numbers against the page's own bytes, and a step to the next
// page (decoded ahead) against opening a page cold. Prints "figure: value"
// lines; exits non-zero when what was timed is not what was asked for.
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
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr int kWidth = 6000;
constexpr int kHeight = 8000;
constexpr int kVerses = 40;

// A scan-like page: soft shading of paper and ink with grain, saved as JPEG
// at quality 90; a block of the page's own colour in its top left corner
// tells the pages apart.
QImage scanLikePage() {
    QImage page(kWidth, kHeight, QImage::Format_RGB32);
    quint32 seed = 2024;
    for (int y = 0; y < kHeight; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(page.scanLine(y));
        const double rowShade = 20.0 * std::sin(y / 173.0) + 12.0 * std::sin(y / 41.0);
        for (int x = 0; x < kWidth; ++x) {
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

QString pageName(int page) {
    return QStringLiteral("f%1r.jpg").arg(page + 1);
}

// A folder of `pages` pages, verse positions on every page and numbering
// stored on.
QString makeFolder(const QString& root, const QString& name, int pages, const QImage& scan) {
    QDir(root).mkdir(name);
    const QString folder = QDir(root).filePath(name);
    QStringList positions{QString::number(pages * kVerses - 1)};
    for (int p = 0; p < pages; ++p) {
        QImage page = scan;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 400; ++x)
                page.setPixel(x, y, markOf(p).rgb());
        if (!page.save(QDir(folder).filePath(pageName(p)), "jpeg", 90)) std::exit(2);
        for (int k = 0; k < kVerses; ++k)
            positions << QStringLiteral("%1\t%2\t%3=%4")
                             .arg(p * kVerses + k + 1, 5, 10, QChar(u'0'))
                             .arg(pageName(p))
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
bool showsPage(BrowserWindow* w, int page) {
    return w->SelPagePU->currentIndex() == page && w->CV->Image.size() == QSize(kWidth, kHeight) &&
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

// The page shown again and painted, read from its file as after a change
// of the file (the page read ahead or last opened would otherwise be taken).
void showAgainFromTheFile(BrowserWindow* w, const QString& file, int run) {
    QFile page(file);
    if (!page.open(QIODevice::ReadWrite) ||
        !page.setFileTime(QDateTime::currentDateTime().addSecs(run + 1),
                          QFileDevice::FileModificationTime))
        fail("touching the page file");
    page.close();
    const int row = w->SelPagePU->currentIndex();
    w->SelPagePU->setCurrentIndex(-1);
    w->SelPagePU->setCurrentIndex(row);
    w->CV->repaint();
}

qint64 statusKilobytes(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ')[0].toLongLong();
    return -1;
}

// In a process of its own, so nothing measured before counts: the peak
// memory of showing one page with its numbers, above what the browser held
// before, over the page's bytes.
int measureMemory(const QString& folder) {
    ScriptedPlatform platform;
    BrowserWindow* w = BrowserWindow::ImplicitInstance();
    w->Show();
    QApplication::processEvents();
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1) return 3;
    clear.close();
    const qint64 before = statusKilobytes("VmRSS:");
    platform.expectFolder(folder);
    w->SelFolBT->click();
    w->CV->repaint();
    if (!showsPage(w, 0) || !w->LineNumberCB->isChecked()) fail("the page with numbers");
    const qint64 peak = statusKilobytes("VmHWM:");
    const double pageBytes = double(kWidth) * kHeight * 4;
    std::printf("%.3f\n", double(peak - before) * 1024.0 / pageBytes);
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    BenchApplication bench(argc, argv);
    ProjectFileTypes::Init();
    mStrMod::OpenThisModule();
    if (argc == 3 && qstrcmp(argv[1], "--memory") == 0)
        return measureMemory(QString::fromLocal8Bit(argv[2]));

    QTemporaryDir root;
    const QImage scan = scanLikePage();
    const QString single = makeFolder(root.path(), "single", 1, scan);
    const QString book = makeFolder(root.path(), "book", 6, scan);
    const int runs = 7;
    // A page shown costs its decoding, which varies from run to run far more
    // than the numbers cost: more runs for that pair.
    const int showRuns = 13;

    ScriptedPlatform platform;
    BrowserWindow* w = openFolder(platform, single);
    const QString file = QDir(single).filePath(pageName(0));

    // The page read from its file and shown, with its numbers and alone, in
    // turn so both see the same machine. The switch is flipped quietly: the
    // page change alone draws or leaves out the numbers.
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
        showAgainFromTheFile(w, file, run);
        (numbers ? numbersTimes : aloneTimes).push_back(double(timer.nsecsElapsed()) / 1e6);
        (numbers ? numbersShown : aloneShown) = w->CV->grab().toImage();
    }
    const ColdAndWarm alone = coldAndWarmOf(aloneTimes);
    const ColdAndWarm withNumbers = coldAndWarmOf(numbersTimes);
    if (!showsPage(w, 0)) fail("the page shown");
    if (numbersShown == aloneShown) fail("no numbers on the page");

    // Memory, in a fresh process.
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory"), single});
    if (!child.waitForFinished(120000) || child.exitCode() != 0) fail("the memory measure");
    const double memory = child.readAllStandardOutput().trimmed().toDouble();
    if (!(memory > 0.5)) fail("less than a page of memory for a page");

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
    w->Close();

    std::printf("page: %d x %d JPEG at quality 90, %d verses\n", kWidth, kHeight, kVerses);
    std::printf("page alone ms: cold %.1f, warm %.1f\n", alone.cold, alone.warm);
    std::printf("page with numbers ms: cold %.1f, warm %.1f\n", withNumbers.cold, withNumbers.warm);
    std::printf("page with numbers / page alone: %.3f\n", withNumbers.warm / alone.warm);
    std::printf("browser peak memory / page bytes: %.3f\n", memory);
    std::printf("next page ms: cold %.1f, warm %.1f\n", next.cold, next.warm);
    std::printf("cold open ms: cold %.1f, warm %.1f\n", open.cold, open.warm);
    std::printf("next page warm / cold open: %.3f\n", next.warm / open.warm);
    return 0;
}
