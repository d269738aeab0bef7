/*
 * Draws the swatch's current colour as a bordered ellipse.
 */
#include "platform/Oval.h"

#include <QPainter>

Oval::Oval(const QColor& fill, QWidget* parent)
    : ColorSwatch(parent) {
    setColor(fill);
}

void Oval::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(color());
    // Half the pen's width falls outside the outline; this inset keeps it from being clipped.
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}
