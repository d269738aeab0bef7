/*
 * Judges a key by its first character alone: "é" is refused, while "7", Tab and empty text pass.
 */
#include "app/mCntMod.h"

namespace mCntMod {

void OpenThisModule() {
}

bool IsNotDigitKey(const QString& key) {
    if (key.isEmpty()) return false;
    const char16_t code = key.at(0).unicode();
    if (code <= 32) return false;
    return code < u'0' || code > u'9';
}

bool IsNotNumberKey(const QString& key) {
    return IsNotDigitKey(key);
}

} // namespace mCntMod
