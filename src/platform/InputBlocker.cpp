#include "platform/InputBlocker.h"

#include <QApplication>
#include <QEvent>
#include <QShortcutEvent>

InputBlocker::InputBlocker(const QList<QKeySequence>& passing)
    : mPassing(passing) {
    qApp->installEventFilter(this);
}

InputBlocker::~InputBlocker() {
    qApp->removeEventFilter(this);
}

bool InputBlocker::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::Drop:
        // A modal box keeps every other window out by itself.
        return QApplication::activeModalWidget() == nullptr;
    case QEvent::Shortcut:
        if (mPassing.contains(static_cast<QShortcutEvent*>(event)->key())) return false;
        return QApplication::activeModalWidget() == nullptr;
    case QEvent::Close:
        // Qt brings a close asked by code through the window system as it
        // brings the close box's, so neither can be told apart: each is
        // refused, so that no window goes without its closing steps.
        if (QApplication::activeModalWidget()) return false;
        event->ignore();
        return true;
    default:
        return false;
    }
}
