// The pool's hand-off: a counter claims runs and the places of the window
// are counted under one lock, which only a thread about to sleep or to
// wake another takes; the awaiting thread looks at its run's place without
// it.  (C++20's semaphores and waits on atomics would be shorter, but
// GCC 12's wake every sleeper at every release, and can miss a wake-up
// where there are no futexes.)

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

// Works run `run`, whose place is taken, and announces it; false when the
// pool stopped on the way.
bool workRun(WorkPool* pool, int run) {
  int first = run * pool->runLength;
  int end = first + pool->runLength;
  if (end > pool->itemCount) end = pool->itemCount;
  for (int item = first; item < end; ++item)
    pool->worked[placeOfItem(pool, item)] = workOne(pool, item);
  pool->finished[run % pool->window].store(run + 1, std::memory_order_release);
  std::lock_guard<std::mutex> held(pool->lock);
  if (pool->awaiterWaits) pool->runFinished.notify_one();
  return !pool->stopping;
}

// Takes a place of the window, waiting for one where `wait`; false where
// none was taken (or the pool stops).
bool takePlace(WorkPool* pool, bool wait) {
  std::unique_lock<std::mutex> held(pool->lock);
  if (wait && pool->freePlaces == 0 && !pool->stopping) {
    ++pool->workersWaiting;
    pool->placeFreed.wait(
        held, [pool] { return pool->freePlaces > 0 || pool->stopping; });
    --pool->workersWaiting;
  }
  if (pool->stopping || pool->freePlaces == 0) return false;
  --pool->freePlaces;
  return true;
}

void givePlaces(WorkPool* pool, int count) {
  std::lock_guard<std::mutex> held(pool->lock);
  pool->freePlaces += count;
  for (int woken = 0; woken < count && woken < pool->workersWaiting; ++woken)
    pool->placeFreed.notify_one();
}

// Claims the next run with a place taken and works it; false where none
// is left (the place given back) or the pool stopped.
bool claimAndWork(WorkPool* pool) {
  // Places are counted, not named: a thread may claim the run whose place
  // another thread's later take made free.  Acquiring the claims of the
  // others orders this run's writes after the awaiting thread's last
  // reads of its place, which that take came after.
  int run = pool->nextRun.fetch_add(1, std::memory_order_acq_rel);
  if (run >= runCount(pool)) {
    givePlaces(pool, 1);
    return false;
  }
  return workRun(pool, run);
}

void workRuns(WorkPool* pool) {
  while (takePlace(pool, true) && claimAndWork(pool)) {
  }
}

}  // namespace

int startPool(WorkPool* pool, int threads) {
  size_t places = static_cast<size_t>(pool->window) * pool->runLength;
  pool->finished.reset(new (std::nothrow) std::atomic<int>[pool->window]());
  pool->worked.reset(new (std::nothrow) bool[places]());
  pool->workers.reset(
      new (std::nothrow) std::thread[threads > 0 ? threads : 1]);
  pool->workerCount = 0;
  if (!pool->finished || !pool->worked || !pool->workers) return 0;
  pool->freePlaces = pool->window;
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
    givePlaces(pool, run - pool->awaitedRun);
    pool->awaitedRun = run;
  }
  std::atomic<int>& finished = pool->finished[run % pool->window];
  // Rather than sleep, the awaiting thread works the runs it may itself.
  while (finished.load(std::memory_order_acquire) != run + 1 &&
         takePlace(pool, false) && claimAndWork(pool)) {
  }
  if (finished.load(std::memory_order_acquire) != run + 1) {
    std::unique_lock<std::mutex> held(pool->lock);
    pool->awaiterWaits = true;
    pool->runFinished.wait(held, [&] {
      return finished.load(std::memory_order_acquire) == run + 1;
    });
    pool->awaiterWaits = false;
  }
  return pool->worked[placeOfItem(pool, item)];
}

void stopPool(WorkPool* pool) {
  {
    std::lock_guard<std::mutex> held(pool->lock);
    pool->stopping = true;
  }
  pool->placeFreed.notify_all();
  for (int k = 0; k < pool->workerCount; ++k) pool->workers[k].join();
  pool->workerCount = 0;
}
