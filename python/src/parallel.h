// Work over many items on a few threads, the calling one among them.
#ifndef PIXDIM_PYTHON_PARALLEL_H_
#define PIXDIM_PYTHON_PARALLEL_H_

#include <atomic>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

// The threads a call uses where the caller names none: one per processor.
inline int defaultJobs() {
  unsigned count = std::thread::hardware_concurrency();
  return count == 0 ? 1 : static_cast<int>(count);
}

// Calls work(index) once for every index below `count`, on up to `jobs`
// threads; returns when all calls have returned.  `work` must not throw.
// Where the system gives fewer threads than asked, the ones it gave (the
// calling thread at least) do all the work.
template <typename Work>
void forEachIndex(size_t count, int jobs, const Work& work) {
  std::atomic<size_t> next{0};
  auto drain = [&next, count, &work] {
    for (size_t index; (index = next.fetch_add(1)) < count;) work(index);
  };
  size_t helpers = jobs > 1 ? static_cast<size_t>(jobs - 1) : 0;
  if (helpers > count / 2) helpers = count / 2;  // a thread is dearer than a few files
  std::vector<std::thread> threads;
  try {
    threads.reserve(helpers);
    for (size_t k = 0; k < helpers; ++k) threads.emplace_back(drain);
  } catch (const std::exception&) {
    // No more threads or no memory for them: the ones started go on.
  }
  drain();
  for (std::thread& thread : threads) thread.join();
}

#endif  // PIXDIM_PYTHON_PARALLEL_H_
