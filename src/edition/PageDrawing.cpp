#include "edition/PageDrawing.h"

#include "platform/TextFile.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>

int gridSnap(int x, int shift) {
    const int q = x / kGridStep;
    const int m = x % kGridStep;
    return shift + kGridStep * q + (m > kGridStep / 2 ? kGridStep : 0);
}

QString verseLabel(const QString& text) {
    return QStringLiteral("■") + text + QStringLiteral("▸");
}

QFont pageLabelFont(int size) {
    QFont font;
    font.setPixelSize(std::max(size, 1));
    font.setBold(true);
    return font;
}

QPoint pageLabelOrigin(const QFontMetrics& metrics, const QString& label, int x, int y) {
    const int w = metrics.horizontalAdvance(label);
    const int h =
        metrics.boundingRect(QRect(0, 0, w + 10, 1 << 20), Qt::TextWordWrap, label).height();
    return QPoint(std::max(x - w, 0), y + h / 4);
}

void drawPageLabel(QImage& picture, const QString& label, int x, int y, int size,
                   const QColor& color) {
    QPainter painter(&picture);
    const QFont font = pageLabelFont(size);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(pageLabelOrigin(QFontMetrics(font), label, x, y), label);
}
