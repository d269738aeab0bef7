#pragma once

class QWidget;

// The control no longer answers the mouse wheel or takes the keyboard
// focus, so a wheel turn or an arrow key passing over it never chooses a row
// by itself: only a deliberate click does.
void takeOnlyClicks(QWidget* control);
