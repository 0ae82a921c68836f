// The configuration reader over any file and any environment: every line
// read with readConfigLine into the line buffer the program uses, then
// expanded with expandVariables as the file is applied and as it is listed,
// and once more in a buffer only a little larger than the line, so that a
// value that does not fit meets the bound often.  Option lines then go
// through parseOption.  Buffers are heap blocks of their exact sizes, so
// that a write one byte past them is caught.
//
// Input: "NAME=VALUE" lines of the environment, a zero byte, then the
// file's bytes (which may hold zero bytes).  Without a zero byte the whole
// input is the file and the environment is empty.

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "driver/config.h"
#include "driver/options.h"
#include "fuzz_support.h"
#include "settings/settings.h"

namespace {

constexpr size_t lineBufferSize = 10241;
constexpr size_t applyWorkSize = 1025;
constexpr size_t applyNameLimit = 1023;
constexpr size_t listWorkSize = 1024;
constexpr size_t listNameLimit = 1022;

struct Variable {
  std::string name, value;
};
std::vector<Variable> environment;

bool equalFolded(const std::string& a, const char* b) {
  if (a.size() != strlen(b)) return false;
  for (size_t index = 0; index < a.size(); ++index) {
    unsigned char left = static_cast<unsigned char>(a[index]);
    unsigned char right = static_cast<unsigned char>(b[index]);
    if (left >= 'A' && left <= 'Z') left = static_cast<unsigned char>(left + 32);
    if (right >= 'A' && right <= 'Z') right = static_cast<unsigned char>(right + 32);
    if (left != right) return false;
  }
  return true;
}

// As the platform looks names up: an exact match first, then one without
// regard to letter case; an empty name is never found.
const char* fuzzEnvironment(const char* name) {
  if (name == nullptr || *name == '\0') return nullptr;
  for (const Variable& variable : environment)
    if (variable.name == name) return variable.value.c_str();
  for (const Variable& variable : environment)
    if (equalFolded(variable.name, name)) return variable.value.c_str();
  return nullptr;
}

void readEnvironment(const std::string& text) {
  environment.clear();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string entry = text.substr(start, end - start);
    size_t equals = entry.find('=');
    if (equals != std::string::npos && equals > 0)
      environment.push_back({entry.substr(0, equals), entry.substr(equals + 1)});
    start = end + 1;
  }
}

bool isLineSpace(char byte) {
  return byte == ' ' || byte == '\t' || byte == '\v' || byte == '\f';
}

// A zero byte is stored like any other and ends the line as a text, so
// the trailing test only holds for a file without one.
void requireTrimmed(const char* line, bool fileHasZero) {
  size_t length = strlen(line);
  require(length < lineBufferSize, "readConfigLine: line past its buffer");
  if (length == 0) return;
  require(!isLineSpace(line[0]), "readConfigLine: leading white space kept");
  require(fileHasZero || !isLineSpace(line[length - 1]),
          "readConfigLine: trailing white space kept");
  require(strchr(line, '#') == nullptr && strchr(line, ';') == nullptr,
          "readConfigLine: a comment kept");
}

// expandVariables in a line buffer of `capacity` bytes, exactly.
std::string expandIn(const char* line, size_t capacity, size_t workSize,
                     size_t nameLimit) {
  char* buffer = static_cast<char*>(malloc(capacity));
  char* work = static_cast<char*>(malloc(workSize));
  require(buffer != nullptr && work != nullptr, "no memory");
  memcpy(buffer, line, strlen(line) + 1);
  expandVariables(buffer, capacity, work, nameLimit);
  require(strlen(buffer) < capacity, "expandVariables: line past its buffer");
  std::string expanded(buffer);
  free(work);
  free(buffer);
  return expanded;
}

void applyLine(const char* line, size_t slack) {
  std::string applied =
      expandIn(line, lineBufferSize, applyWorkSize, applyNameLimit);
  expandIn(line, lineBufferSize, listWorkSize, listNameLimit);
  expandIn(line, strlen(line) + 1 + slack, applyWorkSize, applyNameLimit);
  if (applied[0] == '/') parseOption(applied.c_str());
  whiteSpaceKind(applied.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  configEnvironment = fuzzEnvironment;
  settings = Settings{};
  bool split = memchr(data, 0, size) != nullptr;
  readEnvironment(split ? textUpToZero(data, size) : std::string());
  std::string file = split ? restAfterZero(data, size)
                           : std::string(reinterpret_cast<const char*>(data), size);
  size_t slack = size % 64;

  FuzzReader reader(file);
  char* line = static_cast<char*>(malloc(lineBufferSize));
  require(line != nullptr, "no memory");
  LineEnd lineEnd = 0, fileLineEnd = 0;
  size_t lines = 0;
  for (;;) {
    ConfigLineStatus status =
        readConfigLine(line, lineBufferSize, reader, &lineEnd);
    require(status == lineRead || status == endOfFile ||
                status == forbiddenByte,
            "readConfigLine: a status it never produces");
    require(lineEnd == 0 || lineEnd == 0x0A || lineEnd == 0x0D ||
                lineEnd == 0x0D0A,
            "readConfigLine: no such line end");
    if (status != lineRead) break;
    require(++lines <= file.size() + 1, "more lines than bytes");
    requireTrimmed(line, file.find('\0') != std::string::npos);
    if (fileLineEnd != 0 && lineEnd != 0 && lineEnd != fileLineEnd) break;
    if (lineEnd != 0) fileLineEnd = lineEnd;
    if (line[0] != '\0') applyLine(line, slack);
  }
  free(line);
  return 0;
}
