#include "platform/ScreenBox.h"

#include <QWidget>
#include <algorithm>

QRect boxFromNumbers(int left, int top, int width, int height) {
    const auto bounded = [](int v) { return std::clamp(v, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX); };
    return QRect(bounded(left), bounded(top), bounded(width), bounded(height));
}

qsizetype screenHolding(const QRect& box, const QList<QRect>& screens) {
    qsizetype held = -1;
    qint64 most = 0;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const QRect common = screens.at(i).intersected(box);
        const qint64 area = qint64(common.width()) * common.height();
        if (area > most) {
            most = area;
            held = i;
        }
    }
    return held;
}

QRect clampOntoScreen(const QRect& box, const QRect& screen, const QSize& minimum) {
    const int width = std::max(std::min(box.width(), screen.width()), minimum.width());
    const int height = std::max(std::min(box.height(), screen.height()), minimum.height());
    const int left = std::max(std::min(box.x(), screen.x() + screen.width() - width), screen.x());
    const int top = std::max(std::min(box.y(), screen.y() + screen.height() - height), screen.y());
    return QRect(left, top, width, height);
}

QRect boxBeside(const QRect& other, const QSize& size, const QRect& screen, const QSize& minimum) {
    const QRect right(QPoint(other.x() + other.width(), other.y()), size);
    const QRect left(QPoint(other.x() - size.width(), other.y()), size);
    const bool roomRight = right.x() + right.width() <= screen.x() + screen.width();
    const bool roomLeft = left.x() >= screen.x();
    return clampOntoScreen(!roomRight && roomLeft ? left : right, screen, minimum);
}

QRect boxRightOf(const QRect& other, int gap, const QRect& box, const QRect& screen,
                 const QSize& minimum) {
    const int left = other.x() + other.width() + gap;
    const int room = screen.x() + screen.width() - left;
    const QRect moved(left, box.y(), std::max(std::min(box.width(), room), minimum.width()),
                      box.height());
    return clampOntoScreen(moved, screen, minimum);
}
