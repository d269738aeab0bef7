// Times of the page canvas on whole 6000 x 8000 scans: a page opened from
// its file against a plain read of the file, the adjustments
// against the floor of one plain copy of the pixels (on all the processors
// the process may use and on one), the first slider step on a new page
// against a later step, a repaint in each display mode, and a set of 60 verse
// labels as the browser draws them (the page taken again, the labels, the
// current verse, the repaint). Prints "figure: value" lines; exits non-zero
// when what was timed is not what was asked for.
#include "BenchApp.h"
#include "BenchSupport.h"
#include "canvas/SmartCanvas.h"
#include "platform/PagePicture.h"
#include "platform/PictureAdjust.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sched.h>
#include <vector>

namespace {
// A scan-like page: shading of paper and ink with grain, as a JPEG file at
// quality 90 holds it.
QByteArray scanFile(int width, int height, int seed) {
    QImage page(width, height, QImage::Format_RGB32);
    quint32 state = quint32(seed) * 2654435761u + 7u;
    for (int y = 0; y < height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(page.scanLine(y));
        const double rowShade = 20.0 * std::sin(y / 173.0 + seed);
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            const int grain = int((state >> 24) & 31) - 16;
            const bool ink = ((y / 120) % 2 == 0) && ((x / 37 + y / 11) % 5 != 0);
            const int v = std::clamp(int((ink ? 70 : 215) + rowShade) + grain, 0, 255);
            line[x] = qRgb(std::min(255, v + 12), v, std::max(0, v - 25));
        }
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    page.save(&buffer, "jpeg", 90);
    return jpeg;
}

// The page a file holds, as the canvas is given it.
QImage decoded(const QByteArray& jpeg) {
    return in32Bits(QImage::fromData(jpeg, "jpeg"));
}

void fail(const char* what) {
    std::fprintf(stderr, "wrong result: %s\n", what);
    std::exit(1);
}

// A page opened as the program opens it, its pixels on huge pages where the
// system gives them, against the same file read into a picture the reader
// makes itself; the two taken in turn, so a busy machine slows both alike.
void pageOpenAgainstPlainRead(const QByteArray& jpeg, const QImage& known) {
    QTemporaryDir dir;
    const QString path = dir.filePath("f1r.jpg");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size()) fail("the page file");
    file.close();
    std::vector<double> opened;
    std::vector<double> plain;
    QElapsedTimer timer;
    for (int run = 0; run < 7; ++run) {
        timer.start();
        const OpenedPicture page = OpenPagePicture(path);
        opened.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (page.outcome != OpenedPicture::Outcome::Opened || page.image != known)
            fail("the page opened");
        timer.start();
        const QImage read = QImageReader(path, "jpeg").read();
        plain.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (in32Bits(read) != known) fail("the page read");
    }
    const ColdAndWarm openTimes = coldAndWarmOf(opened);
    const ColdAndWarm plainTimes = coldAndWarmOf(plain);
    std::printf("page open ms: cold %.1f, warm %.1f\n", openTimes.cold, openTimes.warm);
    std::printf("plain read ms: cold %.1f, warm %.1f\n", plainTimes.cold, plainTimes.warm);
    std::printf("plain read / page open: %.2f\n", plainTimes.warm / openTimes.warm);
}

// The adjusted page against the three adjustments applied one after the
// other to single pixels (another road through the code) at sampled places.
void checkAdjusted(const QImage& page, const QImage& adjusted, const PictureAdjustment& a) {
    if (adjusted.size() != page.size()) fail("the adjusted page's size");
    QRandomGenerator random(7);
    for (int i = 0; i < 2000; ++i) {
        const int x = int(random.bounded(page.width()));
        const int y = int(random.bounded(page.height()));
        QImage pixel(1, 1, QImage::Format_RGB32);
        pixel.setPixel(0, 0, page.pixel(x, y));
        pixel = ChangeBrightnessLinear(pixel, a.brightness[0], a.brightness[1], a.brightness[2]);
        pixel = ChangeContrast(pixel, a.contrast[0], a.contrast[1], a.contrast[2]);
        pixel = ChangeSaturation(pixel, a.saturation);
        if (pixel.pixel(0, 0) != adjusted.pixel(x, y)) fail("an adjusted pixel");
    }
}

void adjust(SmartCanvas& canvas, const PictureAdjustment& a) {
    canvas.mManipulatePicture(a.brightness[0], a.brightness[1], a.brightness[2], a.contrast[0],
                              a.contrast[1], a.contrast[2], a.saturation);
}

