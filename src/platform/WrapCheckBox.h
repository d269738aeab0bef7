#pragma once

#include <QCheckBox>

// A check box whose caption runs over as many lines as its box needs, as
// the forms' long captions do in their tall, narrow boxes; a click anywhere
// on the caption ticks it.
class WrapCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit WrapCheckBox(const QString& caption, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& at) const override;

private:
    // Where the caption goes in a box of that width.
    QRect captionRect(int width, int height) const;
};
