// The pool's hand-off, in C++20 semaphores: one counts the places of the
// window that a run may be claimed with, and one in every place says that
// its run has been worked.  A thread sleeps only when it has nothing to
// do, and each run is announced once.

#include "pool/pool.h"

#include <new>

namespace {

int runCount(const WorkPool* pool) {
  return (pool->itemCount + pool->runLength - 1) / pool->runLength;
}

size_t placeOfItem(const WorkPool* pool, int item) {
  return static_cast<size_t>(item) %
         (static_cast<size_t>(pool->window) * pool->runLength);
}

bool workOne(WorkPool* pool, int item) {
  try {
    return pool->work(pool->context, item);
  } catch (...) {
    return false;
  }
}

void workRun(WorkPool* pool, int run) {
  int first = run * pool->runLength;
  int end = first + pool->runLength;
  if (end > pool->itemCount) end = pool->itemCount;
  for (int item = first; item < end; ++item) {
    if (pool->stopping.load(std::memory_order_relaxed)) return;
    pool->worked[placeOfItem(pool, item)] = workOne(pool, item);
  }
  pool->places[run % pool->window].worked.release();
}

// Claims the next run with a place already taken, and works it; false
// (the place given back) where none is left.
bool claimAndWork(WorkPool* pool) {
  int run = pool->nextRun.fetch_add(1, std::memory_order_relaxed);
  if (run >= runCount(pool)) {
    pool->freePlaces.release();
    return false;
  }
  workRun(pool, run);
  return true;
}

void workRuns(WorkPool* pool) {
  for (;;) {
    pool->freePlaces.acquire();
    if (pool->stopping.load(std::memory_order_relaxed) || !claimAndWork(pool))
      return;
  }
}

}  // namespace

int startPool(WorkPool* pool, int threads) {
  size_t places = static_cast<size_t>(pool->window) * pool->runLength;
  pool->places.reset(new (std::nothrow) RunPlace[pool->window]);
  pool->worked.reset(new (std::nothrow) bool[places]());
  pool->workers.reset(new (std::nothrow) std::thread[threads > 0 ? threads : 1]);
  pool->workerCount = 0;
  if (!pool->places || !pool->worked || !pool->workers) return 0;
  pool->freePlaces.release(pool->window);
  for (int k = 0; k < threads; ++k) {
    try {
      pool->workers[k] = std::thread(workRuns, pool);
    } catch (...) {
      break;
    }
    ++pool->workerCount;
  }
  return pool->workerCount;
}

bool awaitItem(WorkPool* pool, int item) {
  int run = item / pool->runLength;
  if (run != pool->awaitedRun) {
    pool->freePlaces.release(run - pool->awaitedRun);
    pool->awaitedRun = run;
  }
  if (run != pool->announcedRun) {
    std::binary_semaphore& worked = pool->places[run % pool->window].worked;
    // Rather than sleep, the awaiting thread works a run itself.
    while (!worked.try_acquire()) {
      if (pool->freePlaces.try_acquire() && claimAndWork(pool)) continue;
      worked.acquire();
      break;
    }
    pool->announcedRun = run;
  }
  return pool->worked[placeOfItem(pool, item)];
}

void stopPool(WorkPool* pool) {
  pool->stopping.store(true, std::memory_order_relaxed);
  // Every worker waiting for a place gets one, and ends.
  if (pool->workerCount > 0) pool->freePlaces.release(pool->workerCount);
  for (int k = 0; k < pool->workerCount; ++k) pool->workers[k].join();
  pool->workerCount = 0;
}
