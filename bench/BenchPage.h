#pragma once

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <algorithm>

// A scan-like page: parchment tones varying slowly over the page (a plasma
// of random values smoothly enlarged), grain in every pixel, and dark
// strokes for the lines of writing. The strokes stand in rows from a
// twentieth of the height down, a fortieth of the height apart, each row's
// first stroke starting at a tenth of the width; they are a 900th of the
// height thick and fall by at most a 300th of the height.
inline QImage scanLikePage(int width, int height) {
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
