// The page window's costs on large scans: a guide repaint (every pointer
// move), a recorded click with its marker and the verse numbers of a page
// must not depend on the page's size; opening a page is measured end to end,
// from the file to the painted window; recording on a full-size scan
// holds the page, its scaled view and little else; and a giant scan is
// zoomed in and out through the ratio popup, each step scaling the page
// anew on Qt's pool as the program keeps it.

#include "BenchApp.h"
#include "BenchPage.h"
#include "BenchSupport.h"
#include "app/App.h"
#include "edition/CanvasWin.h"
#include "edition/PositionData.h"
#include "edition/ToolWindow.h"
#include "platform/PagePicture.h"
#include "platform/ScriptedPlatform.h"
#include "platform/TextFile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {
// A scan-like page saved at JPEG quality 90.
QString savedPage(const QTemporaryDir& dir, const QString& name, int width, int height) {
    const QString path = dir.filePath(name);
    if (!scanLikePage(width, height).save(path, "JPEG", 90)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        std::exit(1);
    }
    return path;
}

void fail(const char* what) {
    std::fprintf(stderr, "wrong result: %s\n", what);
    std::exit(1);
}

struct Timing {
    double cold = 0;
    double median = 0;
};
// The first run alone, then the median of the runs after it.
Timing timed(int runs, const std::function<void(int run)>& step) {
    Timing t;
    t.cold = medianMs(1, step);
    t.median = medianMs(runs, [&step](int run) { step(run + 1); });
    return t;
}

void clickCanvas(CanvasWin* canvas, const QPoint& at) {
    const QPointF local(at);
    const QPointF global = canvas->CV->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(canvas->CV, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(canvas->CV, &release);
    QCoreApplication::processEvents();
}

// Where the run'th click falls, in canvas pixels: down the part of the
// canvas that the small page covers at 50 %, each verse below the one
// before, so that no question is asked.
QPoint clickPoint(int run) {
    return QPoint(120 + (run % 4) * 9, 20 + run * 3);
}

// The page opened in the page window as the tool window opens it, with a
// new list of 2000 verses, nothing recorded.
void openPage(ToolWindow* tool, CanvasWin* canvas, const QString& path) {
    tool->LB->setEntries(newVerseList(2000));
    tool->LB->setSelectedRow(0);
    {
        const QSignalBlocker blocker(tool->ImagePU);
        tool->ImagePU->clear();
        tool->ImagePU->addItem(QFileInfo(path).fileName());
        tool->ImagePU->setCurrentIndex(0);
    }
    if (!canvas->mSetPicture(path)) fail("the page did not open");
    canvas->pPrevPositionX = 0;
}

// Clicks down a page just opened.
Timing clicks(ToolWindow* tool, CanvasWin* canvas, int runs) {
    const Timing t = timed(runs, [canvas](int run) { clickCanvas(canvas, clickPoint(run)); });
    // Every click recorded, each at its own line, and the last marker shown.
    for (int row = 0; row <= runs; ++row) {
        const QString expected = QStringLiteral("%1=%2")
                                     .arg(canvas->mGrid(2 * clickPoint(0).x()))
                                     .arg(2 * clickPoint(row).y());
        if (tool->LB->cell(row, 2) != expected) fail("a click was not recorded");
    }
    if (tool->LB->selectedRow() != runs + 1) fail("the list did not move on");
    const QImage shown = canvas->CV->grab().toImage();
    const QPoint last = clickPoint(runs);
    const int squareRight = canvas->mGrid(2 * clickPoint(0).x()) / 2;
    // Inside the square, above the label that overlaps it.
    if (QColor(shown.pixel(squareRight - 3, last.y() - 9)) != QColor(255, 255, 102))
        fail("the marker is not on the canvas");
    return t;
}

// The verse numbers of the page open.
Timing numbers(ToolWindow* tool, CanvasWin* canvas, int runs) {
    const QString page = tool->ImagePU->currentText();
    tool->LB->setEntries(newVerseList(2000));
    // Sixty verses down the part of the page both sizes share.
    for (int row = 0; row < 60; ++row) {
        tool->LB->setCell(row, 1, page);
        tool->LB->setCell(row, 2,
                          QStringLiteral("%1=%2").arg(400 + (row % 3) * 40).arg(20 + row * 12));
    }
    const Timing t = timed(runs, [tool](int) {
        tool->mDrawLineNum();
        QCoreApplication::processEvents();
    });
    if (canvas->pMarks.size() != 60) fail("not every verse number was drawn");
    const QImage shown = canvas->CV->grab().toImage();
    int inked = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 100; x < 200; ++x)
            inked += QColor(shown.pixel(x, y)) == QColor(255, 255, 102) ? 1 : 0;
    if (inked < 200) fail("the verse numbers are not on the canvas");
    return t;
}

