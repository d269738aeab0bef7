#include "platform/PoolThreads.h"

#include <QSemaphore>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

namespace {
// Set when Qt says a thread could not be created; the pool says nothing of
// it otherwise.
std::atomic<bool> threadRefused = false;
bool poolThreadsKept = false;
QtMessageHandler earlierHandler = nullptr;

void noticeRefusedThread(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.startsWith(QLatin1String("QThread::start: Thread creation error")))
        threadRefused = true;
    if (earlierHandler) earlierHandler(type, context, text);
}
} // namespace

// The pool's thread, started right after with the same stack, finds the
// room this one left.
bool threadCanStart() {
    try {
        std::thread([] {}).join();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

std::vector<std::thread> threadsThatStart(int count, const std::function<void()>& work) {
    std::vector<std::thread> threads;
    try {
        threads.reserve(size_t(std::max(0, count)));
        while (int(threads.size()) < count)
            threads.emplace_back(work);
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
    return threads;
}

int poolThreadsToStart() {
    return poolThreadsKept ? 0 : QThreadPool::globalInstance()->maxThreadCount();
}

void keepPoolThreads() {
    QThreadPool* pool = QThreadPool::globalInstance();
    poolThreadsKept = true;
    pool->setExpiryTimeout(-1);
    const int wanted = pool->maxThreadCount();
    // Each task keeps its thread until all have started, so that every one
    // starts a thread of its own. The tasks share what they wait on: the
    // last of them may still be leaving a wait when this returns.
    const auto started = std::make_shared<QSemaphore>();
    const auto goOn = std::make_shared<QSemaphore>();
    threadRefused = false;
    earlierHandler = qInstallMessageHandler(noticeRefusedThread);
    int running = 0;
    for (; running < wanted && threadCanStart(); ++running) {
        pool->start([started, goOn] {
            started->release();
            goOn->acquire();
        });
        if (threadRefused) break;
    }
    qInstallMessageHandler(earlierHandler);
    started->acquire(running);
    goOn->release(running);
    // A pool that has all its threads never starts another; work beyond
    // them waits for one of them. A thread that Qt could not start keeps
    // its place in the pool's count, its task never run.
    if (running > 0 && running < wanted) pool->setMaxThreadCount(running + (threadRefused ? 1 : 0));
}
