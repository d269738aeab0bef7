/*
 * Converts the browser's settings to lines and back. A value is known by the place of its line
 * alone, so each writer and its reader must keep the same order. The readers accept short or
 * damaged files and fall back on default values, or on no box at all for the window. ReadSelFolPU
 * also asks its caller which folders still exist and carries the saved row over to the shortened
 * list.
 */
#include "browser/BrowserPrefs.h"

#include "app/mDataMod.h"
#include "platform/ScreenBox.h"
#include "platform/TextFile.h"

// The selected row goes last, so the number of paths needs no line: the reader takes what lies
// between the first and the last line.
QStringList SelFolPULines(bool memorize, const QStringList& paths, int selected) {
    QStringList lines{mDataMod::BooleanToString(memorize)};
    lines += paths;
    lines << QString::number(selected);
    return lines;
}

namespace {
// Booleans are written "True" and read back ignoring case.
bool isTrue(const QString& line) {
    return line.compare(u"true", Qt::CaseInsensitive) == 0;
}
} // namespace

RememberedFolders ReadSelFolPU(const QStringList& lines,
                               const std::function<bool(const QString&)>& folderExists) {
    RememberedFolders result;
    result.memorize = isTrue(lineAt(lines, 0));
    // With a single line, the last line is the switch itself and holds no row.
    if (lines.size() < 2) return result;
    const int savedIndex = leadingNumber(lines.last());
    const QStringList saved = lines.mid(1, lines.size() - 2);
    for (int i = 0; i < saved.size(); ++i) {
        if (!folderExists(saved.at(i))) {
            result.missing << saved.at(i);
            continue;
        }
        // Rows shift when folders are gone. Saved A, B, C with index 2 and A missing: C is met
        // with one path kept, so the row becomes 1.
        if (result.memorize && i == savedIndex) result.selected = int(result.paths.size());
        result.paths << saved.at(i);
    }
    // An index past the rows that were saved names no folder of its own: it
    // selects the last row there is, as it always did.
    if (result.memorize && savedIndex >= saved.size() && !result.paths.isEmpty())
        result.selected = int(result.paths.size()) - 1;
    return result;
}

namespace {

// The parts are counted first because StringToColor would turn an empty line into opaque black
// instead of leaving the reset colour.
QColor colorLine(const QString& line, const QColor& reset) {
    return line.split(u',').size() >= 4 ? mDataMod::StringToColor(line) : reset;
}
} // namespace

QStringList ImagePrefsLines(const ImagePrefs& p) {
    return {p.textFile,
            p.boxFont,
            p.boxSize,
            mDataMod::ColorToString(p.boxTextColor),
            mDataMod::ColorToString(p.boxBackColor),
            p.boxX,
            p.boxY,
            p.boxWidth,
            mDataMod::BooleanToString(p.regEx),
            mDataMod::BooleanToString(p.ignoreSymbols),
            p.noteFiles.join(u'\t'),
            QString::number(p.displaySize),
            mDataMod::BooleanToString(p.lineNumbers),
            p.numberFont,
            p.numberSize,
            mDataMod::ColorToString(p.numberColor),
            mDataMod::ColorToString(p.currentColor)};
}

ImagePrefs ParseImagePrefs(const QStringList& lines) {
    ImagePrefs p;
    // Numbers count from 1, as the lines of the file do. The test tells a missing line, which
    // keeps the default, from an empty one, which replaces it.
    const auto has = [&](int number) { return lines.size() >= number; };
    const auto line = [&](int number) { return lineAt(lines, number - 1); };
    p.textFile = line(1);
    if (has(2)) p.boxFont = line(2);
    if (has(3)) p.boxSize = line(3);
    p.boxTextColor = colorLine(line(4), p.boxTextColor);
    p.boxBackColor = colorLine(line(5), p.boxBackColor);
    if (has(6)) p.boxX = line(6);
    if (has(7)) p.boxY = line(7);
    if (has(8)) p.boxWidth = line(8);
    p.regEx = isTrue(line(9));
    p.ignoreSymbols = isTrue(line(10));
    for (const QString& piece : line(11).split(u'\t', Qt::SkipEmptyParts))
        p.noteFiles << piece;
    const int displaySize = leadingNumber(line(12));
    p.displaySize = displaySize >= 0 && displaySize <= 3 ? displaySize : 0;
    // The default is true, so a missing line must not reach isTrue, which answers false to
    // anything but "true".
    if (has(13)) p.lineNumbers = isTrue(line(13));
    if (has(14)) p.numberFont = line(14);
    if (has(15)) p.numberSize = line(15);
    p.numberColor = colorLine(line(16), p.numberColor);
    p.currentColor = colorLine(line(17), p.currentColor);
    return p;
}

int DisplayModeOf(int displaySize) {
    return displaySize == 3 ? 5 : displaySize;
}

// Height comes before width: a box at 10, 20 that is 800 wide and 600 high gives 10, 20, 600, 800.
QStringList WinPositionLines(const QRect& box) {
    return {QString::number(box.left()), QString::number(box.top()), QString::number(box.height()),
            QString::number(box.width())};
}

std::optional<QRect> ParseWinPosition(const QStringList& lines) {
    if (lines.size() < 4) return std::nullopt;
    const int left = leadingNumber(lines.at(0));
    const int top = leadingNumber(lines.at(1));
    const int height = leadingNumber(lines.at(2));
    const int width = leadingNumber(lines.at(3));
    // A line without a number reads as 0 and so fails here as well.
    if (height <= 0 || width <= 0) return std::nullopt;
    return boxFromNumbers(left, top, width, height);
}
