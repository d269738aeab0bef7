#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QString>

class QFontMetrics;
class QImage;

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

// Where a label drawn on a page starts: it ends at x but never starts left
// of the page, and its baseline is a quarter of its height below y.
QPoint pageLabelOrigin(const QFontMetrics& metrics, const QString& label, int x, int y);

// Draws the label so, in the colour given, into the picture.
void drawPageLabel(QImage& picture, const QString& label, int x, int y, int size,
                   const QColor& color);
