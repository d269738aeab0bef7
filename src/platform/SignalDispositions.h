#pragma once

// How the program and the programs it starts handle signals.

// A file-size limit (`ulimit -f`) would end the program at the first write
// past it, with whatever it had not saved; ignoring its signal makes that
// write fail as on a full disk, and the failure is reported. Call once at
// start-up.
void ignoreFileSizeSignal();
// Puts every signal back to what a program expects at its start (default
// handling, nothing blocked), so a program this one starts does not inherit
// the ignored size signal. For the child between fork and exec: it only
// makes calls that are safe there.
void restoreSignalsInChild();
