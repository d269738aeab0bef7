#pragma once

class QWidget;

// The forms were laid out for the original screens' system font, 13 pixels
// high, which this program's sans-serif face matches in width at 12 pixels.
// A desktop gives its font in points, which at 96 dpi and above come out
// taller and push captions out of their fixed boxes; a form's window takes
// this size in pixels instead, and its controls inherit it.
constexpr int kFormTextPixels = 12;
void useFormFont(QWidget* window);

// A control's own text size, in pixels, bold or not.
void setTextPixels(QWidget* control, int pixels, bool bold = false);
