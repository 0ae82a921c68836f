// How many threads the passes take: the count PIXDIM_JOBS asks for, and
// the count for a number of files, the hardware and the descriptors free.

#include <gtest/gtest.h>

#include <climits>

#include "report/report.h"

namespace {

TEST(JobCount, PositiveCountsUpTo256) {
  struct Case {
    const char* value;
    int count;
  } cases[] = {
      {nullptr, 0}, {"", 0},      {"0", 0},     {"-3", 0},   {"x", 0},
      {"8x", 0},    {"1", 1},     {"8", 8},     {"255", 255}, {"256", 256},
      {"257", 256}, {"100000", 256},
  };
  for (const Case& c : cases)
    EXPECT_EQ(askedJobCount(c.value), c.count) << (c.value ? c.value : "null");
}

TEST(ThreadCount, ByFilesHardwareAndDescriptors) {
  struct Case {
    int files, asked;
    unsigned hardware;
    int descriptors, threads;
  } cases[] = {
      {100, 0, 15, INT_MAX, 0},        // too few files for a thread
      {1000, 0, 15, INT_MAX, 7},       // one per 128 files
      {100000, 0, 15, INT_MAX, 15},    // up to the hardware's count
      {1000, 0, 0, INT_MAX, 1},        // the hardware's count unknown: one
      {100000, 0, 15, 9, 9},           // no more than the descriptors allow
      {100000, 0, 15, 0, 0},
      {1000, 8, 15, INT_MAX, 8},       // asked for: one per 8 files
      {40, 8, 15, INT_MAX, 5},
      {7, 8, 15, INT_MAX, 0},
      {100000, 256, 15, INT_MAX, 256}, // beyond the hardware's count
      {100000, 256, 15, 12, 12},
  };
  for (const Case& c : cases)
    EXPECT_EQ(threadCountFor(c.files, c.asked, c.hardware, c.descriptors),
              c.threads)
        << c.files << " files, " << c.asked << " asked, " << c.hardware
        << " hardware, " << c.descriptors << " descriptors";
}

}  // namespace
