#include "platform/ScriptRunner.h"

#include "platform/SignalDispositions.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QSet>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// The parent named by a /proc/PID/stat line: the name in parentheses may
// hold anything, so the fields are counted from its last closing one.
pid_t parentInStat(const char* stat) {
    const char* close = std::strrchr(stat, ')');
    if (!close || close[1] == '\0' || close[2] == '\0' || close[3] == '\0') return 0;
    return pid_t(std::strtol(close + 4, nullptr, 10));
}
} // namespace

QSet<pid_t> ownChildren() {
    QSet<pid_t> children;
    DIR* proc = ::opendir("/proc");
    if (!proc) return children;
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(proc)) {
        const int pid = std::atoi(entry->d_name);
        if (pid <= 0) continue;
        char path[32];
        std::snprintf(path, sizeof path, "/proc/%d/stat", pid);
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        char stat[256];
        const ssize_t got = ::read(fd, stat, sizeof stat - 1);
        ::close(fd);
        if (got <= 0) continue;
        stat[got] = '\0';
        if (parentInStat(stat) == self) children.insert(pid_t(pid));
    }
    ::closedir(proc);
    return children;
}

namespace {
// While a run lasts this process is the subreaper of what the script
// starts: a process the script left behind, in a session or a group of its
// own or however deep it was started, comes back to this process as a
// child when its parent ends instead of going to the system. The setting
// found is put back afterwards, so programs opened for the user later are
// not adopted.
class SubreaperForRun {
public:
    SubreaperForRun() {
        ::prctl(PR_GET_CHILD_SUBREAPER, &mBefore);
        if (!mBefore) ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    }
    ~SubreaperForRun() {
        if (!mBefore) ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    }
    SubreaperForRun(const SubreaperForRun&) = delete;
    SubreaperForRun& operator=(const SubreaperForRun&) = delete;

private:
    int mBefore = 0;
};

// Ends the script past its time: it leads a process group of its own, so
// the group goes at once, then the script itself.
void endScript(QProcess& process, pid_t script) {
    if (script > 0) ::kill(-script, SIGKILL);
    process.kill();
    process.waitForFinished(1000);
}

// Ends and reaps every process the run left behind: the children this
// process has now and did not have before, the script apart (its process
// reaps it). Each one ended gives its own children back in turn, so this
// goes on until none is left.
void endLeftBehind(const QSet<pid_t>& before, pid_t script) {
    for (;;) {
        QSet<pid_t> left = ownChildren() - before;
        left.remove(script);
        if (left.isEmpty()) return;
        for (const pid_t pid : std::as_const(left))
            ::kill(pid, SIGKILL);
        for (const pid_t pid : std::as_const(left)) {
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
    }
}

// Runs are one at a time: the subreaper setting and the children counted
// belong to the whole process.
QMutex runs;
} // namespace

std::optional<QString> runScriptFile(const QString& path, const QStringList& params,
                                     int timeoutMs) {
    if (!QFileInfo(path).isFile()) return std::nullopt;
    const QMutexLocker lock(&runs);
    const SubreaperForRun subreaper;
    const QSet<pid_t> before = ownChildren();
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setChildProcessModifier([] {
        restoreSignalsInChild();
        ::setpgid(0, 0);
    });
    const QDeadlineTimer deadline(timeoutMs);
    process.start(QStringLiteral("/bin/sh"), QStringList{path} + params);
    const bool started = process.waitForStarted(int(deadline.remainingTime()));
    const pid_t script = pid_t(process.processId());
    const bool inTime = started && process.waitForFinished(int(deadline.remainingTime()));
    if (!inTime) endScript(process, script);
    endLeftBehind(before, script);
    if (!inTime || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    QString out = QString::fromUtf8(process.readAllStandardOutput());
    if (out.endsWith(u'\n')) out.chop(1);
    if (out.endsWith(u'\r')) out.chop(1);
    return out;
}
