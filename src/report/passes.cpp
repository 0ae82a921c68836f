// The passes over the file arguments (measuring, printing, and the record
// pass that prints in its place), on several threads where there are many
// files.  Files are read on worker threads; the pager, the column
// widths and every line stay on the calling thread, in argument order, so
// the output is the same whatever the number of threads.

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "report/records.h"
#include "report/report.h"

namespace {

// Fewer files than these per thread are read faster than threads start
// and meet: the hardware's count of threads pays on a thousand files, not
// on a hundred.  A count that PIXDIM_JOBS asks for is taken sooner.
constexpr int filesPerThread = 128;
constexpr int filesPerAskedThread = 8;
// Files are handed out, and printed, in runs of consecutive arguments, so
// that the threads meet once a run rather than once a file.
constexpr int runLength = 16;
// The printing pass reads at most this many runs of files per thread
// ahead of the line it prints.
constexpr int windowPerThread = 2;

// The count PIXDIM_JOBS asks for (at most 256), or 0.
int askedJobs() {
  const char* jobs = environmentValue("PIXDIM_JOBS");
  if (jobs == nullptr || *jobs == '\0') return 0;
  char* end = nullptr;
  long count = strtol(jobs, &end, 10);
  if (*end != '\0' || count < 1) return 0;
  return count > 256 ? 256 : static_cast<int>(count);
}

int hardwareJobs() {
  unsigned hardware = std::thread::hardware_concurrency();
  return hardware == 0 ? 1 : static_cast<int>(hardware);
}

int threadsFor(int fileCount) {
  int asked = askedJobs();
  if (asked > 0) return std::min(asked, fileCount / filesPerAskedThread);
  return std::min(hardwareJobs(), fileCount / filesPerThread);
}

// ---- Measuring ----------------------------------------------------------

// What one thread found: the widths order does not matter for.
struct PartialMeasures {
  FileMeasures largest;
  bool failed = false;
};

struct MeasuringRun {
  int argumentCount;
  const Argument* arguments;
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

void measureOne(MeasuringRun* run, int index, const CompressionWanted& shown,
                PartialMeasures* partial) {
  CompressionWanted wanted = {shown.fraction && index < run->fractionFullAt,
                              shown.percent && index < run->percentFullAt};
  FileMeasures file;
  measureArgumentAlone(run->arguments[index], wanted, &file);
  if (file.result == 1) partial->failed = true;
  keepLargest(&partial->largest, file);
  run->fraction[static_cast<size_t>(index)] = static_cast<int16_t>(file.fraction);
  run->percent[static_cast<size_t>(index)] = static_cast<int16_t>(file.percent);
  CompressionWanted reached;
  if (compressionLimitReached(file, &reached)) {
    if (reached.fraction) lowerTo(&run->fractionFullAt, index);
    if (reached.percent) lowerTo(&run->percentFullAt, index);
  }
}

// Takes runs of consecutive arguments until none is left.
void measureShare(MeasuringRun* run, PartialMeasures* partial) {
  CompressionWanted shown = compressionStillMeasured();
  for (int first; (first = run->next.fetch_add(runLength)) < run->argumentCount;) {
    int end = std::min(first + runLength, run->argumentCount);
    for (int index = first; index < end; ++index)
      measureOne(run, index, shown, partial);
  }
}

bool measureOnThreads(int argumentCount, const Argument* arguments, int threads,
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
  const Argument* arguments;
  int argumentCount;
  int32_t nameWidth;
  RecordFormat records;  // none: report lines
  int window;  // runs read ahead of the one being printed
  std::vector<InspectedArgument> slots;  // argument i in slot i % (window x runLength)
  std::vector<std::string> recordLines;  // beside the slots, for records
  std::vector<char> ready;               // run r in ready[r % window]
  std::mutex lock;
  std::condition_variable runFree, runReady;
  int nextRun = 0;      // the next run to inspect
  int printingRun = 0;  // the run whose lines are printed next
  bool stopping = false;
  // Who sleeps, so that a thread wakes another only when one waits: a
  // wake-up costs more than reading a run of files.
  bool printerWaits = false;
  int workersWaiting = 0;
  std::vector<std::thread> workers;
};

// The run whose workers an end of the process must stop first.
PrintingRun* runningPrint = nullptr;

int runCount(const PrintingRun& run) {
  return (run.argumentCount - 1 + runLength - 1) / runLength;
}

size_t slotIndexOf(const PrintingRun& run, int index) {
  return static_cast<size_t>(index - 1) % run.slots.size();
}

InspectedArgument* slotOf(PrintingRun* run, int index) {
  return &run->slots[slotIndexOf(*run, index)];
}

// One argument read for its line, a report line or a record, on any
// thread; a record's line is built there too, where it can be.
void inspectOne(PrintingRun* run, int index) {
  const Argument& argument = run->arguments[index];
  if (run->records == RecordFormat::none) {
    inspectForReport(argument, slotOf(run, index));
    return;
  }
  inspectForRecord(argument, slotOf(run, index));
  buildRecordLine(argument, run->records, *slotOf(run, index), true,
                  &run->recordLines[slotIndexOf(*run, index)]);
}

// Its line, on the printing thread.
int printOne(PrintingRun* run, int index) {
  const Argument& argument = run->arguments[index];
  if (run->records == RecordFormat::none)
    return printInspected(argument, run->nameWidth, slotOf(run, index));
  return writeRecord(argument, run->records, *slotOf(run, index),
                     &run->recordLines[slotIndexOf(*run, index)]);
}

void inspectRun(PrintingRun* run, int runIndex) {
  int first = 1 + runIndex * runLength;
  int end = std::min(first + runLength, run->argumentCount);
  for (int index = first; index < end; ++index) inspectOne(run, index);
}

bool runClaimable(const PrintingRun& run) {
  return run.nextRun < runCount(run) && run.nextRun < run.printingRun + run.window;
}

// Inspects the run it claims under the held lock, then marks it ready.
void inspectClaimed(PrintingRun* run, std::unique_lock<std::mutex>* held) {
  int runIndex = run->nextRun++;
  held->unlock();
  inspectRun(run, runIndex);
  held->lock();
  run->ready[static_cast<size_t>(runIndex % run->window)] = 1;
  if (run->printerWaits) run->runReady.notify_one();
}

void inspectAhead(PrintingRun* run) {
  std::unique_lock<std::mutex> held(run->lock);
  for (;;) {
    ++run->workersWaiting;
    run->runFree.wait(held, [run] {
      return run->stopping || run->nextRun >= runCount(*run) ||
             runClaimable(*run);
    });
    --run->workersWaiting;
    if (run->stopping || run->nextRun >= runCount(*run)) return;
    inspectClaimed(run, &held);
  }
}

// Until run `runIndex` is ready the printing thread reads runs itself
// rather than sleep, where one is left to read.
void awaitRun(PrintingRun* run, int runIndex) {
  size_t flag = static_cast<size_t>(runIndex % run->window);
  std::unique_lock<std::mutex> held(run->lock);
  while (run->ready[flag] == 0) {
    if (runClaimable(*run)) {
      inspectClaimed(run, &held);
      continue;
    }
    run->printerWaits = true;
    run->runReady.wait(held);
    run->printerWaits = false;
  }
}

void stopWorkers(PrintingRun* run) {
  {
    std::lock_guard<std::mutex> held(run->lock);
    run->stopping = true;
  }
  run->runFree.notify_all();
  for (std::thread& worker : run->workers) worker.join();
  run->workers.clear();
}

// A quit key or a fatal stop ends the process from inside a line: the
// workers finish the run of files each is reading and stop.
void stopRunningPrint() {
  if (runningPrint != nullptr) stopWorkers(runningPrint);
  runningPrint = nullptr;
}

bool printRun(PrintingRun* run, int runIndex) {
  bool failed = false;
  int first = 1 + runIndex * runLength;
  int end = std::min(first + runLength, run->argumentCount);
  for (int index = first; index < end; ++index)
    if (printOne(run, index) == 1) failed = true;
  return failed;
}

bool printOnThreads(int argumentCount, const Argument* arguments, int threads,
                    int32_t nameWidth, RecordFormat records) {
  PrintingRun run;
  run.arguments = arguments;
  run.argumentCount = argumentCount;
  run.nameWidth = nameWidth;
  run.records = records;
  run.window = threads * windowPerThread;
  run.slots.resize(static_cast<size_t>(run.window * runLength));
  if (records != RecordFormat::none) run.recordLines.resize(run.slots.size());
  run.ready.assign(static_cast<size_t>(run.window), 0);
  runningPrint = &run;
  setProcessEndHook(stopRunningPrint);
  for (int k = 0; k < threads; ++k) run.workers.emplace_back(inspectAhead, &run);

  bool failed = false;
  for (int runIndex = 0; runIndex < runCount(run); ++runIndex) {
    awaitRun(&run, runIndex);
    if (printRun(&run, runIndex)) failed = true;
    std::lock_guard<std::mutex> held(run.lock);
    run.ready[static_cast<size_t>(runIndex % run.window)] = 0;
    run.printingRun = runIndex + 1;
    // One run is free: one worker takes it.
    if (run.workersWaiting > 0) run.runFree.notify_one();
  }
  setProcessEndHook(nullptr);
  runningPrint = nullptr;
  stopWorkers(&run);
  return failed;
}

}  // namespace

bool runMeasuringPass(int argumentCount, const Argument* arguments,
                      int32_t* nameWidth) {
  int threads = threadsFor(argumentCount - 1);
  if (threads > 1)
    return measureOnThreads(argumentCount, arguments, threads, nameWidth);
  bool failed = false;
  for (int index = 1; index < argumentCount; ++index)
    if (measureArgument(arguments[index], nameWidth) == 1) failed = true;
  return failed;
}

bool runPrintingPass(int argumentCount, const Argument* arguments,
                     int32_t nameWidth) {
  int threads = threadsFor(argumentCount - 1);
  if (threads > 1)
    return printOnThreads(argumentCount, arguments, threads, nameWidth,
                          RecordFormat::none);
  bool failed = false;
  for (int index = 1; index < argumentCount; ++index)
    if (processArgument(arguments[index], nameWidth) == 1) failed = true;
  return failed;
}

bool runRecordPass(int argumentCount, const Argument* arguments,
                   RecordFormat format) {
  writeRecordHeader(format);
  int threads = threadsFor(argumentCount - 1);
  if (threads > 1)
    return printOnThreads(argumentCount, arguments, threads, 0, format);
  bool failed = false;
  std::string line;
  for (int index = 1; index < argumentCount; ++index) {
    InspectedArgument file;
    inspectForRecord(arguments[index], &file);
    if (writeRecord(arguments[index], format, file, &line) == 1) failed = true;
  }
  return failed;
}
