// Times of the page canvas on a whole 6000 x 8000 scan: the adjustments
// against the floor of one plain copy of the pixels, a repaint in each
// display mode and a set of 60 verse labels. Prints "figure: value" lines.
#include "BenchSupport.h"
#include "canvas/SmartCanvas.h"
#include "platform/PagePicture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {
QImage scan(int width, int height) {
    QImage page(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(page.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb((x * 7 + y) & 255, (y * 3) & 255, (x ^ y) & 255);
    }
    return page;
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    preparePictureReaders();

    const QImage page = scan(6000, 8000);
    SmartCanvas canvas;
    canvas.setFixedSize(659, 824);
    canvas.show();
    // As a page loaded from a file: the backup is the page, Image its copy.
    canvas.SetPicture(page);
    canvas.SetPicture(canvas.Image);

    const double adjust =
        medianMs(9, [&](int) { canvas.mManipulatePicture(40, 40, 40, 0.3, 0.3, 0.3, 80); });

    std::vector<uchar> copy(size_t(page.sizeInBytes()));
    std::memset(copy.data(), 1, copy.size());
    const double plainCopy =
        medianMs(9, [&](int) { std::memcpy(copy.data(), page.constBits(), copy.size()); });

    std::printf("picture: 6000 x 8000, %.0f MB\n", double(page.sizeInBytes()) / 1e6);
    std::printf("mManipulatePicture median ms: %.1f\n", adjust);
    std::printf("memcpy median ms: %.1f\n", plainCopy);
    std::printf("adjustment to copy ratio: %.2f\n", adjust / plainCopy);

    QImage target(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    for (const int mode : {0, 1, 2, 3, 4, 5}) {
        canvas.Mode = mode;
        canvas.SetScrollPosition(1000, 2000);
        canvas.Refresh();
        const double paint = medianMs(21, [&](int) { canvas.render(&target); });
        std::printf("repaint mode %d median ms: %.2f\n", mode, paint);
    }

    QList<int> xs;
    QList<int> ys;
    QStringList labels;
    for (int i = 0; i < 60; ++i) {
        xs.append(900 + (i % 3) * 40);
        ys.append(300 + i * 120);
        labels.append(QString::number(i + 1).rightJustified(5, u'0'));
    }
    canvas.Mode = 2;
    const double labelsMs =
        medianMs(5, [&](int) { canvas.mSuperDraw(xs, ys, labels, "■", "▶", 28, "", Qt::red); });
    std::printf("mSuperDraw 60 labels median ms: %.1f\n", labelsMs);
    return 0;
}
