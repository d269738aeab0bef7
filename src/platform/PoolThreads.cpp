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
// Enough to share a page's scaling; few enough that their stacks and
// allocator arenas stay small beside a page under an address-space limit,
// whatever the number of processors.
constexpr int kMostKept = 4;
// The threads started after start-up that must find room: Qt's D-Bus
// connection (made when the event loop starts), the file chooser's and one
// export worker.
constexpr int kLeftForLater = 3;

// Counted when Qt says a thread could not be created; the pool says
// nothing of it otherwise.
std::atomic<int> threadsRefused = 0;
bool poolThreadsKept = false;
int poolThreadsRunning = 0;
int poolThreadsNeverRan = 0;
QtMessageHandler earlierHandler = nullptr;

void noticeRefusedThread(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.startsWith(QLatin1String("QThread::start: Thread creation error"))) ++threadsRefused;
    if (earlierHandler) earlierHandler(type, context, text);
}

// How many threads can run at once now, up to `most`: each started waits
// until all have been tried, so none leaves its room to the next.
int threadsThatCanRunAtOnce(int most) {
    QSemaphore goOn;
    std::vector<std::thread> held = threadsThatStart(most, [&goOn] { goOn.acquire(); });
    const int count = int(held.size());
    goOn.release(count);
    for (std::thread& thread : held)
        thread.join();
    return count;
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

// Qt's painting, scaling and conversions hand the parts of a large picture
// to its global pool through this one function, and wait for them. This
// definition is the one they reach: where no pool thread runs, a part runs
// at once on the thread that hands it, as Qt runs it on a thread of the
// pool's own. Elsewhere it is handed to the pool as Qt's own definition
// hands it.
void QThreadPool::start(std::function<void()> functionToRun, int priority) {
    if (!functionToRun) return;
    if (!poolThreadsRun()) {
        functionToRun();
        return;
    }
    start(QRunnable::create(std::move(functionToRun)), priority);
}

bool poolThreadsRun() {
    return !poolThreadsKept || poolThreadsRunning > 0;
}

int poolThreadsToStart() {
    return poolThreadsKept ? 0 : QThreadPool::globalInstance()->maxThreadCount();
}

bool poolWorkEnds(int milliseconds) {
    return poolThreadsNeverRan == 0 && QThreadPool::globalInstance()->waitForDone(milliseconds);
}

void keepPoolThreads() {
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);
    const int wanted = std::min(pool->maxThreadCount(), kMostKept);
    const int kept =
        std::clamp(threadsThatCanRunAtOnce(wanted + kLeftForLater) - kLeftForLater, 0, wanted);
    // Room for every start tried, a refused one counted among the busy.
    pool->setMaxThreadCount(2 * kept + 1);
    // Each task keeps its thread until all have started, so that every one
    // starts a thread of its own. The tasks share what they wait on: the
    // last of them may still be leaving a wait when this returns.
    const auto started = std::make_shared<QSemaphore>();
    const auto goOn = std::make_shared<QSemaphore>();
    threadsRefused = 0;
    earlierHandler = qInstallMessageHandler(noticeRefusedThread);
    // A refusal may be a moment's shortage: another start is tried, up to
    // twice as many starts as threads to keep.
    for (int tried = 0; poolThreadsRunning < kept && tried < 2 * kept && threadCanStart();
         ++tried) {
        const int refusedBefore = threadsRefused;
        pool->start(QRunnable::create([started, goOn] {
            started->release();
            goOn->acquire();
        }));
        if (threadsRefused > refusedBefore)
            ++poolThreadsNeverRan;
        else
            ++poolThreadsRunning;
    }
    qInstallMessageHandler(earlierHandler);
    started->acquire(poolThreadsRunning);
    goOn->release(poolThreadsRunning);
    // A pool that has all its threads never starts another; work beyond
    // them waits for one of them. A thread that Qt could not start keeps
    // its place in the pool's count, its task never run.
    pool->setMaxThreadCount(std::max(1, poolThreadsRunning + poolThreadsNeverRan));
    poolThreadsKept = true;
}
