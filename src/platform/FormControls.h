#pragma once

#include <QRect>
#include <QString>

class QDialog;
class QWidget;

// A button of a form: its caption, at its fixed box in the form.
template <class Button>
Button* formButton(const QString& caption, QWidget* parent, const QRect& box) {
    auto* button = new Button(caption, parent);
    button->setGeometry(box);
    return button;
}

// An untitled dialog the other windows wait on, with the usual title bar
// buttons, in the form's font.
void setUpModalForm(QDialog* dialog);
