// The pool of worker threads: every item worked once and met in order,
// within the window; a failing item left to the awaiting thread alone;
// without threads, the awaiting thread works every item itself in order.

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <thread>
#include <vector>

#include "pool/pool.h"

namespace {

constexpr int itemCount = 1000;
constexpr int runLength = 16;
constexpr int window = 6;

// What the items' work saw, and what it leaves for the awaiting thread.
struct Record {
  std::vector<std::atomic<int>> timesWorked =
      std::vector<std::atomic<int>>(itemCount);
  std::vector<int> results = std::vector<int>(window * runLength, -1);
  std::atomic<int> awaitedRun{0};
  std::atomic<int> outsideWindow{0};
  std::vector<int> order;  // the items the awaiting thread worked itself
  std::thread::id awaiting = std::this_thread::get_id();
  int leavesAt = -1;
};

bool workItem(void* context, int item) {
  Record* record = static_cast<Record*>(context);
  if (item / runLength >= record->awaitedRun.load() + window)
    ++record->outsideWindow;
  ++record->timesWorked[static_cast<size_t>(item)];
  if (std::this_thread::get_id() == record->awaiting)
    record->order.push_back(item);
  record->results[static_cast<size_t>(item % (window * runLength))] = item * 3;
  return item != record->leavesAt;
}

void setUp(WorkPool* pool, Record* record) {
  pool->work = workItem;
  pool->context = record;
  pool->itemCount = itemCount;
  pool->runLength = runLength;
  pool->window = window;
}

// Awaits every item in order; returns those left to the awaiting thread.
std::vector<int> awaitAll(WorkPool* pool, Record* record) {
  std::vector<int> left;
  for (int item = 0; item < itemCount; ++item) {
    record->awaitedRun = item / runLength;
    if (!awaitItem(pool, item)) {
      left.push_back(item);
      continue;
    }
    EXPECT_EQ(record->results[static_cast<size_t>(item % (window * runLength))],
              item * 3)
        << item;
  }
  return left;
}

TEST(WorkPool, EveryItemWorkedOnceAndMetInOrderWithinTheWindow) {
  Record record;
  WorkPool pool;
  setUp(&pool, &record);
  ASSERT_EQ(startPool(&pool, 4), 4);
  EXPECT_TRUE(awaitAll(&pool, &record).empty());
  stopPool(&pool);
  for (int item = 0; item < itemCount; ++item)
    EXPECT_EQ(record.timesWorked[static_cast<size_t>(item)], 1) << item;
  EXPECT_EQ(record.outsideWindow, 0);
}

TEST(WorkPool, AFailingItemIsLeftToTheAwaitingThreadAlone) {
  Record record;
  record.leavesAt = 500;
  WorkPool pool;
  setUp(&pool, &record);
  ASSERT_EQ(startPool(&pool, 3), 3);
  EXPECT_EQ(awaitAll(&pool, &record), (std::vector<int>{500}));
  stopPool(&pool);
}

TEST(WorkPool, WithoutThreadsTheAwaitingThreadWorksEveryItemInOrder) {
  Record record;
  record.leavesAt = 20;
  WorkPool pool;
  setUp(&pool, &record);
  ASSERT_EQ(startPool(&pool, 0), 0);
  EXPECT_EQ(awaitAll(&pool, &record), (std::vector<int>{20}));
  stopPool(&pool);
  ASSERT_EQ(record.order.size(), static_cast<size_t>(itemCount));
  for (int item = 0; item < itemCount; ++item)
    EXPECT_EQ(record.order[static_cast<size_t>(item)], item);
}

TEST(WorkPool, StoppedPartWayItsWorkersEnd) {
  Record record;
  WorkPool pool;
  setUp(&pool, &record);
  ASSERT_EQ(startPool(&pool, 4), 4);
  for (int item = 0; item < 40; ++item) awaitItem(&pool, item);
  stopPool(&pool);  // returns: every worker has ended
  int worked = 0;
  for (const std::atomic<int>& times : record.timesWorked) worked += times;
  EXPECT_LT(worked, itemCount);
}

}  // namespace
