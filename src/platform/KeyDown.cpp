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
    if (event->type() == QEvent::KeyPress)
        return mHandler(keyDownText(static_cast<QKeyEvent*>(event)));
    return QObject::eventFilter(watched, event);
}
