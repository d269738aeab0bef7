// Preloaded into a child of tst_memory_limits, it makes the system's
// answers to the thread starts of Qt come at known starts, and to its pipes
// as a row asks:
// - FOLIVANT_REFUSE_POOL_START=N: the start of Qt's global pool counted N
//   (1 for the first) is refused as the system refuses a thread at its
//   limit, once; a moment's shortage.
// - FOLIVANT_REFUSE_BUS_THREAD=1: the start of the thread of Qt's D-Bus
//   connection is refused so.
// - FOLIVANT_HOLD_BUS_THREAD=1: that thread starts, says "bus thread held"
//   on standard error, and never runs: a bus that never answers.
// Every other start goes through.
// - FOLIVANT_REFUSE_PIPES=1: every pipe asked of pipe2 (as Qt and the
//   program ask for theirs) is refused as when the process's descriptors
//   are used up.

#include <QByteArray>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

namespace {
using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
std::atomic<int> poolStarts = 0;

// A QThread starts from Qt's core library with itself as the argument.
QThread* qtThreadOf(void* (*routine)(void*), void* argument) {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(routine), &info) || !info.dli_fname ||
        !std::strstr(info.dli_fname, "libQt6Core"))
        return nullptr;
    return static_cast<QThread*>(argument);
}

// The pool names its threads so.
bool isPoolStart(QThread* thread) {
    return thread && thread->objectName() == QLatin1String("Thread (pooled)");
}

// The D-Bus connection's thread is the object that holds its connections.
bool isBusStart(QThread* thread) {
    return thread && thread->inherits("QDBusConnectionManager");
}

void* held(void*) {
    static const char said[] = "bus thread held\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, said, sizeof said - 1);
    for (;;)
        ::pause();
}
} // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*routine)(void*), void* argument) {
    static const Create create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    static const int refused = qEnvironmentVariableIntValue("FOLIVANT_REFUSE_POOL_START");
    static const bool refuseBus = qEnvironmentVariableIntValue("FOLIVANT_REFUSE_BUS_THREAD") > 0;
    static const bool holdBus = qEnvironmentVariableIntValue("FOLIVANT_HOLD_BUS_THREAD") > 0;
    QThread* qtThread = qtThreadOf(routine, argument);
    if (refused > 0 && isPoolStart(qtThread) && ++poolStarts == refused) return EAGAIN;
    if ((refuseBus || holdBus) && isBusStart(qtThread)) {
        if (refuseBus) return EAGAIN;
        return create(thread, attributes, held, nullptr);
    }
    return create(thread, attributes, routine, argument);
}

extern "C" int pipe2(int ends[2], int flags) {
    using Make = int (*)(int*, int);
    static const Make make = reinterpret_cast<Make>(dlsym(RTLD_NEXT, "pipe2"));
    static const bool refused = qEnvironmentVariableIntValue("FOLIVANT_REFUSE_PIPES") > 0;
    if (refused) {
        errno = EMFILE;
        return -1;
    }
    return make(ends, flags);
}
