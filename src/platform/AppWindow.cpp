/*
 * Keeps the open windows in one function-local list; all() hands out a copy, which windows closing
 * during a walk do not change.
 */
#include "platform/AppWindow.h"

namespace {
QList<QWidget*>& openList() {
    static QList<QWidget*> windows;
    return windows;
}
} // namespace

QList<QWidget*> OpenWindows::all() {
    return openList();
}

void OpenWindows::add(QWidget* window) {
    if (!openList().contains(window)) openList().append(window);
}

void OpenWindows::remove(QWidget* window) {
    openList().removeAll(window);
}
