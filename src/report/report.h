// Report output: the line of every file, the measuring pass that sets the
// column widths, and page-wise output with the key prompt.
#ifndef PIXDIM_REPORT_REPORT_H_
#define PIXDIM_REPORT_REPORT_H_

#include <cstdint>

#include "jpeg/check.h"
#include "jpeg/jpeg.h"
#include "platform/platform.h"
#include "io/reader.h"

// ---- Column widths ----------------------------------------------------

// Widths in bytes of the report's padded columns.  All 0 at the start of
// the process; the measuring pass raises them, finishColumnWidths settles
// the bits and colours widths, the printing pass only reads them.
struct ColumnWidths {
  uint32_t sizeWidth;
  uint32_t resolutionWidth;
  uint32_t bitsWidth;  // the largest bits per pixel until finishColumnWidths
  uint32_t colorsWidth;
  uint32_t fractionWidth;
  uint32_t percentWidth;
  uint32_t typeWidth;
};
extern ColumnWidths columnWidths;

// Result of a per-argument function of either pass for an argument it
// passes over (an option or a directory).
constexpr int argumentSkipped = 101;

// ---- Printing pass ----------------------------------------------------

// Whether standard output is a console, which decides how report lines show
// control bytes; tests replace it.
extern bool (*reportOutputIsConsole)();

// Prints the report or warning line of one argument through the pager.
// Returns argumentSkipped for an option or a directory (no line), 1 for a
// file that was not reported (whether or not its warning was shown), 0 for
// a file whose report line was printed.
int processArgument(const Argument& argument, int32_t nameWidth);

// The warning line of an argument with a note (an unreadable folder of a
// walk, an empty listed name), where its warning flag is on: "アクセス不能"
// under /V letter e, "空のファイル名" under letter x.  Returns 1: the
// argument was not reported.
int printNote(const Argument& argument, int32_t nameWidth);
// Whether the note's warning flag is on.
bool noteShown(ArgumentNote note);

// Opens `path` (a text), inspects it and prints its line with `nameText`
// in a name column of `nameWidth`.  Returns 0 when a report line was
// printed, else 1.
int reportFile(const char* path, const char* nameText, int32_t nameWidth);

// Where a file argument is read.  The calling thread takes the arguments
// in order and reads any input.  A thread reading ahead of it reads
// ordinary files alone, so that nothing it does waits or ends the process:
// it leaves to the calling thread, which meets it at that argument's turn,
// input read in turn (a pipe, a FIFO, a terminal: opened, not read) and a
// file whose open or reads met a shortage of descriptors or memory (closed,
// to be read again).
enum class Reading : uint8_t { inOrder, ahead };

// What inspecting one argument for its line found: processArgument is
// inspectForReport, which reads and closes the file, then printInspected,
// which prints on the thread of the pager.
struct InspectedArgument {
  bool skipped = false;     // an option or a directory: no line
  int32_t attributes = -1;  // -1: no such path
  bool opened = false;      // the file could be opened
  ScanStatus status = readFailure;
  JpegInfo info = {};
  double length = 0;        // the file's, where a compression column needs it
  CheckResult check;        // with --check, of a file inspected with success
  bool outOfMemory = false;    // the reader's memory ran out
  bool leftToCaller = false;   // read ahead: the calling thread finishes it
  intptr_t turnHandle = -1;    // left input read in turn, open and unread
};
// What a file is inspected for: its report line, which needs the length
// only where a compression column shows, or its record (records.h), which
// always has it and does not read an argument with a note.
enum class Inspection : uint8_t { forLine, forRecord };
// With `kept`, what the measuring pass found of input read in turn, which
// cannot be read twice, is the inspection.
void inspectForReport(const Argument& argument, InspectedArgument* file,
                      Reading reading = Reading::inOrder,
                      const InspectedArgument* kept = nullptr,
                      Inspection purpose = Inspection::forLine);
// On the calling thread: finishes what a thread reading ahead left, as
// inspectForReport in order would have done.
void finishLeftInspection(const Argument& argument, InspectedArgument* file,
                          const InspectedArgument* kept,
                          Inspection purpose = Inspection::forLine);
// Opens an argument for either pass and returns its attributes as
// openArgument does.  Read ahead, *left says that the calling thread must
// open or read it itself: input read in turn (its handle, open and
// unread, in *turnHandle), an open that met a shortage of descriptors or
// memory, or a path whose open would take memory from the heap.
int32_t openForPass(const Argument& argument, Reading reading,
                    ByteReader* reader, bool* left, intptr_t* turnHandle);
// Inspects the file open in `reader`, if it is, and closes it.  Returns
// whether a read met a shortage of descriptors or memory.
bool inspectOpenReader(ByteReader* reader, InspectedArgument* file,
                       Inspection purpose);
// Prints the line; out of memory, it stops the process there instead.
int printInspected(const Argument& argument, int32_t nameWidth,
                   InspectedArgument* file);

// ---- Measuring pass ---------------------------------------------------

// Widens `nameWidth` and the column widths for one argument.  Returns
// argumentSkipped for an option or a directory, 1 for a file that could
// not be measured, 0 otherwise.
int measureArgument(const Argument& argument, int32_t* nameWidth);

// The measuring pass inspects every file on its own, then folds what each
// needs into the column widths in argument order (the compression columns
// stop widening at a limit, so their order counts).  measureArgument is the
// two in one.

// Which compression columns are still measured: not shown, or at their
// limit, they are not, and a file needs no length for them.
struct CompressionWanted {
  bool fraction;
  bool percent;
};
CompressionWanted compressionStillMeasured();

