// A small pool of worker threads over numbered work items.  The items are
// handed out in runs of consecutive items, worked on any thread, and
// awaited by the calling thread in their order; a window bounds how far
// the workers run ahead of the item awaited.  It knows nothing of what an
// item is: a callback works one and says whether it did.
#ifndef PIXDIM_POOL_POOL_H_
#define PIXDIM_POOL_POOL_H_

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

// Works item `item` on whichever thread takes it; false leaves the item to
// the thread that awaits it.  It must not throw.
using PoolWork = bool (*)(void* context, int item);

struct WorkPool {
  PoolWork work = nullptr;
  void* context = nullptr;
  int itemCount = 0;
  int runLength = 1;  // items handed out at once
  int window = 1;     // runs worked at most from the one awaited on

  // All under the one lock.  Run r may be claimed while it lies within
  // the window from the run awaited; finished[r % window] becomes r + 1
  // once it is worked.  What a run's work wrote is published by that.
  std::mutex lock;
  std::condition_variable runClaimable, runFinished;
  int nextRun = 0;
  int awaitedRun = 0;
  int workersWaiting = 0;
  bool awaiterWaits = false;
  bool stopping = false;
  std::unique_ptr<int[]> finished;
  std::unique_ptr<bool[]> worked;  // item i at i % (window x runLength)
  std::unique_ptr<std::thread[]> workers;
  int workerCount = 0;
  // The awaiting thread's own: the last run it saw worked, whose items it
  // then meets without the lock.
  int seenWorked = -1;
};

// Sets the pool up for the fields above and starts up to `threads`
// workers.  Returns how many started: a thread the system does not start,
// or a shortage of memory, ends the starting, and the run is left to
// those that did (with none, awaitItem works every item itself).
int startPool(WorkPool* pool, int threads);

// The calling thread's turn at `item`, in order from 0: moves the window
// on to its run, and waits until the run is worked, working runs that the
// window allows itself meanwhile.  Returns whether the item was worked;
// false leaves it to the caller.  What its work wrote is the caller's from
// then until it awaits an item of a later run.
bool awaitItem(WorkPool* pool, int item);

// Stops the workers after the run each is working and waits for them to
// end.  Called at the end of the run, and from wherever the process ends
// while they run; once is enough.
void stopPool(WorkPool* pool);

#endif  // PIXDIM_POOL_POOL_H_
