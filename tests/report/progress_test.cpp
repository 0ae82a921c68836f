/*
 * Checks the progress display at two levels. The first tests call its rules with plain values:
 * which style applies, when a draw is due, the rate, and the text that fits a buffer. The later
 * ones play whole runs: startProgress begins one, showProgress and showFoundProgress report a
 * stage, and clearProgress removes the line. The clock and the terminal answers come from
 * progressSources, which the fixture points at one shared fake object, so that a test moves time
 * by adding to a number. What the run writes is captured in strings and compared byte for byte,
 * carriage returns included.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "driver/tree.h"
#include "report/progress.h"
#include "support/arguments.h"

namespace {

// ---- The rules ----------------------------------------------------------

TEST(ProgressStyle, FollowsTheRequestAndTheTerminal) {
  struct Case {
    ProgressRequest request;
    bool terminal;
    ProgressStyle style;
  };
  // The request alone does not settle the style. Forced still redraws on a terminal and falls back
  // to plain lines elsewhere, whereas automatic falls back to nothing; off gives nothing in both
  // cases.
  const Case cases[] = {
      {ProgressRequest::automatic, true, ProgressStyle::redrawn},
      {ProgressRequest::automatic, false, ProgressStyle::none},
      {ProgressRequest::forced, true, ProgressStyle::redrawn},
      {ProgressRequest::forced, false, ProgressStyle::lines},
      {ProgressRequest::off, true, ProgressStyle::none},
      {ProgressRequest::off, false, ProgressStyle::none},
  };
  for (const Case& c : cases)
    EXPECT_EQ(progressStyleFor(c.request, c.terminal), c.style)
        << static_cast<int>(c.request) << " terminal " << c.terminal;
}

TEST(ProgressDue, AfterHalfASecondThenAtTheStylesInterval) {
  struct Case {
    ProgressStyle style;
    // In the rows below: the tick at the run's start, the tick of the last draw, and whether there
    // has been a draw. While the flag is false the last draw's tick has no say, and the half
    // second from the start decides.
    ProgressTimes times;
    uint32_t now;
    bool due;
  };
  // The first draw is due 500 ms after the start; later ones 100 ms after the last for the redrawn
  // line and 1000 ms for plain lines. Ticks are unsigned 32-bit values, so a difference stays
  // right across the wrap: 0x158 - 0xFFFFFF00 is 0x258, 600 ms, and 0xF0 gives 496, just too
  // early.
  const Case cases[] = {
      {ProgressStyle::redrawn, {1000, 0, false}, 1000, false},
      {ProgressStyle::redrawn, {1000, 0, false}, 1499, false},
      {ProgressStyle::redrawn, {1000, 0, false}, 1500, true},
      {ProgressStyle::redrawn, {1000, 1500, true}, 1599, false},
      {ProgressStyle::redrawn, {1000, 1500, true}, 1600, true},
      {ProgressStyle::lines, {1000, 1500, true}, 2499, false},
      {ProgressStyle::lines, {1000, 1500, true}, 2500, true},
      {ProgressStyle::none, {1000, 0, false}, 90000, false},
      // The tick wraps between the start and now: 600 ms have passed.
      {ProgressStyle::redrawn, {0xFFFFFF00u, 0, false}, 0x158, true},
      {ProgressStyle::redrawn, {0xFFFFFF00u, 0, false}, 0xF0, false},
      // The tick wraps between the last draw and now: 96, then 100 ms.
      {ProgressStyle::redrawn, {0xFFFFF000u, 0xFFFFFFF0u, true}, 0x50, false},
      {ProgressStyle::redrawn, {0xFFFFF000u, 0xFFFFFFF0u, true}, 0x54, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(progressDue(c.style, c.times, c.now), c.due)
        << "start " << c.times.runStart << " last " << c.times.lastDrawn
        << " now " << c.now;
}

TEST(ProgressRate, FilesPerSecondOfTheElapsedMilliseconds) {
  EXPECT_EQ(filesPerSecond(0, 1000), 0);
  // No time has passed, as at the first call of a stage: the rate is 0 instead of a division by
  // zero.
  EXPECT_EQ(filesPerSecond(10, 0), 0);
  EXPECT_EQ(filesPerSecond(10, 1000), 10);
  // Rates are cut, not rounded: 3 files in 2000 ms are 1.5 a second and give 1; 20000 in 1500 ms
  // give 13333.
  EXPECT_EQ(filesPerSecond(3, 2000), 1);
  EXPECT_EQ(filesPerSecond(20000, 1500), 13333);
  // The product of files and 1000 needs 64 bits: here it is about 1.1e15.
  EXPECT_EQ(filesPerSecond(int64_t{1} << 40, 1), (int64_t{1} << 40) * 1000);
}

TEST(ProgressText, StageFilesTotalWhereKnownAndRate) {
  char text[160];
  size_t length =
      progressText(ProgressStage::measuring, 1234, 20000, 3456, text, sizeof text);
  EXPECT_EQ(std::string(text), "測定中 1234/20000 ファイル 3456/秒");
  EXPECT_EQ(length, std::string(text).size());
  // A total of -1 means that it is not known yet, and the slash and the total are left out. A
  // total of 0 is known and is printed, as the next call shows.
  progressText(ProgressStage::walking, 87, -1, 0, text, sizeof text);
  EXPECT_EQ(std::string(text), "走査中 87 ファイル 0/秒");
  progressText(ProgressStage::checking, 0, 0, 0, text, sizeof text);
  EXPECT_EQ(std::string(text), "検査中 0/0 ファイル 0/秒");
  progressText(ProgressStage::printing, 5, 9, 1, text, sizeof text);
  EXPECT_EQ(std::string(text), "出力中 5/9 ファイル 1/秒");
}

TEST(ProgressText, EndsBeforeAPieceThatDoesNotFit) {
  // The label's three double-byte characters and the space take 7 bytes, the terminating null the
  // eighth. The number is left out whole, since its first digits alone would read as another
  // count.
  char text[8];
  size_t length =
      progressText(ProgressStage::printing, 123456, 999999, 7, text, sizeof text);
  EXPECT_EQ(std::string(text), "出力中 ");
  EXPECT_EQ(length, 7u);
  // Five bytes and the null fit, but the label needs six. Nothing is written, not even the
  // characters that would fit, and the text is still terminated.
  char label[6];  // no room for the label's last byte and the end
  EXPECT_EQ(progressText(ProgressStage::printing, 1, 1, 1, label, sizeof label), 0u);
  EXPECT_EQ(std::string(label), "");
}

// ---- The run's progress -------------------------------------------------

struct FakeSources {
  uint32_t now = 5000;
  bool errorTerminal = true;
  bool outputTerminal = false;
  // Counts the questions about standard error's terminal, so that a test can tell when the first
  // one is asked and that it is not repeated.
  int errorAsked = 0;
};
// Shared by the whole file because the source functions take no argument through which a test
// could hand them its own state.
FakeSources fake;

uint32_t fakeTick() { return fake.now; }
bool fakeErrorTerminal() {
  ++fake.errorAsked;
  return fake.errorTerminal;
}
bool fakeOutputTerminal() { return fake.outputTerminal; }

class ProgressRun : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = progressSources;
    progressSources = {fakeTick, fakeErrorTerminal, fakeOutputTerminal};
    // Puts the clock and the terminal answers back to their defaults, so that no test starts from
    // what another one left.
    fake = FakeSources{};
    captureOutput(OutputStream::standardError, &errors_);
    captureOutput(OutputStream::standardOutput, &output_);
  }
  void TearDown() override {
    // Comes first, while the capture and the fake sources are still in place: a line that a test
    // left drawn is blanked into errors_ and does not reach the next test.
    clearProgress();
    captureOutput(OutputStream::standardError, nullptr);
    captureOutput(OutputStream::standardOutput, nullptr);
    progressSources = saved_;
  }

  // Takes what was written to standard error since the last take.
  std::string taken() {
    std::string text = errors_;
    errors_.clear();
    return text;
  }

  // The capture writes into these two strings through their addresses, so it has to be detached
  // before the fixture goes; TearDown does that.
  std::string errors_;
  std::string output_;
  ProgressSources saved_;
};

// The program's name is at index 0 and an option at index 2, so six arguments hold four files.
// Counts that took the index for the number of files would come out too high.
const std::vector<std::string> fourFiles = {"pixdim", "a.jpg", "/p", "b.jpg",
                                            "c.jpg", "d.jpg"};

// The number passed is the index of the next argument, and the files before it count as done. The
// stage begins at its first call, 100 ms into the run, and the rate is measured from there: 2
// files in 400 ms are 5 a second, 3 in 500 ms are 6.
TEST_F(ProgressRun, NothingInTheFirstHalfSecondThenOneRedrawnLine) {
  std::vector<Argument> arguments = argumentsOf(fourFiles);
  int count = static_cast<int>(arguments.size());
  startProgress(ProgressRequest::automatic);
  fake.now += 100;
  showProgress(ProgressStage::measuring, arguments.data(), 2, count);
  fake.now += 399;
  showProgress(ProgressStage::measuring, arguments.data(), 3, count);
  EXPECT_EQ(taken(), "");
  fake.now += 1;  // 500 ms after the start, 400 into the stage
  showProgress(ProgressStage::measuring, arguments.data(), 4, count);
  // The option is no file: two files of four are done.
  EXPECT_EQ(taken(), "\r測定中 2/4 ファイル 5/秒");
  fake.now += 99;
  showProgress(ProgressStage::measuring, arguments.data(), 5, count);
  EXPECT_EQ(taken(), "") << "redrawn at most ten times a second";
  fake.now += 1;
  showProgress(ProgressStage::measuring, arguments.data(), 5, count);
  EXPECT_EQ(taken(), "\r測定中 3/4 ファイル 6/秒");
  clearProgress();
  // The length in bytes serves as the width on the screen: a double-byte character also takes two
  // columns.
  std::string blank(std::string("測定中 3/4 ファイル 6/秒").size(), ' ');
  EXPECT_EQ(taken(), "\r" + blank + "\r");
  clearProgress();
  EXPECT_EQ(taken(), "") << "a cleared line is cleared once";
  EXPECT_EQ(output_, "") << "progress never goes to standard output";
}

TEST_F(ProgressRun, AShortRunAsksNothingOfTheTerminal) {
  std::vector<Argument> arguments = argumentsOf(fourFiles);
  int count = static_cast<int>(arguments.size());
  startProgress(ProgressRequest::automatic);
  // Six calls 80 ms apart stay below the half second, so the terminal question is not needed yet.
  // The 20 ms added afterwards reach 500.
  for (int next = 1; next <= count; ++next) {  // 480 ms in all
    fake.now += 80;
    showProgress(ProgressStage::measuring, arguments.data(), next, count);
  }
  EXPECT_EQ(fake.errorAsked, 0);
  fake.now += 20;
  showProgress(ProgressStage::measuring, arguments.data(), count, count);
  showProgress(ProgressStage::measuring, arguments.data(), count, count);
  EXPECT_EQ(fake.errorAsked, 1) << "asked once, when the run has gone on";
}

TEST_F(ProgressRun, AShorterRedrawBlanksTheRestOfTheLonger) {
  std::vector<Argument> arguments = argumentsOf(fourFiles);
  int count = static_cast<int>(arguments.size());
  startProgress(ProgressRequest::automatic);
  fake.now += 1000;
  showFoundProgress(ProgressStage::walking, 12345);
  std::string longer = taken();
  EXPECT_EQ(longer, "\r走査中 12345 ファイル 0/秒");
  fake.now += 100;
  // A new stage: its own count, and a rate from its own start.
  showProgress(ProgressStage::printing, arguments.data(), 1, count);
  std::string shorter = "出力中 0/4 ファイル 0/秒";
  // Without its carriage return the longer line has 26 bytes and the shorter one 24, so two spaces
  // must cover what is left on the screen.
  size_t rest = longer.size() - 1 - shorter.size();
  EXPECT_EQ(taken(), "\r" + shorter + std::string(rest, ' '));
}

TEST_F(ProgressRun, ARedrawOneColumnShorterBlanksTheLastOne) {
  startProgress(ProgressRequest::automatic);
  fake.now += 1000;
  showFoundProgress(ProgressStage::walking, 0);  // the stage starts here
  taken();
  fake.now += 100;
  // 100 files in 100 ms are 1000 a second; after another 100 ms the same files are 500 a second.
  // The rate loses one digit, and a single space covers it.
  showFoundProgress(ProgressStage::walking, 100);
  EXPECT_EQ(taken(), "\r走査中 100 ファイル 1000/秒");
  fake.now += 100;
  showFoundProgress(ProgressStage::walking, 100);
  EXPECT_EQ(taken(), "\r走査中 100 ファイル 500/秒 ");
}

TEST_F(ProgressRun, PrintingToATerminalClearsTheLineAndEndsProgress) {
  std::vector<Argument> arguments = argumentsOf(fourFiles);
  int count = static_cast<int>(arguments.size());
  // Standard output now shares the screen with the progress line, so the line has to be gone
  // before the report's first line appears.
  fake.outputTerminal = true;
  startProgress(ProgressRequest::automatic);
  fake.now += 600;
  showFoundProgress(ProgressStage::walking, 12);
  std::string drawn = taken();
  EXPECT_EQ(drawn, "\r走査中 12 ファイル 0/秒");
  fake.now += 600;
  showProgress(ProgressStage::printing, arguments.data(), 1, count);
  EXPECT_EQ(taken(), "\r" + std::string(drawn.size() - 1, ' ') + "\r");
  fake.now += 600;
  showProgress(ProgressStage::printing, arguments.data(), 3, count);
  // Going back to an earlier stage does not bring the line back: once the report has begun,
  // progress is over for the run.
  showProgress(ProgressStage::measuring, arguments.data(), 3, count);
  EXPECT_EQ(taken(), "") << "the report's lines are on the screen";
}

TEST_F(ProgressRun, CheckingToATerminalClearsTheLineAsPrintingDoes) {
  std::vector<Argument> arguments = argumentsOf(fourFiles);
  int count = static_cast<int>(arguments.size());
  fake.outputTerminal = true;
  startProgress(ProgressRequest::automatic);
  fake.now += 600;
  showProgress(ProgressStage::measuring, arguments.data(), 2, count);
  std::string drawn = taken();
  fake.now += 600;
  showProgress(ProgressStage::checking, arguments.data(), 1, count);
  EXPECT_EQ(taken(), "\r" + std::string(drawn.size() - 1, ' ') + "\r");
}

TEST_F(ProgressRun, CheckingIntoAFileIsShown) {
  std::vector<Argument> arguments = argumentsOf(fourFiles);
  int count = static_cast<int>(arguments.size());
  startProgress(ProgressRequest::automatic);
  fake.now += 600;
  // Index 5 has three files before it, as the option is not counted. The rate is 0 because the
  // stage starts with this very call.
  showProgress(ProgressStage::checking, arguments.data(), 5, count);
  EXPECT_EQ(taken(), "\r検査中 3/4 ファイル 0/秒");
}

// Plain lines end in a line feed and have no carriage return. The second one is due 1000 ms after
// the first and shows 2 files in that second.
TEST_F(ProgressRun, ForcedWithoutATerminalPlainLinesOnceASecond) {
  std::vector<Argument> arguments = argumentsOf(fourFiles);
  int count = static_cast<int>(arguments.size());
  fake.errorTerminal = false;
  startProgress(ProgressRequest::forced);
  fake.now += 500;
  showProgress(ProgressStage::measuring, arguments.data(), 2, count);
  EXPECT_EQ(taken(), "測定中 1/4 ファイル 0/秒\n");
  fake.now += 999;
  showProgress(ProgressStage::measuring, arguments.data(), 4, count);
  EXPECT_EQ(taken(), "");
  fake.now += 1;
  showProgress(ProgressStage::measuring, arguments.data(), 4, count);
  EXPECT_EQ(taken(), "測定中 2/4 ファイル 2/秒\n");
  clearProgress();
  EXPECT_EQ(taken(), "") << "a plain line stays";
}

TEST_F(ProgressRun, NothingWhereStandardErrorIsNoTerminalOrItIsOff) {
  std::vector<Argument> arguments = argumentsOf(fourFiles);
  int count = static_cast<int>(arguments.size());
  struct Case {
    ProgressRequest request;
    bool terminal;
  };
  // Each round starts a new run and moves 700 ms per step, well past the half second, so the
  // silence comes from the style and not from the time.
  for (Case c : {Case{ProgressRequest::automatic, false},
                 Case{ProgressRequest::off, true},
                 Case{ProgressRequest::off, false}}) {
    fake.errorTerminal = c.terminal;
    startProgress(c.request);
    for (int next = 1; next <= count; ++next) {
      fake.now += 700;
      showProgress(ProgressStage::measuring, arguments.data(), next, count);
      showFoundProgress(ProgressStage::walking, next);
    }
    clearProgress();
    EXPECT_EQ(taken(), "") << static_cast<int>(c.request) << " " << c.terminal;
  }
}

// A tree of four folders of five JPEG files under the root; every listing
// takes 200 ms of the fake clock.
ListingResult listSlowTree(const NativeChar* path, EntryTaker take,
                           void* context, DirectoryIdentity* identity) {
  NativeString name = path;
  *identity = {1, std::hash<NativeString>()(name)};
  // The time passes before any entry is handed over, so files found in a listing are met at the
  // tick at which that listing ends.
  fake.now += 200;
  // The root is the path "r"; the folders' paths end in a digit, so the last character tells them
  // apart.
  bool root = name.back() == 'r';
  for (int index = 0; index < (root ? 4 : 5); ++index) {
    // Lives for one round of the loop: the pointer handed to the taker is valid during that call
    // alone.
    NativeString entry = storedOf((root ? "d" : "f") + std::to_string(index) +
                                  (root ? "" : ".jpg"));
    if (!take(context, {entry.c_str(), entry.size(),
                        root ? EntryKind::directory : EntryKind::file, false}))
      return ListingResult::stopped;
  }
  return ListingResult::listed;
}

bool takeNothing(void*, const NativeChar*, size_t, FoundKind) { return true; }

TEST_F(ProgressRun, TheWalkShowsTheFilesFoundSoFar) {
  // The lister is a global that the fixture does not restore, so the test puts the real one back
  // itself after the walk.
  treeLister = listSlowTree;
  startProgress(ProgressRequest::automatic);
  NativeString root = storedOf("r");
  // The stage starts at 200 ms, so the draws at 600, 800 and 1000 ms divide 10, 15 and 20 files by
  // 400, 600 and 800 ms: 25 a second each time. The 5 files at 400 ms come too early to be drawn.
  EXPECT_EQ(walkTree(root.c_str(), 1, nullptr, takeNothing, nullptr),
            WalkResult::walked);
  treeLister = listDirectory;
  // The root at 200 ms, where the stage begins; the folders at 400 to
  // 1000 ms, drawn once half a second has gone.
  EXPECT_EQ(taken(),
            "\r走査中 10 ファイル 25/秒\r走査中 15 ファイル 25/秒"
            "\r走査中 20 ファイル 25/秒");
}

}  // namespace
