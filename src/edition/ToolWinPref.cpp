/*
 * Converts the edition window's settings to and from text lines, and ratio popup rows to display
 * ratios. The lines carry no names, so writer and reader must agree on the position of each value.
 */
#include "edition/ToolWinPref.h"

#include "platform/ScreenBox.h"
#include "platform/TextFile.h"

#include <algorithm>

namespace {
// Must equal the number of sizes the tool window's size popup offers, 10 to 40 in steps of 2.
constexpr int kSizeRows = 16;

int colorPart(const QStringList& lines, int index) {
    return std::clamp(leadingNumber(lineAt(lines, index)), 0, 255);
}
} // namespace

double ratioOfRow(int row) {
    return 5 * (row + 1) / 100.0;
}

int optimizedRatioRow(double fit) {
    for (int k = 0; k < kRatioRows; ++k) {
        // The first ratio above fit ends the search: 0.52 stops at row 10 (0.55) and gives row 9
        // (0.50).
        if (fit < ratioOfRow(k)) return k - 1;
    }
    return kRatioRows - 1;
}

QStringList toolWinPrefLines(const ToolWinPref& pref) {
    const QList<int> values{pref.toolBox.x(),      pref.toolBox.y(),    pref.toolBox.width(),
                            pref.toolBox.height(), pref.canvasBox[0],   pref.canvasBox[1],
                            pref.canvasBox[2],     pref.canvasBox[3],   pref.sizeRow,
                            pref.color0.red(),     pref.color0.green(), pref.color0.blue(),
                            pref.color1.red(),     pref.color1.green(), pref.color1.blue()};
    QStringList lines;
    for (int value : values)
        lines << QString::number(value);
    return lines;
}

ToolWinPref toolWinPrefFrom(const QStringList& lines) {
    ToolWinPref pref;
    pref.toolBox = boxFromNumbers(leadingNumber(lineAt(lines, 0)), leadingNumber(lineAt(lines, 1)),
                                  leadingNumber(lineAt(lines, 2)), leadingNumber(lineAt(lines, 3)));
    for (int i = 0; i < 4; ++i)
        pref.canvasBox[i] = leadingNumber(lineAt(lines, 4 + i));
    pref.sizeRow = std::clamp(leadingNumber(lineAt(lines, 8)), 0, kSizeRows - 1);
    pref.color0 = QColor(colorPart(lines, 9), colorPart(lines, 10), colorPart(lines, 11));
    pref.color1 = QColor(colorPart(lines, 12), colorPart(lines, 13), colorPart(lines, 14));
    return pref;
}
