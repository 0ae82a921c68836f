// The settings record and the fatal stop.

#include <cstdarg>

#include "driver/driver.h"
#include "platform/platform.h"

// Defines the option state shared by the whole process, starting from its in-class defaults, and
// the exit path for fatal errors.
Settings settings;

const char* const outOfMemoryMessage = "メモリー不足";
const char* const outputFailedMessage = "標準出力に書き込めません";

void fatalStop(const char* format, ...) {
  writeFormatted(OutputStream::standardError, "\n\a処理停止:");
  va_list args;
  va_start(args, format);
  writeFormattedList(OutputStream::standardError, format, args);
  va_end(args);
  writeBytes(OutputStream::standardError, "\n", 1);
  // Must not return: fatalStop is declared noreturn, so callers continue without a fallback.
  endProcess(1);
}
