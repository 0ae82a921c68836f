// How many threads the passes and the walk take: the count PIXDIM_JOBS
// asks for, the count for a number of files, the hardware and the
// descriptors free, less those kept for the calling thread.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "pool/plan.h"

namespace {

// Sets PIXDIM_JOBS to `value`, or removes it (null).
void setJobs(const char* value) {
#ifdef _WIN32
  _putenv_s("PIXDIM_JOBS", value != nullptr ? value : "");
#else
  if (value != nullptr)
    setenv("PIXDIM_JOBS", value, 1);
  else
    unsetenv("PIXDIM_JOBS");
#endif
}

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
      {INT_MAX, 0, 100000, INT_MAX, 4096},  // no hardware count is taken whole
  };
  for (const Case& c : cases)
    EXPECT_EQ(threadCountFor(c.files, c.asked, c.hardware, c.descriptors),
              c.threads)
        << c.files << " files, " << c.asked << " asked, " << c.hardware
        << " hardware, " << c.descriptors << " descriptors";
}

TEST(WalkThreadCount, AskedElseTheHardwares) {
  struct Case {
    int asked;
    unsigned hardware;
    int threads;
  } cases[] = {
      {0, 15, 15}, {0, 1, 1},   {0, 0, 1},  // unknown: the calling thread
      {3, 15, 3},  {256, 2, 256}, {1, 15, 1},
      {0, 100000, 4096},
  };
  for (const Case& c : cases)
    EXPECT_EQ(walkThreadCountFor(c.asked, c.hardware), c.threads)
        << c.asked << " asked, " << c.hardware << " hardware";
}

TEST(DescriptorBudget, AllButTheCallersReserve) {
  struct Case {
    int free, beyond;
  } cases[] = {
      {0, 0},  {1, 0},  {reservedDescriptors, 0}, {reservedDescriptors + 1, 1},
      {5, 1},  {100, 96}, {INT_MAX, INT_MAX - reservedDescriptors}, {-1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(descriptorsBeyondReserve(c.free), c.beyond) << c.free << " free";
}

// The process's own counts, through the environment: PIXDIM_JOBS is the
// count that decides wherever it is set.
class ProcessPlan : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* jobs = getenv("PIXDIM_JOBS");
    hadJobs = jobs != nullptr;
    if (hadJobs) savedJobs = jobs;
  }
  void TearDown() override {
    setJobs(hadJobs ? savedJobs.c_str() : nullptr);
  }
  bool hadJobs = false;
  std::string savedJobs;
};

TEST_F(ProcessPlan, AskedJobsDecideThePassAndTheWalk) {
  setJobs("3");
  EXPECT_EQ(askedJobs(), 3);
  EXPECT_EQ(walkThreadCount(), 3);
  int descriptors = -1;
  EXPECT_EQ(passThreadCount(1000, &descriptors), 3);
  EXPECT_EQ(descriptors, descriptorsForThreads());
  // Too few files for a second thread: the descriptors are not counted.
  descriptors = -1;
  EXPECT_EQ(passThreadCount(15, &descriptors), 1);
  EXPECT_EQ(descriptors, 0);
  EXPECT_EQ(passThreadCount(7, &descriptors), 0);
  EXPECT_EQ(descriptors, 0);
}

TEST_F(ProcessPlan, WithoutAskedJobsTheProcessorsDecide) {
  setJobs(nullptr);
  unsigned processors = processorThreads();
  EXPECT_EQ(processors, processorCount());
  EXPECT_EQ(walkThreadCount(), walkThreadCountFor(0, processors));
  for (int files : {1, 255, 256, 1000, 100000}) {
    int threads = threadCountFor(files, 0, processors, INT_MAX);
    int descriptors = -1;
    if (threads <= 1) {
      // The calling thread alone: the descriptors are not counted.
      EXPECT_EQ(passThreadCount(files, &descriptors), threads) << files;
      EXPECT_EQ(descriptors, 0) << files;
    } else {
      EXPECT_EQ(passThreadCount(files, &descriptors),
                std::min(threads, descriptorsForThreads())) << files;
      EXPECT_EQ(descriptors, descriptorsForThreads()) << files;
    }
  }
}

}  // namespace
