// The one place through which all output leaves the program.

#include <cstdio>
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

int writeFormattedList(OutputStream stream, const char* format, va_list args) {
  char small[512];
  va_list again;
  va_copy(again, args);
  int length = vsnprintf(small, sizeof small, format, args);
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
