#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <sys/types.h>

// The processes whose parent is this process, as the system lists them,
// those ended and not yet reaped included.
QSet<pid_t> ownChildren();

// Runs a script of ours as `/bin/sh SCRIPT PARAM...` (an argument list, never
// a command line) and answers its standard output as UTF-8 without the final
// line end; nothing when the script is missing, fails (an exit status other
// than 0, a signal) or has not ended within timeoutMs, so that a caller can
// tell a failure from an empty answer. When a run ends, in time or not,
// nothing the script started is left running, wherever it went (another
// session or process group, a child still running when the script ended).
std::optional<QString> runScriptFile(const QString& path, const QStringList& params, int timeoutMs);
