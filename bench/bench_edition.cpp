// The page window's costs on large scans: a guide repaint (every pointer
// move), a recorded click with its marker and the verse numbers of a page
// must not depend on the page's size; opening a page is measured end to end,
// from the file to the painted window; and recording on a full-size scan
// holds the page, its scaled view and little else.

#include "BenchApp.h"
#include "BenchSupport.h"
#include "app/App.h"
#include "edition/CanvasWin.h"
#include "edition/PositionData.h"
#include "edition/ToolWindow.h"
#include "platform/PagePicture.h"
#include "platform/ScriptedPlatform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {
// A scan-like page: parchment tones varying slowly over the page (a plasma
// of random values smoothly enlarged), grain in every pixel, and dark
// strokes for the lines of writing; saved at JPEG quality 90.
QImage scanLikePage(int width, int height) {
    QRandomGenerator random(20261217);
    QImage coarse(std::max(2, width / 64), std::max(2, height / 64), QImage::Format_RGB32);
    for (int y = 0; y < coarse.height(); ++y)
        for (int x = 0; x < coarse.width(); ++x) {
            const int v = 190 + int(random.bounded(50));
            coarse.setPixel(x, y, qRgb(v + 15, v + 5, v - 25));
        }
    QImage page = coarse.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_RGB32);
    {
        QPainter painter(&page);
        painter.setPen(QPen(QColor(60, 40, 30), std::max(1, height / 900)));
        for (int y = height / 20; y < height; y += height / 40)
            for (int x = width / 10; x < width * 9 / 10; x += width / 30)
                painter.drawLine(x, y, x + width / 40, y + int(random.bounded(height / 300 + 1)));
    }
    for (int y = 0; y < height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(page.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int grain = int(random.bounded(24)) - 12;
            const QRgb p = line[x];
            line[x] =
                qRgb(std::clamp(qRed(p) + grain, 0, 255), std::clamp(qGreen(p) + grain, 0, 255),
                     std::clamp(qBlue(p) + grain, 0, 255));
        }
    }
    return page;
}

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

    tool->pPrefFi.clear();
    tool->LB->removeAllRows();
    tool->Close();
    return 0;
}
