// The thread and descriptor counts of the passes and the walk.

#include "pool/plan.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "io/reader.h"
#include "platform/platform.h"

namespace {

// Fewer files than these per thread are read faster than threads start
// and meet: the hardware's count of threads pays on a thousand files, not
// on a hundred.  A count that PIXDIM_JOBS asks for is taken sooner.
constexpr int filesPerThread = 128;
constexpr int filesPerAskedThread = 8;
// More threads than this are never worth their stacks, whatever the
// hardware says.
constexpr unsigned mostHardwareThreads = 4096;

}  // namespace

int askedJobCount(const char* value) {
  if (value == nullptr || *value == '\0') return 0;
  char* end = nullptr;
  long count = strtol(value, &end, 10);
  if (*end != '\0' || count < 1) return 0;
  return count > maximumJobs ? maximumJobs : static_cast<int>(count);
}

int threadCountFor(int fileCount, int askedJobs, unsigned hardware,
                   int descriptors) {
  int threads;
  if (askedJobs > 0) {
    threads = std::min(askedJobs, fileCount / filesPerAskedThread);
  } else {
    int known = static_cast<int>(std::min(std::max(hardware, 1u), mostHardwareThreads));
    threads = std::min(known, fileCount / filesPerThread);
  }
  return std::min(threads, descriptors);
}

int walkThreadCountFor(int askedJobs, unsigned hardware) {
  if (askedJobs > 0) return askedJobs;
  return static_cast<int>(std::min(std::max(hardware, 1u), mostHardwareThreads));
}

int descriptorsBeyondReserve(int freeDescriptors) {
  return freeDescriptors > reservedDescriptors
             ? freeDescriptors - reservedDescriptors
             : 0;
}

int askedJobs() { return askedJobCount(environmentValue("PIXDIM_JOBS")); }

unsigned processorThreads() {
  static const unsigned count = processorCount();
  return count;
}

int descriptorsForThreads() {
  return descriptorsBeyondReserve(freeDescriptorCount());
}

int passThreadCount(int fileCount, int* descriptors) {
  *descriptors = 0;
  int asked = askedJobs();
  // Where the most processors there could be give one thread at most,
  // those there are give as many: a small run asks the system nothing.
  int threads = threadCountFor(fileCount, asked, mostHardwareThreads, INT_MAX);
  if (threads > 1 && asked == 0)
    threads = threadCountFor(fileCount, asked, processorThreads(), INT_MAX);
  if (threads <= 1) return threads;
  *descriptors = descriptorsForThreads();
  return std::min(threads, *descriptors);
}

int walkThreadCount() {
  int asked = askedJobs();
  return walkThreadCountFor(asked, asked > 0 ? 0 : processorThreads());
}
