#pragma once

// The kinds of files the open dialogs may offer, named as the dialogs name
// them.
namespace ProjectFileTypes {

void Init();

} // namespace ProjectFileTypes
