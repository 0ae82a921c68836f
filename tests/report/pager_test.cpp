/*
 * Drives the result pager, the help pager and the delay between prompts against a scripted
 * console, without a real window, keyboard or waiting. The fixture puts the fake functions into
 * the global pagerConsole and captures the output; a start function then reads the window height,
 * printing counts screen rows, and a full page shows the prompt, waits on the fake clock and takes
 * the next scripted key. Pagers, delays and console are global state, so each test starts from set
 * values and the old ones are put back afterwards. A test must queue its keys before the output
 * that will prompt for them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "report/report.h"
#include "support/temp_files.h"

namespace {

// A console the pagers see through pagerConsole: a window height, a script
// of keys and a clock that moves one millisecond at every reading.
struct FakeConsole {
  // A height of -1 stands for having no console.
  int height = 25;
  std::deque<int> keys;
  std::vector<uint32_t> keyTimes;         // the clock when each key was read
  std::vector<std::string> outputAtKey;   // the output when each key was read
  uint32_t now = 1000;
  uint64_t tickReadings = 0;
  // While this is null, fakeReadKey records an empty text for each key.
  const std::string* output = nullptr;
};
FakeConsole fake;

constexpr uint64_t tickReadingLimit = 50000000;

int fakeWindowHeight() { return fake.height; }

int fakeReadKey() {
  fake.keyTimes.push_back(fake.now);
  fake.outputAtKey.push_back(fake.output ? *fake.output : std::string());
  // An unexpected prompt fails the test but still gets a key that continues, so the pager returns
  // and the remaining checks run.
  if (fake.keys.empty()) {
    ADD_FAILURE() << "a key was read that the test did not expect";
    return 'C';
  }
  int key = fake.keys.front();
  fake.keys.pop_front();
  return key;
}

uint32_t fakeTick() {
  // Aborts instead of recording a failure, because a wait that misses its end would keep calling
  // here and never give control back to the test.
  if (++fake.tickReadings > tickReadingLimit) {
    fprintf(stderr, "the clock was read without end: a wait never ends\n");
    std::abort();
  }
  // The reading returned is the time before the step, so a reading of 1000 leaves now at 1001. The
  // tests' upper bounds leave a few milliseconds for such steps.
  return fake.now++;
}

const std::string prompt = "(Continue,/All/Quit)";
// The prompt is 20 characters long, so 20 spaces between two carriage returns blank it and leave
// the cursor at the start of the row.
const std::string erase = "\r" + std::string(20, ' ') + "\r";
const std::string promptAndErase = prompt + erase;

// Counts occurrences that do not overlap. The part must not be empty, or the search would find the
// same place again without end.
int count(const std::string& text, const std::string& part) {
  int found = 0;
  for (size_t at = text.find(part); at != std::string::npos;
       at = text.find(part, at + part.size()))
    ++found;
  return found;
}

// Lines printed before each prompt, the last entry after the last prompt.
std::vector<int> linesPerPage(const std::string& output) {
  std::vector<int> pages;
  size_t start = 0;
  for (;;) {
    // A page ends only at a prompt followed by its erasure. Output without one gives a single
    // entry, and output ending in one gives a last entry of 0.
    size_t at = output.find(promptAndErase, start);
    std::string page = output.substr(start, at == std::string::npos
                                                ? std::string::npos
                                                : at - start);
    pages.push_back(count(page, "\n"));
    if (at == std::string::npos) return pages;
    start = at + promptAndErase.size();
  }
}

class PagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedConsole = pagerConsole;
    savedResult = resultPager;
    savedHelp = helpPager;
    savedResultDelay = resultPromptDelay;
    savedHelpDelay = helpPromptDelay;
    fake = FakeConsole();
    // Set after fake is replaced, which would clear it. Through this pointer fakeReadKey sees what
    // was on the screen when the key was asked for.
    fake.output = &captured.text();
    pagerConsole = {fakeWindowHeight, fakeReadKey, fakeTick, nullptr};
    resultPager = {24, 1, 0};
    helpPager = {true, 1};
    resultPromptDelay = PromptDelay();
    helpPromptDelay = PromptDelay();
  }
  // The pagers would otherwise keep calling the fake console in later tests of the same process.
  void TearDown() override {
    pagerConsole = savedConsole;
    resultPager = savedResult;
    helpPager = savedHelp;
    resultPromptDelay = savedResultDelay;
    helpPromptDelay = savedHelpDelay;
  }

  // The program's way: start, count one row in advance, then print
  // `lineCount` one-row lines, each announced before it is printed.
  void runReport(int lineCount, bool pause = true) {
    resultPagerStart(pause, 1);
    // A length of 80 is one full row. This row counted in advance is why the first page holds 23
    // lines and later ones 24.
    if (pause) pagerAfterOutput(80, pagerPrompt);
    for (int number = 1; number <= lineCount; ++number) printLine(number);
  }
  static void printLine(int number) {
    // 18 is the printed length for a three-digit number: 8 for the name, 1 for the colon, 8 for
    // the four Japanese characters at two each, and the newline.
    pagerBeforeLine(18, pagerPrompt);
    pagedPrintf("f%03d.jpg:存在せず\n", number);
  }
  // Starts an 80 x `height` console and fills the page up to the prompt.
  void fillFirstPage() {
    resultPagerStart(true, 1);
    for (int number = 0; number <= resultPager.rows; ++number)
      printLine(number);
  }

  CapturedOutput captured;
  PagerConsole savedConsole;
  ResultPager savedResult;
  HelpPager savedHelp;
  PromptDelay savedResultDelay, savedHelpDelay;
};

// Tests whose statement ends the process run in a child of their own.
using PagerDeathTest = PagerTest;

// ---- Setting up -------------------------------------------------------

TEST_F(PagerTest, RowsAreTheWindowHeightLessTwo) {
  // Small windows stop at 0 rows and never go negative; 0 rows is also the state in which nothing
  // prompts.
  struct Case {
    int height;
    int32_t rows;
  } cases[] = {{25, 23}, {50, 48}, {3, 1}, {2, 0}, {1, 0}, {0, 0}, {-1, 0}};
  for (const Case& c : cases) {
    fake.height = c.height;
    resultPagerStart(true, 1);
    EXPECT_EQ(resultPager.rows, c.rows) << "window of " << c.height;
  }
}

TEST_F(PagerTest, PausingOffMeansNoPagingOnAConsole) {
  resultPagerStart(false, 1);
  EXPECT_EQ(resultPager.rows, 0);
}

TEST_F(PagerTest, NothingPromptsWithoutPaging) {
  struct Case {
    const char* what;
    int height;
    bool pause;
  } cases[] = {{"no console", -1, true},
               {"window of 2 rows", 2, true},
               {"pausing off", 25, false}};
  for (const Case& c : cases) {
    captured.clear();
    fake.height = c.height;
    runReport(200, c.pause);
    EXPECT_EQ(count(captured.text(), prompt), 0) << c.what;
    EXPECT_EQ(count(captured.text(), "\n"), 200) << c.what;
  }
  // No key may be waited for either: with paging off the report must run through unattended.
  EXPECT_TRUE(fake.keyTimes.empty());
}

// ---- Counting ---------------------------------------------------------

TEST_F(PagerTest, ScreenRowsOfALength) {
  // Lengths are divided by 80 and rounded up: 80 is 1 row, 81 is 2, and 100000 is exactly 1250. A
  // negative length counts as none.
  struct Case {
    int32_t length, rows;
  } cases[] = {{0, 0},   {1, 1},   {79, 1},  {80, 1}, {81, 2},
               {160, 2}, {161, 3}, {-5, 0}, {100000, 1250}};
  for (const Case& c : cases)
    EXPECT_EQ(screenRows(c.length), c.rows) << c.length << " bytes";
}

TEST_F(PagerTest, AfterOutputCountsScreenRows) {
  resultPagerStart(true, 1);
  struct Case {
    int32_t length, lines;
  } cases[] = {{80, 1}, {81, 2}, {0, 0}, {160, 2}, {161, 3}};
  for (const Case& c : cases) {
    // Cleared for each case, since the rows of one output add to those before it.
    resultPager.lines = 0;
    pagerAfterOutput(c.length, pagerPrompt);
    EXPECT_EQ(resultPager.lines, c.lines) << c.length << " bytes";
  }
  EXPECT_EQ(captured.text(), "");
}

TEST_F(PagerTest, FirstPageHolds23LinesAndLaterPages24) {
  fake.keys = {'C', ' ', '\r'};
  // The 76 lines fill three pages and leave 5, so exactly three keys are used.
  runReport(23 + 24 + 24 + 5);
  EXPECT_EQ(linesPerPage(captured.text()), (std::vector<int>{23, 24, 24, 5}));
  EXPECT_TRUE(fake.keys.empty());
}

TEST_F(PagerTest, PromptIsShownThenReadThenErased) {
  // The prompt comes when the count passes the rows, not when it reaches them: with 2 rows it
  // follows the third line. The count then restarts, so "d" leaves it at 1.
  fake.height = 4;  // two rows per page
  fake.keys = {'C'};
  resultPagerStart(true, 1);
  pagedPrintf("a\n");
  pagedPrintf("b\n");
  pagedPrintf("c\n");
  pagedPrintf("d\n");
  EXPECT_EQ(captured.text(), "a\nb\nc\n(Continue,/All/Quit)\r" +
                                 std::string(20, ' ') + "\rd\n");
  ASSERT_EQ(fake.outputAtKey.size(), 1u);
  EXPECT_EQ(fake.outputAtKey[0], "a\nb\nc\n(Continue,/All/Quit)");
  EXPECT_EQ(resultPager.lines, 1);
}

TEST_F(PagerTest, PagedPrintfReturnsThePrintedLength) {
  resultPagerStart(true, 1);
  // 12 for the padded name, 1 for the colon, 8 for the Japanese text and 1 for the newline make
  // 22. That is still one row, and the empty output below adds none.
  EXPECT_EQ(pagedPrintf("%-*s:存在せず\n", 12, "a.jpg"), 22);
  EXPECT_EQ(pagedPrintf("%s", ""), 0);
  EXPECT_EQ(resultPager.lines, 1);
}

TEST_F(PagerTest, BeforeLinePromptsOnlyForAWrappingLinePastThePage) {
  // With 23 rows, a line prompts beforehand if it is longer than 80, something is already on the
  // page and the sum passes 23. After 22 rows, 81 bytes need 2 and make 24, so it prompts; after
  // 21, 160 bytes make just 23 and do not. On an empty page even 10000 bytes go straight out.
  struct Case {
    int32_t lines, length;
    bool prompts;
  } cases[] = {
      {22, 81, true},    {22, 160, true},  {22, 161, true},
      {22, 80, false},   {22, 1, false},   {21, 160, false},
      {21, 161, true},   {23, 80, false},  {23, 81, true},
      {0, 10000, false}, {1, 10000, true},
  };
  for (const Case& c : cases) {
    captured.clear();
    resultPagerStart(true, 1);
    resultPager.lines = c.lines;
    fake.keys = {'C'};
    pagerBeforeLine(c.length, pagerPrompt);
    EXPECT_EQ(captured.text() == promptAndErase, c.prompts)
        << "lines " << c.lines << ", length " << c.length;
    EXPECT_EQ(resultPager.lines, c.prompts ? 0 : c.lines)
        << "lines " << c.lines << ", length " << c.length;
    fake.keys.clear();
  }
}

TEST_F(PagerTest, OneRowLineOnAFullPageIsPrintedBeforeThePrompt) {
  fake.keys = {'C'};
  resultPagerStart(true, 1);
  // One more row makes 24, past the 23, but a line that does not wrap leaves the prompt to the
  // count taken after it is printed.
  resultPager.lines = resultPager.rows;
  printLine(1);
  EXPECT_EQ(captured.text(), "f001.jpg:存在せず\n" + promptAndErase);
}

TEST_F(PagerTest, LongLineAtThePageEndStartsAFreshPage) {
  fake.keys = {'C'};
  resultPagerStart(true, 1);
  // This row and the 21 lines below make 22. The long line is 85 + 10 = 95 bytes, 2 rows, and 24
  // is past 23, so the prompt comes first and the fresh page then counts 2.
  pagerAfterOutput(80, pagerPrompt);
  for (int number = 1; number <= 21; ++number) printLine(number);
  std::string longName(85, 'n');
  pagerBeforeLine(static_cast<int32_t>(longName.size()) + 10, pagerPrompt);
  pagedPrintf("%s:存在せず\n", longName.c_str());
  const std::string& out = captured.text();
  EXPECT_EQ(linesPerPage(out), (std::vector<int>{21, 1}));
  EXPECT_LT(out.find(promptAndErase), out.find(longName));
  EXPECT_EQ(resultPager.lines, 2);
}

// ---- Keys -------------------------------------------------------------

TEST_F(PagerTest, AllKeysSwitchPromptingOff) {
  // -1: standard input gives no key, so no later prompt may wait for one.
  for (int key : std::initializer_list<int>{'A', 'a', 0xC1, -1}) {
    captured.clear();
    resultPager.lines = 0;
    fake.keys = {key};
    // Starting again sets the rows anew from the window height, which undoes the switching off by
    // the key before.
    runReport(200);
    EXPECT_EQ(count(captured.text(), prompt), 1) << "key " << key;
    EXPECT_EQ(resultPager.rows, 0) << "key " << key;
  }
}

TEST_F(PagerTest, OtherKeysContinue) {
  // 0x1C, 0xBF and 0xC2 lie directly beside the codes 0x1B, 0xC0 and 0xC1 that quit or switch
  // prompting off, so a range drawn too wide would show here.
  for (int key : std::initializer_list<int>{'\r', '\n', 'C', ' ', 0, '0', 'x', 0x1C, 0xBF, 0xC2, 0xFF}) {
    captured.clear();
    resultPager.lines = 0;
    fake.keys = {key, key};
    runReport(23 + 24 + 1);
    EXPECT_EQ(linesPerPage(captured.text()), (std::vector<int>{23, 24, 1}))
        << "key " << key;
    EXPECT_EQ(resultPager.rows, 23) << "key " << key;
  }
}

TEST_F(PagerDeathTest, QuitKeysEndTheProcessWithCode1) {
  for (int key : std::initializer_list<int>{0x1B, 'Q', 'q', 0xC0}) {
    // The statement runs in a child process, so the keys it queues and the exit it causes leave
    // this process and the next turn of the loop untouched.
    EXPECT_EXIT(
        {
          fake.keys = {key};
          runReport(100);
        },
        ::testing::ExitedWithCode(1), "")
        << "key " << key;
  }
}

TEST_F(PagerDeathTest, QuitEndsWithThePagersExitCode) {
  // The code 3 passed to resultPagerStart must come out as the exit code, which shows that the 1
  // of the test above is not fixed.
  EXPECT_EXIT(
      {
        fake.keys = {'q'};
        resultPagerStart(true, 3);
        for (int number = 0; number < 100; ++number) printLine(number);
      },
      ::testing::ExitedWithCode(3), "");
}

// ---- Timing -----------------------------------------------------------

TEST_F(PagerTest, PromptsComeAtLeast500msApartAndAfterTheStart) {
  fake.keys = {'C', 'C', 'C'};
  uint32_t start = fake.now;
  runReport(23 + 24 + 24);
  ASSERT_EQ(fake.keyTimes.size(), 3u);
  // Printing takes no time on the fake clock beyond its readings, so a gap this long can only come
  // from the pager's own wait.
  EXPECT_GT(fake.keyTimes[0] - start, 500u);
  EXPECT_GT(fake.keyTimes[1] - fake.keyTimes[0], 500u);
  EXPECT_GT(fake.keyTimes[2] - fake.keyTimes[1], 500u);
}

TEST_F(PagerTest, HelpPromptsComeAtLeast500msApart) {
  fake.keys = {'C', 'C'};
  uint32_t start = fake.now;
  helpPagerStart(1);
  helpPagerPause(pagerPrompt);
  helpPagerPause(pagerPrompt);
  ASSERT_EQ(fake.keyTimes.size(), 2u);
  EXPECT_GT(fake.keyTimes[0] - start, 500u);
  EXPECT_GT(fake.keyTimes[1] - fake.keyTimes[0], 500u);
}

// ---- Help pager -------------------------------------------------------

TEST_F(PagerTest, HelpPagerIsEnabledOnlyWithAConsole) {
  struct Case {
    int height;
    bool enabled;
  } cases[] = {{25, true}, {1, true}, {0, false}, {-1, false}};
  // One row is enough for the help pager, while the result pager needs a window of at least 3 to
  // have a row to page.
  for (const Case& c : cases) {
    fake.height = c.height;
    helpPagerStart(1);
    EXPECT_EQ(helpPager.enabled, c.enabled) << "window of " << c.height;
  }
}

TEST_F(PagerTest, HelpPauseShowsAndErasesThePrompt) {
  fake.keys = {' '};
  helpPagerStart(1);
  helpPagerPause(pagerPrompt);
  EXPECT_EQ(captured.text(), promptAndErase);
  EXPECT_TRUE(helpPager.enabled);
}

TEST_F(PagerTest, HelpPauseWithoutAConsoleDoesNothing) {
  fake.height = -1;
  helpPagerStart(1);
  helpPagerPause(pagerPrompt);
  EXPECT_EQ(captured.text(), "");
  EXPECT_TRUE(fake.keyTimes.empty());
}

TEST_F(PagerTest, HelpAllKeyStopsLaterPauses) {
  // A single key serves three pauses: if a later one still prompted, fakeReadKey would find no key
  // and fail the test.
  fake.keys = {'a'};
  helpPagerStart(1);
  helpPagerPause(pagerPrompt);
  helpPagerPause(pagerPrompt);
  helpPagerPause(pagerPrompt);
  EXPECT_EQ(captured.text(), promptAndErase);
  EXPECT_FALSE(helpPager.enabled);
}

TEST_F(PagerDeathTest, HelpQuitKeyEndsTheProcessWithCode1) {
  EXPECT_EXIT(
      {
        fake.keys = {0x1B};
        helpPagerStart(1);
        helpPagerPause(pagerPrompt);
      },
      ::testing::ExitedWithCode(1), "");
}

// ---- PromptDelay ------------------------------------------------------

class PromptDelayTest : public PagerTest {};

// Unsigned subtraction stays right across the wrap of the clock: from 0xFFFFFF00 to 0xF5 is 501.
uint32_t elapsedSince(uint32_t start) { return fake.now - start; }

TEST_F(PromptDelayTest, FirstWaitMeasuresFromItself) {
  // The last start lies 256 ms before the wrap, so that wait runs across it.
  for (uint32_t start : {100u, 1000000u, 0xFFFFFF00u}) {
    PromptDelay delay;
    fake.now = start;
    delay.wait(500);
    EXPECT_GE(elapsedSince(start), 501u) << "clock at " << start;
    EXPECT_LE(elapsedSince(start), 503u) << "clock at " << start;
    EXPECT_FALSE(delay.first);
  }
}

TEST_F(PromptDelayTest, RestartOnlySetsTheMark) {
  PromptDelay delay;
  fake.now = 42;
  // The restart value asks for no waiting: one clock reading sets the mark to 42, and the call
  // returns.
  delay.wait(PromptDelay::restart);
  EXPECT_FALSE(delay.first);
  EXPECT_EQ(delay.mark, 42u);
  EXPECT_LE(elapsedSince(42), 1u);
}

TEST_F(PromptDelayTest, WaitsOutTheRestOfTheInterval) {
  PromptDelay delay;
  fake.now = 1000;
  delay.wait(PromptDelay::restart);
  fake.now = 1300;
  // 300 ms of the interval have passed since the mark, so the wait ends just after 1500, not at
  // 1800.
  delay.wait(500);
  EXPECT_GE(fake.now, 1501u);
  EXPECT_LE(fake.now, 1503u);
  EXPECT_LE(fake.now - delay.mark, 1u);  // the next interval starts here
}

TEST_F(PromptDelayTest, ReturnsAtOnceWhenTheIntervalHasPassed) {
  PromptDelay delay;
  fake.now = 1000;
  delay.wait(PromptDelay::restart);
  fake.now = 5000;
  delay.wait(500);
  EXPECT_LE(elapsedSince(5000), 2u);
  // The mark moves to the present, not to 1500 where the old interval ended, so time already lost
  // does not shorten the next wait.
  EXPECT_LE(delay.mark - 5000, 1u);
}

TEST_F(PromptDelayTest, WrappingClockWaitsTheSameInterval) {
  // Adding 500 to 0xFFFFFE0C wraps to exactly 0, and to 0xFFFFFE0B gives 0xFFFFFFFF, a deadline
  // that no 32-bit reading could pass. The wait ends in each case only if it compares elapsed time
  // and not a deadline.
  for (uint32_t start : {0xFFFFFFFFu, 0xFFFFFF00u, 0xFFFFFE0Cu, 0xFFFFFE0Bu}) {
    PromptDelay delay;
    fake.now = start;
    delay.wait(PromptDelay::restart);
    delay.wait(500);
    EXPECT_GE(elapsedSince(start), 501u) << "mark at " << start;
    EXPECT_LE(elapsedSince(start), 503u) << "mark at " << start;
  }
}

TEST_F(PromptDelayTest, WrapDuringAPromptGapDelaysByTheSameInterval) {
  fake.keys = {'C', 'C'};
  // This is 768 ms before the wrap. The first prompt comes after about 500 ms and the second after
  // about 1000, so the clock wraps between the two.
  fake.now = 0xFFFFFD00u;
  runReport(23 + 24);
  ASSERT_EQ(fake.keyTimes.size(), 2u);
  uint32_t gap = fake.keyTimes[1] - fake.keyTimes[0];
  EXPECT_GE(gap, 501u);
  EXPECT_LE(gap, 505u);
}

}  // namespace
