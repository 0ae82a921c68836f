// The program entry: wildcard arguments are expanded before the flow runs.

#include "driver/driver.h"
#include "platform/platform.h"

int main(int argumentCount, char** arguments) {
  platformStart();
  if (!expandWildcards(&argumentCount, &arguments)) {
    writeFormatted(OutputStream::standardError,
                   "引数を展開する領域が足りません。\n");
    endProcess(255);
  }
  int exitCode = runProgram(argumentCount, arguments);
  endProcess(exitCode);
}
