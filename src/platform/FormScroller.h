#pragma once

#include <QScrollArea>

// Holds a form in a window the screen cannot hold at the form's size: the
// form scrolls so that every control can be reached; at that size or larger
// it fills the window, and no bar shows. While the form scrolls, the mouse
// wheel over a popup or a slider the user has not clicked scrolls the form,
// so a control passing under the pointer never takes a value by itself.
class FormScroller : public QScrollArea {
public:
    FormScroller(QWidget* form, QWidget* parent);

    // The window's form area of this size, made wide enough for the form
    // and, when the form is higher than the area, for the bar that then
    // shows: a form that fits across scrolls only up and down.
    QSize wholeAcross(const QSize& area) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
};
