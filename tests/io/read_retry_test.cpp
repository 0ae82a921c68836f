// A read that a signal interrupts, or that finds no data yet on a
// descriptor that does not wait, over answers that a test scripts.

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "io/read_retry.h"

namespace {

// Runs readRetried over a scripted queue instead of a descriptor: one lambda hands out the next
// answer, the other only counts the waits. Each row then compares the returned count, the error
// and the number of calls to both lambdas. An interruption leads straight to another read, while
// an answer without data costs a wait first. After three waits, a fourth such answer ends the call
// with -1 and its error.
constexpr int noData = 11, ioError = 5;
constexpr ReadTry interrupted = {ReadAnswer::interrupted, 0, 4};
constexpr ReadTry notReady = {ReadAnswer::notReady, 0, noData};
constexpr ReadTry failed = {ReadAnswer::failed, 0, ioError};
ReadTry bytes(int64_t count) { return {ReadAnswer::read, count, 0}; }

TEST(ReadRetried, TriesAgainAfterAnInterruptionAndAFewWaits) {
  struct Case {
    const char* label;
    std::deque<ReadTry> answers;
    int64_t count;
    int error;  // -1: left as it was
    int waits;
    size_t reads;
  };
  const Case cases[] = {
      {"at once", {bytes(8)}, 8, -1, 0, 1},
      {"the end", {bytes(0)}, 0, -1, 0, 1},
      {"interrupted", {interrupted, interrupted, bytes(3)}, 3, -1, 0, 3},
      {"no data yet", {notReady, notReady, notReady, bytes(2)}, 2, -1, 3, 4},
      {"no data after three waits", {notReady, notReady, notReady, notReady},
       -1, noData, 3, 4},
      // Interruptions take no wait away.
      {"mixed", {notReady, interrupted, notReady, interrupted, notReady,
                 interrupted, bytes(1)},
       1, -1, 3, 7},
      {"failed", {failed}, -1, ioError, 0, 1},
      {"failed after a wait", {notReady, failed}, -1, ioError, 1, 2},
  };
  for (const Case& test : cases) {
    std::deque<ReadTry> answers = test.answers;
    size_t reads = 0;
    int waits = 0;
    // No scripted answer carries the error -1, so a row that expects -1 shows that nothing was
    // written here.
    int error = -1;
    int64_t count = readRetried(
        [&] {
          ++reads;
          // Past the script's end the answer is 99 bytes, a count no row expects, so one read too
          // many shows as a mismatch.
          ReadTry next = answers.empty() ? bytes(99) : answers.front();
          if (!answers.empty()) answers.pop_front();
          return next;
        },
        [&] { ++waits; }, &error);
    EXPECT_EQ(count, test.count) << test.label;
    EXPECT_EQ(error, test.error) << test.label;
    EXPECT_EQ(waits, test.waits) << test.label;
    EXPECT_EQ(reads, test.reads) << test.label;
  }
}

}  // namespace
