// Qt's smooth scaling of a giant scan, alone: a 10000 x 14000 scan-like
// page scaled to a page window's view (590 x 826) and to half its size
// (5000 x 7000), first on Qt's global pool as Qt starts it, then on the
// pool as the program keeps it, in the same process. Both must give the
// same picture, pixel for pixel; the ratio of their times shows what the
// threads kept bring against the threads Qt would use. Prints
// "figure: value" lines; exits non-zero when the pictures differ.
#include "BenchApp.h"
#include "BenchPage.h"
#include "BenchSupport.h"
#include "platform/PoolThreads.h"

#include <QElapsedTimer>
#include <QImage>
#include <QThread>
#include <QThreadPool>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {
const QSize kPage(10000, 14000);
const std::array<QSize, 2> kViews{QSize(590, 826), QSize(5000, 7000)};
constexpr int kRuns = 15;

void fail(const char* what) {
    std::fprintf(stderr, "wrong result: %s\n", what);
    std::exit(1);
}

// `kRuns` smooth scalings of the page to `size`, each result the same as
// `expected`; where `expected` is null, the first result becomes it.
ColdAndWarm scaling(const QImage& page, QSize size, QImage& expected) {
    std::vector<double> times;
    QElapsedTimer timer;
    for (int run = 0; run < kRuns; ++run) {
        timer.start();
        const QImage scaled = page.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (scaled.size() != size) fail("the scaled page's size");
        if (expected.isNull())
            expected = scaled;
        else if (scaled != expected)
            fail("the scaled pages differ");
    }
    return coldAndWarmOf(std::move(times));
}

void print(const QString& what, const ColdAndWarm& times) {
    std::printf("%s, cold (ms): %.1f\n", qPrintable(what), times.cold);
    std::printf("%s, median (ms): %.1f\n", qPrintable(what), times.warm);
}
} // namespace

int main(int argc, char** argv) {
    BenchApplication bench(argc, argv, PoolStart::AsQtStartsThem);
    QThreadPool* pool = QThreadPool::globalInstance();
    const int qtThreads = pool->maxThreadCount();
    const QImage page = scanLikePage(kPage.width(), kPage.height());

    std::array<QImage, 2> expected;
    std::array<ColdAndWarm, 2> own;
    for (size_t i = 0; i < kViews.size(); ++i)
        own[i] = scaling(page, kViews[i], expected[i]);
    // The program keeps the pool's threads before any has started: Qt's
    // are ended first.
    pool->waitForDone();
    keepPoolThreads();
    std::array<ColdAndWarm, 2> kept;
    for (size_t i = 0; i < kViews.size(); ++i)
        kept[i] = scaling(page, kViews[i], expected[i]);

    std::printf("Qt's ideal thread count: %d\n", QThread::idealThreadCount());
    std::printf("threads of Qt's own pool: %d\n", qtThreads);
    std::printf("threads kept: %d\n", pool->maxThreadCount());
    for (size_t i = 0; i < kViews.size(); ++i) {
        const QString scaled = QStringLiteral("smooth scaling %1x%2 to %3x%4")
                                   .arg(kPage.width())
                                   .arg(kPage.height())
                                   .arg(kViews[i].width())
                                   .arg(kViews[i].height());
        print(scaled + QStringLiteral(", Qt's own pool"), own[i]);
        print(scaled + QStringLiteral(", pool as the program keeps it"), kept[i]);
        std::printf("%s, pool as the program keeps it / Qt's own pool: %.2f\n", qPrintable(scaled),
                    kept[i].warm / own[i].warm);
    }
    return 0;
}
