/*
 * Lays out and paints labels and click markers over a page image. labelMark measures its text with
 * the same font it stores, and markerMark adds a square to that result. drawPageMarks later needs
 * nothing but the stored marks, whose bounds decide whether a repaint touches them.
 */
#include "edition/PageDrawing.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

int gridSnap(int x, int shift) {
    // With shift 0, an x of 75 leaves 35 and goes up to 80, while 60 leaves 20 and stays at 40.
    // C++ remainders keep the sign, so -75 leaves -35, which never passes the test, and gives -40.
    const int q = x / kGridStep;
    const int m = x % kGridStep;
    return shift + kGridStep * q + (m > kGridStep / 2 ? kGridStep : 0);
}

QString verseLabel(const QString& text) {
    return QStringLiteral("■") + text + QStringLiteral("▸");
}

QFont pageLabelFont(int size) {
    QFont font;
    // QFont takes only pixel sizes above 0.
    font.setPixelSize(std::max(size, 1));
    font.setBold(true);
    return font;
}

QSize pageLabelSize(const QFontMetrics& metrics, const QString& label) {
    const int w = metrics.horizontalAdvance(label);
    return {w,
            metrics.boundingRect(QRect(0, 0, w + 10, 1 << 20), Qt::TextWordWrap, label).height()};
}

QPoint pageLabelOrigin(const QFontMetrics& metrics, const QString& label, int x, int y) {
    const QSize size = pageLabelSize(metrics, label);
    return QPoint(std::max(x - size.width(), 0), y + size.height() / 4);
}

PageMark labelMark(const QString& label, int x, int y, int size, const QColor& color) {
    PageMark mark;
    mark.label = label;
    mark.labelColor = color;
    mark.font = pageLabelFont(size);
    const QFontMetrics metrics(mark.font);
    mark.origin = pageLabelOrigin(metrics, label, x, y);
    // The ink of a glyph may stand a little outside its advance; the margin
    // covers it and the antialiasing at every ratio.
    const int margin = std::max(2, size / 4);
    mark.bounds =
        metrics.boundingRect(label)
            .united(QRect(0, -metrics.ascent(), metrics.horizontalAdvance(label), metrics.height()))
            .translated(mark.origin)
            .adjusted(-margin, -margin, margin, margin);
    return mark;
}

PageMark markerMark(const QString& label, int x, int y, int squareRight, int size,
                    const QColor& color) {
    // The label takes the complement: a marker of (255, 255, 102) gets text in (0, 0, 153).
    PageMark mark = labelMark(label, x, y, size,
                              QColor(255 - color.red(), 255 - color.green(), 255 - color.blue()));
    mark.square = QRect(squareRight - kGridStep, y - kGridStep / 2, kGridStep, kGridStep);
    mark.squareColor = color;
    mark.bounds |= mark.square.adjusted(-1, -1, 1, 1);
    return mark;
}

void drawPageMarks(QPainter& painter, const QList<PageMark>& marks, const QRect& area) {
    for (const PageMark& mark : marks) {
        if (!mark.bounds.intersects(area)) continue;
        // A plain label keeps the default empty square and skips the fill. The square goes first,
        // or it would cover its label.
        if (!mark.square.isEmpty()) painter.fillRect(mark.square, mark.squareColor);
        painter.setFont(mark.font);
        painter.setPen(mark.labelColor);
        painter.drawText(mark.origin, mark.label);
    }
}
