// Output held in a block and written whole, over a descriptor whose write
// answers as a test scripts it: parts, interruptions, a pipe that is full
// or whose reader went.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "io/held_output.h"

namespace {

// The answers the next writes give, in turn; once they are used up, every
// write takes all it is given.  `took` answers take at most `taken` bytes.
std::deque<WriteTry> script;
std::string written;           // the bytes the descriptor took
std::vector<size_t> calls;     // the size of every write asked
int waits = 0;

WriteTry scriptedWrite(int descriptor, const char* bytes, size_t count) {
  EXPECT_EQ(descriptor, 7);
  calls.push_back(count);
  WriteTry answer = {WriteAnswer::took, count};
  if (!script.empty()) {
    answer = script.front();
    script.pop_front();
  }
  if (answer.answer != WriteAnswer::took) return answer;
  if (answer.taken > count) answer.taken = count;
  written.append(bytes, answer.taken);
  return answer;
}

void countWait(int descriptor) {
  EXPECT_EQ(descriptor, 7);
  ++waits;
}

void reset(std::deque<WriteTry> answers) {
  script = std::move(answers);
  written.clear();
  calls.clear();
  waits = 0;
}

constexpr WriteTry interrupted = {WriteAnswer::interrupted, 0};
constexpr WriteTry notReady = {WriteAnswer::notReady, 0};
constexpr WriteTry readerGone = {WriteAnswer::readerGone, 0};
constexpr WriteTry failed = {WriteAnswer::failed, 0};
WriteTry took(size_t count) { return {WriteAnswer::took, count}; }

TEST(WriteWhole, GoesOnUntilEveryByteIsTaken) {
  struct Case {
    const char* label;
    std::deque<WriteTry> answers;
    WriteOutcome outcome;
    std::string written;
    int waits;
  };
  const std::string line = "photo1.jpg 640x480\n";  // 19 bytes
  const Case cases[] = {
      {"at once", {}, WriteOutcome::written, line, 0},
      {"in parts", {took(1), took(5), took(4)}, WriteOutcome::written, line, 0},
      {"interrupted", {interrupted, took(3), interrupted}, WriteOutcome::written,
       line, 0},
      {"full pipe", {took(10), notReady, notReady}, WriteOutcome::written, line,
       2},
      {"reader gone", {took(6), readerGone}, WriteOutcome::readerQuit,
       line.substr(0, 6), 0},
      {"failed", {failed}, WriteOutcome::failed, "", 0},
      {"failed later", {took(2), notReady, failed}, WriteOutcome::failed,
       line.substr(0, 2), 1},
  };
  for (const Case& test : cases) {
    reset(test.answers);
    EXPECT_EQ(writeWhole(7, line.data(), line.size(), scriptedWrite, countWait),
              test.outcome)
        << test.label;
    EXPECT_EQ(written, test.written) << test.label;
    EXPECT_EQ(waits, test.waits) << test.label;
  }
}

TEST(WriteWhole, NothingToWriteAsksNothing) {
  reset({failed});
  EXPECT_EQ(writeWhole(7, "", 0, scriptedWrite, countWait),
            WriteOutcome::written);
  EXPECT_TRUE(calls.empty());
}

// Writes of the given sizes through a block of `capacity` bytes, then a
// release: the sizes of the writes the descriptor was asked for.
std::vector<size_t> writesFor(size_t capacity, const std::vector<size_t>& sizes) {
  reset({});
  std::vector<char> block(capacity + 1, '\0');
  HeldOutput output = {7, block.data(), capacity, 0};
  std::string given;
  for (size_t size : sizes) {
    std::string bytes(size, static_cast<char>('a' + given.size() % 26));
    given += bytes;
    EXPECT_EQ(holdOrWrite(&output, bytes.data(), size, scriptedWrite, countWait),
              WriteOutcome::written);
  }
  EXPECT_EQ(releaseHeld(&output, scriptedWrite, countWait),
            WriteOutcome::written);
  EXPECT_EQ(output.used, 0u);
  EXPECT_EQ(written, given) << "the bytes in order";
  return calls;
}

TEST(HeldOutput, BlocksAreWrittenWhenFull) {
  struct Case {
    size_t capacity;
    std::vector<size_t> sizes;
    std::vector<size_t> writes;
  };
  const Case cases[] = {
      // Held until the release.
      {16, {3, 4, 5}, {12}},
      // Exactly full stays held; one byte more writes the block first.
      {16, {8, 8}, {16}},
      {16, {8, 8, 1}, {16, 1}},
      {16, {10, 7}, {10, 7}},
      // A write of a block or more goes straight through, after what was
      // held.
      {16, {16}, {16}},
      {16, {3, 40, 2}, {3, 40, 2}},
      {16, {40}, {40}},
      // No block: every write at once, none at the release.
      {0, {3, 4}, {3, 4}},
  };
  for (const Case& test : cases) {
    std::vector<size_t> writes = writesFor(test.capacity, test.sizes);
    EXPECT_EQ(writes, test.writes) << "capacity " << test.capacity;
  }
}

TEST(HeldOutput, AFailedBlockIsLetGoAndTheNewBytesAreNotWritten) {
  char block[8];
  HeldOutput output = {7, block, sizeof block, 0};
  reset({readerGone});
  EXPECT_EQ(holdOrWrite(&output, "abcde", 5, scriptedWrite, countWait),
            WriteOutcome::written);
  EXPECT_EQ(holdOrWrite(&output, "fghij", 5, scriptedWrite, countWait),
            WriteOutcome::readerQuit);
  EXPECT_EQ(output.used, 0u);
  EXPECT_EQ(written, "");
  EXPECT_EQ(calls, std::vector<size_t>{5});
  // What comes next starts a new block.
  EXPECT_EQ(holdOrWrite(&output, "kl", 2, scriptedWrite, countWait),
            WriteOutcome::written);
  EXPECT_EQ(releaseHeld(&output, scriptedWrite, countWait),
            WriteOutcome::written);
  EXPECT_EQ(written, "kl");
}

TEST(HeldOutput, AFailedReleaseLetsTheBytesGo) {
  char block[8];
  HeldOutput output = {7, block, sizeof block, 0};
  reset({failed});
  holdOrWrite(&output, "abc", 3, scriptedWrite, countWait);
  EXPECT_EQ(releaseHeld(&output, scriptedWrite, countWait),
            WriteOutcome::failed);
  EXPECT_EQ(releaseHeld(&output, scriptedWrite, countWait),
            WriteOutcome::written);
  EXPECT_EQ(calls, std::vector<size_t>{3});
}

}  // namespace
