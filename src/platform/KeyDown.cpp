#include "platform/KeyDown.h"

#include <QKeyEvent>
#include <QWidget>

QString keyDownText(const QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete) return QString(QChar(127));
    return event->text();
}

KeyDownFilter::KeyDownFilter(QWidget* field, Handler handler)
    : QObject(field)
    , mHandler(std::move(handler)) {
    field->installEventFilter(this);
}

bool KeyDownFilter::eventFilter(QObject* watched, QEvent* event) {
    // A key held with Ctrl (Command) is a command, as the menu's editing
    // keys in a field, not typing.
    if (event->type() == QEvent::KeyPress &&
        !(static_cast<QKeyEvent*>(event)->modifiers() & Qt::ControlModifier))
        return mHandler(keyDownText(static_cast<QKeyEvent*>(event)));
    return QObject::eventFilter(watched, event);
}
