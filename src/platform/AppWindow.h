#pragma once

#include "platform/WindowBox.h"

#include <QCloseEvent>
#include <QList>
#include <QScopedValueRollback>
#include <QWidget>

// The windows that are open now, in the order they were made; a hidden
// window is an open window. Quitting closes them through their own steps.
class OpenWindows {
public:
    static QList<QWidget*> all();
    static void add(QWidget* window);
    static void remove(QWidget* window);
};

// A window class with at most one instance, reached through its accessor.
// Closing runs Event_CancelClose (true refuses), then Event_Close; the
// instance is forgotten at that moment, though Qt deletes the widget later,
// so the next ImplicitInstance call makes a new window.
template <class Derived, class Base> class AppWindow : public Base {
public:
    // The open window, or a new one whose open steps have run.
    static Derived* ImplicitInstance() {
        if (!sInstance) {
            sInstance = new Derived;
            sInstance->Event_Open();
        }
        return sInstance;
    }
    // The open window, or nullptr: never creates one.
    static Derived* OpenInstance() { return sInstance; }

    // Makes the window visible and brings it to the front.
    void Show() {
        this->show();
        this->raise();
        this->activateWindow();
    }

    // Closes by code through the same steps as the close box; false when
    // the window refused, and while its closing steps are under way (one
    // of them asking a question), since it is still open.
    bool Close() { return !mClosing && this->close(); }

    virtual void Event_Open() {}
    virtual bool Event_CancelClose() { return false; }
    virtual void Event_Close() {}

protected:
    explicit AppWindow(QWidget* parent = nullptr)
        : Base(parent) {
        this->setAttribute(Qt::WA_DeleteOnClose);
        OpenWindows::add(this);
        new WholeOnScreen(this);
    }
    ~AppWindow() override { forget(); }

    void closeEvent(QCloseEvent* event) override {
        const QScopedValueRollback closing(mClosing, true);
        if (Event_CancelClose()) {
            event->ignore();
            return;
        }
        Event_Close();
        forget();
        event->accept();
    }

private:
    // The window is no longer open: at its close, or when it is deleted
    // without one (a dialog that ended by done() or Escape).
    void forget() {
        OpenWindows::remove(this);
        if (sInstance == this) sInstance = nullptr;
    }

    bool mClosing = false;
    inline static Derived* sInstance = nullptr;
};
