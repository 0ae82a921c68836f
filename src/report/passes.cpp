// The two passes over the file arguments, on several threads where there
// are many files.  Files are read on worker threads; the pager, the column
// widths and every line stay on the calling thread, in argument order, so
// the output is the same whatever the number of threads.

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "report/report.h"

namespace {

// Fewer files than this per thread are read faster than a thread starts.
constexpr int filesPerThread = 8;
// The printing pass reads at most this many files per thread ahead of the
// line it prints.
constexpr int windowPerThread = 4;

int threadsFor(int fileCount) {
  return std::min(inspectionJobs(), fileCount / filesPerThread);
}

// ---- Measuring ----------------------------------------------------------

// What one thread found: the widths order does not matter for.
struct PartialMeasures {
  FileMeasures largest;
  bool failed = false;
};

struct MeasuringRun {
  int argumentCount;
  char** arguments;
  std::atomic<int> next{1};
  // The first argument known to bring a compression column to its limit.
  std::atomic<int> fractionFullAt{INT_MAX};
  std::atomic<int> percentFullAt{INT_MAX};
  std::vector<int16_t> fraction, percent;  // per argument, in order
};

void lowerTo(std::atomic<int>* bound, int index) {
  int known = bound->load();
  while (index < known && !bound->compare_exchange_weak(known, index)) {
  }
}

void keepLargest(FileMeasures* largest, const FileMeasures& file) {
  ColumnWidths& w = largest->widths;
  w.sizeWidth = std::max(w.sizeWidth, file.widths.sizeWidth);
  w.bitsWidth = std::max(w.bitsWidth, file.widths.bitsWidth);
  w.resolutionWidth = std::max(w.resolutionWidth, file.widths.resolutionWidth);
  w.typeWidth = std::max(w.typeWidth, file.widths.typeWidth);
  largest->nameLength = std::max(largest->nameLength, file.nameLength);
}

void measureShare(MeasuringRun* run, PartialMeasures* partial) {
  CompressionWanted shown = compressionStillMeasured();
  for (int index; (index = run->next.fetch_add(1)) < run->argumentCount;) {
    CompressionWanted wanted = {shown.fraction && index < run->fractionFullAt,
                                shown.percent && index < run->percentFullAt};
    FileMeasures file;
    measureArgumentAlone(run->arguments[index], wanted, &file);
    if (file.result == 1) partial->failed = true;
    keepLargest(&partial->largest, file);
    run->fraction[index] = static_cast<int16_t>(file.fraction);
    run->percent[index] = static_cast<int16_t>(file.percent);
    CompressionWanted reached;
    if (compressionLimitReached(file, &reached)) {
      if (reached.fraction) lowerTo(&run->fractionFullAt, index);
      if (reached.percent) lowerTo(&run->percentFullAt, index);
    }
  }
}

bool measureOnThreads(int argumentCount, char** arguments, int threads,
                      int32_t* nameWidth) {
  MeasuringRun run;
  run.argumentCount = argumentCount;
  run.arguments = arguments;
  run.fraction.assign(static_cast<size_t>(argumentCount), -1);
  run.percent.assign(static_cast<size_t>(argumentCount), -1);
  std::vector<PartialMeasures> partials(static_cast<size_t>(threads));
  std::vector<std::thread> workers;
  for (int k = 1; k < threads; ++k)
    workers.emplace_back(measureShare, &run, &partials[static_cast<size_t>(k)]);
  measureShare(&run, &partials[0]);
  for (std::thread& worker : workers) worker.join();

  bool failed = false;
  for (const PartialMeasures& partial : partials) {
    foldMeasures(partial.largest, nameWidth);
    failed = failed || partial.failed;
  }
  for (int index = 1; index < argumentCount; ++index) {
    FileMeasures compression;
    compression.fraction = run.fraction[static_cast<size_t>(index)];
    compression.percent = run.percent[static_cast<size_t>(index)];
    foldMeasures(compression, nameWidth);
  }
  return failed;
}

// ---- Printing -------------------------------------------------------------

struct PrintingRun {
  char** arguments;
  int argumentCount;
  int window;
  std::vector<InspectedArgument> slots;  // argument i in slot i % window
  std::vector<char> ready;
  std::mutex lock;
  std::condition_variable slotFree, slotReady;
  int next = 1;      // the next argument to inspect
  int printing = 1;  // the argument whose line is printed next
  bool stopping = false;
  std::vector<std::thread> workers;
};

// The run whose workers an end of the process must stop first.
PrintingRun* runningPrint = nullptr;

size_t slotOf(const PrintingRun& run, int index) {
  return static_cast<size_t>(index % run.window);
}

void inspectAhead(PrintingRun* run) {
  std::unique_lock<std::mutex> held(run->lock);
  for (;;) {
    run->slotFree.wait(held, [run] {
      return run->stopping || run->next >= run->argumentCount ||
             run->next < run->printing + run->window;
    });
    if (run->stopping || run->next >= run->argumentCount) return;
    int index = run->next++;
    held.unlock();
    inspectForReport(run->arguments[index], &run->slots[slotOf(*run, index)]);
    held.lock();
    run->ready[slotOf(*run, index)] = 1;
    run->slotReady.notify_one();
  }
}

void stopWorkers(PrintingRun* run) {
  {
    std::lock_guard<std::mutex> held(run->lock);
    run->stopping = true;
  }
  run->slotFree.notify_all();
  for (std::thread& worker : run->workers) worker.join();
  run->workers.clear();
}

// A quit key or a fatal stop ends the process from inside a line: the
// workers finish the file each is reading and stop.
void stopRunningPrint() {
  if (runningPrint != nullptr) stopWorkers(runningPrint);
  runningPrint = nullptr;
}

bool printOnThreads(int argumentCount, char** arguments, int threads,
                    int32_t nameWidth) {
  PrintingRun run;
  run.arguments = arguments;
  run.argumentCount = argumentCount;
  run.window = threads * windowPerThread;
  run.slots.resize(static_cast<size_t>(run.window));
  run.ready.assign(static_cast<size_t>(run.window), 0);
  runningPrint = &run;
  setProcessEndHook(stopRunningPrint);
  for (int k = 0; k < threads; ++k) run.workers.emplace_back(inspectAhead, &run);

  bool failed = false;
  for (int index = 1; index < argumentCount; ++index) {
    size_t slot = slotOf(run, index);
    {
      std::unique_lock<std::mutex> held(run.lock);
      run.slotReady.wait(held, [&run, slot] { return run.ready[slot] != 0; });
    }
    if (printInspected(arguments[index], nameWidth, &run.slots[slot]) == 1)
      failed = true;
    {
      std::lock_guard<std::mutex> held(run.lock);
      run.ready[slot] = 0;
      run.printing = index + 1;
    }
    run.slotFree.notify_all();
  }
  setProcessEndHook(nullptr);
  runningPrint = nullptr;
  stopWorkers(&run);
  return failed;
}

}  // namespace