// What one file argument needs of the columns, alone.
struct FileMeasures {
  int result = argumentSkipped;  // measureArgument's result for it
  int32_t nameLength = -1;       // where the name column counts its name
  ColumnWidths widths = {};      // size, resolution and type widths; the
                                 // bits width holds its bits per pixel
  int fraction = -1;             // own measures, -1 where not measured
  int percent = -1;
  bool outOfMemory = false;      // the reader's
  bool leftToCaller = false;     // as InspectedArgument's
  intptr_t turnHandle = -1;
  // Input read in turn is inspected once, for its line, and measured by
  // that inspection, which the printing pass then reports.
  bool readInTurn = false;
  InspectedArgument inTurn;
};

// Measures one argument without the format name (input read in turn with
// it, in out->inTurn); reads and closes the file.
void measureArgumentAlone(const Argument& argument,
                          const CompressionWanted& wanted, FileMeasures* out,
                          Reading reading = Reading::inOrder);
// On the calling thread: finishes what a thread measuring ahead left.
void finishLeftMeasure(const Argument& argument, const CompressionWanted& wanted,
                       FileMeasures* out);

// Folds one file's measures into the column widths and `nameWidth`; in
// argument order.
void foldMeasures(const FileMeasures& measures, int32_t* nameWidth);

// Whether a file's measures bring a compression column to its limit
// (*reached says which), after which later files need not be measured.
bool compressionLimitReached(const FileMeasures& measures,
                             CompressionWanted* reached);

// Turns the largest bits per pixel into the bits and colours widths.  Runs
// once, also when no measuring pass ran.
void finishColumnWidths();

// The largest width in columns of a file argument's name (index 1 on;
// options and those beginning with '-' are passed over), its last
// component as the file system spells it unless `rawNames`; 0 when no
// argument counts.
int32_t maxArgumentNameWidth(int argumentCount, const Argument* arguments,
                             bool rawNames);

// ---- The passes ---------------------------------------------------------

// The two passes over the arguments from index 1 on, with files read on
// several threads where there are many (passThreadCount, pool/plan.h).  Widths, warnings
// and lines come out as a pass on one thread makes them, and so does every
// fault: a thread that cannot be started leaves the files to those that
// did, or to the calling thread alone.  Input read in turn is read once:
// the measuring pass keeps what it found in it, and the printing pass
// reports that.  Each returns whether a file failed.
bool runMeasuringPass(int argumentCount, const Argument* arguments,
                      int32_t* nameWidth);
bool runPrintingPass(int argumentCount, const Argument* arguments,
                     int32_t nameWidth);

// ---- Pagers -----------------------------------------------------------

// The prompt every caller passes.
extern const char* const pagerPrompt;  // "(Continue,/All/Quit)"

struct ResultPager {
  int32_t rows;          // rows per page before the prompt; <= 0: no paging
  int32_t quitExitCode;  // exit code of the process at a quit key
  int32_t lines;         // rows counted since the last prompt
};
extern ResultPager resultPager;

struct HelpPager {
  bool enabled;
  int32_t quitExitCode;
};
extern HelpPager helpPager;

// Keeps two prompts of one pager at least a given time apart.
class PromptDelay {
 public:
  static constexpr uint32_t restart = 0xFFFFFFFFu;
  PromptDelay() : first(true), mark(0) {}
  // With `restart`, starts the interval now.  Otherwise waits until more
  // than `milliseconds` have passed since the mark (modulo 2^32), then
  // sets the mark to now.
  void wait(uint32_t milliseconds);

  bool first;
  uint32_t mark;
};
extern PromptDelay resultPromptDelay;
extern PromptDelay helpPromptDelay;

// The console services the pagers use; tests replace them.
struct PagerConsole {
  int (*windowHeight)();  // rows of the visible window, or -1: no console
  int (*readKey)();       // one key's byte after emptying the input, or -1
  uint32_t (*tick)();     // milliseconds, wrapping at 2^32
  void (*sleep)(uint32_t milliseconds);  // between polls; may be null
};
extern PagerConsole pagerConsole;

// The character byte of one key; -1 when no key can be read.
int readKey();

// Sets up the result pager: `rows` from the console window (height - 2),
// or 0 when `enabled` is off or standard output is no console.
void resultPagerStart(bool enabled, int32_t quitExitCode);

// Counts the screen rows of `length` bytes just printed and prompts when
// the page is full.  May end the process at a quit key.
void pagerAfterOutput(int32_t length, const char* prompt);

// Prompts before a line of `length` bytes that would wrap past the end of
// a page that is not empty.  May end the process at a quit key.
void pagerBeforeLine(int32_t length, const char* prompt);

// Prints formatted text to standard output and counts it; returns the
// number of bytes printed.
int pagedPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// As pagedPrintf, for a line that begins with `name` in a column of
// `nameWidth` (padded with spaces to it), shown as the file system stores
// it (writeName), control characters as "?" on a console.  Returns the
// columns printed.
int pagedPrintfNamed(const ShownName& name, int32_t nameWidth,
                     const char* format, ...)
    __attribute__((format(printf, 3, 4)));

void helpPagerStart(int32_t quitExitCode);
// Prompts when the help pager is enabled.  May end the process.
void helpPagerPause(const char* prompt);

// Screen rows of a text of `length` bytes on an 80-column console.
int32_t screenRows(int32_t length);

#endif  // PIXDIM_REPORT_REPORT_H_
