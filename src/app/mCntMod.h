#pragma once

#include <QString>

// The key filter of the number fields.
namespace mCntMod {

void OpenThisModule();

// True when the key (its text, as a key-down handler gets it) is refused:
// its first character is above 32 and not a digit. Control keys and the
// space pass; forward delete (127) is refused.
bool IsNotDigitKey(const QString& key);
bool IsNotNumberKey(const QString& key);

} // namespace mCntMod
