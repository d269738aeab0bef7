#include "browser/VerseTextBox.h"

#include "app/mStrMod.h"
#include "platform/TextFile.h"

#include <QStringList>
#include <algorithm>

namespace {
// What the canvas draws for a box that has no room of its own.
constexpr int kFallbackWidth = 200;
} // namespace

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

VerseBoxPlacement PlaceVerseBox(const VerseBoxInput& in) {
    VerseBoxPlacement out;
    const double r = in.ratio;
    int scrollY = in.scrollsVertically ? in.scrollY : 0;
    if (in.band != 0 && r > 0) {
        // A verse near the top of the page would ask for a place above it,
        // which a page shown shorter than the canvas never scrolls back
        // from: the box would stand off its line.
        scrollY =
            std::max(0, whole((in.position.y() * r - in.offsetY - 0.15 * in.canvasHeight) / r));
        out.scrollY = scrollY;
        if (!in.scrollsVertically) scrollY = 0;
    }
    out.x = whole(in.position.x() * r + in.offsetX);
    out.y = whole((in.position.y() - scrollY) * r + in.offsetY);
    out.width = in.width > 0 ? in.width : whole(in.pictureWidth * r - out.x);
    if (out.width <= 0) out.width = kFallbackWidth;
    return out;
}
