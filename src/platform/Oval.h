#pragma once

#include <QColor>
#include <QWidget>

// An oval filled with one colour and a 1-pixel black border, which reports
// presses and releases.
class Oval : public QWidget {
    Q_OBJECT
public:
    explicit Oval(const QColor& fill, QWidget* parent = nullptr);

signals:
    void pressed(int x, int y);
    void released(int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor mFill;
};
