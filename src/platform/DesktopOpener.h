#pragma once

#include <QString>
#include <functional>

// Hands a file, a folder or an address to the desktop's opener (`xdg-open`),
// which shows it with the application the user chose for its kind. The
// opener runs on its own, in a session of its own, with the signal handling
// a program expects at its start; this program neither waits for it nor
// ends it. `failed` runs when the desktop could not open the target: at
// once when there is no opener or it cannot be started, later (from the
// event loop) when the opener ends saying it found no application. An
// opener that shows the target itself may end only when the user closes
// it, long after.
void openWithDesktop(const QString& target, std::function<void()> failed);
