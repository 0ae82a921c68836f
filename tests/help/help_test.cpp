#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "help/help.h"

namespace {

// programBaseName's answer as a string; "(null)" for null.
std::string baseNameText(const char* path, PathStyle style) {
  char* name = programBaseName(path, style);
  if (name == nullptr) return "(null)";
  std::string text = name;
  free(name);
  return text;
}

}  // namespace

TEST(HelpBuildDate, FormatsTheCompilerDate) {
  struct Case {
    const char* compilerDate;
    const char* expected;
  } cases[] = {
      {"Feb  8 2003", "2003-02-08"},
      {"Jan  1 2024", "2024-01-01"},
      {"Dec 31 1999", "1999-12-31"},
      {"Sep 30 2010", "2010-09-30"},
      {"Xyz 15 2020", "2020-13-15"},  // an unknown month
      {"jan  1 2024", "2024-13-01"},  // months are compared byte for byte
      {"JanFeb", "-01-00"},           // too short for a day or a year
  };
  for (const Case& c : cases)
    EXPECT_STREQ(formatBuildDate(c.compilerDate), c.expected) << c.compilerDate;
}

// The day itself is the manual page's too (the test help_manual_date).
TEST(HelpBuildDate, IsADayOfTheCalendar) {
  const char* date = buildDate();
  ASSERT_EQ(strlen(date), 10u);
  EXPECT_EQ(date[4], '-');
  EXPECT_EQ(date[7], '-');
  int month = atoi(date + 5), day = atoi(date + 8);
  EXPECT_GE(month, 1);
  EXPECT_LE(month, 12);
  EXPECT_GE(day, 1);
  EXPECT_LE(day, 31);
}

TEST(HelpEqualBytes, NeedsCountBytesInBothTexts) {
  struct Case {
    const char* a;
    const char* b;
    size_t count;
    bool expected;
  } cases[] = {
      {"Jan", "Jan", 3, true},
      {"JanFeb", "Janet", 3, true},  // only the first three count
      {"Jan", "Jan", 4, false},      // neither holds four bytes
      {"Ja", "Jan", 3, false},
      {"Jan", "Ja", 3, false},
      {"Jan", "Jax", 3, false},
      {"Jan", "jan", 3, false},      // letter case matters
      {"", "", 0, true},
      {"\x95\x5C", "\x95\x5C", 2, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(equalBytes(c.a, c.b, c.count), c.expected)
        << c.a << " " << c.b << " " << c.count;
}

TEST(HelpBaseName, WindowsDropsTheLastFourBytesAfterTheLastBackslash) {
  struct Case {
    const char* path;
    const char* expected;
  } cases[] = {
      {"C:\\dir\\PIXDIM.EXE", "PIXDIM"},
      {"C:\\tools\\pixdim.exe", "pixdim"},
      {"pixdim.exe", "pixdim"},
      {"C:\\a.b\\tool.v2.exe", "tool.v2"},
      {"C:\\\x95\x5C\\pixdim.exe", "pixdim"},  // 表 as a directory
      {"C:\\dir\\\x95\x5C.exe", "\x95\x5C"},   // 表 keeps its 0x5C
      {"C:\\dir\\\x83\x5C\x95\x5C.exe", "\x83\x5C\x95\x5C"},  // ソ表
      {"C:/dir/pixdim.exe", "C:/dir/pixdim"},  // only "\" separates
      {"", "(null)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(baseNameText(c.path, PathStyle::windows), c.expected) << c.path;
}

TEST(HelpBaseName, PosixTakesTheLastComponentWithoutItsExtension) {
  struct Case {
    const char* path;
    const char* expected;
  } cases[] = {
      {"/usr/local/bin/pixdim", "pixdim"},  // no extension: nothing is cut
      {"/opt/pixdim.bin", "pixdim"},
      {"/opt/v1.2/pixdim", "pixdim"},       // a dot in a directory
      {"/opt/tool.v2.exe", "tool.v2"},
      {"/tmp/\x95\x5C/pix.exe", "pix"},
      {"/tmp/\x95\x5C", "\x95\x5C"},
      {"C:\\dir\\pixdim.exe", "C:\\dir\\pixdim"},  // "\" is an ordinary byte
      {"pixdim", "pixdim"},
      {"/opt/.pixdim", ".pixdim"},          // a leading dot is the name
      {"", "(null)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(baseNameText(c.path, PathStyle::posix), c.expected) << c.path;
}

TEST(HelpBaseName, NullPathGivesNull) {
  EXPECT_EQ(programBaseName(nullptr, PathStyle::windows), nullptr);
  EXPECT_EQ(programBaseName(nullptr, PathStyle::posix), nullptr);
}
