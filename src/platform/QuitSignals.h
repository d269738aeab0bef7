#pragma once

#include <functional>

// The signals by which a desktop session, systemd or a terminal ends a
// program (SIGTERM, SIGHUP, SIGINT) become one call on the event loop, so
// that they quit as the quit item does. The handler itself only writes a
// byte to a pipe; a socket notifier reads it on the event loop.
namespace QuitSignals {
// Until the event loop first answers, nothing is open that a quit would
// save, and a loop that never comes would never read the pipe: one of the
// signals then ends the program at once, as it ends any program, and a
// start that has not reached its loop within `seconds` (Qt waiting for a
// thread or a service that never answers) ends with `why` on standard
// error. Call once, before the application object is made.
void guardTheStart(int seconds, const char* why);
// Installs the handlers, where guardTheStart has not; `quit` runs on the
// event loop after one of the signals has come, once the loop answers.
// Call once, after the application object exists and before its event
// loop starts.
void route(std::function<void()> quit);
} // namespace QuitSignals
