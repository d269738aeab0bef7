#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <functional>

class QMainWindow;
class QWidget;
class QWindow;

// A window's boxes. Its form box is the client area below its menu bar,
// where the form's controls lie at their design coordinates, in screen
// coordinates: what box files and placements speak of. Its frame box is the
// whole window as the window manager draws it, title bar and borders
// included: what must lie on the screen.

// Keeps a window's whole frame on the available area of the screen it
// stands on (the screen holding most of it; the primary when none holds any
// of it) wherever it is placed. The window manager gives the frame's
// margins only once it has framed the window, after the window is first
// shown: a placement made before that is made again once, with the margins
// given then. A window on the screen before a window manager frames it (one
// started late, or slow to answer) is placed again once more when its
// margins become known, unless it was moved meanwhile. A window placed by
// the system is made no larger than the screen when first shown and moved
// onto it once framed. A window is placed only when the program places it:
// shown again, it stays where it was put.
class WholeOnScreen : public QObject {
    Q_OBJECT
public:
    // A frame box worked out from what lies around the form: the margins of
    // the frame with the menu bar's height on top.
    using FrameBox = std::function<QRect(const QMargins& aroundForm)>;

    explicit WholeOnScreen(QWidget* window);

    // The keeper of a window, made when it has none.
    static WholeOnScreen& of(QWidget& window);

    // Places the window so that its frame is the box, no smaller than the
    // window's minimum and moved onto the screen holding most of it.
    void place(const FrameBox& box);
    // The margins of the window's frame as last known; none until framed.
    QMargins frame();
    // The frame's margins with the menu bar's height on top.
    QMargins aroundForm();
    // Runs once the window is on the screen and placed again there, and
    // once more when a window manager frames it only later and it is placed
    // again then.
    std::function<void()> framed;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Sets the window's frame box, moved onto the screen; only its size,
    // leaving the place to the system, while it has none of its own.
    void setFrameBox(const QRect& box, bool sizeOnly);
    void whenFramed();
    void whenFramedLate();
    void stopWatching();

    QWidget* mWindow;
    // A placement made before the window was framed, to be made again.
    FrameBox mPending;
    // On the screen and placed again there.
    bool mFramed = false;
    QMargins mFrame;
    // Where the program last put the window's form and frame: a window
    // found elsewhere was moved since.
    QPoint mPlacedAt;
    QPointer<QWindow> mWatched;
};

// Another window's frame box, read afresh each time: a placement made again
// once framed lines up with where that window is then (or was, when gone).
class FrameBoxOf {
public:
    explicit FrameBoxOf(QWidget& window);
    QRect operator()() const;

private:
    QPointer<QWidget> mWindow;
    QRect mLast;
};

// The part of the available area of the screen holding the box that the
// window's frame may be placed on: all of it, but at a fractional scale,
// where a frame at the edge could reach a pixel past it.
QRect placeableScreen(const QRect& near, const QWidget& window);

QRect formBoxOf(QWidget& window);
QRect frameBoxOf(QWidget& window);
// Places the window by its frame box (see WholeOnScreen::place).
void placeFrame(QWidget& window, const WholeOnScreen::FrameBox& box);
// Places the window so that its form box is the box, its whole frame no
// smaller than its minimum and moved onto the screen.
void setFormBox(QWidget& window, const QRect& box);
// Sizes the window so that its form area is this size.
void resizeForm(QMainWindow& window, const QSize& size);
// The largest form box the window can have with its frame on the screen it
// stands on.
QSize mostFormSize(QWidget& window);
