#pragma once

#include <functional>

// The signals by which a desktop session, systemd or a terminal ends a
// program (SIGTERM, SIGHUP, SIGINT) become one call on the event loop, so
// that they quit as the quit item does. The handler itself only writes a
// byte to a pipe; a socket notifier reads it on the event loop. A signal
// ignored when the program began (nohup's SIGHUP, a background job's
// SIGINT) stays ignored, as the user asked.
namespace QuitSignals {
// Until the event loop first answers, nothing is open that a quit would
// save, and a loop that never comes would never read the pipe: the signals
// keep their default action then, which ends the program at once, as it
// ends any program. A start that has run `seconds` without reaching its
// loop (Qt waiting for a thread or a service that never answers; time
// spent stopped is not counted) ends with `why` on standard error. Call
// once, before the application object is made.
void guardTheStart(int seconds, const char* why);
// What a start that runs out of time from now on says: the step it waits
// in. `why` lives as long as the program.
void startWaitsIn(const char* why);
// `quit` runs on the event loop after one of the signals has come, from
// the loop's first answer on, which ends the guard. Where no pipe can be
// had (the descriptors used up), the signals keep their default action,
// which ends the program without saving. Call once, after the application
// object exists and before its event loop starts.
void route(std::function<void()> quit);
} // namespace QuitSignals
