#include "browser/VerseTextBox.h"

#include "app/mStrMod.h"
#include "platform/TextFile.h"
#include "positions/PositionData.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

QString VerseBoxText(const QString& line, bool dontCleanse) {
    if (dontCleanse) return line;
    QStringList fields = line.split(u'\t');
    while (fields.size() < 4)
        fields << QString();
    QString verse = fields.at(3);
    verse.remove(u'\\');
    verse.remove(u'|');
    fields[3] = mStrMod::RegExReplaceAll(verse, QStringLiteral("\\d"), QString());
    return fields.join(u'\t');
}

int VerseBoxFigure(const QString& typed) {
    return std::clamp(leadingNumber(typed), -kPositionLimit, kPositionLimit);
}

std::optional<int> VerseBoxScroll(double ratio, int y, int offsetY, int canvasHeight, int band) {
    if (band == 0 || !(ratio > 0) || !std::isfinite(ratio)) return std::nullopt;
    // A verse near the top of the page would ask for a place above it,
    // which a page shown shorter than the canvas never scrolls back from:
    // the box would stand off its line.
    return std::max(0, whole((double(y) * ratio - offsetY - 0.15 * canvasHeight) / ratio));
}
