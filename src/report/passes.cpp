// The passes over the file arguments (measuring, printing, and the record
// pass that prints in its place), on several threads where there are many
// files, through one driver.  Files are read ahead on the threads of a
// pool, which also build the record lines that fit their room and convert
// no text; the pager, the column widths, every report line and every
// other record line stay on the calling thread, which meets the files in
// argument order and finishes there whatever a thread reading ahead left
// to it, so the output is the same whatever the number of threads.

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "pool/plan.h"
#include "pool/pool.h"
#include "report/progress.h"
#include "report/records.h"
#include "report/report.h"
#include "settings/settings.h"

namespace {

// Files are handed out, and met, in runs of consecutive arguments, so
// that the threads meet once a run rather than once a file.
constexpr int runLength = 16;
// The threads read at most this many runs of files per thread ahead of
// the one the calling thread meets.
constexpr int windowPerThread = 2;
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

// How a pass is shared out: its threads, and the descriptors they may hold
// at once.  The descriptors are asked for only where there would be
// threads.
struct PassPlan {
  int threads;
  int tokens;
};

PassPlan planPass(int fileCount) {
  int descriptors = 0;
  int threads = passThreadCount(fileCount, &descriptors);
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

// ---- One driver for every pass -----------------------------------------

// What reading ahead made of a file.
enum class Ahead : uint8_t {
  done,             // the calling thread only takes it
  left,             // the calling thread reads it itself
  leftWithHandle,   // likewise, and the open handle keeps its token
};

// A pass's own steps over item i (argument i + 1).  `ahead` runs on any
// thread and touches only the item's place; `finish`, on the calling
// thread, reads what `ahead` left or did not do (all of it, where no
// thread reads ahead) and says whether the item held a handle; `take`, on
// the calling thread in argument order, is where a file is done: its
// measures folded or its line printed.  It returns whether the file
// failed.  A place that `take` has taken holds no handle.
struct PassSteps {
  Ahead (*ahead)(void* pass, int item);
  bool (*finish)(void* pass, int item);
  bool (*take)(void* pass, int item);
};

struct PassRun {
  const PassSteps* steps;
  void* pass;
  DescriptorTokens tokens{0};
  WorkPool pool;
};

// Each open ahead takes a token; without one the file is left.
bool workAhead(void* context, int item) {
  PassRun* run = static_cast<PassRun*>(context);
  if (!run->tokens.take()) return false;
  Ahead made = run->steps->ahead(run->pass, item);
  if (made != Ahead::leftWithHandle) run->tokens.giveBack();
  return made == Ahead::done;
}

// The places of a pass's files: item i in place i % placeCountFor(threads).
size_t placeCountFor(int threads) {
  return static_cast<size_t>(threads > 1 ? threads : 1) * windowPerThread *
         runLength;
}

// Runs a pass over `fileCount` files, on the plan's threads where they
// start (`threads` is set to 1 where none did); returns whether a file
// failed.
bool runPass(int fileCount, const PassSteps& steps, void* pass,
             const PassPlan& plan) {
  PassRun run;
  run.steps = &steps;
  run.pass = pass;
  run.tokens.left = plan.tokens;
  run.pool.work = workAhead;
  run.pool.context = &run;
  bool threaded =
      plan.threads > 1 && startPass(&run.pool, fileCount, plan.threads);
  bool failed = false;
  for (int item = 0; item < fileCount; ++item) {
    if ((!threaded || !awaitItem(&run.pool, item)) && steps.finish(pass, item))
      run.tokens.giveBack();
    if (steps.take(pass, item)) failed = true;
  }
  if (threaded) endPass(&run.pool);
  return failed;
}

// The places for a plan's threads, or for the calling thread alone where
// memory for more ran out (the plan then has one thread).
template <typename Place>
std::unique_ptr<Place[]> placesFor(PassPlan* plan) {
  std::unique_ptr<Place[]> places(
      new (std::nothrow) Place[placeCountFor(plan->threads)]);
  if (places) return places;
  plan->threads = 1;
  return std::unique_ptr<Place[]>(new Place[placeCountFor(1)]);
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

struct MeasuringPass {
  const Argument* arguments;
  int argumentCount;
  int32_t* nameWidth;
  CompressionWanted shown;
  // The first argument known to bring a compression column to its limit,
  // after which a file needs no length for it.
  std::atomic<int> fractionFullAt{INT_MAX};
  std::atomic<int> percentFullAt{INT_MAX};
  std::unique_ptr<FileMeasures[]> places;
  size_t placeCount;
};

FileMeasures* placeOf(MeasuringPass* run, int item) {
  return &run->places[static_cast<size_t>(item) % run->placeCount];
}

CompressionWanted wantedAt(const MeasuringPass& run, int index) {
  return {run.shown.fraction && index < run.fractionFullAt,
          run.shown.percent && index < run.percentFullAt};
}

void lowerTo(std::atomic<int>* bound, int index) {
  int known = bound->load();
  while (index < known && !bound->compare_exchange_weak(known, index)) {
  }
}

void noteLimits(MeasuringPass* run, int index, const FileMeasures& measures) {
  CompressionWanted reached;
  if (!compressionLimitReached(measures, &reached)) return;
  if (reached.fraction) lowerTo(&run->fractionFullAt, index);
  if (reached.percent) lowerTo(&run->percentFullAt, index);
}

Ahead measureAhead(void* context, int item) {
  MeasuringPass* run = static_cast<MeasuringPass*>(context);
  int index = item + 1;
  FileMeasures* measures = placeOf(run, item);
  measureArgumentAlone(run->arguments[index], wantedAt(*run, index), measures,
                       Reading::ahead);
  if (measures->turnHandle != -1) return Ahead::leftWithHandle;
  if (measures->leftToCaller) return Ahead::left;
  noteLimits(run, index, *measures);
  return Ahead::done;
}

bool finishMeasure(void* context, int item) {
  MeasuringPass* run = static_cast<MeasuringPass*>(context);
  int index = item + 1;
  FileMeasures* measures = placeOf(run, item);
  bool heldHandle = measures->turnHandle != -1;
  finishLeftMeasure(run->arguments[index], wantedAt(*run, index), measures);
  noteLimits(run, index, *measures);
  return heldHandle;
}

// The calling thread's part of one file's measures, in argument order.
bool takeMeasures(void* context, int item) {
  MeasuringPass* run = static_cast<MeasuringPass*>(context);
  const FileMeasures& measures = *placeOf(run, item);
  if (measures.outOfMemory) fatalStop("%s", outOfMemoryMessage);
  if (measures.readInTurn)
    keptInspections.push_back({item + 1, measures.inTurn});
  foldMeasures(measures, run->nameWidth);
  showProgress(ProgressStage::measuring, run->arguments, item + 2,
               run->argumentCount);
  return measures.result == 1;
}

const PassSteps measuringSteps = {measureAhead, finishMeasure, takeMeasures};

// ---- Printing -------------------------------------------------------------

// What the printing pass writes, lines or records, and how wide the names.
struct PrintedAs {
  int32_t nameWidth;
  RecordFormat records;  // none: report lines
};

// Where a thread reading ahead builds a file's record line, beside its
// place: room for most lines, and a longer one is built on the calling
// thread.
constexpr size_t recordRoomBytes = 1024;
struct RecordRoom {
  RecordSink line = fixedRecordSink(bytes, sizeof bytes);
  char bytes[recordRoomBytes];
};

struct PrintingPass {
  const Argument* arguments;
  int argumentCount;
  PrintedAs printed;
  std::unique_ptr<InspectedArgument[]> places;
  std::unique_ptr<RecordRoom[]> recordRooms;  // with records on threads
  size_t placeCount;
  RecordSink recordLine = growingRecordSink();  // the calling thread's
};

InspectedArgument* placeOf(PrintingPass* run, int item) {
  return &run->places[static_cast<size_t>(item) % run->placeCount];
}

RecordSink* recordRoomOf(PrintingPass* run, int item) {
  if (!run->recordRooms) return nullptr;
  return &run->recordRooms[static_cast<size_t>(item) % run->placeCount].line;
}

Inspection inspectionFor(const PrintedAs& printed) {
  return printed.records == RecordFormat::none ? Inspection::forLine
                                               : Inspection::forRecord;
}

Ahead inspectAhead(void* context, int item) {
  PrintingPass* run = static_cast<PrintingPass*>(context);
  InspectedArgument* file = placeOf(run, item);
  const InspectedArgument* kept = keptFor(item + 1);
  const Argument& argument = run->arguments[item + 1];
  inspectForReport(argument, file, Reading::ahead, kept,
                   inspectionFor(run->printed));
  if (file->turnHandle != -1) return Ahead::leftWithHandle;
  if (file->leftToCaller) return Ahead::left;
  RecordSink* room = recordRoomOf(run, item);
  if (room != nullptr)
    buildRecordLine(argument, run->printed.records, *file, true, room);
  return Ahead::done;
}

bool finishInspection(void* context, int item) {
  PrintingPass* run = static_cast<PrintingPass*>(context);
  InspectedArgument* file = placeOf(run, item);
  bool heldHandle = file->turnHandle != -1;
  finishLeftInspection(run->arguments[item + 1], file, keptFor(item + 1),
                       inspectionFor(run->printed));
  return heldHandle;
}

// What progress calls the printing pass: under --check it reads every
// file whole.
ProgressStage printingStage() {
  return settings.checkStructure ? ProgressStage::checking
                                 : ProgressStage::printing;
}

// The line or the record of an inspected argument.
bool printOne(void* context, int item) {
  PrintingPass* run = static_cast<PrintingPass*>(context);
  showProgress(printingStage(), run->arguments, item + 1, run->argumentCount);
  const Argument& argument = run->arguments[item + 1];
  InspectedArgument* file = placeOf(run, item);
  if (run->printed.records == RecordFormat::none)
    return printInspected(argument, run->printed.nameWidth, file) == 1;
  if (file->outOfMemory) fatalStop("%s", outOfMemoryMessage);
  return writeRecord(argument, run->printed.records, *file,
                     recordRoomOf(run, item), &run->recordLine) == 1;
}

const PassSteps printingSteps = {inspectAhead, finishInspection, printOne};

bool printAll(int argumentCount, const Argument* arguments,
              const PrintedAs& printed) {
  PassPlan plan = planPass(argumentCount - 1);
  PrintingPass run;
  run.arguments = arguments;
  run.argumentCount = argumentCount;
  run.printed = printed;
  run.places = placesFor<InspectedArgument>(&plan);
  run.placeCount = placeCountFor(plan.threads);
  // Without room for lines, the calling thread builds every one.
  if (printed.records != RecordFormat::none && plan.threads > 1)
    run.recordRooms.reset(new (std::nothrow) RecordRoom[run.placeCount]);
  bool failed = runPass(argumentCount - 1, printingSteps, &run, plan);
  releaseRecordSink(&run.recordLine);
  keptInspections = std::vector<KeptInspection>();
  return failed;
}

}  // namespace

bool runMeasuringPass(int argumentCount, const Argument* arguments,
                      int32_t* nameWidth) {
  PassPlan plan = planPass(argumentCount - 1);
  MeasuringPass run;
  run.arguments = arguments;
  run.argumentCount = argumentCount;
  run.nameWidth = nameWidth;
  run.shown = compressionStillMeasured();
  run.places = placesFor<FileMeasures>(&plan);
  run.placeCount = placeCountFor(plan.threads);
  return runPass(argumentCount - 1, measuringSteps, &run, plan);
}

bool runPrintingPass(int argumentCount, const Argument* arguments,
                     int32_t nameWidth) {
  return printAll(argumentCount, arguments, {nameWidth, RecordFormat::none});
}

bool runRecordPass(int argumentCount, const Argument* arguments,
                   RecordFormat format) {
  showProgress(printingStage(), arguments, 1, argumentCount);
  writeRecordHeader(format);
  return printAll(argumentCount, arguments, {0, format});
}
