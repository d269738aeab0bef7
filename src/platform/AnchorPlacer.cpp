/*
 * Keeps each control's box in design-size coordinates and works out the shown geometry from it
 * afresh on each pass, so no resize builds on the result of the one before. place() and replace()
 * store a box and then lay out; the event filter runs the same pass when the parent is resized.
 */
#include "platform/AnchorPlacer.h"

#include <QEvent>
#include <QWidget>

AnchorPlacer::AnchorPlacer(QWidget* parent, QSize designSize)
    : QObject(parent)
    , mParent(parent)
    , mDesignSize(designSize) {
    parent->installEventFilter(this);
}

void AnchorPlacer::place(QWidget* control, const QRect& box, int anchors) {
    mPlaced.append({control, box, anchors});
    relayout();
}

void AnchorPlacer::replace(QWidget* control, const QRect& present) {
    const int dw = mParent->width() - mDesignSize.width();
    const int dh = mParent->height() - mDesignSize.height();
    for (Placed& p : mPlaced) {
        if (p.control != control) continue;
        // Takes off what relayout() adds: with a design width of 400 and a parent now 500 wide, a
        // control anchored right alone and given at x 450 is stored at 350, then shown at 450
        // again.
        QRect r = present;
        if ((p.anchors & Right) && (p.anchors & Left))
            r.setWidth(r.width() - dw);
        else if (p.anchors & Right)
            r.moveLeft(r.left() - dw);
        if ((p.anchors & Bottom) && (p.anchors & Top))
            r.setHeight(r.height() - dh);
        else if (p.anchors & Bottom)
            r.moveTop(r.top() - dh);
        p.box = r;
    }
    relayout();
}

void AnchorPlacer::relayout() {
    const int dw = mParent->width() - mDesignSize.width();
    const int dh = mParent->height() - mDesignSize.height();
    for (const Placed& p : std::as_const(mPlaced)) {
        // The pointer turns null once the control is deleted; its entry stays in the list.
        if (!p.control) continue;
        QRect r = p.box;
        if ((p.anchors & Right) && (p.anchors & Left))
            r.setWidth(r.width() + dw);
        else if (p.anchors & Right)
            r.moveLeft(r.left() + dw);
        if ((p.anchors & Bottom) && (p.anchors & Top))
            r.setHeight(r.height() + dh);
        else if (p.anchors & Bottom)
            r.moveTop(r.top() + dh);
        // A parent smaller than the design can push a stretched size below zero. Only the copy is
        // clamped, so the control gets its size back when the parent grows.
        r.setWidth(std::max(r.width(), 0));
        r.setHeight(std::max(r.height(), 0));
        p.control->setGeometry(r);
    }
}

bool AnchorPlacer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mParent && event->type() == QEvent::Resize) relayout();
    // The base returns false, so the parent still handles its own resize.
    return QObject::eventFilter(watched, event);
}
