/*
 * Wheel events are swallowed by a filter before the control sees them.
 */
#include "platform/NoWheel.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace {
class WheelEater : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Wheel) return true;
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

void takeOnlyClicks(QWidget* control) {
    control->setFocusPolicy(Qt::NoFocus);
    // The control is the filter's parent and deletes it, so no pointer is kept.
    control->installEventFilter(new WheelEater(control));
}
