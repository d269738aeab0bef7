/*
 * Paints the stored colour inside its bevel and passes presses and releases on as whole-pixel
 * positions in the widget's own coordinates.
 */
#include "platform/ColorSwatch.h"

#include <QMouseEvent>
#include <QPainter>

ColorSwatch::ColorSwatch(QWidget* parent)
    : QWidget(parent) {
}

void ColorSwatch::setColor(const QColor& color) {
    mColor = color;
    update();
}

void ColorSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Built from red, green and blue alone, so a translucent colour is still filled opaque.
    painter.fillRect(rect(), QColor(mColor.red(), mColor.green(), mColor.blue()));
    // A sunken bevel two pixels wide: dark along the top and left, light
    // along the bottom and right.
    const int w = width();
    const int h = height();
    const QColor dark(51, 51, 51);
    const QColor light(230, 230, 230);
    // Each pass draws one line per edge, a pixel further in. The dark lines come last and win the
    // shared corners: at 10 by 10, pass 0 paints the bottom row light, then the left column
    // darkens its pixel at x 0.
    for (int i = 0; i < 2; ++i) {
        painter.fillRect(i, h - 1 - i, w - i, 1, light);
        painter.fillRect(w - 1 - i, i, 1, h - i, light);
        painter.fillRect(0, i, w - i, 1, dark);
        painter.fillRect(i, 0, 1, h - i, dark);
    }
}

void ColorSwatch::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    emit pressed(p.x(), p.y());
}

void ColorSwatch::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    emit released(p.x(), p.y());
}
