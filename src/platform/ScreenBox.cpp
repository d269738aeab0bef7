#include "platform/ScreenBox.h"

#include <QWidget>
#include <algorithm>

QRect boxFromNumbers(int left, int top, int width, int height) {
    const auto bounded = [](int v) { return std::clamp(v, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX); };
    return QRect(bounded(left), bounded(top), bounded(width), bounded(height));
}

QRect clampOntoScreen(const QRect& box, const QRect& screen, const QSize& minimum) {
    const int width = std::max(std::min(box.width(), screen.width()), minimum.width());
    const int height = std::max(std::min(box.height(), screen.height()), minimum.height());
    const int left = std::max(std::min(box.x(), screen.x() + screen.width() - width), screen.x());
    const int top = std::max(std::min(box.y(), screen.y() + screen.height() - height), screen.y());
    return QRect(left, top, width, height);
}
