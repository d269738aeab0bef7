#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWidget;

// Places the controls of a fixed-geometry form and keeps each one's
// distance to the edges of its parent it is anchored to when the parent is
// resized: anchored left and right it stretches, top and bottom it grows,
// right (or bottom) alone it moves with that edge, none: it stays.
class AnchorPlacer : public QObject {
public:
    enum Anchor { Left = 1, Top = 2, Right = 4, Bottom = 8 };

    // designSize: the parent's size in the form, to which boxes are given.
    AnchorPlacer(QWidget* parent, QSize designSize);

    void place(QWidget* control, const QRect& box, int anchors);
    // Gives a placed control a new place, as a box in the parent's present
    // size; it keeps its anchors from there.
    void replace(QWidget* control, const QRect& present);
    // Lays every control out again for the parent's present size.
    void relayout();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Placed {
        QPointer<QWidget> control;
        QRect box;
        int anchors;
    };
    QWidget* mParent;
    QSize mDesignSize;
    QList<Placed> mPlaced;
};
