// The settings record, the fatal stop and the driver facts that the
// report and the help screen read.

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/platform.h"
#include "settings/settings.h"
#include "text/text.h"

Settings settings;

const char* const outOfMemoryMessage = "メモリー不足";
const char* const outputFailedMessage = "標準出力に書き込めません";

namespace {
thread_local int deferredStops = 0;
}  // namespace

FatalStopDeferred::FatalStopDeferred() { ++deferredStops; }
FatalStopDeferred::~FatalStopDeferred() { --deferredStops; }

void fatalStop(const char* format, ...) {
  if (deferredStops > 0) throw std::bad_alloc();
  writeFormatted(OutputStream::standardError, "\n\a処理停止:");
  va_list args;
  va_start(args, format);
  writeFormattedList(OutputStream::standardError, format, args);
  va_end(args);
  writeBytes(OutputStream::standardError, "\n", 1);
  endProcess(1);
}

bool isOptionArgument(const char* argument) {
  if (argument[0] == '\0') return false;
  if (argument[0] == settings.switchChar && argument[0] != '/') return true;
  return argument[0] == '/' && !argumentNamesPath(argument);
}

char* configPathOf(const char* programPath) {
  if (programPath == nullptr) return nullptr;
  size_t length = strlen(programPath);
  char* path = static_cast<char*>(malloc(length + sizeof ".cfg"));
  if (path == nullptr) return nullptr;
  memcpy(path, programPath, length + 1);
  return replaceExtension(path, "cfg");
}
