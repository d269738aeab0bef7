#include "platform/Oval.h"

#include <QMouseEvent>
#include <QPainter>

Oval::Oval(const QColor& fill, QWidget* parent)
    : QWidget(parent)
    , mFill(fill) {
}

void Oval::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(mFill);
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void Oval::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    emit pressed(p.x(), p.y());
}

void Oval::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    emit released(p.x(), p.y());
}
