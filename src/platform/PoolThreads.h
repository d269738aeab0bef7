#pragma once

#include <functional>
#include <thread>
#include <vector>

// Qt hands parts of a large picture's scaling, conversion and drawing to
// the threads of its global pool and waits for them; a pool thread that
// cannot start (the address space or the thread limit reached) leaves that
// wait unending, and the application's end waits for it too. Started once,
// while the program is young, and kept, the pool's threads are never
// started again: later work waits only for threads that run. Call once,
// right after the application object exists. Only a few are kept, and only
// where room is left beside them for the threads Qt and the program start
// later; a thread that cannot start even now keeps its place in the pool's
// count, so the pool never tries another.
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
// Whether a thread can start now: one is started and ended.
bool threadCanStart();
// Up to `count` threads running `work`: as many as could start, none when
// the address space or the threads the process may have are used up.
std::vector<std::thread> threadsThatStart(int count, const std::function<void()>& work);
