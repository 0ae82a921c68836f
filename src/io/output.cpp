// The one place through which all output leaves the program.

#include <cstdio>
#include <cstring>
#include <string>

#include "io/output.h"
#include "text/unicode.h"

namespace {

std::string* captureSinks[2] = {nullptr, nullptr};

std::string*& sinkOf(OutputStream stream) {
  return captureSinks[stream == OutputStream::standardOutput ? 0 : 1];
}

OutputFailureHandler failureHandler = nullptr;
bool outputLost = false;  // standard output failed: the rest is dropped

bool isDropped(OutputStream stream) {
  return stream == OutputStream::standardOutput && outputLost;
}

void noteOutcome(OutputStream stream, WriteOutcome outcome) {
  if (outcome == WriteOutcome::written ||
      stream != OutputStream::standardOutput)
    return;
  outputLost = true;
  // Cleared first: the handler's own way out flushes once more.
  OutputFailureHandler handler = failureHandler;
  failureHandler = nullptr;
  if (handler != nullptr) handler(outcome);
}

}  // namespace

void captureOutput(OutputStream stream, std::string* sink) {
  sinkOf(stream) = sink;
}

void setOutputFailureHandler(OutputFailureHandler handler) {
  failureHandler = handler;
}

void writeBytes(OutputStream stream, const char* bytes, size_t count) {
  if (count == 0) return;
  if (std::string* sink = sinkOf(stream)) {
    sink->append(bytes, count);
    return;
  }
  if (!isDropped(stream)) noteOutcome(stream, emitBytes(stream, bytes, count));
}

void writeUtf8(OutputStream stream, const char* bytes, size_t count) {
  if (count == 0) return;
  if (std::string* sink = sinkOf(stream)) {
    sink->append(bytes, count);
    return;
  }
  if (!isDropped(stream)) noteOutcome(stream, emitUtf8(stream, bytes, count));
}

void writeName(OutputStream stream, const ShownName& name, bool controlsShown) {
  if (name.storedLength == 0) return;
  if (std::string* sink = sinkOf(stream)) {
    size_t start = sink->size();
    sink->append(name.text, name.textLength);
    if (controlsShown) replaceControlBytes(&(*sink)[start], sink->size() - start);
    return;
  }
  if (!isDropped(stream))
    noteOutcome(stream, emitName(stream, name, controlsShown));
}

void flushOutput(OutputStream stream) {
  if (sinkOf(stream) == nullptr && !isDropped(stream))
    noteOutcome(stream, emitFlush(stream));
}

namespace {

// Builds the text of the conversions that the report lines are made of,
// which would cost a full printf parse for every line: %s and %d with the
// flags "-" and "0" and a width of digits or "*", and %%, by the C99 rules
// (a negative "*" width left-justifies; a null string prints as the C
// library prints it).  Returns the length, or -1 for a format with any
// other conversion or a text that does not fit `capacity`; `args` is then
// partly used.  The list goes by pointer, so that every conversion takes
// its arguments from the one list on every platform.  A report line is a
// dozen conversions of a few bytes each: short copies are plain loops
// rather than calls.
class SimpleFormatter {
 public:
  SimpleFormatter(char* out, size_t capacity) : out_(out), capacity_(capacity) {}

  int format(const char* format, va_list* args) {
    for (const char* at = format;;) {
      const char* percent = at;
      while (*percent != '%' && *percent != '\0') ++percent;
      if (!put(at, static_cast<size_t>(percent - at))) return -1;
      if (*percent == '\0') return static_cast<int>(length_);
      at = convert(percent + 1, args);
      if (at == nullptr) return -1;
    }
  }

 private:
  bool fits(size_t count) const { return count < capacity_ - length_; }

  bool fill(size_t count) {
    if (!fits(count)) return false;
    char* to = out_ + length_;
    if (count > shortRun)
      memset(to, ' ', count);
    else
      for (size_t index = 0; index < count; ++index) to[index] = ' ';
    length_ += count;
    return true;
  }

