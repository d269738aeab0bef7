#include "platform/ScriptRunner.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {
// Ends the script and everything it started: the script leads a process
// group of its own, so a child it left running (an editor client that
// hangs) goes with it instead of outliving the program's wait.
void endProcessGroup(QProcess& process) {
    const qint64 pid = process.processId();
    if (pid > 0) ::kill(-pid_t(pid), SIGKILL);
    process.kill();
    process.waitForFinished(50);
}
} // namespace

QString runScriptFile(const QString& path, const QStringList& params, int timeoutMs) {
    if (!QFileInfo(path).isFile()) return {};
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    const QDeadlineTimer deadline(timeoutMs);
    process.start(QStringLiteral("/bin/sh"), QStringList{path} + params);
    if (!process.waitForStarted(int(deadline.remainingTime())) ||
        !process.waitForFinished(int(deadline.remainingTime()))) {
        endProcessGroup(process);
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return {};
    QString out = QString::fromUtf8(process.readAllStandardOutput());
    if (out.endsWith(u'\n')) out.chop(1);
    if (out.endsWith(u'\r')) out.chop(1);
    return out;
}
