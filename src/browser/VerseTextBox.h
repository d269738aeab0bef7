#pragma once

#include <QPoint>
#include <QString>
#include <optional>

// The arithmetic of the verse text box the browser lays over the page, free
// of any window so it can be checked with plain numbers.

// The text the box shows for a verse's whole line of the electronic text:
// unchanged when cleaning is off; otherwise the line's fields (padded to at
// least four) with "\", "|" and then every digit removed from the verse text
// field, the fourth, alone.
QString VerseBoxText(const QString& line, bool dontCleanse);

struct VerseBoxInput {
    // Canvas pixels per picture pixel.
    double ratio = 1.0;
    // The verse's X and Y, picture pixels.
    QPoint position;
    // The offsets of the box, canvas pixels.
    int offsetX = 0;
    int offsetY = 0;
    // The typed width; 0 or less asks for the automatic width.
    int width = 0;
    int canvasHeight = 0;
    int pictureWidth = 0;
    // The band test's answer for the verse's line: 0 inside the band.
    int band = 0;
    // The vertical scroll position, picture pixels, and whether the display
    // mode shows it.
    int scrollY = 0;
    bool scrollsVertically = true;
};

struct VerseBoxPlacement {
    // The vertical scroll position to set first, when the line lies outside
    // the band.
    std::optional<int> scrollY;
    // The box's top-left corner and width, canvas pixels; the width is
    // always positive.
    int x = 0;
    int y = 0;
    int width = 0;
};

// A line outside the band is brought to 15 % of the canvas height (plus the
// Y offset) below the top, never scrolling above the page's top; the box
// sits at the verse's point moved by the offsets. The automatic width
// reaches the right edge of the picture as shown; a box starting at or past
// that edge is 200 wide.
VerseBoxPlacement PlaceVerseBox(const VerseBoxInput& in);
