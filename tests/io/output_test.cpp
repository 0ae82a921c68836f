// The report's own formatter must print what the C library prints.

#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "support/temp_files.h"

namespace {

// What writeFormatted and snprintf make of the same format and arguments.
template <typename... Arguments>
void expectSameAsPrintf(const char* format, Arguments... arguments) {
  int expectedLength = snprintf(nullptr, 0, format, arguments...);
  std::string expected(static_cast<size_t>(expectedLength) + 1, '\0');
  snprintf(&expected[0], expected.size(), format, arguments...);
  expected.pop_back();
  CapturedOutput output;
  int length = writeFormatted(OutputStream::standardOutput, format,
                              arguments...);
  EXPECT_EQ(length, expectedLength) << format;
  EXPECT_EQ(output.text(), expected) << format;
}

TEST(Formatter, TextConversionsPadAsPrintfDoes) {
  expectSameAsPrintf("%s", "");
  expectSameAsPrintf("%s|%s", "a.jpg", "b");
  expectSameAsPrintf("%-*s|", 12, "a.jpg");
  expectSameAsPrintf("%*s|", 12, "a.jpg");
  expectSameAsPrintf("%*s|", -8, "a.jpg");   // a negative width left-justifies
  expectSameAsPrintf("%-*s|", -8, "a.jpg");
  expectSameAsPrintf("%*s|", 2, "longer than the width");
  expectSameAsPrintf("%*s|", 0, "");
  expectSameAsPrintf("%10s|%-10s|", "right", "left");
  expectSameAsPrintf("100%% %s", "done");
  expectSameAsPrintf("%-*s%*s%*s%*s%*s%*s%*s%*s%s%s%s\n", 14, "img000001.jpg",
                     10, " 1024x768", 7, " 24bit", 0, "", 7, " 96dpi", 8,
                     " 1/12.3", 0, "", 3, " B", " ", "JFIF", "1.02");
  expectSameAsPrintf("%-*s:存在せず\n", 12, "表示.jpg");
}

TEST(Formatter, IntegerConversionsPadAsPrintfDoes) {
  for (int value : {0, 7, -7, 42, 100000, -2147483647 - 1, 2147483647}) {
    expectSameAsPrintf("%d", value);
    expectSameAsPrintf("%6d|", value);
    expectSameAsPrintf("%-6d|", value);
    expectSameAsPrintf("%06d|", value);
    expectSameAsPrintf("%-06d|", value);  // "-" wins over "0"
    expectSameAsPrintf("%*d|", 9, value);
    expectSameAsPrintf("%0*d|", 9, value);
  }
  expectSameAsPrintf("%-*s %dx%d\n", 10, "a.jpg", 640, 480);
}

// Every unsigned 64-bit value, as printf writes it with %llu, and not a
// byte before the digits touched.
TEST(Formatter, DigitWriterWritesEveryWidthOfValue) {
  for (unsigned long long value :
       {0ull, 9ull, 10ull, 4294967295ull, 4294967296ull,
        9007199254740993ull, 18446744073709551615ull}) {
    char buffer[24];
    memset(buffer, '#', sizeof buffer);
    char* end = buffer + sizeof buffer;
    const char* first = digitsBefore(end, value);
    char expected[24];
    snprintf(expected, sizeof expected, "%llu", value);
    EXPECT_EQ(std::string(expected),
              std::string(first, static_cast<size_t>(end - first)));
    EXPECT_EQ('#', buffer[first - buffer - 1]);
  }
}

// Short runs of padding and text are copied byte by byte: each byte must
// be written, not left as the line before left it.  A longer line of
// other bytes first, so that nothing the formatter skips can pass for a
// space or a letter.
TEST(Formatter, ShortRunsAreWrittenWhateverTheLineBeforeLeft) {
  CapturedOutput output;
  std::string before(400, '#');
  for (int round = 0; round < 2; ++round) {
    writeFormatted(OutputStream::standardOutput, "%s%s", before.c_str(),
                   before.c_str());
    output.clear();
    writeFormatted(OutputStream::standardOutput, "%-*s|%*s|%3d|ab%s\n", 8,
                   "a.jpg", 7, "xy", 5, "cdefghij");
    EXPECT_EQ(output.text(), "a.jpg   |     xy|  5|abcdefghij\n");
    output.clear();
    // One byte past the short runs: the long-run copies.
    writeFormatted(OutputStream::standardOutput, "%-*s|%*s|", 20,
                   "img000000001.jpg", 12, "123456789");
    EXPECT_EQ(output.text(), "img000000001.jpg    |   123456789|");
    before.assign(400, 'Z');
  }
}

TEST(Formatter, OtherConversionsFallBackToTheLibrary) {
  expectSameAsPrintf("%.1f|%+.1f|%g", 12.25, -3.05, 1e300);
  expectSameAsPrintf("%x %c %5.2s", 255, 'q', "abc");
  expectSameAsPrintf("%s and %x", "text first", 16);
}

TEST(Formatter, LinesLongerThanTheSmallBufferArriveWhole) {
  std::string name(2000, 'n');
  expectSameAsPrintf("%-*s|%d\n", 2100, name.c_str(), 5);
  expectSameAsPrintf("%s%s", name.c_str(), name.c_str());
  // The format's own text, before and after its conversions.
  std::string longText(600, 't');
  expectSameAsPrintf((longText + "%d|%s\n").c_str(), 5, "a.jpg");
  expectSameAsPrintf(("%s|" + longText).c_str(), "a.jpg");
}

// A text the C library cannot print either (a wide character that is no
// character) is written as nothing, and counts nothing.
TEST(Formatter, TextNoLibraryCanPrintWritesNothing) {
  const wchar_t noCharacter[] = {static_cast<wchar_t>(0x110000), L'\0'};
  if (snprintf(nullptr, 0, "%ls", noCharacter) >= 0)
    GTEST_SKIP() << "this C library prints it";
  CapturedOutput output;
  EXPECT_EQ(writeFormatted(OutputStream::standardOutput, "[%ls]", noCharacter),
            0);
  EXPECT_EQ(output.text(), "");
}

}  // namespace
