#include "platform/QuitSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
int gPipe[2] = {-1, -1};
// Set from guardTheStart until the event loop first answers.
volatile sig_atomic_t gStarting = 0;
const char* gWhy = "";
size_t gWhyLength = 0;
bool gHandled = false;

extern "C" void onQuitSignal(int signal) {
    if (gStarting) {
        // Ended as the signal ends any program: its default, once this
        // handler returns.
        struct sigaction standard = {};
        standard.sa_handler = SIG_DFL;
        ::sigaction(signal, &standard, nullptr);
        ::raise(signal);
        return;
    }
    // Only what is safe in a signal handler: one write, errno kept.
    const int saved = errno;
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t written = ::write(gPipe[1], &byte, 1);
    errno = saved;
}

extern "C" void onStartTooLong(int) {
    if (!gStarting) return;
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, gWhy, gWhyLength);
    ::_exit(EXIT_FAILURE);
}

void setHandler(int signal, void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

void handleQuitSignals() {
    if (gHandled) return;
    gHandled = true;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        setHandler(signal, onQuitSignal);
}
} // namespace

namespace QuitSignals {

void guardTheStart(int seconds, const char* why) {
    gWhy = why;
    gWhyLength = std::strlen(why);
    gStarting = 1;
    setHandler(SIGALRM, onStartTooLong);
    handleQuitSignals();
    ::alarm(unsigned(seconds));
}

void route(std::function<void()> quit) {
    if (gPipe[0] >= 0) return;
    if (::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        gPipe[0] = gPipe[1] = -1;
        return;
    }
    auto* notifier =
        new QSocketNotifier(gPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [quit = std::move(quit)] {
        char bytes[16];
        while (::read(gPipe[0], bytes, sizeof bytes) > 0) {
        }
        quit();
    });
    // The first thing the event loop does: from then on a signal quits
    // through it.
    QTimer::singleShot(0, notifier, [] {
        if (!gStarting) return;
        ::alarm(0);
        gStarting = 0;
    });
    handleQuitSignals();
}

} // namespace QuitSignals
