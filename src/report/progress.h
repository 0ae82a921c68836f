// Progress on standard error: a sign of life on long runs, while the
// report is not yet on the screen.  Shown only on the calling thread,
// where it meets files; workers never touch it.
#ifndef PIXDIM_REPORT_PROGRESS_H_
#define PIXDIM_REPORT_PROGRESS_H_

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

// What the command line asks of progress: "--progress", "--no-progress",
// or neither (progress while standard error is a terminal).
enum class ProgressRequest : uint8_t { automatic, forced, off };

// How progress is shown: not at all, as one line redrawn on a terminal,
// or as plain lines (standard error no terminal, progress forced).
enum class ProgressStyle : uint8_t { none, redrawn, lines };

// The part of the run that progress counts.  The printing stage (checking,
// under --check) counts only where the report lines do not show on the
// screen themselves.
enum class ProgressStage : uint8_t { walking, measuring, checking, printing };

// ---- The rules, pure ----------------------------------------------------

// The style for a request where standard error is or is not a terminal.
ProgressStyle progressStyleFor(ProgressRequest request, bool errorIsTerminal);

// Milliseconds a run goes on before its first progress, and between two
// draws of each style.
constexpr uint32_t progressDelay = 500;
constexpr uint32_t redrawInterval = 100;
constexpr uint32_t lineInterval = 1000;

// When progress is drawn: ticks are milliseconds that wrap at 2^32.
struct ProgressTimes {
  uint32_t runStart;    // the run's start
  uint32_t lastDrawn;   // the last draw, where drawn is set
  bool drawn;
};

// True when a draw of `style` is due at `now`: the run has gone on for
// progressDelay, and the style's interval has passed since the last draw.
bool progressDue(ProgressStyle style, const ProgressTimes& times, uint32_t now);

// Files per second, `done` in `elapsed` milliseconds; 0 before the first
// millisecond.
int64_t filesPerSecond(int64_t done, uint32_t elapsed);

// The progress text of a stage (code page 932, no line end) into `out`,
// zero-terminated: the files done, "/" and the total where it is known
// (`total` >= 0), and the rate.  Where `capacity` is short, the text ends
// before the first piece that does not fit whole.  Returns its length,
// which is also its width in columns.
size_t progressText(ProgressStage stage, int64_t done, int64_t total,
                    int64_t perSecond, char* out, size_t capacity);

// ---- The run's progress, on the calling thread -------------------------

// Where progress comes from: the clock, and whether standard error and
// standard output are terminals.  Tests replace them.
struct ProgressSources {
  uint32_t (*tick)();
  bool (*errorIsTerminal)();
  bool (*outputIsTerminal)();
};
extern ProgressSources progressSources;

// Starts the run's progress clock and chooses the style; called once by
// the program flow at the run's start, before any stage.
void startProgress(ProgressRequest request);

// The calling thread has come to argument `next` of `stage` (1 up to
// `argumentCount`): every file argument before it is done.  Draws where a
// draw is due, counting file arguments alone; a new stage counts its
// files anew and restarts the rate.  The printing and checking stages
// draw only while standard output is no terminal; where it is one, the
// line is cleared there, before the report's first line and any page
// prompt, and progress ends.  Cheap where
// nothing is shown.
void showProgress(ProgressStage stage, const Argument* arguments, int next,
                  int argumentCount);

// The same for a stage whose files are counted as they are found, with no
// total known: `found` so far.
void showFoundProgress(ProgressStage stage, int64_t found);

// Clears a line that was drawn on the terminal, so that what follows on
// the screen stays as it is; called before the run's end.
void clearProgress();

#endif  // PIXDIM_REPORT_PROGRESS_H_
