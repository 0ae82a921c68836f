/*
 * Tests the text printed for one image file: the columns after its name, the warnings that can
 * replace or follow them, and the value returned with them. Most cases write a small generated
 * JPEG into a temporary directory, run it through processArgument or reportFile, and compare the
 * captured output byte for byte. Options, column widths, the pager and the console query are
 * globals shared by every test, so the fixtures reset or restore them around each one. Further
 * tests call the column formatters directly and hold them against snprintf over large sample sets.
 * The last fixture checks how many rows a line announces to the pager, which needs a measuring
 * pass before printing.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "driver/options.h"
#include "platform/platform.h"
#include "report/columns.h"
#include "report/report.h"
#include "settings/settings.h"
#include "support/arguments.h"
#include "support/jpeg_builder.h"
#include "support/temp_files.h"

// The report line's console test; tests decide it.

namespace {

// A JFIF file of exactly `length` bytes with the given frame.
std::string jfifFile(int sof, int precision, int height, int width,
                     int components, int units, int x, int y, size_t length,
                     int minor = 2) {
  // The length sets the compression columns, because they compare the file's size with the raw
  // image size. Padding comes last, after the start of scan, so the headers keep their place
  // whatever length is asked for.
  JpegBuilder b;
  b.soi().jfif(1, minor, units, x, y).dqt().sof(sof, precision, height, width,
                                                components);
  return b.sos().padTo(length).bytes();
}

// Base fixture for everything that prints a line. A test writes its files into dir, adjusts the
// globals and reads the output through lineOf.
class ReportLineTest : public ::testing::Test {
 protected:
  // Tests change these globals directly or through parseOption, so each one starts from default
  // settings, zero widths and a pager that is switched off. Without the reset the outcome would
  // depend on the order of the tests.
  void SetUp() override {
    settings = Settings{};
    columnWidths = ColumnWidths{};
    resultPagerStart(false, 1);
  }
  // The line printed for one argument, and the result.
  std::string lineOf(const std::string& argument, int32_t nameWidth = 0,
                     int* result = nullptr) {
    // The capture has to exist before the call that prints. The value returned is 0 for a reported
    // file, 1 for one not reported, and argumentSkipped for an argument that is passed over.
    CapturedOutput out;
    int value = processArgument(argumentOf(argument), nameWidth);
    if (result) *result = value;
    return out.text();
  }
  TempDir dir;
};

// The fraction is raw size over file size: 640 x 480 x 3 = 921600 bytes over 40000 gives 23.04,
// shown as 1/23.0, and 1024 x 768 = 786432 over 100000 gives 1/7.9.
TEST_F(ReportLineTest, WorkedExampleLinesWithMeasuredWidths) {
  std::string photo = dir.write("photo1.jpg",
                                jfifFile(0, 8, 480, 640, 3, 1, 72, 72, 40000, 1));
  std::string scan = dir.write("scan_0002.jpg",
                               jfifFile(2, 8, 768, 1024, 1, 1, 300, 300, 100000));
  // Widths count the leading space of a column and the text is set to the right within them: "
  // 1024x768" fills its 9, while " 640x480" gets one more space. The last width, 3, does the same
  // for " B" beside " Ph".
  columnWidths = {9, 7, 6, 0, 7, 0, 3};
  std::string first = lineOf(photo);
  EXPECT_EQ(first.substr(photo.size()),
            "  640x480 24bit  72dpi 1/23.0  B JFIF1.01\n");
  EXPECT_EQ(lineOf(scan).substr(scan.size()),
            " 1024x768  8bit 300dpi  1/7.9 Ph JFIF1.02\n");
}

// The percentage is the change from raw size to file size: 40000 / 921600 is 4.34 %, so the column
// reads -95.7%. With all widths zero, one space separates the columns.
TEST_F(ReportLineTest, PercentColumnInsteadOfFraction) {
  std::string photo = dir.write("p.jpg",
                                jfifFile(0, 8, 480, 640, 3, 1, 72, 72, 40000, 1));
  parseOption("/rate");
  EXPECT_EQ(lineOf(photo).substr(photo.size()),
            " 640x480 24bit 72dpi -95.7% B JFIF1.01\n");
}

// A switched-off warning silences the line but not the result, which is 1 in every case. The table
// also fixes the defaults after "/V": empty and foreign files are silent until +z or +d, while a
// read failure shows until -e.
TEST_F(ReportLineTest, WarningLinesFollowTheirFlags) {
  std::string empty = dir.write("empty.jpg", "");
  std::string text = dir.write("text.jpg", "plain text");
  std::string cut = dir.write("cut.jpg", JpegBuilder().soi().jfif().bytes());
  struct Case {
    const char* options;
    std::string path;
    std::string expected;
  } cases[] = {
      {"/V", empty, ""},
      {"/V+z", empty, ":空のファイル\n"},
      {"/V", text, ""},
      {"/V+d", text, ":異種ファイル\n"},
      {"/V", cut, ":読込失敗\n"},
      {"/V-e", cut, ""},
  };
  for (const Case& c : cases) {
    // Options add to the current settings, so they are cleared for each case; otherwise the +z of
    // one case would still hold in the next.
    settings = Settings{};
    parseOption(c.options);
    int result = 0;
    std::string line = lineOf(c.path, 0, &result);
    std::string expected = c.expected.empty() ? "" : c.path + c.expected;
    EXPECT_EQ(line, expected) << c.options << " " << c.path;
    EXPECT_EQ(result, 1) << c.options << " " << c.path;
  }
}

// With --check a file that is not whole keeps its line, marked at its end
// as a warning is, and counts as not reported; without it nothing shows.
TEST_F(ReportLineTest, FilesThatFailTheCheckAreMarkedAtTheEndOfTheirLine) {
  // Three variants of one image: extra bytes after its end still count as whole, the first half
  // alone is cut off, and a second start-of-image marker (FF D8) in the middle makes the structure
  // wrong.
  std::string whole = jfifFile(0, 8, 480, 640, 3, 1, 72, 72, 40000, 1);
  std::string complete = dir.write("whole.jpg", whole + "more images");
  std::string cut = dir.write("cut.jpg", whole.substr(0, 20000));
  std::string damaged = dir.write(
      "bad.jpg", whole.substr(0, 20000) + "\xFF\xD8" + whole.substr(20000));
  // The damaged file is only 2 bytes longer and the complete one 11, so 921600 over 40002 or 40011
  // still rounds to 23.0. The cut file has 20000 bytes, which gives 46.08 and therefore its own
  // text.
  const std::string facts = " 640x480 24bit 72dpi 1/23.0 B JFIF1.01";
  const std::string cutFacts = " 640x480 24bit 72dpi 1/46.1 B JFIF1.01";
  settings.checkStructure = true;
  struct Case {
    std::string path, line;
    int result;
  } cases[] = {
      {complete, facts + "\n", 0},
      {cut, cutFacts + ":末尾欠落\n", 1},
      {damaged, facts + ":構造異常\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    int result = -1;
    std::string line = lineOf(c.path, 0, &result);
    EXPECT_EQ(line.substr(c.path.size()), c.line);
    EXPECT_EQ(result, c.result);
  }
  // checkStructure is still on here, so this shows that the short line carries the mark too.
  settings.sizeOnly = true;
  EXPECT_EQ(lineOf(cut).substr(cut.size()), " 640x480:末尾欠落\n");
  // Back to the defaults, without the check: the same cut file prints an ordinary line and counts
  // as reported, since its header can still be read.
  settings = Settings{};
  int result = -1;
  EXPECT_EQ(lineOf(cut, 0, &result).substr(cut.size()), cutFacts + "\n");
  EXPECT_EQ(result, 0);
}

// The name is padded to the width before the message: "missing.jpg" has 11 bytes and gets 2 spaces
// to reach 13. The argument appears even with showName off, as the message alone would not tell
// which file is meant.
TEST_F(ReportLineTest, MissingFileShowsTheWholeArgumentPadded) {
  std::string missing = dir.file("missing.jpg");
  int result = 0;
  EXPECT_EQ(lineOf("missing.jpg", 13, &result), "missing.jpg  :存在せず\n");
  EXPECT_EQ(result, 1);
  settings.showName = false;
  EXPECT_EQ(lineOf(missing), missing + ":存在せず\n");
  settings.warnNotExist = false;
  EXPECT_EQ(lineOf(missing, 0, &result), "");
  EXPECT_EQ(result, 1);
}

// Skipped arguments return a value of their own, so a caller can tell them from failures. The
// directory ends in .jpg to show that its name does not make it a file to report.
TEST_F(ReportLineTest, OptionsAndDirectoriesArePassedOver) {
  int result = 0;
  EXPECT_EQ(lineOf("/p", 0, &result), "");
  EXPECT_EQ(result, argumentSkipped);
  EXPECT_EQ(lineOf(dir.makeDirectory("sub.jpg"), 0, &result), "");
  EXPECT_EQ(result, argumentSkipped);
}

// Without a name a column keeps its leading space, while a warning starts directly with its colon.
// The fraction is 8 x 8 = 64 raw bytes over 300, which is 0.21 and prints as 0.2.
TEST_F(ReportLineTest, NameOffLinesBeginWithTheirFirstColumn) {
  std::string file = dir.write("a.jpg", jfifFile(0, 8, 8, 8, 1, 0, 1, 1, 300));
  std::string text = dir.write("t.jpg", "xx");
  settings.showName = false;
  settings.warnDifferent = true;
  EXPECT_EQ(lineOf(file), " 8x8 8bit 1/0.2 B JFIF1.02\n");
  EXPECT_EQ(lineOf(text), ":異種ファイル\n");
}

// The bit count is precision times components, so 12 x 1 gives 12bit and 8 x 4 gives 32bit. The
// colour text does not follow every step: 12 bits share the text of 8, and 32 that of 24.
TEST_F(ReportLineTest, ColourTextsByBitsPerPixel) {
  struct Case {
    int precision, components;
    const char* expected;
  } cases[] = {{8, 1, " 8bit 256色"},
               {12, 1, " 12bit 256色"},
               {8, 3, " 24bit 1670万色"},
               {8, 4, " 32bit 1670万色"}};
  parseOption("/v=bc");
  for (const Case& c : cases) {
    std::string file = dir.write(
        "c.jpg", jfifFile(0, c.precision, 4, 4, c.components, 0, 1, 1, 200));
    EXPECT_EQ(lineOf(file), std::string(c.expected) + "\n");
  }
}

// A frame of height 0 has no raw bytes: 0 / 900 gives the fraction 0.0, and dividing by that raw
// size gives an infinite percentage. Both must print as text and not stop the line.
TEST_F(ReportLineTest, HeightZeroGivesZeroFractionAndInfinitePercent) {
  std::string file = dir.write("d.jpg", jfifFile(0, 8, 0, 32, 1, 1, 96, 96, 900));
  parseOption("/v=fp");
  EXPECT_EQ(lineOf(file), " 1/0.0 +inf%\n");
}

// The minor version takes two digits, so 10 prints as 1.10 where 1 prints as 1.01. A file without
// an identifying segment leaves only the column's leading space.
TEST_F(ReportLineTest, VersionColumnForms) {
  parseOption("/v=v");
  std::string tenth = dir.write("j.jpg", jfifFile(0, 8, 4, 4, 1, 0, 1, 1, 200, 10));
  EXPECT_EQ(lineOf(tenth), " JFIF1.10\n");
  JpegBuilder exif;
  exif.soi().exif(TiffBuilder().build()).sof(0, 8, 4, 4, 1);
  EXPECT_EQ(lineOf(dir.write("e.jpg", exif.bytes())), " Exif\n");
  JpegBuilder bare;
  bare.soi().dqt().sof(0, 8, 4, 4, 1);
  EXPECT_EQ(lineOf(dir.write("b.jpg", bare.bytes())), " \n");
}

// The size column starts with its own space, so the 4 spaces in the second line are 3 of padding,
// from 10 bytes to 13, and 1 of the column.
TEST_F(ReportLineTest, ShortLinePadsTheNameOnly) {
  std::string file = dir.write("photo1.jpg",
                               jfifFile(0, 8, 480, 640, 3, 1, 72, 72, 1000));
  settings.sizeOnly = true;
  std::string line = lineOf(file, 0);
  EXPECT_EQ(line, file + " 640x480\n");
  // A fitted name: the last components that fit in 13 bytes.
  EXPECT_EQ(lineOf(file, 13), "photo1.jpg    640x480\n");
}

TEST_F(ReportLineTest, ArgumentPastTheStackCopyIsFittedAsAnyOther) {
  // From 256 bytes on the fitted copy of an argument is a heap copy.
  dir.write("photo1.jpg", jfifFile(0, 8, 480, 640, 3, 1, 72, 72, 1000));
  // Each "/." names the same directory again, so the argument grows past the limit while still
  // leading to the same file. The loop stops once the whole argument has at least 256 bytes.
  std::string argument = dir.path();
  while (argument.size() + strlen("/photo1.jpg") < 256) argument += "/.";
  argument += "/photo1.jpg";
  settings.sizeOnly = true;
  // Two bytes wider than the argument: the expected line shows 2 spaces of padding and the 1 that
  // begins the size, proving that the long copy is padded as well.
  int32_t width = static_cast<int32_t>(argument.size()) + 2;
  EXPECT_EQ(lineOf(argument, width), argument + "   640x480\n");
}

// The last component has 34 bytes for a width of 10. It is neither cut nor padded; the line simply
// grows, so the file can still be identified.
TEST_F(ReportLineTest, OverLongNameKeepsItsLastComponentWhole) {
  std::string name(30, 'n');
  std::string file = dir.write(name + ".jpg", jfifFile(0, 8, 4, 4, 1, 0, 1, 1, 200));
  settings.sizeOnly = true;
  EXPECT_EQ(lineOf(file, 10), name + ".jpg 4x4\n");
}

// ---- Control bytes on a console -------------------------------------------

bool onConsole() { return true; }
bool intoFile() { return false; }

// Every byte below 0x20 and 0x7F, between two Shift-JIS characters whose
// trail bytes (0x5C, 0x7E) look like ASCII, and 0x80 and 0xFF.
std::string everyControlByte() {
  std::string text = "\x95\x5C";  // 表
  // Starts at 1 because a zero byte would end the text where it is passed as a C string.
  for (int byte = 1; byte < 0x20; ++byte) text += static_cast<char>(byte);
  text += "\x7F\x81\x7E\x80\xFF";
  return text;
}

std::string asShownOnConsole(std::string text) {
  // The cast matters where char is signed: 0x80 and 0xFF would be negative there, count as less
  // than 0x20 and be replaced as well. One byte becomes one "?", so the length stays the same.
  for (char& byte : text)
    if (static_cast<unsigned char>(byte) < 0x20 || byte == 0x7F) byte = '?';
  return text;
}

// Replaces the query that tells whether the output goes to a console, so both outcomes can be
// tested whatever the test program's own output is.
class ConsoleSafetyTest : public ReportLineTest {
 protected:
  void SetUp() override {
    ReportLineTest::SetUp();
    saved = reportOutputIsConsole;
  }
  // Puts the real query back; the pointer is global and would otherwise keep its last replacement
  // for later tests.
  void TearDown() override { reportOutputIsConsole = saved; }
  bool (*saved)() = nullptr;
  // Runs `print` once for a console and once for a file; expects `text`
  // followed by `rest` into the file, and on the console the same with
  // every control byte of `text` as "?".
  template <typename Print>
  void expectBoth(Print print, const std::string& text, const char* rest) {
    reportOutputIsConsole = onConsole;
    // Only the text is converted, not the rest, whose line feed is below 0x20 and would turn into
    // "?" too.
    EXPECT_EQ(print(), asShownOnConsole(text) + rest) << "on a console";
    reportOutputIsConsole = intoFile;
    EXPECT_EQ(print(), text + rest) << "into a file";
  }
};

// The width is 3 more than the name's length, so 3 spaces of padding and the 1 before the size are
// expected in both outputs. A replacement of another length would shift the columns.
TEST_F(ConsoleSafetyTest, NameTextKeepsItsWidthWithQuestionMarks) {
  std::string file = dir.write("a.jpg", jfifFile(0, 8, 4, 4, 1, 0, 1, 1, 200));
  std::string name = "n" + everyControlByte();
  settings.sizeOnly = true;
  int32_t width = static_cast<int32_t>(name.size()) + 3;
  expectBoth(
      [&] {
        CapturedOutput out;
        reportFile(file.c_str(), name.c_str(), width);
        return out.text();
      },
      name, "    4x4\n");
}

// Covers two routes to a warning: processArgument finds that the path does not exist, while
// reportFile is given the path and the shown name separately and fails to open the file, with a
// different message.
TEST_F(ConsoleSafetyTest, WarningLinesShowTheirNamesSafely) {
  std::string missing = dir.file("gone\x1B]0;owned\x07.jpg");
  expectBoth([&] { return lineOf(missing); }, missing, ":存在せず\n");
  std::string unopened = dir.file("none.jpg");
  expectBoth(
      [&] {
        CapturedOutput out;
        reportFile(unopened.c_str(), "x\x1B[2J", 0);
        return out.text();
      },
      "x\x1B[2J", ":アクセス不能\n");
}

// This text comes from inside the file and not from the command line, yet it must pass through the
// same replacement. The space in front belongs to the column.
TEST_F(ConsoleSafetyTest, FormatIdentifierIsShownSafely) {
  std::string identifier = "Ev" + everyControlByte() + "il";
  JpegBuilder b;
  b.soi().app(2, identifier).sof(0, 8, 4, 4, 1);
  std::string file = dir.write("f.jpg", b.bytes());
  parseOption("/v=v");
  expectBoth([&] { return lineOf(file); }, " " + identifier, "\n");
}

// Only the shown copy may be changed. If the path itself were converted before opening, the file
// would not be found and no size could be printed.
TEST_F(ConsoleSafetyTest, OpenedPathKeepsItsControlBytes) {
  if (nativePathStyle != PathStyle::posix)
    GTEST_SKIP() << "file names cannot hold control bytes here";
  std::string file =
      dir.write("e\x1B[1mx.jpg", jfifFile(0, 8, 4, 4, 1, 0, 1, 1, 200));
  settings.sizeOnly = true;
  expectBoth([&] { return lineOf(file); }, file, " 4x4\n");
}

// Indexes 4, 8 and 12 are empty because the JPEG markers C4, C8 and CC, which lie among the
// start-of-frame markers, do not start a frame. Values outside 0 to 15 must give an empty text as
// well.
TEST(ProcessTypeLabel, EveryStartOfFrameIndex) {
  const char* expected[] = {" B",  " Sh", " Ph", " Lh", "",    " dSh",
                            " dPh", " dLh", "",   " Sa", " Pa", " La",
                            "",    " dSa", " dPa", " dLa"};
  for (int type = 0; type < 16; ++type)
    EXPECT_STREQ(processTypeLabel(type), expected[type]) << type;
  EXPECT_STREQ(processTypeLabel(-1), "");
  EXPECT_STREQ(processTypeLabel(16), "");
}

// The measure is worked out from the digits of the integer part and is not the length of the text.
// For 72.5 it is 1 + 2 + 3 = 6 against 8 printed bytes, and for 1e6 it is 1 + 7 + 3 = 11 against
// 9. A zero on one axis leaves the other value alone, and 1 by 1 without a unit shows nothing.
TEST(ResolutionColumn, TextAndMeasureOfEveryCase) {
  struct Case {
    double x, y;
    int unit;
    const char* text;
    int measure;
  } cases[] = {
      {0, 0, 1, "", 0},
      {72, 72, 1, " 72dpi", 6},
      {300, 300, 1, " 300dpi", 7},
      {72, 96, 1, " 72x96dpi", 9},
      {0, 96, 1, " 96dpi", 6},
      {96, 0, 1, " 96dpi", 6},
      {28, 28, 2, " 28dpc", 6},
      {1, 1, 0, "", 0},
      {2, 1, 0, " 2x1", 4},
      {1, 2, 0, " 1x2", 4},
      {2, 3, 0, " 2x3", 4},
      {5, 5, 0, " 5", 2},
      {72.5, 72.5, 1, " 72.5dpi", 6},
      {1, 1, 3, "", 0},
      {1e6, 1e6, 1, " 1e+06dpi", 11},
      {INFINITY, INFINITY, 1, " infdpi", 5},
      {NAN, NAN, 0, " nanxnan", 4},
  };
  for (const Case& c : cases) {
    JpegInfo info{};
    info.xResolution = c.x;
    info.yResolution = c.y;
    info.resolutionUnit = c.unit;
    char text[112];
    formatResolution(text, sizeof text, info);
    EXPECT_STREQ(text, c.text) << c.x << " " << c.y << " " << c.unit;
    EXPECT_EQ(resolutionMeasure(info), c.measure) << c.x << " " << c.y;
  }
}

// Digits are counted on the low 32 bits of the integer part, so 4294967296 counts as 0, one digit,
// as do infinity, NaN and 1e300. The measures add the fixed characters: " -95.7%" has 7 and "
// 1/150.2" has 8.
TEST(RealDigits, IntegerPartAndMagnitude) {
  EXPECT_EQ(realDigitCount(23.04), 2);
  EXPECT_EQ(realDigitCount(0.2), 1);
  EXPECT_EQ(realDigitCount(4294967295.9), 10);
  EXPECT_EQ(realDigitCount(4294967296.0), 1);  // low 32 bits are 0
  EXPECT_EQ(realDigitCount(INFINITY), 1);
  EXPECT_EQ(realDigitCount(NAN), 1);
  EXPECT_EQ(realDigitCount(1e300), 1);
  EXPECT_EQ(magnitudeDigitCount(-95.66), 2);
  EXPECT_EQ(magnitudeDigitCount(-2147483648.0), 10);
  EXPECT_EQ(percentMeasure(-95.66), 7);
  EXPECT_EQ(fractionMeasure(150.2), 8);
}

// Values of every size the columns meet, ties of the binary value between
// two tenths among them, and values beyond the fast paths.
std::vector<double> realSamples() {
  std::vector<double> values = {0.0,     -0.0,    0.05,   0.15,    0.25,
                                0.35,    0.45,    1.05,   2.5,     9.95,
                                9.96,    99.95,   123.45, 1e-300,  4.9e-324,
                                0.04999, 1e15,    1e16,   4503599627370495.5,
                                9007199254740991.0, 9007199254740992.0,
                                1e300,   999999.0, 1000000.0, 72.0, 300.0};
  // A fixed seed gives the same samples on every run, so a failure can be repeated. The unsigned
  // arithmetic wraps at 64 bits, which the generator relies on.
  uint64_t state = 0x9E3779B97F4A7C15u;
  for (int index = 0; index < 20000; ++index) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    // The top 6 bits choose a scale from 2^-20 to 2^43; the top 53 bits, divided by 2^53, give a
    // factor from 0 up to but not including 1.
    double magnitude = std::ldexp(1.0, static_cast<int>(state >> 58) - 20);
    double value = static_cast<double>(state >> 11) / 9007199254740992.0 * magnitude;
    values.push_back((state & 1) ? -value : value);
    // The whole number below each value is added because whole numbers need no rounding and may be
    // printed by another path.
    values.push_back(std::floor(value));
  }
  return values;
}

// realSamples and the cases where one decimal is hard to get right, each
// with both signs: every hundredth up to 200 (every x.x5 among them, most
// just below or above their tie) and some far larger ones, the exact binary
// ties between two tenths (x.25, x.75) up to 2^51 and their neighbours,
// values that carry into a new digit, every power of ten and of two a
// double holds and their neighbours (2^53 and far beyond), the subnormal
// values, and doubles drawn from every bit pattern.
std::vector<double> tenthsSamples() {
  std::vector<double> values = realSamples();
  auto withNeighbours = [&values](double value) {
    values.push_back(value);
    values.push_back(std::nextafter(value, HUGE_VAL));
    values.push_back(std::nextafter(value, -HUGE_VAL));
  };
  for (int hundredths = 0; hundredths <= 20000; ++hundredths)
    values.push_back(hundredths / 100.0);
  for (double whole : {1e3, 65535.0, 1e6, 4294967295.0, 1e12, 1e15})
    for (int hundredths = 0; hundredths < 100; ++hundredths)
      values.push_back(whole + hundredths / 100.0);
  // Below 2^51 doubles are at most 0.25 apart, so x.25 and x.75 are held exactly and are true
  // ties. From there on the spacing is 0.5 and such a sum is rounded. Subtracting 1 also covers
  // the values just under each power.
  for (int power = 0; power <= 51; ++power) {
    double whole = std::ldexp(1.0, power);
    for (double fraction : {0.25, 0.75, 0.05, 0.95}) {
      withNeighbours(whole + fraction);
      withNeighbours(whole - 1 + fraction);
    }
  }
  for (int digits = 1; digits <= 17; ++digits) {
    double power = std::pow(10.0, digits);
    // Rounding here may lengthen the number: 10 - 0.04 is 9.96 and prints as 10.0, with one more
    // digit before the point.
    for (double below : {0.05, 0.04, 0.06, 0.5, 1.0}) withNeighbours(power - below);
  }
  char decimal[16];
  // strtod gives the double nearest to the decimal text. At the lower end 1e-324 is under half the
  // smallest subnormal and becomes 0, while 5e-324 becomes that subnormal itself.
  for (int exponent = -324; exponent <= 308; ++exponent) {
    snprintf(decimal, sizeof decimal, "1e%d", exponent);
    withNeighbours(strtod(decimal, nullptr));
    snprintf(decimal, sizeof decimal, "5e%d", exponent);
    withNeighbours(strtod(decimal, nullptr));
  }
  for (int exponent = -1074; exponent <= 1023; ++exponent)
    withNeighbours(std::ldexp(1.0, exponent));
  for (double edge : {9007199254740993.0, 18014398509481985.0, 1e22, 1e23,
                      9223372036854775807.0, 18446744073709551615.0,
                      DBL_MAX, DBL_MIN, DBL_TRUE_MIN, DBL_MIN - DBL_TRUE_MIN})
    withNeighbours(edge);
  // The seed must not be zero: shifts and exclusive-ors would then yield zero for ever.
  uint64_t state = 0x2545F4914F6CDD1Du;
  for (int index = 0; index < 20000; ++index) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    double value;
    // Copies the bits unchanged, so every exponent can occur, including patterns of infinity and
    // NaN, which the next line drops.
    memcpy(&value, &state, sizeof value);
    if (std::isfinite(value)) values.push_back(value);
  }
  // The count is taken before the loop because the vector grows inside it; testing against the
  // current size would never end.
  for (size_t index = 0, count = values.size(); index < count; ++index)
    values.push_back(-values[index]);
  return values;
}

TEST(FormatReal, FiniteValuesAsPrintfPrintsThem) {
  // Room for the longest text: the largest double has 309 digits before the point, and a sign, the
  // point and one decimal follow.
  char out[400], expected[400];
  for (const char* conversion : {"%.1f", "%+.1f"}) {
    for (double value : tenthsSamples()) {
      snprintf(expected, sizeof expected, conversion, value);
      int length = formatReal(out, sizeof out, conversion, value);
      ASSERT_STREQ(out, expected) << conversion << " of " << value;
      // The returned length is checked apart from the text, since a caller that appends at that
      // offset depends on it.
      ASSERT_EQ(length, static_cast<int>(strlen(expected)));
    }
  }
  for (double value : realSamples()) {
    snprintf(expected, sizeof expected, "%g", value);
    int length = formatReal(out, sizeof out, "%g", value);
    ASSERT_STREQ(out, expected) << "%g of " << value;
    ASSERT_EQ(length, static_cast<int>(strlen(expected)));
  }
}

TEST(ColumnTexts, CompressionAndResolutionTextsAsPrintfPrintsThem) {
  char out[400], expected[400];
  for (double value : tenthsSamples()) {
    formatFractionText(out, sizeof out, value);
    snprintf(expected, sizeof expected, " 1/%.1f", value);
    ASSERT_STREQ(out, expected) << value;
    formatPercentText(out, sizeof out, value);
    snprintf(expected, sizeof expected, " %+.1f%%", value);
    ASSERT_STREQ(out, expected) << value;
  }
  JpegInfo info;
  for (double value : realSamples()) {
    // Zero gives no resolution text, so it and the negative samples do not fit the pattern
    // expected below.
    if (value <= 0) continue;
    info.xResolution = info.yResolution = value;
    for (int32_t unit : {0, 1, 2}) {
      info.resolutionUnit = unit;
      formatResolution(out, sizeof out, info);
      // 1 by 1 without a unit is the one positive pair that prints nothing; with dpi or dpc the
      // same value is shown.
      if (unit == 0 && value == 1.0) {
        snprintf(expected, sizeof expected, "%s", "");
      } else {
        snprintf(expected, sizeof expected, " %g%s", value,
                 unit == 1 ? "dpi" : unit == 2 ? "dpc" : "");
      }
      ASSERT_STREQ(out, expected) << value << " unit " << unit;
    }
    info.yResolution = value + 1;
    // From 2^53 on adding 1 can leave the double unchanged, and equal axes print one number. The
    // values are compared and not their texts: 1e15 and 1e15 + 1 both print as 1e+15 but still
    // appear as a pair.
    if (info.yResolution == value) continue;  // one value after all
    info.resolutionUnit = 1;
    formatResolution(out, sizeof out, info);
    snprintf(expected, sizeof expected, " %gx%gdpi", value, value + 1);
    ASSERT_STREQ(out, expected) << value;
  }
}

// snprintf into a buffer that is meant to be too small.
void cutAsSnprintf(char* out, size_t capacity, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  vsnprintf(out, capacity, format, arguments);
  va_end(arguments);
}

TEST(ColumnTexts, CutToTheCapacityAsSnprintfCuts) {
  // Six bytes hold five characters and the terminating zero, so the three results are " 1/12", "
  // -987" and " 1234". The cut can fall inside a number, and the text must still be terminated.
  char out[6], expected[6];
  formatFractionText(out, sizeof out, 12345.25);
  cutAsSnprintf(expected, sizeof expected, " 1/%.1f", 12345.25);
  EXPECT_STREQ(out, expected);
  formatPercentText(out, sizeof out, -9876.5);
  cutAsSnprintf(expected, sizeof expected, " %+.1f%%", -9876.5);
  EXPECT_STREQ(out, expected);
  JpegInfo info;
  info.xResolution = 123456;
  info.yResolution = 654321;
  info.resolutionUnit = 2;
  formatResolution(out, sizeof out, info);
  cutAsSnprintf(expected, sizeof expected, " %gx%gdpc", 123456.0, 654321.0);
  EXPECT_STREQ(out, expected);
}

// C libraries differ on these values, and some print a NaN with its sign as "-nan". The expected
// texts are therefore written out here and not taken from snprintf: NaN has no sign, even under
// %+.1f.
TEST(FormatReal, NonFiniteValuesHaveOneSpelling) {
  char out[32];
  struct Case {
    const char* conversion;
    double value;
    const char* expected;
  } cases[] = {{"%g", INFINITY, "inf"},   {"%g", -INFINITY, "-inf"},
               {"%+.1f", INFINITY, "+inf"}, {"%+.1f", -INFINITY, "-inf"},
               {"%.1f", NAN, "nan"},      {"%+.1f", -NAN, "nan"},
               {"%+.1f", -95.66, "-95.7"}, {"%.1f", 9.96, "10.0"},
               {"%g", 72.0, "72"}};
  for (const Case& c : cases) {
    formatReal(out, sizeof out, c.conversion, c.value);
    EXPECT_STREQ(out, c.expected) << c.conversion;
  }
}

// The columns must keep that spelling: an infinite percentage carries its sign, a NaN none, and
// the percent sign follows in either case.
TEST(ColumnTexts, NonFiniteValuesHaveOneSpelling) {
  struct Case {
    double value;
    const char* fraction;
    const char* percent;
  } cases[] = {{INFINITY, " 1/inf", " +inf%"},
               {-INFINITY, " 1/-inf", " -inf%"},
               {NAN, " 1/nan", " nan%"},
               {-NAN, " 1/nan", " nan%"}};
  char out[32];
  for (const Case& c : cases) {
    formatFractionText(out, sizeof out, c.value);
    EXPECT_STREQ(out, c.fraction) << c.value;
    formatPercentText(out, sizeof out, c.value);
    EXPECT_STREQ(out, c.percent) << c.value;
  }
}

}  // namespace

// ---- The line's rows, announced to the pager --------------------------

// A console through pagerConsole: 25 rows, every key continues, and a clock
// that leaves every prompt delay behind at once.
class PagerHintTest : public ReportLineTest {
 protected:
  void SetUp() override {
    ReportLineTest::SetUp();
    saved = pagerConsole;
    pagerConsole = {[] { return 25; }, [] { return int{'C'}; },
                    [] { return clock += 1000; }, nullptr};
  }
  // The test leaves the pager switched on, so it is stopped again after the real console is back;
  // otherwise later output could wait at a prompt.
  void TearDown() override {
    pagerConsole = saved;
    resultPagerStart(false, 1);
  }
  // The output of the line of `path` named "p.jpg" in a column of `width`.
  static std::string lineIn(const std::string& path, int32_t width) {
    CapturedOutput out;
    reportFile(path.c_str(), "p.jpg", width);
    return out.text();
  }
  // Static so that the lambda without captures can reach it. It moves on by 1000 at each reading
  // and is not reset between tests.
  static uint32_t clock;
  PagerConsole saved;
};
uint32_t PagerHintTest::clock = 0;

TEST_F(PagerHintTest, PromptComesBeforeALineOf81BytesNotOf80) {
  // After the measuring pass the hint is the printed line's length, line
  // feed included, and a text of 81 bytes takes two rows.  One row is left
  // on the page: a line of two rows must start the next page, a line of
  // one row still fits.  Every kind of line gives its own hint.
  const std::string promptAndErase =
      "(Continue,/All/Quit)\r" + std::string(20, ' ') + "\r";
  std::string photo = dir.write("photo.jpg",
                                jfifFile(0, 8, 480, 640, 3, 1, 72, 72, 40000, 1));
  std::string empty = dir.write("empty.jpg", "");
  std::string text = dir.write("text.jpg", "plain text");
  std::string cut = dir.write("cut.jpg", JpegBuilder().soi().jfif().bytes());
  std::string absent = dir.file("absent.jpg");
  struct Case {
    const char* label;
    const char* options;
    std::string path;
    bool sizeOnly;
    bool asArgument;  // named by its argument (processArgument), else "p.jpg"
  } cases[] = {
      {"full line", "/v", photo, false, false},
      {"percent", "/rate", photo, false, false},
      {"every column", "/v=a", photo, false, false},
      {"name, size and percent", "/v=nsp", photo, false, false},
      {"short line", "/v=ns", photo, true, false},
      {"empty file", "/V+z", empty, false, false},
      {"not a JPEG file", "/V+d", text, false, false},
      {"read failure", "/V", cut, false, false},
      {"cannot be opened", "/V", absent, false, false},
      {"missing", "/V", absent, false, true},
  };
  for (const Case& c : cases) {
    auto lineAt = [&c](int32_t width) {
      if (!c.asArgument) return lineIn(c.path, width);
      CapturedOutput out;
      processArgument(argumentOf(c.path), width);
      return out.text();
    };
    // The bytes of the name as printed: the whole path when it is shown as an argument, or the 5
    // of "p.jpg".
    int32_t nameLength =
        c.asArgument ? static_cast<int32_t>(c.path.size()) : 5;
    for (int32_t length : {80, 81}) {
      SCOPED_TRACE(testing::Message() << c.label << ", length " << length);
      settings = Settings{};
      parseOption(c.options);
      settings.sizeOnly = c.sizeOnly;
      columnWidths = ColumnWidths{};
      // The measuring pass must finish before any line is printed, because the row hint is worked
      // out from the column widths. Its name width is not used, as the test sets its own.
      int32_t measuredName = 0;
      measureArgument(argumentOf(c.path), &measuredName);
      finishColumnWidths();
      resultPagerStart(false, 1);
      // Printed once with no padding and the pager off, to learn how many bytes follow the name,
      // line feed included.
      int32_t rest = static_cast<int32_t>(lineAt(0).size()) - nameLength;
      // Padding can only lengthen a line, so one that is already over 80 bytes could not be
      // brought to the tested length.
      ASSERT_LE(nameLength + rest, 80);
      resultPagerStart(true, 1);
      // Pretends that all rows of the page but one are used. This must follow the start of the
      // pager, which sets up its state.
      resultPager.lines = resultPager.rows - 1;
      // The name's width makes up the difference: with 9 bytes after the name, as in " 640x480"
      // and its line feed, widths of 71 and 72 give lines of 80 and 81 bytes.
      std::string out = lineAt(length - rest);
      // The prompt has 20 characters and is overwritten with 20 spaces. It must be the very first
      // output: appearing after the line would mean that the hint was too small.
      bool promptFirst = out.compare(0, promptAndErase.size(), promptAndErase) == 0;
      std::string line = out.substr(promptFirst ? promptAndErase.size() : 0);
      // Confirms that the padding gave the intended length, without which the prompt check below
      // would prove nothing about the limit.
      EXPECT_EQ(line.find('\n') + 1, static_cast<size_t>(length));
      EXPECT_EQ(promptFirst, length == 81);
    }
  }
}
