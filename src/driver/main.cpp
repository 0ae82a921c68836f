// The program entry: wildcard arguments are expanded before the flow runs.

#include <new>

#include "driver/flow.h"
#include "driver/wildcard.h"
#include "platform/platform.h"
#include "settings/settings.h"

namespace {

// Kept, as the process keeps its own vector: the expanded one holds the
// arguments that did not expand, and a wildcard's own texts stay here.
Argument* startedVector = nullptr;

// A shortage of memory ends the process the same way wherever the library
// runs into it: with 255 while the arguments are converted and expanded,
// later through the fatal stop.  Each handler first clears itself, so that a shortage
// while it reports cannot call it again.
[[noreturn]] void argumentsOutOfMemory() {
  std::set_new_handler(nullptr);
  writeFormatted(OutputStream::standardError,
                 "引数を展開する領域が足りません。\n");
  endProcess(255);
}

[[noreturn]] void runOutOfMemory() {
  std::set_new_handler(nullptr);
  fatalStop("%s", outOfMemoryMessage);
}

// A report that cannot be written is no report: the run ends with the
// fatal stop, which says why.  On POSIX the signal of a closed pipe ends
// the run before this, as it ends other commands; Windows has no such
// signal, and an exit code of 1 alone would tell nothing.
void outputFailed(WriteOutcome outcome) {
  fatalStop("%s", outcome == WriteOutcome::readerQuit ? pipeClosedMessage
                                                      : outputFailedMessage);
}

}  // namespace

int main(int startCount, char** startArguments) {
  setOutputFailureHandler(outputFailed);
  std::set_new_handler(argumentsOutOfMemory);
  int argumentCount = 0;
  Argument* arguments = nullptr;
  if (!platformStart(startCount, startArguments, &argumentCount, &arguments))
    argumentsOutOfMemory();
  startedVector = arguments;
  if (!expandWildcards(&argumentCount, &arguments)) argumentsOutOfMemory();
  std::set_new_handler(runOutOfMemory);
  int exitCode = runProgram(argumentCount, arguments);
  endProcess(exitCode);
}
