#pragma once

#include <QtGlobal>
#include <functional>
#include <thread>
#include <vector>

class QThreadPool;

// Qt hands parts of a large picture's scaling, conversion and drawing to
// the threads of its global pool and waits for them; a pool thread that
// cannot start (the address space or the thread limit reached) leaves that
// wait unending, and the application's end waits for it too. Started once,
// while the program is young, and kept, the pool's threads are never
// started again: later work waits only for threads that run. Call once,
// right after the application object exists. Where nothing limits them, as
// many are kept as Qt would use; under an address-space limit, or where
// the threads the process may run are near their limit, only a few, and
// only where room is left beside them for the threads the program starts
// later. A start the system refuses, or a thread that does not begin its
// first task in time, keeps its place in the pool's count, so the pool
// never tries another, and is counted as never run.
void keepPoolThreads();
// Whether a thread of Qt's global pool runs to take work handed to it.
// Without one, nothing may be handed to the pool: its work would wait for
// a thread that never runs. Work handed as a function runs at once on the
// thread that hands it.
bool poolThreadsRun();
// The threads Qt's global pool may still start: none once they are kept,
// else as many as it may have.
int poolThreadsToStart();
// Whether everything handed to Qt's global pool has ended, waiting up to
// `milliseconds` for work still running. False for good where a pool
// thread never ran: the application's end would wait for it for ever.
bool poolWorkEnds(int milliseconds);
// Hands `work` to `pool` as Qt's own QThreadPool::start hands a function,
// except that where none of the global pool's threads runs, work for that
// pool runs at once on this thread. The program hands its own work to a
// pool through this alone, never through QThreadPool::start, so that what
// reaches the program's definition of that is Qt's.
void handToPool(QThreadPool* pool, std::function<void()> work, int priority = 0);
// How many pieces of work Qt has handed to a pool as a function since the
// program began, all of them through the program's own definition of that
// hand-over: where Qt no longer reaches it, none are counted, whatever the
// program hands over itself.
quint64 workHandedAsFunctions();
// Whether a thread can start now: one is started and ended.
bool threadCanStart();
// Up to `count` threads running `work`: as many as could start, none when
// the address space or the threads the process may have are used up.
std::vector<std::thread> threadsThatStart(int count, const std::function<void()>& work);
// Whether `start` made a thread of this process: a start the system
// refuses makes none. Told by the system's list of the process's threads,
// whatever Qt says of a refusal or whether its messages are shown at all;
// true where that list cannot be read.
bool startMadeAThread(const std::function<void()>& start);
// How many threads of this process have that name, as the system names
// them (at most 15 bytes).
int threadsNamed(const char* name);
