#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <sys/types.h>

// The processes whose parent is this process, as the system lists them,
// those ended and not yet reaped included.
QSet<pid_t> ownChildren();

// Runs a script of ours as `/bin/sh SCRIPT PARAM...` (an argument list, never
// a command line) and answers its standard output as UTF-8 without the final
// line end. A missing script, a failure or a time-out gives the empty text;
// the time-out stays well under the editor link's 500 ms tick so a hung
// script never freezes the program. When a run ends, in time or not, nothing
// the script started is left running, wherever it went (another session or
// process group, a child still running when the script ended).
QString runScriptFile(const QString& path, const QStringList& params, int timeoutMs = 300);