int inspectionJobs() {
  const char* jobs = environmentValue("PIXDIM_JOBS");
  if (jobs != nullptr && *jobs != '\0') {
    char* end = nullptr;
    long count = strtol(jobs, &end, 10);
    if (*end == '\0' && count >= 1) return count > 256 ? 256 : static_cast<int>(count);
  }
  unsigned hardware = std::thread::hardware_concurrency();
  return hardware == 0 ? 1 : static_cast<int>(hardware);
}

bool runMeasuringPass(int argumentCount, char** arguments, int32_t* nameWidth) {
  int threads = threadsFor(argumentCount - 1);
  if (threads > 1)
    return measureOnThreads(argumentCount, arguments, threads, nameWidth);
  bool failed = false;
  for (int index = 1; index < argumentCount; ++index)
    if (measureArgument(arguments[index], nameWidth) == 1) failed = true;
  return failed;
}

bool runPrintingPass(int argumentCount, char** arguments, int32_t nameWidth) {
  int threads = threadsFor(argumentCount - 1);
  if (threads > 1)
    return printOnThreads(argumentCount, arguments, threads, nameWidth);
  bool failed = false;
  for (int index = 1; index < argumentCount; ++index)
    if (processArgument(arguments[index], nameWidth) == 1) failed = true;
  return failed;
}
