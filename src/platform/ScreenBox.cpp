#include "platform/ScreenBox.h"

#include <QLayout>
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

namespace {
// Where the form lies in the window: its top-left corner and what the
// window adds to its size (the menu bar's height).
struct FormInWindow {
    QPoint offset;
    QSize extra;
};

FormInWindow formInWindow(QMainWindow& window) {
    QWidget* form = window.centralWidget();
    if (!form) return {};
    // Laid out now, shown or not, so the menu bar's room is known.
    if (window.layout()) window.layout()->activate();
    return {form->pos(), window.size() - form->size()};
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
