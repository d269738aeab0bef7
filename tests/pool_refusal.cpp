// Preloaded into a child of tst_memory_limits: the thread start of Qt's
// global pool counted FOLIVANT_REFUSE_POOL_START (1 for the first) is
// refused as the system refuses a thread at its limit, once; every other
// start goes through. A moment's shortage, made to come at a known start.

#include <QByteArray>
#include <QObject>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <pthread.h>

namespace {
using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
std::atomic<int> poolStarts = 0;

// A QThread starts from Qt's core library with itself as the argument; the
// pool names its threads so.
bool isPoolStart(void* (*routine)(void*), void* argument) {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(routine), &info) || !info.dli_fname ||
        !std::strstr(info.dli_fname, "libQt6Core"))
        return false;
    return static_cast<QObject*>(argument)->objectName() == QLatin1String("Thread (pooled)");
}
} // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*routine)(void*), void* argument) {
    static const Create create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    static const int refused = qEnvironmentVariableIntValue("FOLIVANT_REFUSE_POOL_START");
    if (refused > 0 && isPoolStart(routine, argument) && ++poolStarts == refused) return EAGAIN;
    return create(thread, attributes, routine, argument);
}
