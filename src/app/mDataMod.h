#pragma once

#include <QColor>
#include <QString>

// Text forms of Booleans and colours in the preference files.
namespace mDataMod {

void OpenThisModule();

// "True" or "False".
QString BooleanToString(bool value);
// "r,g,b,a" where a stored 0 means opaque (the reverse of Qt's alpha).
QString ColorToString(const QColor& color);
// The reverse; missing fields or fields without a number read as 0, values
// are clamped to 0..255, fields after the fourth are ignored.
QColor StringToColor(const QString& text);

} // namespace mDataMod