// Adjustment against copy on the processors the process may use now.
void adjustmentAgainstCopy(SmartCanvas& canvas, const QImage& page, const char* name) {
    canvas.SetPicture(page);
    const PictureAdjustment a = PictureAdjustment::uniform(40, 0.3, 80);
    const ColdAndWarm adjustTimes = coldAndWarmMs(9, [&](int) { adjust(canvas, a); });
    checkAdjusted(page, canvas.Image, a);
    std::vector<uchar> copy(size_t(page.sizeInBytes()));
    const ColdAndWarm copyTimes =
        coldAndWarmMs(9, [&](int) { std::memcpy(copy.data(), page.constBits(), copy.size()); });
    if (std::memcmp(copy.data(), page.constBits(), copy.size()) != 0) fail("the copy");
    std::printf("adjustment ms, %s: cold %.1f, warm %.1f\n", name, adjustTimes.cold,
                adjustTimes.warm);
    std::printf("copy ms, %s: cold %.1f, warm %.1f\n", name, copyTimes.cold, copyTimes.warm);
    std::printf("adjustment / copy, %s: %.2f\n", name, adjustTimes.warm / copyTimes.warm);
}
} // namespace

int main(int argc, char** argv) {
    BenchApplication bench(argc, argv);

    const QByteArray firstFile = scanFile(6000, 8000, 1);
    const QImage pages[2] = {decoded(firstFile), decoded(scanFile(6000, 8000, 2))};
    SmartCanvas canvas;
    canvas.setFixedSize(659, 824);
    canvas.show();
    std::printf("picture: 6000 x 8000, %.0f MB\n", double(pages[0].sizeInBytes()) / 1e6);
    pageOpenAgainstPlainRead(firstFile, pages[0]);

    cpu_set_t all;
    CPU_ZERO(&all);
    if (sched_getaffinity(0, sizeof(all), &all) != 0) fail("the processors of the process");
    std::printf("processors: %d\n", CPU_COUNT(&all));
    adjustmentAgainstCopy(canvas, pages[0], "all processors");
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    if (sched_setaffinity(0, sizeof(one), &one) != 0) fail("running on one processor");
    adjustmentAgainstCopy(canvas, pages[1], "one thread");
    sched_setaffinity(0, sizeof(all), &all);

    // The first slider step on a page just opened, after the page before was
    // adjusted, against the steps that follow on the same page.
    std::vector<double> first;
    std::vector<double> later;
    QElapsedTimer timer;
    for (int run = 0; run < 8; ++run) {
        const QImage& page = pages[run % 2];
        canvas.SetPicture(page);
        for (int step = 0; step < 3; ++step) {
            const PictureAdjustment a =
                PictureAdjustment::uniform(10 + 5 * step + run, 0.1 + 0.05 * step, 20 + 10 * step);
            timer.start();
            adjust(canvas, a);
            (step == 0 ? first : later).push_back(double(timer.nsecsElapsed()) / 1e6);
            if (run == 0 || step == 2) checkAdjusted(page, canvas.Image, a);
        }
    }
    const ColdAndWarm firstStep = coldAndWarmOf(first);
    const ColdAndWarm laterStep = coldAndWarmOf(later);
    std::printf("first slider step ms: cold %.1f, warm %.1f\n", firstStep.cold, firstStep.warm);
    std::printf("later slider step ms: cold %.1f, warm %.1f\n", laterStep.cold, laterStep.warm);
    std::printf("first slider step / later step: %.2f\n", firstStep.warm / laterStep.warm);

    canvas.SetPicture(pages[0]);
    QImage target(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    for (const int mode : {0, 1, 2, 3, 4, 5}) {
        canvas.Mode = mode;
        canvas.SetScrollPosition(1000, 2000);
        canvas.Refresh();
        const ColdAndWarm paint = coldAndWarmMs(21, [&](int) { canvas.render(&target); });
        std::printf("repaint mode %d ms: cold %.2f, warm %.2f\n", mode, paint.cold, paint.warm);
    }

    // The labels of a page as the browser draws them: the working picture
    // taken again (whatever copy of the page that makes counts here), the
    // labels, the current verse over its label, and the canvas repainted.
    QList<int> xs;
    QList<int> ys;
    QStringList labels;
    for (int i = 0; i < 60; ++i) {
        xs.append(900 + (i % 3) * 40);
        ys.append(300 + i * 120);
        labels.append(QString::number(i + 1).rightJustified(5, u'0'));
    }
    canvas.Mode = 2;
    canvas.SetPicture(pages[0]);
    canvas.render(&target);
    const QImage without = target.copy();
    const ColdAndWarm labelTimes = coldAndWarmMs(9, [&](int) {
        canvas.SetPicture(canvas.Image);
        canvas.mSuperDraw(xs, ys, labels, "■", "▶", 28, "", Qt::blue);
        canvas.mSuperDraw({xs[3]}, {ys[3]}, {labels[3]}, "■", "▶", 28, "", Qt::red);
        canvas.render(&target);
    });
    if (target == without) fail("no labels shown");
    if (canvas.pImageBackup != pages[0] || canvas.Image != pages[0])
        fail("the page under the labels");
    std::printf("60 labels as the browser draws them ms: cold %.2f, warm %.2f\n", labelTimes.cold,
                labelTimes.warm);
    return 0;
}
