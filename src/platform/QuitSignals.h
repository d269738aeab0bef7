#pragma once

#include <functional>

// The signals by which a desktop session, systemd or a terminal ends a
// program (SIGTERM, SIGHUP, SIGINT) become one call on the event loop, so
// that they quit as the quit item does. The handler itself only writes a
// byte to a pipe; a socket notifier reads it on the event loop.
namespace QuitSignals {
// Installs the handlers; `quit` runs on the event loop after one of the
// signals has come. Call once, after the application object exists.
void route(std::function<void()> quit);
} // namespace QuitSignals
