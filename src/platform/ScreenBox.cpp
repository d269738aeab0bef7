/*
 * Works out where window boxes go, as pure arithmetic without state. The functions that place a
 * box all end in clampOntoScreen, which has the last word on size and position; boxPairSideBySide
 * tries layouts through boxBesideWithin and compares the follower's widths. Right edges are taken
 * as x plus width, because QRect::right() is one less.
 */
#include "platform/ScreenBox.h"

#include <QWidget>
#include <algorithm>

QRect boxFromNumbers(int left, int top, int width, int height) {
    // The limit is 16777215, so a bounded position plus a bounded size stays far below what an int
    // holds.
    const auto bounded = [](int v) { return std::clamp(v, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX); };
    return QRect(bounded(left), bounded(top), bounded(width), bounded(height));
}

qsizetype screenHolding(const QRect& box, const QList<QRect>& screens) {
    qsizetype held = -1;
    qint64 most = 0;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const QRect common = screens.at(i).intersected(box);
        const qint64 area = qint64(common.width()) * common.height();
        // Strictly more: a screen sharing nothing has area 0 and is not chosen, and of equal
        // shares the earlier screen wins.
        if (area > most) {
            most = area;
            held = i;
        }
    }
    return held;
}

QRect clampOntoScreen(const QRect& box, const QRect& screen, const QSize& minimum) {
    // The minimum is applied last and beats the screen: width 300 on a screen of 200 with minimum
    // 250 gives 250.
    const int width = std::max(std::min(box.width(), screen.width()), minimum.width());
    const int height = std::max(std::min(box.height(), screen.height()), minimum.height());
    // The outer max lets the left edge win when the box is wider than the screen. On a screen from
    // 0 to 1000, a box 300 wide at 900 moves to 700.
    const int left = std::max(std::min(box.x(), screen.x() + screen.width() - width), screen.x());
    const int top = std::max(std::min(box.y(), screen.y() + screen.height() - height), screen.y());
    return QRect(left, top, width, height);
}

QRect boxBeside(const QRect& other, const QSize& size, const QRect& screen, const QSize& minimum) {
    const QRect right(QPoint(other.x() + other.width(), other.y()), size);
    const QRect left(QPoint(other.x() - size.width(), other.y()), size);
    const bool roomRight = right.x() + right.width() <= screen.x() + screen.width();
    const bool roomLeft = left.x() >= screen.x();
    return clampOntoScreen(!roomRight && roomLeft ? left : right, screen, minimum);
}

QRect boxBesideWithin(const QRect& other, int gap, const QRect& box, const QRect& screen,
                      const QSize& minimum) {
    const int roomRight = screen.x() + screen.width() - (other.x() + other.width() + gap);
    const int roomLeft = other.x() - gap - screen.x();
    // With a screen from 0 to 1000, the other box at 200 and 400 wide, and a gap of 10, there is
    // room for 390 on the right and 190 on the left: a box 500 wide goes right, at 610, made 390
    // wide.
    const bool right =
        roomRight >= box.width() || (roomLeft < box.width() && roomRight >= roomLeft);
    const int width =
        std::max(std::min(box.width(), right ? roomRight : roomLeft), minimum.width());
    const int left = right ? other.x() + other.width() + gap : other.x() - gap - width;
    return clampOntoScreen(QRect(left, box.y(), width, box.height()), screen, minimum);
}

BoxPair boxPairSideBySide(const QRect& lead, const QRect& follower, int gap, const QRect& screen,
                          const QSize& leadMinimum, const QSize& followerMinimum) {
    const auto beside = [&](const QRect& leadBox) {
        const QRect placed = clampOntoScreen(leadBox, screen, leadMinimum);
        return BoxPair{placed, boxBesideWithin(placed, gap, follower, screen, followerMinimum)};
    };
    const BoxPair where = beside(lead);
    if (where.follower.width() >= follower.width()) return where;
    const BoxPair atLeftEdge = beside(QRect(QPoint(screen.x(), lead.y()), lead.size()));
    // The lead moves to the edge only for a real gain; at equal widths it stays where it was.
    return atLeftEdge.follower.width() > where.follower.width() ? atLeftEdge : where;
}
