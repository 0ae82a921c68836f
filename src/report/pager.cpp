// Placeholder: replaced by the real implementation.
#include <cstdarg>
#include "report/report.h"
#include "platform/platform.h"
const char* const pagerPrompt = "(Continue,/All/Quit)";
ResultPager resultPager = {24, 1, 0};
HelpPager helpPager = {true, 1};
PromptDelay resultPromptDelay;
PromptDelay helpPromptDelay;
PagerConsole pagerConsole = {consoleWindowHeight, readConsoleKey, tickCount};
void PromptDelay::wait(uint32_t) {}
int readKey() { return -1; }
void resultPagerStart(bool, int32_t) { resultPager.rows = 0; }
void pagerAfterOutput(int32_t, const char*) {}
void pagerBeforeLine(int32_t, const char*) {}
int pagedPrintf(const char* format, ...) {
  va_list args; va_start(args, format);
  int n = writeFormattedList(OutputStream::standardOutput, format, args);
  va_end(args); return n;
}
void helpPagerStart(int32_t) {}
void helpPagerPause(const char*) {}
int32_t screenRows(int32_t length) { return length / 80 + (length % 80 ? 1 : 0); }
