// The passes over the file arguments (measuring, printing, and the record
// pass that prints in its place), on several threads where there are many
// files.  Files are read ahead on the threads of a pool; the
// pager, the column widths and every line stay on the calling thread,
// which meets the files in argument order and finishes there whatever a
// thread reading ahead left to it, so the output is the same whatever the
// number of threads.

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "pool/pool.h"
#include "report/records.h"
#include "report/report.h"
#include "settings/settings.h"

namespace {

// Fewer files than these per thread are read faster than threads start
// and meet: the hardware's count of threads pays on a thousand files, not
// on a hundred.  A count that PIXDIM_JOBS asks for is taken sooner.
constexpr int filesPerThread = 128;
constexpr int filesPerAskedThread = 8;
constexpr int maximumJobs = 256;
// Files are handed out, and met, in runs of consecutive arguments, so
// that the threads meet once a run rather than once a file.
constexpr int runLength = 16;
// The threads read at most this many runs of files per thread ahead of
// the one the calling thread meets.
constexpr int windowPerThread = 2;
// Descriptors left to the calling thread: its own opens, and what the
// system opens for it on the way (a converter's tables).
constexpr int reservedDescriptors = 4;

// Each open ahead of the calling thread takes one of these, and input
// read in turn keeps its own until the calling thread has read it, so
// that the threads never take the descriptors that one job would need.
// No thread waits for one: without a token, a file is left to the
// calling thread.
struct DescriptorTokens {
  std::atomic<int> left;
  bool take() {
    if (left.fetch_sub(1, std::memory_order_relaxed) > 0) return true;
    left.fetch_add(1, std::memory_order_relaxed);
    return false;
  }
  void giveBack() { left.fetch_add(1, std::memory_order_relaxed); }
};

// One token taken for an open ahead, given back when the file is done
// with (an exception included) unless a handle of input read in turn keeps
// it for the calling thread, which gives it back.
struct TokenTaken {
  DescriptorTokens* tokens;
  bool keptByHandle = false;
  ~TokenTaken() {
    if (!keptByHandle) tokens->giveBack();
  }
};

// The descriptors threads may hold beyond the calling thread's.
int descriptorsForThreads() {
  int free = freeDescriptorCount();
  return free > reservedDescriptors ? free - reservedDescriptors : 0;
}

// How a pass is shared out: its threads, and the descriptors they may hold
// at once.  The descriptors are asked for only where there would be
// threads.
struct PassPlan {
  int threads;
  int tokens;
};

PassPlan planPass(int fileCount) {
  int asked = askedJobCount(environmentValue("PIXDIM_JOBS"));
  unsigned hardware = std::thread::hardware_concurrency();
  int threads = threadCountFor(fileCount, asked, hardware, INT_MAX);
  if (threads <= 1) return {threads, 0};
  int descriptors = descriptorsForThreads();
  threads = threadCountFor(fileCount, asked, hardware, descriptors);
  // No more than the threads and the places of the window can hold.
  int tokens =
      std::min(descriptors, threads * (1 + windowPerThread * runLength));
  return {threads, tokens};
}

// The pool whose workers an end of the process must stop first: a quit
// key or a fatal stop ends it from inside a line.
WorkPool* runningPool = nullptr;

void stopRunningPool() {
  if (runningPool != nullptr) stopPool(runningPool);
  runningPool = nullptr;
}

// Sets the pool up for a pass of `threads` threads; false where not one
// thread started, and the calling thread does the work alone.
bool startPass(WorkPool* pool, int fileCount, int threads) {
  pool->itemCount = fileCount;
  pool->runLength = runLength;
  pool->window = threads * windowPerThread;
  if (startPool(pool, threads) == 0) return false;
  runningPool = pool;
  setProcessEndHook(stopRunningPool);
  return true;
}

void endPass(WorkPool* pool) {
  setProcessEndHook(nullptr);
  runningPool = nullptr;
  stopPool(pool);
}

// The records of a pass's files: argument item + 1 in place item %
// placeCount; null when memory ran out.
size_t placeCountFor(int threads) {
  return static_cast<size_t>(threads) * windowPerThread * runLength;
}

template <typename Record>
std::unique_ptr<Record[]> placesFor(int threads) {
  return std::unique_ptr<Record[]>(
      new (std::nothrow) Record[placeCountFor(threads)]);
}

// ---- What the measuring pass keeps for the printing pass ---------------

// What the measuring pass found in input read in turn, by argument, in
// order: written by the calling thread in the measuring pass, read by
// every thread in the printing pass, released at its end.
struct KeptInspection {
  int index;
  InspectedArgument file;
};
std::vector<KeptInspection> keptInspections;

const InspectedArgument* keptFor(int index) {
  auto found = std::lower_bound(
      keptInspections.begin(), keptInspections.end(), index,
      [](const KeptInspection& kept, int wanted) { return kept.index < wanted; });
  return found != keptInspections.end() && found->index == index ? &found->file
                                                                 : nullptr;
}

// ---- Measuring ----------------------------------------------------------

// The calling thread's part of one file's measures, in argument order;
// whether the file failed.
bool takeMeasures(int index, const FileMeasures& measures, int32_t* nameWidth) {
  if (measures.outOfMemory) fatalStop("%s", outOfMemoryMessage);
  if (measures.readInTurn) keptInspections.push_back({index, measures.inTurn});
  foldMeasures(measures, nameWidth);
  return measures.result == 1;
}

struct MeasuringRun {
  const Argument* arguments;
  CompressionWanted shown;
  // The first argument known to bring a compression column to its limit,
  // after which a file needs no length for it.
  std::atomic<int> fractionFullAt{INT_MAX};
  std::atomic<int> percentFullAt{INT_MAX};
  std::unique_ptr<FileMeasures[]> places;
  size_t placeCount;
  DescriptorTokens* tokens;
  WorkPool pool;
};

FileMeasures* placeOf(MeasuringRun* run, int item) {
  return &run->places[static_cast<size_t>(item) % run->placeCount];
}

CompressionWanted wantedAt(const MeasuringRun& run, int index) {
  return {run.shown.fraction && index < run.fractionFullAt,
          run.shown.percent && index < run.percentFullAt};
}

void lowerTo(std::atomic<int>* bound, int index) {
  int known = bound->load();
  while (index < known && !bound->compare_exchange_weak(known, index)) {
  }
}

void noteLimits(MeasuringRun* run, int index, const FileMeasures& measures) {
  CompressionWanted reached;
  if (!compressionLimitReached(measures, &reached)) return;
  if (reached.fraction) lowerTo(&run->fractionFullAt, index);
  if (reached.percent) lowerTo(&run->percentFullAt, index);
}

bool measureAhead(void* context, int item) {
  FatalStopDeferred ahead;
  MeasuringRun* run = static_cast<MeasuringRun*>(context);
  int index = item + 1;
  FileMeasures* measures = placeOf(run, item);
  *measures = FileMeasures{};
  if (!run->tokens->take()) return false;
  TokenTaken token{run->tokens};
  measureArgumentAlone(run->arguments[index], wantedAt(*run, index), measures,
                       Reading::ahead);
  token.keptByHandle = measures->turnHandle != -1;
  noteLimits(run, index, *measures);
  return !measures->leftToCaller;
}

bool measureInOrder(int argumentCount, const Argument* arguments,
                    int32_t* nameWidth) {
  bool failed = false;
  for (int index = 1; index < argumentCount; ++index) {
    FileMeasures measures;
    measureArgumentAlone(arguments[index], compressionStillMeasured(),
                         &measures);
    if (takeMeasures(index, measures, nameWidth)) failed = true;
  }
  return failed;
}

bool measureOnThreads(int argumentCount, const Argument* arguments,
                      const PassPlan& plan, int32_t* nameWidth) {
  MeasuringRun run;
  run.arguments = arguments;
  run.shown = compressionStillMeasured();
  run.pool.work = measureAhead;
  run.pool.context = &run;
  DescriptorTokens tokens{plan.tokens};
  run.tokens = &tokens;
  run.places = placesFor<FileMeasures>(plan.threads);
  run.placeCount = placeCountFor(plan.threads);
  int fileCount = argumentCount - 1;
  if (!run.places || !startPass(&run.pool, fileCount, plan.threads))
    return measureInOrder(argumentCount, arguments, nameWidth);
  bool failed = false;
  for (int item = 0; item < fileCount; ++item) {
    int index = item + 1;
    FileMeasures* measures = placeOf(&run, item);
    if (!awaitItem(&run.pool, item)) {
      bool heldToken = measures->turnHandle != -1;
      finishLeftMeasure(arguments[index], wantedAt(run, index), measures);
      if (heldToken) tokens.giveBack();
      noteLimits(&run, index, *measures);
    }
    if (takeMeasures(index, *measures, nameWidth)) failed = true;
  }
  endPass(&run.pool);
  return failed;
}

// ---- Printing -------------------------------------------------------------

// What the printing pass writes, lines or records, and how wide the names.
struct PrintedAs {
  int32_t nameWidth;
  RecordFormat records;  // none: report lines
};

Inspection inspectionFor(const PrintedAs& printed) {
  return printed.records == RecordFormat::none ? Inspection::forLine
                                               : Inspection::forRecord;
}

// The line or the record of an inspected argument, on the calling thread;
// a record whose line a thread did not build is built here, in
// `recordLine` (only records need one).
int printOne(const Argument& argument, const PrintedAs& printed,
             InspectedArgument* file, std::string* recordLine) {
  if (printed.records == RecordFormat::none)
    return printInspected(argument, printed.nameWidth, file);
  if (file->outOfMemory) fatalStop("%s", outOfMemoryMessage);
  return writeRecord(argument, printed.records, *file, recordLine);
}

struct PrintingRun {
  const Argument* arguments;
  PrintedAs printed;
  std::unique_ptr<InspectedArgument[]> places;
  std::unique_ptr<std::string[]> recordLines;  // beside the places
  size_t placeCount;
  DescriptorTokens* tokens;
  WorkPool pool;
};

size_t placeIndex(const PrintingRun& run, int item) {
  return static_cast<size_t>(item) % run.placeCount;
}

// Reads one argument ahead, and builds its record's line where a thread
// can.
bool inspectAhead(void* context, int item) {
  FatalStopDeferred ahead;
  PrintingRun* run = static_cast<PrintingRun*>(context);
  const Argument& argument = run->arguments[item + 1];
  InspectedArgument* file = &run->places[placeIndex(*run, item)];
  file->turnHandle = -1;
  // What was kept needs no descriptor.
  const InspectedArgument* kept = keptFor(item + 1);
  Inspection purpose = inspectionFor(run->printed);
  if (kept != nullptr) {
    inspectForReport(argument, file, Reading::ahead, kept, purpose);
  } else {
    if (!run->tokens->take()) return false;
    TokenTaken token{run->tokens};
    inspectForReport(argument, file, Reading::ahead, nullptr, purpose);
    token.keptByHandle = file->turnHandle != -1;
  }
  if (file->leftToCaller) return false;
  if (run->printed.records != RecordFormat::none)
    buildRecordLine(argument, run->printed.records, *file, true,
                    &run->recordLines[placeIndex(*run, item)]);
  return true;
}

bool printInOrder(int argumentCount, const Argument* arguments,
                  const PrintedAs& printed) {
  bool failed = false;
  std::string recordLine;
  for (int index = 1; index < argumentCount; ++index) {
    InspectedArgument file;
    inspectForReport(arguments[index], &file, Reading::inOrder, keptFor(index),
                     inspectionFor(printed));
    if (printOne(arguments[index], printed, &file, &recordLine) == 1)
      failed = true;
  }
  return failed;
}

bool printOnThreads(int argumentCount, const Argument* arguments,
                    const PassPlan& plan, const PrintedAs& printed) {
  PrintingRun run;
  run.arguments = arguments;
  run.printed = printed;
  run.pool.work = inspectAhead;
  run.pool.context = &run;
  DescriptorTokens tokens{plan.tokens};
  run.tokens = &tokens;
  run.places = placesFor<InspectedArgument>(plan.threads);
  bool records = printed.records != RecordFormat::none;
  if (records) run.recordLines = placesFor<std::string>(plan.threads);
  run.placeCount = placeCountFor(plan.threads);
  int fileCount = argumentCount - 1;
  if (!run.places || (records && !run.recordLines) ||
      !startPass(&run.pool, fileCount, plan.threads))
    return printInOrder(argumentCount, arguments, printed);

  bool failed = false;
  for (int item = 0; item < fileCount; ++item) {
    int index = item + 1;
    InspectedArgument* file = &run.places[placeIndex(run, item)];
    std::string* recordLine =
        records ? &run.recordLines[placeIndex(run, item)] : nullptr;
    if (!awaitItem(&run.pool, item)) {
      bool heldToken = file->turnHandle != -1;
      finishLeftInspection(arguments[index], file, keptFor(index),
                           inspectionFor(printed));
      if (heldToken) tokens.giveBack();
      if (records) recordLine->clear();  // a thread may have begun it
    }
    if (printOne(arguments[index], printed, file, recordLine) == 1)
      failed = true;
  }
  endPass(&run.pool);
  return failed;
}

bool printAll(int argumentCount, const Argument* arguments,
              const PrintedAs& printed) {
  PassPlan plan = planPass(argumentCount - 1);
  bool failed = plan.threads > 1
                    ? printOnThreads(argumentCount, arguments, plan, printed)
                    : printInOrder(argumentCount, arguments, printed);
  keptInspections = std::vector<KeptInspection>();
  return failed;
}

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
    int known = hardware == 0 ? 1 : static_cast<int>(std::min(hardware, 4096u));
    threads = std::min(known, fileCount / filesPerThread);
  }
  return std::min(threads, descriptors);
}

bool runMeasuringPass(int argumentCount, const Argument* arguments,
                      int32_t* nameWidth) {
  PassPlan plan = planPass(argumentCount - 1);
  return plan.threads > 1
             ? measureOnThreads(argumentCount, arguments, plan, nameWidth)
             : measureInOrder(argumentCount, arguments, nameWidth);
}

bool runPrintingPass(int argumentCount, const Argument* arguments,
                     int32_t nameWidth) {
  return printAll(argumentCount, arguments, {nameWidth, RecordFormat::none});
}

bool runRecordPass(int argumentCount, const Argument* arguments,
                   RecordFormat format) {
  writeRecordHeader(format);
  return printAll(argumentCount, arguments, {0, format});
}
