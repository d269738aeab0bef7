#include "platform/QuitSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

namespace {
int gPipe[2] = {-1, -1};
bool gRouted = false;
// Set from guardTheStart until the event loop first answers.
std::atomic<bool> gStarting = false;
// The seconds the start has run, and the most it may run.
std::atomic<int> gSecondsRun = 0;
int gSecondsAllowed = 0;
std::atomic<const char*> gWhy = "";
// Lock-free, so the handlers may use them.
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free &&
              std::atomic<const char*>::is_always_lock_free);

extern "C" void onQuitSignal(int signal) {
    // Only what is safe in a signal handler: one write, errno kept.
    const int saved = errno;
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t written = ::write(gPipe[1], &byte, 1);
    errno = saved;
}

// The guard's timer fires every second of real time, and each of its
// signals counts a second of the start. While the process is stopped
// (Ctrl+Z, SIGSTOP) it takes none, and the kernel keeps one SIGALRM pending
// however many fell due meanwhile: a stop of any length counts as one
// second at most. No clock leaves out the time a process spends stopped
// (its CPU time leaves out its waits as well), and SIGSTOP cannot be caught
// to note when a stop began; counting needs no thread and only what is safe
// in a handler.
extern "C" void onStartSecond(int) {
    if (!gStarting) return;
    if (gSecondsRun.fetch_add(1) + 1 < gSecondsAllowed) return;
    const char* why = gWhy.load();
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, why, std::strlen(why));
    ::_exit(EXIT_FAILURE);
}

void setHandler(int signal, void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

void setTimer(int seconds) {
    const itimerval timer{{seconds, 0}, {seconds, 0}};
    ::setitimer(ITIMER_REAL, &timer, nullptr);
}

// Nothing in this program ignores one of the signals: one ignored now was
// ignored when the program began.
void handleQuitSignals() {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction current = {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
            setHandler(signal, onQuitSignal);
    }
}
} // namespace

namespace QuitSignals {

void guardTheStart(int seconds, const char* why) {
    gWhy = why;
    gSecondsAllowed = seconds;
    gStarting = true;
    setHandler(SIGALRM, onStartSecond);
    setTimer(1);
}

void startWaitsIn(const char* why) {
    gWhy = why;
}

void route(std::function<void()> quit) {
    if (gRouted) return;
    gRouted = true;
    const bool piped = ::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) == 0;
    // The first thing the event loop does: from then on a signal quits
    // through it, where the pipe was made; else it keeps its default
    // action, which still ends the program.
    QTimer::singleShot(0, QCoreApplication::instance(), [piped] {
        if (gStarting) {
            gStarting = false;
            setTimer(0);
        }
        if (piped) handleQuitSignals();
    });
    if (!piped) return;
    auto* notifier =
        new QSocketNotifier(gPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [quit = std::move(quit)] {
        char bytes[16];
        while (::read(gPipe[0], bytes, sizeof bytes) > 0) {
        }
        quit();
    });
}

} // namespace QuitSignals
