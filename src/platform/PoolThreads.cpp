#include "platform/PoolThreads.h"

#include "platform/PageMemory.h"

#include <QDeadlineTimer>
#include <QSemaphore>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

namespace {
// Where a limit makes threads costly, enough to share a page's scaling and
// few enough that their stacks and allocator arenas stay small beside a
// page under an address-space limit, or leave the threads of a near thread
// limit to the program's later work and to the user's other programs.
constexpr int kMostKeptUnderALimit = 4;
// The threads started after start-up that must find room: the file
// chooser's and one export worker. Qt's D-Bus connection has its thread
// before the pool's are kept.
constexpr int kLeftForLater = 2;
// How long a thread made for the pool may take to begin its first task
// before it is counted as one that never runs; far less than the start-up
// may take in all.
constexpr int kBeginMs = 10000;

bool poolThreadsKept = false;
int poolThreadsRunning = 0;
int poolThreadsNeverRan = 0;
std::atomic<quint64> handedByQt = 0;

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

// The ids of this process's threads, in order; none where the system does
// not tell.
std::optional<std::vector<long>> threadIds() {
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks) return std::nullopt;
    std::vector<long> ids;
    while (const dirent* entry = ::readdir(tasks)) {
        char* end = nullptr;
        const long id = std::strtol(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == '\0') ids.push_back(id);
    }
    ::closedir(tasks);
    std::sort(ids.begin(), ids.end());
    return ids;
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

// A thread the system makes is in the process's list as soon as the start
// returns, before it runs; a refused one never is. A thread that ended
// meanwhile leaves the list, which a new one is not taken for.
int threadsNamed(const char* name) {
    const std::optional<std::vector<long>> ids = threadIds();
    if (!ids) return 0;
    return int(std::count_if(ids->cbegin(), ids->cend(), [name](long id) {
        char path[64];
        std::snprintf(path, sizeof path, "/proc/self/task/%ld/comm", id);
        std::FILE* comm = std::fopen(path, "re");
        if (!comm) return false;
        char named[32] = {};
        const bool read = std::fgets(named, sizeof named, comm) != nullptr;
        std::fclose(comm);
        named[std::strcspn(named, "\n")] = '\0';
        return read && std::strcmp(named, name) == 0;
    }));
}

bool startMadeAThread(const std::function<void()>& start) {
    const std::optional<std::vector<long>> before = threadIds();
    start();
    const std::optional<std::vector<long>> after = threadIds();
    if (!before || !after) return true;
    return std::any_of(after->cbegin(), after->cend(), [&](long id) {
        return !std::binary_search(before->cbegin(), before->cend(), id);
    });
}

// Qt Gui (Qt 6.4) hands the parts of a large picture's smooth scaling, its
// generic conversions and large translucent or gradient fills to the
// global pool through this one exported overload, and waits for them. The
// program defines it itself: the dynamic linker binds Qt Gui's calls to the
// definition of the program, which comes first in the lookup order, over
// Qt Core's own. Where no pool thread runs, the global pool's work runs at
// once on the thread that hands it, as Qt runs it on a thread of the
// pool's own; any other work, and any other pool's, is handed on as Qt's
// own definition hands it. Should a later Qt hand its parts over another
// way, or bind the call inside its own libraries, this definition is no
// longer reached and that work waits again for a thread that never runs:
// a test counts what reaches it (workHandedAsFunctions) and fails then.
void QThreadPool::start(std::function<void()> functionToRun, int priority) {
    if (functionToRun) ++handedByQt;
    handToPool(this, std::move(functionToRun), priority);
}

void handToPool(QThreadPool* pool, std::function<void()> work, int priority) {
    if (!work) return;
    if (pool == QThreadPool::globalInstance() && !poolThreadsRun()) {
        work();
        return;
    }
    pool->start(QRunnable::create(std::move(work)), priority);
}

quint64 workHandedAsFunctions() {
    return handedByQt;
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
    // A thread Qt started already would take a task below without a start,
    // which would then count as refused: every thread is ended first.
    pool->waitForDone();
    pool->setExpiryTimeout(-1);
    const int ideal = pool->maxThreadCount();
    const int wanted =
        currentMemoryLimits().addressSpace < 0 ? ideal : std::min(ideal, kMostKeptUnderALimit);
    // Nothing limits the threads where as many again as are wanted can run
    // beside them and the threads for later.
    const int asked = 2 * wanted + kLeftForLater;
    const int canRun = threadsThatCanRunAtOnce(asked);
    const int kept = canRun == asked ? wanted
                                     : std::clamp(canRun - kLeftForLater, 0,
                                                  std::min(wanted, kMostKeptUnderALimit));
    // Room for every start tried, a refused one counted among the busy.
    pool->setMaxThreadCount(2 * kept + 1);
    // Each task keeps its thread until all have started, so that every one
    // starts a thread of its own. The tasks share what they wait on: one
    // that begins late, or the last of them leaving its wait, may still
    // use it when this returns.
    const auto began = std::make_shared<QSemaphore>();
    const auto goOn = std::make_shared<QSemaphore>();
    int made = 0;
    // A refusal may be a moment's shortage: another start is tried, up to
    // twice as many starts as threads to keep.
    for (int tried = 0; made < kept && tried < 2 * kept && threadCanStart(); ++tried) {
        const bool started = startMadeAThread([&] {
            pool->start(QRunnable::create([began, goOn] {
                began->release();
                goOn->acquire();
            }));
        });
        if (started)
            ++made;
        else
            ++poolThreadsNeverRan;
    }
    const QDeadlineTimer deadline(kBeginMs);
    while (poolThreadsRunning < made &&
           began->tryAcquire(1, int(std::max<qint64>(0, deadline.remainingTime()))))
        ++poolThreadsRunning;
    // A thread made that has not begun may be held for good: it is counted
    // as never run, and goes on like the others should it begin later.
    poolThreadsNeverRan += made - poolThreadsRunning;
    goOn->release(made);
    // A pool that has all its threads never starts another; work beyond
    // them waits for one of them. A thread that never ran keeps its place
    // in the pool's count, its task never run.
    pool->setMaxThreadCount(std::max(1, poolThreadsRunning + poolThreadsNeverRan));
    poolThreadsKept = true;
}
