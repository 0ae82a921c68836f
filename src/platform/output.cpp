// The one place through which all output leaves the program.

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/platform.h"

namespace {

std::string* captureSinks[2] = {nullptr, nullptr};

std::string*& sinkOf(OutputStream stream) {
  return captureSinks[stream == OutputStream::standardOutput ? 0 : 1];
}

}  // namespace

void captureOutput(OutputStream stream, std::string* sink) {
  sinkOf(stream) = sink;
}

void writeBytes(OutputStream stream, const char* bytes, size_t count) {
  if (count == 0) return;
  if (std::string* sink = sinkOf(stream)) {
    sink->append(bytes, count);
    return;
  }
  emitBytes(stream, bytes, count);
}

void flushOutput(OutputStream stream) {
  if (sinkOf(stream) == nullptr) emitFlush(stream);
}

namespace {

// Builds the text of the conversions that the report lines are made of,
// which would cost a full printf parse for every line: %s and %d with the
// flags "-" and "0" and a width of digits or "*", and %%, by the C99 rules
// (a negative "*" width left-justifies; a null string prints as the C
// library prints it).  Returns the length, or -1 for a format with any
// other conversion or a text that does not fit `capacity`; `args` is then
// partly used.  The list goes by pointer, so that every conversion takes
// its arguments from the one list on every platform.
class SimpleFormatter {
 public:
  SimpleFormatter(char* out, size_t capacity) : out_(out), capacity_(capacity) {}

  int format(const char* format, va_list* args) {
    for (const char* at = format;;) {
      const char* percent = at;
      while (*percent != '%' && *percent != '\0') ++percent;
      if (!putText(at, static_cast<size_t>(percent - at))) return -1;
      if (*percent == '\0') return static_cast<int>(length_);
      at = convert(percent + 1, args);
      if (at == nullptr) return -1;
    }
  }

 private:
  bool putRun(char byte, size_t count) {
    if (count >= capacity_ - length_) return false;
    memset(out_ + length_, byte, count);
    length_ += count;
    return true;
  }

  bool putText(const char* text, size_t count) {
    if (count >= capacity_ - length_) return false;
    char* to = out_ + length_;
    if (count > 8) {
      memcpy(to, text, count);
    } else {
      for (size_t index = 0; index < count; ++index) to[index] = text[index];
    }
    length_ += count;
    return true;
  }

  // One conversion after its "%"; returns where the format goes on, or
  // null.
  const char* convert(const char* at, va_list* args) {
    if (*at == '%') return putText(at, 1) ? at + 1 : nullptr;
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
      return padded(text, strlen(text), false, width, left, false) ? at + 1
                                                                   : nullptr;
    }
    if (*at == 'd') {
      int value = va_arg(*args, int);
      unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value)
                                     : static_cast<unsigned>(value);
      char digits[16];
      char* first = digits + sizeof digits;
      do {
        *--first = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
      } while (magnitude != 0);
      size_t count = static_cast<size_t>(digits + sizeof digits - first);
      return padded(first, count, value < 0, width, left, zeros && !left)
                 ? at + 1
                 : nullptr;
    }
    return nullptr;
  }

  bool padded(const char* text, size_t count, bool minus, size_t width,
              bool left, bool zeros) {
    size_t signLength = minus ? 1 : 0;
    size_t fill = width > count + signLength ? width - count - signLength : 0;
    if (left)
      return putText("-", signLength) && putText(text, count) &&
             putRun(' ', fill);
    if (zeros)
      return putText("-", signLength) && putRun('0', fill) &&
             putText(text, count);
    return putRun(' ', fill) && putText("-", signLength) &&
           putText(text, count);
  }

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
