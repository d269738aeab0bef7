#pragma once

#include <QString>

// Hands a file, a folder or an address to the desktop's opener (`xdg-open`),
// which shows it with the application the user chose for its kind. The
// opener runs on its own, in a session of its own, with the signal handling
// a program expects at its start; this program neither waits for it nor
// ends it. False when there is no opener or it could not be started.
bool openWithDesktop(const QString& target);
