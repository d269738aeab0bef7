#pragma once

// Qt's D-Bus connection runs on a thread of its own, started once, the
// first time anything asks for the session bus: on a desktop, the moment
// the event loop starts (accessibility), later the menus. Qt waits for that
// thread for ever when the system refused to start it, and nothing, a quit
// signal included, is answered again. Started here, while the program is
// young, its start is seen. Call once, right after the application object
// exists; false where the system refused the thread: the program cannot
// run then. True at once on the platforms that never open the bus (the
// offscreen and minimal ones of tests and headless runs).
bool startSessionBusThread();