  bool put(const char* text, size_t count) {
    if (!fits(count)) return false;
    char* to = out_ + length_;
    if (count > shortRun)
      memcpy(to, text, count);
    else
      for (size_t index = 0; index < count; ++index) to[index] = text[index];
    length_ += count;
    return true;
  }

  // One conversion after its "%"; returns where the format goes on, or
  // null.
  const char* convert(const char* at, va_list* args) {
    if (*at == '%') return put(at, 1) ? at + 1 : nullptr;
    bool left = false, zeros = false;
    for (;; ++at) {
      if (*at == '-')
        left = true;
      else if (*at == '0')
        zeros = true;
      else
        break;
    }
    size_t width = 0;
    if (*at == '*') {
      int given = va_arg(*args, int);
      if (given < 0) left = true;
      width = given < 0 ? 0u - static_cast<unsigned>(given)
                        : static_cast<unsigned>(given);
      ++at;
    } else {
      for (; *at >= '0' && *at <= '9'; ++at) {
        width = width * 10 + static_cast<size_t>(*at - '0');
        if (width >= capacity_) return nullptr;
      }
    }
    if (width >= capacity_) return nullptr;
    if (*at == 's') {
      if (zeros) return nullptr;  // no C99 meaning
      const char* text = va_arg(*args, const char*);
      if (text == nullptr) text = "(null)";
      size_t count = 0;
      while (text[count] != '\0') ++count;
      size_t room = width > count ? width - count : 0;
      bool done = left ? put(text, count) && fill(room)
                       : fill(room) && put(text, count);
      return done ? at + 1 : nullptr;
    }
    if (*at == 'd') return integer(va_arg(*args, int), width, left, zeros)
                               ? at + 1
                               : nullptr;
    return nullptr;
  }

  bool integer(int value, size_t width, bool left, bool zeros) {
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value)
                                   : static_cast<unsigned>(value);
    char digits[16];
    char* first = digitsBefore(digits + sizeof digits, magnitude);
    size_t count = static_cast<size_t>(digits + sizeof digits - first);
    size_t signLength = value < 0 ? 1 : 0;
    size_t room = width > count + signLength ? width - count - signLength : 0;
    if (left)
      return put("-", signLength) && put(first, count) && fill(room);
    if (zeros) {
      if (!put("-", signLength) || !fits(room)) return false;
      for (size_t index = 0; index < room; ++index) out_[length_++] = '0';
      return put(first, count);
    }
    return fill(room) && put("-", signLength) && put(first, count);
  }

  static constexpr size_t shortRun = 8;

  char* out_;
  size_t capacity_;
  size_t length_ = 0;
};

}  // namespace

int writeFormattedList(OutputStream stream, const char* format, va_list args) {
  char small[512];
  va_list simple, again;
  va_copy(simple, args);
  va_copy(again, args);
  int length = SimpleFormatter(small, sizeof small).format(format, &simple);
  va_end(simple);
  if (length < 0) length = vsnprintf(small, sizeof small, format, args);
  if (length < 0) {
    va_end(again);
    return 0;
  }
  if (static_cast<size_t>(length) < sizeof small) {
    writeBytes(stream, small, static_cast<size_t>(length));
  } else {
    std::string large(static_cast<size_t>(length) + 1, '\0');
    vsnprintf(&large[0], large.size(), format, again);
    writeBytes(stream, large.data(), static_cast<size_t>(length));
  }
  va_end(again);
  return length;
}

int writeFormatted(OutputStream stream, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int length = writeFormattedList(stream, format, args);
  va_end(args);
  return length;
}

namespace {
void (*processEndHook)() = nullptr;
}  // namespace

void setProcessEndHook(void (*hook)()) { processEndHook = hook; }

void runProcessEndHook() {
  void (*hook)() = processEndHook;
  processEndHook = nullptr;
  if (hook != nullptr) hook();
}
