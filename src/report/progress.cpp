// Progress on standard error: the rules of when and what, and the one
// record of the run's progress, which only the calling thread touches.

#include "report/progress.h"

#include <cstring>

#include "platform/platform.h"

ProgressSources progressSources = {tickCount, errorIsConsole, outputIsConsole};

namespace {

// The run's progress.  The shown columns are those of a redrawn line
// still on the terminal.
struct ProgressMeter {
  ProgressRequest request = ProgressRequest::off;
  ProgressStyle style = ProgressStyle::none;  // none until chosen
  bool ended = true;  // nothing more is shown in this run
  ProgressTimes times = {0, 0, false};
  ProgressStage stage = ProgressStage::walking;
  bool staged = false;  // a stage has begun
  uint32_t stageStart = 0;
  int counted = 1;     // arguments before this one are counted in done
  int64_t done = 0;    // file arguments of the stage done
  int64_t total = -1;  // file arguments of the stage, once counted
  size_t shownColumns = 0;
};
ProgressMeter meter;

const char* stageLabel(ProgressStage stage) {
  switch (stage) {
    case ProgressStage::walking:
      return "走査中";
    case ProgressStage::measuring:
      return "測定中";
    case ProgressStage::checking:
      return "検査中";
    case ProgressStage::printing:
      return "出力中";
  }
  return "";
}

// A text built of whole pieces: a piece that does not fit ends it, so that
// no character is cut.
struct TextBuilder {
  char* out;
  size_t capacity;
  size_t length = 0;
  bool full = false;

  void append(const char* piece) {
    size_t size = strlen(piece);
    if (full || length + size >= capacity) {
      full = true;
      return;
    }
    memcpy(out + length, piece, size);
    length += size;
    out[length] = '\0';
  }

  void appendNumber(int64_t value) {
    char digits[24];
    char* end = digits + sizeof digits - 1;
    *end = '\0';
    append(digitsBefore(end, value < 0 ? 0 : static_cast<uint64_t>(value)));
  }
};

void writeText(const char* text, size_t length) {
  writeBytes(OutputStream::standardError, text, length);
}

void writeSpaces(size_t count) {
  static const char spaces[] = "                                ";
  while (count > 0) {
    size_t part = count < sizeof spaces - 1 ? count : sizeof spaces - 1;
    writeText(spaces, part);
    count -= part;
  }
}

void draw(uint32_t now, int64_t done, int64_t total) {
  char text[160];
  int64_t rate = filesPerSecond(done, now - meter.stageStart);
  size_t length =
      progressText(meter.stage, done, total, rate, text, sizeof text);
  if (meter.style == ProgressStyle::lines) {
    writeText(text, length);
    writeText("\n", 1);
  } else {
    // Over the line drawn before, its rest blanked.
    writeText("\r", 1);
    writeText(text, length);
    if (meter.shownColumns > length) writeSpaces(meter.shownColumns - length);
    if (length > meter.shownColumns) meter.shownColumns = length;
  }
  flushOutput(OutputStream::standardError);
  meter.times.lastDrawn = now;
  meter.times.drawn = true;
}

}  // namespace

ProgressStyle progressStyleFor(ProgressRequest request, bool errorIsTerminal) {
  if (request == ProgressRequest::off) return ProgressStyle::none;
  if (errorIsTerminal) return ProgressStyle::redrawn;
  return request == ProgressRequest::forced ? ProgressStyle::lines
                                            : ProgressStyle::none;
}

bool progressDue(ProgressStyle style, const ProgressTimes& times,
                 uint32_t now) {
  if (style == ProgressStyle::none) return false;
  // Unsigned differences measure modulo 2^32, across the tick's wrap.
  if (static_cast<uint32_t>(now - times.runStart) < progressDelay) return false;
  if (!times.drawn) return true;
  uint32_t interval =
      style == ProgressStyle::lines ? lineInterval : redrawInterval;
  return static_cast<uint32_t>(now - times.lastDrawn) >= interval;
}

int64_t filesPerSecond(int64_t done, uint32_t elapsed) {
  if (elapsed == 0 || done <= 0) return 0;
  return done * 1000 / static_cast<int64_t>(elapsed);
}

size_t progressText(ProgressStage stage, int64_t done, int64_t total,
                    int64_t perSecond, char* out, size_t capacity) {
  if (capacity == 0) return 0;
  out[0] = '\0';
  TextBuilder text{out, capacity};
  text.append(stageLabel(stage));
  text.append(" ");
  text.appendNumber(done);
  if (total >= 0) {
    text.append("/");
    text.appendNumber(total);
  }
  text.append(" ファイル ");
  text.appendNumber(perSecond);
  text.append("/秒");
  return text.length;
}

void startProgress(ProgressRequest request) {
  meter = ProgressMeter{};
  meter.request = request;
  meter.ended = request == ProgressRequest::off;
  if (!meter.ended) meter.times.runStart = progressSources.tick();
}

namespace {

// Begins `stage` where it is new; false where progress has ended.
bool enterStage(ProgressStage stage) {
  if (meter.staged && stage == meter.stage) return true;
  // The report's lines on the screen are their own progress, and no line
  // of progress may stand among them.
  bool lines = stage == ProgressStage::printing || stage == ProgressStage::checking;
  if (lines && progressSources.outputIsTerminal()) {
    clearProgress();
    meter.ended = true;
    return false;
  }
  meter.staged = true;
  meter.stage = stage;
  meter.stageStart = progressSources.tick();
  meter.counted = 1;
  meter.done = 0;
  meter.total = -1;
  return true;
}

// Whether a draw is due now.  The style is chosen once the run has gone
// on for the delay, so that a short run asks nothing of the system.
bool drawDue(uint32_t now) {
  if (meter.style == ProgressStyle::none) {
    if (static_cast<uint32_t>(now - meter.times.runStart) < progressDelay)
      return false;
    meter.style =
        progressStyleFor(meter.request, progressSources.errorIsTerminal());
    if (meter.style == ProgressStyle::none) {
      meter.ended = true;
      return false;
    }
  }
  return progressDue(meter.style, meter.times, now);
}

int64_t fileArgumentsIn(const Argument* arguments, int from, int to) {
  int64_t files = 0;
  for (int index = from; index < to; ++index)
    if (!arguments[index].option) ++files;
  return files;
}

}  // namespace

void showProgress(ProgressStage stage, const Argument* arguments, int next,
                  int argumentCount) {
  if (meter.ended || !enterStage(stage)) return;
  uint32_t now = progressSources.tick();
  if (!drawDue(now)) return;
  // Counted only where drawn: the files before `next`, from where the
  // count last stood.
  if (meter.total < 0)
    meter.total = fileArgumentsIn(arguments, 1, argumentCount);
  if (next > meter.counted) {
    meter.done += fileArgumentsIn(arguments, meter.counted, next);
    meter.counted = next;
  }
  draw(now, meter.done, meter.total);
}

void showFoundProgress(ProgressStage stage, int64_t found) {
  if (meter.ended || !enterStage(stage)) return;
  uint32_t now = progressSources.tick();
  if (drawDue(now)) draw(now, found, -1);
}

void clearProgress() {
  if (meter.shownColumns == 0) return;
  writeText("\r", 1);
  writeSpaces(meter.shownColumns);
  writeText("\r", 1);
  flushOutput(OutputStream::standardError);
  meter.shownColumns = 0;
}
