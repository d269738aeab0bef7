#include "platform/WindowBox.h"

#include "platform/Platform.h"
#include "platform/ScreenBox.h"

#include <QEvent>
#include <QMainWindow>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <utility>

namespace {
// The height of the window's menu bar above its form: none without one.
int barHeight(QWidget& window) {
    // A window not shown yet has not laid its form out (the form keeps
    // whatever size it was made with), so the bar's height is taken from
    // the bar itself.
    const auto* main = qobject_cast<QMainWindow*>(&window);
    const QWidget* bar = main ? main->menuWidget() : nullptr;
    if (!bar || bar->isHidden()) return 0;
    return window.isVisible() ? bar->height() : bar->sizeHint().height();
}
} // namespace

// At a fractional scale Qt gives a frame's margins rounded to the nearest
// whole pixel of the window's, and rounds the window's place and size again
// to the screen's pixels, so a frame placed at the screen's edge may reach a
// screen pixel or two past it: frames are kept that far inside (half a pixel
// of the window's for the margins, and half a screen pixel on the left and
// top for the place, one on the right and bottom for the place and the
// size).
QRect placeableScreen(const QRect& near, const QWidget& window) {
    const QRect screen = Platform::current().availableScreenGeometry(near);
    const qreal scale = window.devicePixelRatio();
    if (scale == std::floor(scale)) return screen;
    const auto reach = [scale](qreal screenPixels) {
        return int(std::ceil(0.5 + screenPixels / scale));
    };
    return screen.marginsRemoved(QMargins(reach(0.5), reach(0.5), reach(1), reach(1)));
}

WholeOnScreen::WholeOnScreen(QWidget* window)
    : QObject(window)
    , mWindow(window) {
    window->installEventFilter(this);
}

WholeOnScreen& WholeOnScreen::of(QWidget& window) {
    auto* keeper = window.findChild<WholeOnScreen*>(QString(), Qt::FindDirectChildrenOnly);
    return keeper ? *keeper : *new WholeOnScreen(&window);
}

QMargins WholeOnScreen::frame() {
    // A window the window manager no longer frames (hidden) reads no
    // margins: it gets the same frame when shown again.
    const QWindow* handle = mWindow->windowHandle();
    const QMargins margins = handle ? handle->frameMargins() : QMargins();
    if (!margins.isNull()) mFrame = margins;
    return mFrame;
}

QMargins WholeOnScreen::aroundForm() {
    return frame() + QMargins(0, barHeight(*mWindow), 0, 0);
}

void WholeOnScreen::place(const FrameBox& box) {
    if (!mFramed || mPending) mPending = box;
    setFrameBox(box(aroundForm()), false);
}

void WholeOnScreen::setFrameBox(const QRect& box, bool sizeOnly) {
    const QMargins margins = frame();
    const QRect client = clampOntoScreen(box, placeableScreen(box, *mWindow),
                                         mWindow->minimumSize().grownBy(margins))
                             .marginsRemoved(margins);
    if (sizeOnly) {
        mWindow->resize(client.size());
        return;
    }
    mPlacedAt = client.topLeft();
    if (client != mWindow->geometry()) mWindow->setGeometry(client);
}

bool WholeOnScreen::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == mWindow && type == QEvent::Show && !mFramed) {
        // Placed again with the margins known now (a platform may give them
        // before the window is framed), before the window appears. A window
        // shown again after it was framed stays where it was put, by the
        // program or by the user, on whichever screen that is.
        if (mPending)
            setFrameBox(mPending(aroundForm()), false);
        else
            setFrameBox(mWindow->geometry().marginsAdded(frame()),
                        !mWindow->testAttribute(Qt::WA_Moved));
        QWindow* handle = mWindow->windowHandle();
        if (handle && !mWatched) {
            mWatched = handle;
            handle->installEventFilter(this);
        }
    } else if (watched == mWatched && type == QEvent::Expose && mWatched->isExposed()) {
        // A window manager frames a window before it shows it: its margins
        // are known from the first exposure on. One that comes later
        // reframes the window on the screen, which exposes it again.
        QMetaObject::invokeMethod(
            this, mFramed ? &WholeOnScreen::whenFramedLate : &WholeOnScreen::whenFramed,
            Qt::QueuedConnection);
    } else if (watched == mWindow && (type == QEvent::Move || type == QEvent::Resize) && mPending &&
               mFramed) {
        // Some window managers answer a framing with a move as well.
        QMetaObject::invokeMethod(this, &WholeOnScreen::whenFramedLate, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void WholeOnScreen::whenFramed() {
    if (mFramed) return;
    mFramed = true;
    const FrameBox pending = std::exchange(mPending, FrameBox());
    setFrameBox(pending ? pending(aroundForm()) : mWindow->geometry().marginsAdded(frame()), false);
    // Its place is its own from now on, even one the window manager chose:
    // a place left to the window manager is chosen anew each time the
    // window is shown again, and where the user moved it is lost.
    if (QWindow* handle = mWindow->windowHandle()) handle->setPosition(handle->position());
    if (frame().isNull()) {
        // On the screen unframed: placed again once a window manager has
        // framed it, with the margins given then.
        mPending = pending ? pending : [this](const QMargins&) {
            return mWindow->geometry().marginsAdded(frame());
        };
    } else {
        stopWatching();
    }
    if (framed) framed();
}

void WholeOnScreen::whenFramedLate() {
    if (!mPending || frame().isNull()) return;
    const FrameBox pending = std::exchange(mPending, FrameBox());
    stopWatching();
    // A window moved since it was put there is where its mover wants it.
    if (mWindow->geometry().topLeft() != mPlacedAt) return;
    setFrameBox(pending(aroundForm()), false);
    if (framed) framed();
}

void WholeOnScreen::stopWatching() {
    if (mWatched) mWatched->removeEventFilter(this);
    mWatched = nullptr;
}

FrameBoxOf::FrameBoxOf(QWidget& window)
    : mWindow(&window)
    , mLast(frameBoxOf(window)) {
}

QRect FrameBoxOf::operator()() const {
    return mWindow ? frameBoxOf(*mWindow) : mLast;
}

QRect formBoxOf(QWidget& window) {
    return window.geometry().marginsRemoved(QMargins(0, barHeight(window), 0, 0));
}

QRect frameBoxOf(QWidget& window) {
    return window.geometry().marginsAdded(WholeOnScreen::of(window).frame());
}

void placeFrame(QWidget& window, const WholeOnScreen::FrameBox& box) {
    WholeOnScreen::of(window).place(box);
}

void setFormBox(QWidget& window, const QRect& box) {
    placeFrame(window, [box](const QMargins& aroundForm) { return box.marginsAdded(aroundForm); });
}

void resizeForm(QMainWindow& window, const QSize& size) {
    window.resize(size + QSize(0, barHeight(window)));
}

QSize mostFormSize(QWidget& window) {
    return placeableScreen(frameBoxOf(window), window)
        .marginsRemoved(WholeOnScreen::of(window).aroundForm())
        .size();
}
