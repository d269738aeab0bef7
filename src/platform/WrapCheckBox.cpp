/*
 * Paints the indicator and the caption of a check box separately, so that the caption can wrap.
 * One rectangle, worked out from the style's metrics, serves to measure the height, draw the text
 * and frame it when focused, so all three agree on where the caption lies.
 */
#include "platform/WrapCheckBox.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

WrapCheckBox::WrapCheckBox(const QString& caption, QWidget* parent)
    : QCheckBox(caption, parent) {
}

QRect WrapCheckBox::captionRect(int width, int height) const {
    QStyleOptionButton option;
    initStyleOption(&option);
    const int indicator = style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this);
    const int spacing = style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
    const int left = indicator + spacing;
    // Kept at least one pixel wide: a width of 10 with a left of 20 gives 1, not -10.
    return QRect(left, 0, std::max(1, width - left), height);
}

int WrapCheckBox::heightForWidth(int width) const {
    // A height of 1 << 20 leaves the text all the room it needs, so only the width shapes the
    // result.
    const QRect room = captionRect(width, 1 << 20);
    return fontMetrics().boundingRect(room, Qt::TextWordWrap, text()).height();
}

void WrapCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    QStyleOptionButton box = option;
    box.rect = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, box);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(captionRect(width(), height()),
                     Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter, text());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = captionRect(width(), height());
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

bool WrapCheckBox::hitButton(const QPoint& at) const {
    return rect().contains(at);
}
