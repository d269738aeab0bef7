/*
 * Ignores the file-size signal in this program and undoes that in a forked child, since exec keeps
 * ignored signals ignored.
 */
#include "platform/SignalDispositions.h"

#include <csignal>

void ignoreFileSizeSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

void restoreSignalsInChild() {
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) {
        if (signal != SIGKILL && signal != SIGSTOP) ::sigaction(signal, &standard, nullptr);
    }
    // Exec keeps the blocked mask too; it is emptied last, so a held signal meets default
    // handling.
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}
