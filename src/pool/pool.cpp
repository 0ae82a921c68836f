// The pool's hand-off, all under one lock, which a thread takes once a
// run: to claim it and to announce it.  A thread sleeps only when it has
// nothing to do, and is woken only where it sleeps: a wake-up costs more
// than a run of small files.

#include "pool/pool.h"

#include <new>

namespace {

using Held = std::unique_lock<std::mutex>;

int runCount(const WorkPool* pool) {
  return (pool->itemCount + pool->runLength - 1) / pool->runLength;
}

bool claimable(const WorkPool* pool) {
  return !pool->stopping && pool->nextRun < runCount(pool) &&
         pool->nextRun < pool->awaitedRun + pool->window;
}

// Works the next run, which the caller may claim, with the lock given up
// meanwhile, and announces it.
void workNextRun(WorkPool* pool, Held& held) {
  int run = pool->nextRun++;
  held.unlock();
  int first = run * pool->runLength;
  int end = first + pool->runLength < pool->itemCount ? first + pool->runLength
                                                      : pool->itemCount;
  size_t places = static_cast<size_t>(pool->window) * pool->runLength;
  for (int item = first; item < end; ++item)
    pool->worked[static_cast<size_t>(item) % places] =
        pool->work(pool->context, item);
  held.lock();
  pool->finished[run % pool->window] = run + 1;
  if (pool->awaiterWaits) pool->runFinished.notify_one();
}

void workRuns(WorkPool* pool) {
  Held held(pool->lock);
  for (;;) {
    if (!claimable(pool)) {
      if (pool->stopping || pool->nextRun >= runCount(pool)) return;
      ++pool->workersWaiting;
      pool->runClaimable.wait(held);
      --pool->workersWaiting;
      continue;
    }
    workNextRun(pool, held);
  }
}

}  // namespace

int startPool(WorkPool* pool, int threads) {
  size_t places = static_cast<size_t>(pool->window) * pool->runLength;
  pool->finished.reset(new (std::nothrow) int[pool->window]());
  pool->worked.reset(new (std::nothrow) bool[places]());
  pool->workers.reset(
      new (std::nothrow) std::thread[threads > 0 ? threads : 1]);
  pool->workerCount = 0;
  if (!pool->finished || !pool->worked || !pool->workers) return 0;
  for (int k = 0; k < threads; ++k) {
    try {  // the one way the standard library says a thread did not start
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
  size_t places = static_cast<size_t>(pool->window) * pool->runLength;
  if (run == pool->seenWorked)
    return pool->worked[static_cast<size_t>(item) % places];
  Held held(pool->lock);
  if (run != pool->awaitedRun) {
    int opened = run - pool->awaitedRun;
    pool->awaitedRun = run;
    for (int woken = 0; woken < opened && woken < pool->workersWaiting; ++woken)
      pool->runClaimable.notify_one();
  }
  // Rather than sleep, the awaiting thread works the runs it may itself.
  while (pool->finished[run % pool->window] != run + 1) {
    if (claimable(pool)) {
      workNextRun(pool, held);
      continue;
    }
    pool->awaiterWaits = true;
    pool->runFinished.wait(held);
    pool->awaiterWaits = false;
  }
  pool->seenWorked = run;
  return pool->worked[static_cast<size_t>(item) % places];
}

void stopPool(WorkPool* pool) {
  {
    Held held(pool->lock);
    pool->stopping = true;
  }
  pool->runClaimable.notify_all();
  for (int k = 0; k < pool->workerCount; ++k) pool->workers[k].join();
  pool->workerCount = 0;
}
