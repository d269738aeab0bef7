/*
 * Changes size and weight on a copy of the widget's current font, so its family and other traits
 * stay.
 */
#include "platform/FormFont.h"

#include <QFont>
#include <QWidget>

void useFormFont(QWidget* window) {
    setTextPixels(window, kFormTextPixels, window->font().bold());
}

void setTextPixels(QWidget* control, int pixels, bool bold) {
    QFont font = control->font();
    font.setPixelSize(pixels);
    font.setBold(bold);
    control->setFont(font);
}
