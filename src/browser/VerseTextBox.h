#pragma once

#include <QString>
#include <optional>

// The arithmetic of the verse text box the browser lays over the page, free
// of any window so it can be checked with plain numbers. Where the box lies
// on the canvas is the canvas's own reckoning (canvasBoxPlace).

// The text the box shows for a verse's whole line of the electronic text:
// unchanged when cleaning is off; otherwise the line's fields (padded to at
// least four) with "\", "|" and then every digit removed from the verse text
// field, the fourth, alone.
QString VerseBoxText(const QString& line, bool dontCleanse);

// An offset or a width typed for the box: its leading whole number, held
// within the range of a page position either way, so no figure typed can
// push the box's arithmetic past the limits of int.
int VerseBoxFigure(const QString& typed);

// The vertical scroll position, picture pixels, that brings a verse's line
// at picture row y to 15 % of the canvas height (plus the Y offset, canvas
// pixels) below the top, never above the page's top; nothing when the band
// test answered 0 (the line lies inside the band) or the ratio is unusable.
std::optional<int> VerseBoxScroll(double ratio, int y, int offsetY, int canvasHeight, int band);
