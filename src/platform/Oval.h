#pragma once

#include "platform/ColorSwatch.h"

// An oval filled with one colour and a 1-pixel black border, which reports
// presses and releases.
class Oval : public ColorSwatch {
    Q_OBJECT
public:
    explicit Oval(const QColor& fill, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
