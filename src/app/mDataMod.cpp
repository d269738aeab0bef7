/*
 * Turns Booleans and colours into preference text and back, the fourth colour number counting
 * transparency: opaque red is written "255,0,0,0".
 */
#include "app/mDataMod.h"

#include "platform/TextFile.h"

#include <QStringList>
#include <algorithm>

namespace mDataMod {

void OpenThisModule() {
}

QString BooleanToString(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString ColorToString(const QColor& color) {
    const QColor rgb = color.toRgb();
    return QStringLiteral("%1,%2,%3,%4")
        .arg(rgb.red())
        .arg(rgb.green())
        .arg(rgb.blue())
        .arg(255 - rgb.alpha());
}

QColor StringToColor(const QString& text) {
    const QStringList fields = text.split(u',');
    int values[4];
    // Clamping keeps each channel in QColor's range: "300,20" gives red 255, green 20, blue 0,
    // opaque.
    for (int i = 0; i < 4; ++i)
        values[i] = std::clamp(leadingNumber(lineAt(fields, i)), 0, 255);
    return QColor(values[0], values[1], values[2], 255 - values[3]);
}

} // namespace mDataMod
