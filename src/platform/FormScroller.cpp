#include "platform/FormScroller.h"

#include <QAbstractSlider>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

FormScroller::FormScroller(QWidget* form, QWidget* parent)
    : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setWidget(form);
}

QSize FormScroller::wholeAcross(const QSize& area) const {
    const QSize form = widget()->minimumSize();
    // At a fractional scale the window manager keeps a window's size to
    // whole steps of the screen's pixels, which may take a pixel of the
    // area back: the form is given that pixel across, and a bar where it
    // would scroll without it.
    const qreal scale = devicePixelRatio();
    const int takenBack = scale == std::floor(scale) ? 0 : 1;
    const int bar =
        area.height() - takenBack < form.height() ? verticalScrollBar()->sizeHint().width() : 0;
    return QSize(std::max(area.width(), form.width() + bar + takenBack), area.height());
}

void FormScroller::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    // A filter installed again stays one filter.
    for (QWidget* control : widget()->findChildren<QWidget*>()) {
        if (qobject_cast<QComboBox*>(control) || qobject_cast<QAbstractSlider*>(control)) {
            // A turn of the wheel no longer gives the control the focus
            // that lets it take the wheel.
            if (control->focusPolicy() == Qt::WheelFocus) control->setFocusPolicy(Qt::StrongFocus);
            control->installEventFilter(this);
        }
    }
}

bool FormScroller::eventFilter(QObject* watched, QEvent* event) {
    // The area watches its own bars too: only the form's controls pass the
    // wheel on.
    auto* control = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::Wheel && control && widget()->isAncestorOf(control) &&
        verticalScrollBar()->maximum() > 0 && !control->hasFocus()) {
        QCoreApplication::sendEvent(verticalScrollBar(), event);
        return true;
    }
    return QScrollArea::eventFilter(watched, event);
}