double guideRepaintMs(CanvasWin* canvas, const QString& path) {
    if (!canvas->mSetPicture(path)) fail("the page did not open");
    canvas->CV->repaint();
    const int runs = 301;
    const double ms =
        medianMs(runs, [canvas](int i) { canvas->mDrawGuide(100 + i % 300, 50 + (i * 7) % 700); });
    const int last = runs - 1;
    if (canvas->pDrawLine != std::array<int, 2>{100 + last % 300, 50 + (last * 7) % 700})
        fail("the guide did not follow");
    return ms;
}

// The giant page of the zoom, and two of its places: the start of its first
// stroke of writing, and the paper halfway down to the next row of strokes.
const QSize kGiant(10000, 14000);
const QPoint kStrokePoint(kGiant.width() / 10 + 10, kGiant.height() / 20);
const QPoint kPaperPoint(kGiant.width() / 10 + 10, kGiant.height() / 20 + kGiant.height() / 80);
// The ratio popup's rows of 5 % and 50 %.
constexpr int kFivePercentRow = 0;
constexpr int kHalfRow = 9;

// Counts the paint events of a widget.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        return false;
    }
};

// The mean colour of the page over the area that pixel `at` of a view of
// size `view` covers, each page pixel weighed by its part inside: what a
// smooth scaling down makes of that pixel.
QColor areaMean(const QImage& page, QSize view, QPoint at) {
    const double across = double(page.width()) / view.width();
    const double down = double(page.height()) / view.height();
    const double left = at.x() * across;
    const double top = at.y() * down;
    double sums[3] = {0, 0, 0};
    double weights = 0;
    for (int y = int(top); y < int(std::ceil(top + down)); ++y) {
        const double dy = std::min(top + down, y + 1.0) - std::max(top, double(y));
        for (int x = int(left); x < int(std::ceil(left + across)); ++x) {
            const double w = dy * (std::min(left + across, x + 1.0) - std::max(left, double(x)));
            const QRgb p = page.pixel(x, y);
            sums[0] += w * qRed(p);
            sums[1] += w * qGreen(p);
            sums[2] += w * qBlue(p);
            weights += w;
        }
    }
    return QColor(int(std::lround(sums[0] / weights)), int(std::lround(sums[1] / weights)),
                  int(std::lround(sums[2] / weights)));
}

// The view's pixel over the page's point `at`, which must be what the page
// has around that point, within what is left of the grain.
QColor shownAt(const QImage& page, const QImage& view, QPoint at) {
    const QPoint inView(int(qint64(at.x()) * view.width() / page.width()),
                        int(qint64(at.y()) * view.height() / page.height()));
    const QColor shown = view.pixelColor(inView);
    const QColor expected = areaMean(page, view.size(), inView);
    if (std::abs(shown.red() - expected.red()) > 12 ||
        std::abs(shown.green() - expected.green()) > 12 ||
        std::abs(shown.blue() - expected.blue()) > 12)
        fail("the scaled view does not show the page where it stands");
    return shown;
}

// The scaled view after a step to `ratio`: page x ratio in size, a dark
// stroke and the paper tone where the page has them.
void checkZoomed(CanvasWin* canvas, double ratio) {
    const QImage& page = canvas->pImage_Orig;
    const QImage& view = canvas->scaledPage();
    if (canvas->pRatio != ratio ||
        view.size() != QSize(whole(page.width() * ratio), whole(page.height() * ratio)))
        fail("the scaled view is not the page at the ratio chosen");
    if (shownAt(page, view, kStrokePoint).green() > shownAt(page, view, kPaperPoint).green() - 40)
        fail("the scaled view shows no stroke where the page has one");
}

struct Zoom {
    // Per sweep, its mean time per step; and the time of its step to 50 %.
    std::vector<double> perStep;
    std::vector<double> toHalf;
};

// The page zoomed from 5 % to 50 % and back, `sweeps` times, one row of the
// ratio popup at a time as the user steps through it: each step scales the
// page anew as the page window repaints its canvas.
Zoom zoomSweeps(ToolWindow* tool, CanvasWin* canvas, int sweeps) {
    std::vector<int> rows;
    for (int row = kFivePercentRow + 1; row <= kHalfRow; ++row)
        rows.push_back(row);
    for (int row = kHalfRow - 1; row >= kFivePercentRow; --row)
        rows.push_back(row);
    const PaintCount paints(canvas->CV);
    Zoom zoom;
    QElapsedTimer timer;
    for (int sweep = 0; sweep < sweeps; ++sweep) {
        double total = 0;
        for (const int row : rows) {
            const int paintsBefore = paints.count;
            timer.start();
            tool->RatioPU->setCurrentIndex(row);
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            total += ms;
            if (row == kHalfRow) zoom.toHalf.push_back(ms);
            if (paints.count == paintsBefore) fail("the page window did not repaint its canvas");
            checkZoomed(canvas, tool->RatioPU->itemData(row).toDouble());
        }
        zoom.perStep.push_back(total / double(rows.size()));
    }
    return zoom;
}

