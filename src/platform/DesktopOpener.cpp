#include "platform/DesktopOpener.h"

#include "platform/WholeFile.h"

#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Between fork and exec only calls safe there: the child is a copy of one
// thread of a program that has many.
[[noreturn]] void runOpener(const char* program, char* const arguments[], int report) {
    restoreSignalsInChild();
    ::setsid();
    // The opener is started from a child that ends at once, so nothing is
    // left for this program to wait for however long the opener runs.
    const pid_t opener = ::fork();
    if (opener == 0) ::execv(program, arguments);
    if (opener <= 0) {
        const int error = errno;
        (void)!::write(report, &error, sizeof error);
    }
    ::_exit(0);
}
} // namespace

bool openWithDesktop(const QString& target) {
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) return false;
    const QByteArray program = QFile::encodeName(opener);
    const QByteArray argument = QFile::encodeName(target);
    char* const arguments[] = {const_cast<char*>(program.constData()),
                               const_cast<char*>(argument.constData()), nullptr};
    // The opener's exec closes the pipe; a failed one writes its error first.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return false;
    const pid_t child = ::fork();
    if (child == 0) runOpener(program.constData(), arguments, report[1]);
    ::close(report[1]);
    while (child > 0 && ::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got = 0;
    while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    return child > 0 && got == 0;
}
