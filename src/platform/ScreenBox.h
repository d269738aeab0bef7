#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// The arithmetic of window boxes on the screen: frame boxes, which must lie
// on the available screen whole.

// A window box from numbers read in a file, each kept within what a window
// can be, so that a damaged file cannot overflow the box's arithmetic.
QRect boxFromNumbers(int left, int top, int width, int height);

// Which of the screens holds the box: the one holding most of it; -1 when
// none holds any of it.
qsizetype screenHolding(const QRect& box, const QList<QRect>& screens);

// A window box made to fit the available screen: no smaller than the
// window's minimum, no larger than the screen, and moved onto it.
QRect clampOntoScreen(const QRect& box, const QRect& screen, const QSize& minimum);

// A window box of this size beside another window's box, top edges aligned:
// right of it where the screen has room there, else left of it where it has
// room there, else right of it moved left and up onto the screen.
QRect boxBeside(const QRect& other, const QSize& size, const QRect& screen, const QSize& minimum);

// The box `gap` pixels beside another window's box, at its own top and
// height: right of it where its width fits there, else left of it where it
// fits there, else on the side with more room, as wide as that room (no
// narrower than the minimum); moved onto the screen.
QRect boxBesideWithin(const QRect& other, int gap, const QRect& box, const QRect& screen,
                      const QSize& minimum);

// Two windows side by side, `gap` pixels apart.
struct BoxPair {
    QRect lead;
    QRect follower;
};

// The lead's box moved onto the screen with the follower's beside it
// (boxBesideWithin); where the follower would have to be made narrower
// there, the lead at the screen's left edge with the follower right of it,
// when that leaves the follower more room.
BoxPair boxPairSideBySide(const QRect& lead, const QRect& follower, int gap, const QRect& screen,
                          const QSize& leadMinimum, const QSize& followerMinimum);
