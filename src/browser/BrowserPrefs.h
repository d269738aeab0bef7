#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The browser's three settings files, as lines: "SelFolPU.txt" (remembered
// folders), "ImagePreferences" (one image folder's consultation settings) and
// "BrowserWinPosition.txt" (the window box). The window reads and writes the
// files; these functions only turn values into lines and back.

// "SelFolPU.txt": the remembering switch, one folder path per row, the
// selected row (-1 for none).
QStringList SelFolPULines(bool memorize, const QStringList& paths, int selected);

struct RememberedFolders {
    bool memorize = false;
    // The folders that still exist, in file order.
    QStringList paths;
    // The folders that are gone, in file order.
    QStringList missing;
    // The row of `paths` to select: the folder that was selected when the
    // file was written (an index past the end meaning the last one), or -1
    // when remembering is off, nothing was selected or that folder is gone.
    int selected = -1;
};
RememberedFolders ReadSelFolPU(const QStringList& lines,
                               const std::function<bool(const QString&)>& folderExists);

// "ImagePreferences": 17 lines. The member defaults are the values a folder
// opening resets the controls to, which a missing or unusable line leaves.
struct ImagePrefs {
    QString textFile;
    QString boxFont = QStringLiteral("System");
    QString boxSize = QStringLiteral("16");
    QColor boxTextColor = QColor(0, 0, 0);
    QColor boxBackColor = QColor(255, 255, 255);
    QString boxX = QStringLiteral("0");
    QString boxY = QStringLiteral("0");
    QString boxWidth = QStringLiteral("0");
    bool regEx = false;
    bool ignoreSymbols = false;
    QStringList noteFiles;
    int displaySize = 0;
    bool lineNumbers = true;
    QString numberFont = QStringLiteral("System");
    QString numberSize = QStringLiteral("24");
    QColor numberColor = QColor(0, 0, 255);
    QColor currentColor = QColor(255, 0, 0);
};
constexpr int ImagePrefsLineCount = 17;
QStringList ImagePrefsLines(const ImagePrefs& prefs);
// Lines past the end, a display size outside 0..3 and a colour line of fewer
// than four parts keep the reset value.
ImagePrefs ParseImagePrefs(const QStringList& lines);

// The display size menu value as the canvas mode it gives.
int DisplayModeOf(int displaySize);

// "BrowserWinPosition.txt": left, top, height, width.
QStringList WinPositionLines(const QRect& box);
// The box to apply: only a file of four lines whose height and width are
// positive. Its place is read as it stands, even past the screen's left or
// top edge, where a window moved partly off the screen leaves it: placed,
// it stays on the screen holding it; the window's keeper fits it to that
// screen.
std::optional<QRect> ParseWinPosition(const QStringList& lines);
