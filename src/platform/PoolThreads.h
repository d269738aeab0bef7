#pragma once

#include <functional>
#include <thread>
#include <vector>

// Qt hands parts of a large picture's scaling, conversion and drawing to
// the threads of its global pool and waits for them; a pool thread that
// cannot start (the address space or the thread limit reached) leaves that
// wait unending. Started once, while the program is young, and kept, the
// pool's threads are never started again: later work waits only for
// threads that run. Call once, right after the application object exists.
// A thread that cannot start even now is left out of the pool's count of
// threads to start.
void keepPoolThreads();
// The threads Qt's global pool may still start: none once they are kept,
// else as many as it may have.
int poolThreadsToStart();
// Whether a thread can start now: one is started and ended.
bool threadCanStart();
// Up to `count` threads running `work`: as many as could start, none when
// the address space or the threads the process may have are used up.
std::vector<std::thread> threadsThatStart(int count, const std::function<void()>& work);
