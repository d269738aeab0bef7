#include "platform/ScreenBox.h"

#include <QMainWindow>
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

QRect boxBeside(const QRect& other, const QSize& size, const QRect& screen, const QSize& minimum) {
    const QRect right(QPoint(other.x() + other.width(), other.y()), size);
    const QRect left(QPoint(other.x() - size.width(), other.y()), size);
    const bool roomRight = right.x() + right.width() <= screen.x() + screen.width();
    const bool roomLeft = left.x() >= screen.x();
    return clampOntoScreen(!roomRight && roomLeft ? left : right, screen, minimum);
}

namespace {
// Where the form lies in the window: its top-left corner and what the
// window adds to its size (the menu bar's height).
struct FormInWindow {
    QPoint offset;
    QSize extra;
};

FormInWindow formInWindow(QMainWindow& window) {
    // The form lies under the menu bar. A window not shown yet has not laid
    // its form out (the form keeps whatever size it was made with), so the
    // bar's height is taken from the bar itself.
    const QWidget* bar = window.menuWidget();
    if (!bar || bar->isHidden()) return {};
    const int height = window.isVisible() ? bar->height() : bar->sizeHint().height();
    return {QPoint(0, height), QSize(0, height)};
}
} // namespace

QRect formBoxOf(QMainWindow& window) {
    const FormInWindow form = formInWindow(window);
    const QRect box = window.geometry();
    return QRect(box.topLeft() + form.offset, box.size() - form.extra);
}

void setFormBox(QMainWindow& window, const QRect& box, const QRect& screen) {
    const FormInWindow form = formInWindow(window);
    const QRect whole(box.topLeft() - form.offset, box.size() + form.extra);
    window.setGeometry(clampOntoScreen(whole, screen, window.minimumSize()));
}

void resizeForm(QMainWindow& window, const QSize& size) {
    window.resize(size + formInWindow(window).extra);
}
