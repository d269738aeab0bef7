/*
 * Sets the frame's look at construction and leaves the drawing to QFrame.
 */
#include "platform/Placard.h"

Placard::Placard(QWidget* parent)
    : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
}
