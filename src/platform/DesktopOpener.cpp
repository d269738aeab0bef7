#include "platform/DesktopOpener.h"

#include "platform/SignalDispositions.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Between fork and exec only calls safe there: the child is a copy of one
// thread of a program that has many.

// A waiter lives as long as the opener, maybe hours: it must not keep this
// program's display connection or files open after the program ends.
void closeAllBut(int report) {
    if (report > 3) ::close_range(3, unsigned(report) - 1, 0);
    ::close_range(unsigned(report) + 1, ~0U, 0);
}

void tellFailure(int report) {
    const char failed = 1;
    (void)!::write(report, &failed, 1);
}

// An opener killed by a signal was ended by someone, not refused: only an
// exit code says the desktop found no application.
[[noreturn]] void waitForOpener(const char* program, char* const arguments[], int report) {
    const pid_t opener = ::fork();
    if (opener == 0) {
        ::execv(program, arguments);
        ::_exit(127);
    }
    int status = 0;
    while (opener > 0 && ::waitpid(opener, &status, 0) < 0 && errno == EINTR) {
    }
    if (opener < 0 || (WIFEXITED(status) && WEXITSTATUS(status) != 0)) tellFailure(report);
    ::_exit(0);
}

// The waiter is started from a child that ends at once, so nothing is left
// for this program to reap, and the opener is no descendant of it: what the
// opener leaves running is never adopted by this program.
[[noreturn]] void runOpener(const char* program, char* const arguments[], int report) {
    restoreSignalsInChild();
    ::setsid();
    closeAllBut(report);
    const pid_t waiter = ::fork();
    if (waiter == 0) waitForOpener(program, arguments, report);
    if (waiter < 0) tellFailure(report);
    ::_exit(0);
}

// Reads the waiter's report when it comes: a byte for a failure, the end of
// the pipe alone for an opening.
void watchReport(int report, std::function<void()> failed) {
    ::fcntl(report, F_SETFL, O_NONBLOCK);
    auto* watch = new QSocketNotifier(report, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(watch, &QSocketNotifier::activated, watch, [watch, failed] {
        char said = 0;
        ssize_t got = 0;
        while ((got = ::read(int(watch->socket()), &said, 1)) < 0 && errno == EINTR) {
        }
        if (got < 0 && errno == EAGAIN) return;
        watch->setEnabled(false);
        ::close(int(watch->socket()));
        // The handler goes with the watch, and what it calls may hold a box
        // open in an event loop of its own: the call runs on a copy.
        const std::function<void()> tell = got > 0 ? failed : nullptr;
        watch->deleteLater();
        if (tell) tell();
    });
}
} // namespace

void openWithDesktop(const QString& target, std::function<void()> failed) {
    if (!failed) failed = [] {};
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    int report[2];
    if (opener.isEmpty() || ::pipe2(report, O_CLOEXEC) != 0) return failed();
    const QByteArray program = QFile::encodeName(opener);
    const QByteArray argument = QFile::encodeName(target);
    char* const arguments[] = {const_cast<char*>(program.constData()),
                               const_cast<char*>(argument.constData()), nullptr};
    const pid_t child = ::fork();
    if (child == 0) runOpener(program.constData(), arguments, report[1]);
    ::close(report[1]);
    while (child > 0 && ::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    if (child < 0) {
        ::close(report[0]);
        return failed();
    }
    watchReport(report[0], std::move(failed));
}
