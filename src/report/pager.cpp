// Page-wise console output: the result pager counts the screen rows of the
// report and prompts when a page is full; the help pager prompts where the
// help screen asks.  Both share one prompt step.

#include <cstdarg>
#include <cstring>

#include "platform/platform.h"
#include "report/report.h"

const char* const pagerPrompt = "(Continue,/All/Quit)";

ResultPager resultPager = {24, 1, 0};
HelpPager helpPager = {true, 1};
PromptDelay resultPromptDelay;
PromptDelay helpPromptDelay;
PagerConsole pagerConsole = {consoleWindowHeight, readConsoleKey, tickCount,
                             sleepMilliseconds};

namespace {

constexpr uint32_t promptInterval = 500;
constexpr int32_t consoleColumns = 80;
constexpr int noKey = -1;

enum class KeyAction { proceed, all, quit };

KeyAction actionOfKey(int key) {
  switch (key) {
    case 0x1B:
    case 'Q':
    case 'q':
    case 0xC0:  // half-width katakana ta: the Q key in kana mode
      return KeyAction::quit;
    case 'A':
    case 'a':
    case 0xC1:  // half-width katakana chi: the A key in kana mode
      return KeyAction::all;
    case noKey:
      // Standard input is no terminal, so no prompt can ever be answered:
      // switching prompting off keeps every later prompt from waiting.
      return KeyAction::all;
    default:
      return KeyAction::proceed;
  }
}

void writeText(const char* text, size_t length) {
  writeBytes(OutputStream::standardOutput, text, length);
}

void erasePrompt(size_t promptLength) {
  static const char spaces[] = "                                ";
  writeText("\r", 1);
  while (promptLength > 0) {
    size_t chunk = promptLength < sizeof spaces - 1 ? promptLength
                                                    : sizeof spaces - 1;
    writeText(spaces, chunk);
    promptLength -= chunk;
  }
  writeText("\r", 1);
  flushOutput(OutputStream::standardOutput);
}

// Whether a prompt can be answered at all.  The real console knows it
// before the wait; a console put in its place (in the tests) is asked.
bool keysCanBeRead() {
  return pagerConsole.readKey != readConsoleKey || consoleKeysReadable();
}

// Shows the prompt, waits for one key and acts on it.  Returns true when
// the key switches this pager's prompting off; a quit key ends the process.
// Where no key can be read the prompt is answered at once: the delay only
// keeps keys typed ahead from answering it.
bool runPromptStep(PromptDelay& delay, int32_t quitExitCode,
                   const char* prompt) {
  if (keysCanBeRead()) delay.wait(promptInterval);
  size_t promptLength = strlen(prompt);
  writeText(prompt, promptLength);
  flushOutput(OutputStream::standardOutput);
  int key = readKey();
  delay.wait(PromptDelay::restart);
  erasePrompt(promptLength);
  KeyAction action = actionOfKey(key);
  if (action == KeyAction::quit) endProcess(quitExitCode);
  return action == KeyAction::all;
}

void resultPrompt(const char* prompt) {
  resultPager.lines = 0;
  if (runPromptStep(resultPromptDelay, resultPager.quitExitCode, prompt))
    resultPager.rows = 0;
}

}  // namespace

void PromptDelay::wait(uint32_t milliseconds) {
  uint32_t now = pagerConsole.tick();
  if (milliseconds == restart || first) {
    mark = now;
    first = false;
    if (milliseconds == restart) return;
  }
  // Unsigned subtraction measures the elapsed time modulo 2^32, so the
  // wrap of the tick counter makes no difference.
  while (static_cast<uint32_t>(now - mark) <= milliseconds) {
    if (pagerConsole.sleep != nullptr) pagerConsole.sleep(1);  // no busy spin
    now = pagerConsole.tick();
  }
  mark = now;
}

int readKey() { return pagerConsole.readKey(); }

int32_t screenRows(int32_t length) {
  if (length <= 0) return 0;
  return length / consoleColumns + (length % consoleColumns != 0 ? 1 : 0);
}

void resultPagerStart(bool enabled, int32_t quitExitCode) {
  resultPromptDelay.wait(PromptDelay::restart);
  resultPager.quitExitCode = quitExitCode;
  int height = enabled ? pagerConsole.windowHeight() : 0;
  // A window of two rows or fewer leaves no room for a page and its prompt.
  resultPager.rows = height > 2 ? height - 2 : 0;
}

void pagerAfterOutput(int32_t length, const char* prompt) {
  if (resultPager.rows < 1) return;
  resultPager.lines += screenRows(length);
  if (resultPager.lines > resultPager.rows) resultPrompt(prompt);
}

void pagerBeforeLine(int32_t length, const char* prompt) {
  if (resultPager.rows < 1 || resultPager.lines == 0) return;
  int32_t rows = screenRows(length);
  // A one-row line is counted after it is printed; a longer one starts a
  // fresh page rather than being split by the prompt.
  if (rows < 2 || resultPager.lines + rows <= resultPager.rows) return;
  resultPrompt(prompt);
}

int pagedPrintf(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int length =
      writeFormattedList(OutputStream::standardOutput, format, arguments);
  va_end(arguments);
  pagerAfterOutput(length, pagerPrompt);
  return length;
}

int pagedPrintfNamed(const ShownName& name, int32_t nameWidth,
                     const char* format, ...) {
  writeName(OutputStream::standardOutput, name, reportOutputIsConsole());
  int32_t padding = nameWidth > name.columns ? nameWidth - name.columns : 0;
  static const char spaces[] = "                                        ";
  for (int32_t left = padding; left > 0;) {
    int32_t part = left < 40 ? left : 40;
    writeBytes(OutputStream::standardOutput, spaces, static_cast<size_t>(part));
    left -= part;
  }
  va_list arguments;
  va_start(arguments, format);
  int length = writeFormattedList(OutputStream::standardOutput, format, arguments);
  va_end(arguments);
  length += name.columns + padding;
  pagerAfterOutput(length, pagerPrompt);
  return length;
}

void helpPagerStart(int32_t quitExitCode) {
  helpPromptDelay.wait(PromptDelay::restart);
  helpPager.quitExitCode = quitExitCode;
  helpPager.enabled = pagerConsole.windowHeight() > 0;
}

void helpPagerPause(const char* prompt) {
  if (!helpPager.enabled) return;
  if (runPromptStep(helpPromptDelay, helpPager.quitExitCode, prompt))
    helpPager.enabled = false;
}
