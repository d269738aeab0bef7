#pragma once

#include <QColor>
#include <QWidget>

// A rectangle filled with one colour in a 2-pixel bevel (dark at the top
// left, light at the bottom right), which reports presses and
// releases; the window decides what a press does (usually a colour picker).
// Shapes other than the rectangle override the painting alone.
class ColorSwatch : public QWidget {
    Q_OBJECT
public:
    explicit ColorSwatch(QWidget* parent = nullptr);

    QColor color() const { return mColor; }
    void setColor(const QColor& color);

signals:
    void pressed(int x, int y);
    void released(int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor mColor = Qt::black;
};
