#pragma once

#include <QColor>
#include <QRect>
#include <QStringList>
#include <array>

// The display ratio of row k of the ratio popup: 5 % to 100 % in steps of 5.
// Computed as 5 * (k + 1) / 100 so that 3 / ratio(2) is exactly 20.
double ratioOfRow(int row);
constexpr int kRatioRows = 20;
constexpr int kDefaultRatioRow = 9;

// The ratio popup row at which a page fits a window whose height is `fit`
// times the page's: the largest listed ratio not above it; -1 when even 5 %
// is too large (or no page is shown, fit 0); the last row when the page fits
// at full size.
int optimizedRatioRow(double fit);

// What "ToolWinPosition.txt" carries from one run to the next.
struct ToolWinPref {
    QRect toolBox;
    std::array<int, 4> canvasBox{0, 0, 0, 0};
    int sizeRow = 0;
    QColor color0;
    QColor color1;
};

// Fifteen whole numbers, one a line.
QStringList toolWinPrefLines(const ToolWinPref& pref);
// Missing lines and lines without a leading number read as 0; colour parts
// are clamped to 0..255 and the size row to the popup's rows.
ToolWinPref toolWinPrefFrom(const QStringList& lines);
