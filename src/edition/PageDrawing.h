#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QFontMetrics;
class QPainter;

// The grid spacing in page-image pixels.
constexpr int kGridStep = 40;

// An X snapped to the grid, then shifted: to the nearest multiple of 40 for
// an X of 0 or more (a remainder of exactly 20 goes down), toward zero for a
// negative X, plus the shift (0, -10, -20 or -30).
int gridSnap(int x, int shift);

// The label of a verse on a page: "■", the text, "▸".
QString verseLabel(const QString& text);

// The bold font of the labels drawn on a page; the size is in page pixels.
QFont pageLabelFont(int size);

// A label's width and its height when wrapped at that width plus 10 (one
// line).
QSize pageLabelSize(const QFontMetrics& metrics, const QString& label);
// Where a label drawn on a page starts: it ends at x but never starts left
// of the page, and its baseline is a quarter of its height below y.
QPoint pageLabelOrigin(const QFontMetrics& metrics, const QString& label, int x, int y);

// One mark drawn over a page, in page-image pixels: a filled square (the
// click marker has one, a verse-number label none) and a label. Marks are
// kept beside the page, never drawn into it, so that a click costs the
// mark and not the page.
struct PageMark {
    QRect square;
    QColor squareColor;
    QString label;
    QPoint origin;
    QColor labelColor;
    QFont font;
    // Everything the mark may touch, antialiasing included.
    QRect bounds;
};

// A label that ends at x on the line y, in the colour given.
PageMark labelMark(const QString& label, int x, int y, int size, const QColor& color);
// The click marker: a square of the grid's size whose right edge stands on
// squareRight, centred on y, and the label ending at x in the square's
// complementary colour.
PageMark markerMark(const QString& label, int x, int y, int squareRight, int size,
                    const QColor& color);

// Draws the marks whose bounds meet `area` (page-image pixels) with the
// painter's transformation, which maps page-image pixels to its device.
void drawPageMarks(QPainter& painter, const QList<PageMark>& marks, const QRect& area);
