// The settings record, the fatal stop and the driver facts that the
// report and the help screen read.

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "settings/settings.h"
#include "text/text.h"

Settings settings;

const char* const outOfMemoryMessage = "メモリー不足";
const char* const outputFailedMessage = "標準出力に書き込めません";
const char* const pipeClosedMessage = "出力先のパイプが閉じられました";

void fatalStop(const char* format, ...) {
  writeFormatted(OutputStream::standardError, "\n\a処理停止:");
  va_list args;
  va_start(args, format);
  writeFormattedList(OutputStream::standardError, format, args);
  va_end(args);
  writeBytes(OutputStream::standardError, "\n", 1);
  endProcess(1);
}

bool isOptionArgument(const Argument& argument) {
  const char* text = argument.text;
  if (text[0] == '\0') return false;
  if (text[0] == settings.switchChar && text[0] != '/') return true;
  return text[0] == '/' && !argumentNamesPath(argument.stored);
}

StoredPath configPathBeside(const StoredPath& programPath) {
  StoredPath config;
  char* text = configPathOf(programPath.text.c_str());
  if (text == nullptr) fatalStop("%s", outOfMemoryMessage);
  config.text = text;
  free(text);
  // "." and the separators are one character in both forms.
  config.stored = programPath.stored;
  size_t dot = config.stored.rfind('.');
  bool extension = dot != NativeString::npos;
  for (size_t index = dot + 1; extension && index < config.stored.size(); ++index)
    if (isStoredSeparator(config.stored[index])) extension = false;
  if (extension)
    config.stored.erase(dot);
  config.stored += storedNameOfText(".cfg");
  return config;
}

char* configPathOf(const char* programPath) {
  if (programPath == nullptr) return nullptr;
  size_t length = strlen(programPath);
  char* path = static_cast<char*>(malloc(length + sizeof ".cfg"));
  if (path == nullptr) return nullptr;
  memcpy(path, programPath, length + 1);
  return replaceExtension(path, "cfg");
}