void print(const char* what, const Timing& t) {
    std::printf("%s cold (ms): %.3f\n", what, t.cold);
    std::printf("%s median (ms): %.3f\n", what, t.median);
}
} // namespace

int main(int argc, char** argv) {
    BenchApplication bench(argc, argv);
    // Any question asked would be a fault of the benchmark's clicks: the
    // test platform refuses it and the checks below fail.
    ScriptedPlatform platform;

    const QString large = savedPage(bench.home, QStringLiteral("large.jpg"), 6000, 8000);
    const QString small = savedPage(bench.home, QStringLiteral("small.jpg"), 600, 800);

    ToolWindow* tool = ToolWindow::ImplicitInstance();
    CanvasWin* canvas = CanvasWin::ImplicitInstance();
    canvas->setGeometry(320, 0, 737, 860);
    tool->RatioPU->setCurrentIndex(9); // 50 %
    QCoreApplication::processEvents();

    // Memory first, from a page window without a page.
    canvas->mSetPicture(QString());
    tool->LB->removeAllRows();
    QCoreApplication::processEvents();
    const qint64 before = statusBytes("VmRSS:");
    resetPeakMemory();
    openPage(tool, canvas, large);
    clicks(tool, canvas, 40);
    numbers(tool, canvas, 5);
    const qint64 peak = statusBytes("VmHWM:");
    const double pageBytes = 6000.0 * 8000.0 * 4.0;
    if (before <= 0 || peak <= 0) fail("memory could not be read");

    openPage(tool, canvas, large);
    const Timing largeClick = clicks(tool, canvas, 101);
    const Timing largeNumbers = numbers(tool, canvas, 21);
    openPage(tool, canvas, small);
    const Timing smallClick = clicks(tool, canvas, 101);
    const Timing smallNumbers = numbers(tool, canvas, 21);
    if (!platform.problems().isEmpty()) fail(qPrintable(platform.problems().join(u'\n')));

    print("click 6000x8000 at 50 %", largeClick);
    print("click 600x800 at 50 %", smallClick);
    std::printf("click 6000x8000 / 600x800: %.2f\n", largeClick.median / smallClick.median);
    print("numbers 6000x8000 at 50 %", largeNumbers);
    print("numbers 600x800 at 50 %", smallNumbers);
    std::printf("numbers 6000x8000 / 600x800: %.2f\n", largeNumbers.median / smallNumbers.median);
    std::printf("edition peak memory above start (MB): %.1f\n", double(peak - before) / 1e6);
    std::printf("page bytes (MB): %.1f\n", pageBytes / 1e6);
    std::printf("edition peak memory / page bytes: %.2f\n", double(peak - before) / pageBytes);

    tool->RatioPU->setCurrentIndex(4); // 25 %
    const double guideLarge = guideRepaintMs(canvas, large);
    const double guideSmall = guideRepaintMs(canvas, small);
    std::printf("guide repaint 6000x8000 at 25 %% (ms): %.3f\n", guideLarge);
    std::printf("guide repaint 600x800 at 25 %% (ms): %.3f\n", guideSmall);
    std::printf("guide repaint ratio 6000x8000 / 600x800: %.2f\n", guideLarge / guideSmall);

    const Timing open = timed(5, [canvas, &large](int) {
        if (!canvas->mSetPicture(large) || canvas->pImage_Orig.size() != QSize(6000, 8000))
            fail("the page did not open");
    });
    print("open 6000x8000 scan-like JPEG page into the page window", open);

    // The giant page opened at 5 %, its view at 5 % made as it opens: the
    // first sweep scales every other ratio for the first time.
    const QString giant =
        savedPage(bench.home, QStringLiteral("giant.jpg"), kGiant.width(), kGiant.height());
    tool->RatioPU->setCurrentIndex(kFivePercentRow);
    openPage(tool, canvas, giant);
    if (canvas->pImage_Orig.size() != kGiant) fail("the giant page did not open");
    QCoreApplication::processEvents();
    const Zoom zoom = zoomSweeps(tool, canvas, 6);
    if (!platform.problems().isEmpty()) fail(qPrintable(platform.problems().join(u'\n')));
    const ColdAndWarm perStep = coldAndWarmOf(zoom.perStep);
    const ColdAndWarm toHalf = coldAndWarmOf(zoom.toHalf);
    print("zoom 10000x14000 5 % to 50 % and back, per step", {perStep.cold, perStep.warm});
    print("zoom 10000x14000 step to 50 %", {toHalf.cold, toHalf.warm});

    tool->pPrefFi.clear();
    tool->LB->removeAllRows();
    tool->Close();
    return 0;
}
