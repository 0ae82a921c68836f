#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "text/text.h"

// 表 in Shift-JIS: its trail byte is the value of "\".
#define HYO "\x95\x5C"

namespace {

// Offset of a found position inside `text`, or -1 for null.
long offsetIn(const char* text, const char* found) {
  return found == nullptr ? -1 : static_cast<long>(found - text);
}

TEST(StringsByteKind, WalksCharactersFromTheStart) {
  EXPECT_STREQ(HYO, "表");  // the sources really compile to Shift-JIS

  const char* hyo = HYO;
  EXPECT_EQ(ByteKind::lead, byteKindAt(hyo, 0));
  EXPECT_EQ(ByteKind::trail, byteKindAt(hyo, 1));
  EXPECT_EQ(ByteKind::single, byteKindAt(hyo, 2));   // the terminator
  EXPECT_EQ(ByteKind::single, byteKindAt(hyo, 50));  // beyond it

  // Every lead value is also a trail value: pairs are taken in turn.
  const char* leads = "\x81\x81\x81";
  EXPECT_EQ(ByteKind::lead, byteKindAt(leads, 0));
  EXPECT_EQ(ByteKind::trail, byteKindAt(leads, 1));
  EXPECT_EQ(ByteKind::lead, byteKindAt(leads, 2));

  // A "\" right after a double-byte character is a character of its own.
  const char* afterHyo = HYO "\\";
  EXPECT_EQ(ByteKind::single, byteKindAt(afterHyo, 2));

  // A lead byte followed by no trail byte: the next byte is a single
  // character and the walk goes on from it.
  const char* broken = "\x95 \x95\x5C";
  EXPECT_EQ(ByteKind::lead, byteKindAt(broken, 0));
  EXPECT_EQ(ByteKind::single, byteKindAt(broken, 1));
  EXPECT_EQ(ByteKind::lead, byteKindAt(broken, 2));
  EXPECT_EQ(ByteKind::trail, byteKindAt(broken, 3));
}

TEST(StringsFindChar, FirstAndLastBoundaryMatch) {
  struct Case {
    const char* text;
    unsigned char value;
    long first;  // -1: null
    long last;
  };
  const Case cases[] = {
      {HYO, '\\', -1, -1},
      {"C:\\" HYO "\\x.jpg", '\\', 2, 5},
      {"a\\b\\c", '\\', 1, 3},
      {"abc", 'x', -1, -1},
      {"", 'x', -1, -1},
      // The terminator is a boundary, so 0 finds it.
      {"ab", 0, 2, 2},
      {"", 0, 0, 0},
      // A lead value matches a lead byte, never a trail byte.
      {"\x95\x95", 0x95, 0, 0},
      {"a\x95\x95\x95\x95", 0x95, 1, 3},
      // A lone lead byte at the end: findLast gives up, find still finds
      // what comes before it.
      {"a\\b\x95", '\\', 1, -1},
      {"ab\x95", 'x', -1, -1},
      {"ab\x95", 0, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.first, offsetIn(c.text, findCharDbcs(c.text, c.value)));
    EXPECT_EQ(c.last, offsetIn(c.text, findLastCharDbcs(c.text, c.value)));
  }
}

TEST(StringsFindText, MatchesOnlyAtCharacterBoundaries) {
  struct Case {
    const char* text;
    const char* pattern;
    long found;  // -1: null
  };
  const Case cases[] = {
      {"abc", "", 0},
      {"", "", 0},
      {"", "a", -1},
      {"%PATH%;x", "%", 0},
      {"a=%b%", "%", 2},
      {"aab", "ab", 1},
      {"ab", "abc", -1},
      // Its first byte occurs only as a trail byte.
      {HYO "abc", "\\abc", -1},
      {HYO "\\abc", "\\abc", 2},
      // Two-byte patterns: "\x41\x83" would straddle two characters.
      {"\x83\x41\x83\x42", "\x83\x42", 2},
      {"\x83\x41\x83\x42", "\x41\x83", -1},
      {"x\x95", "y", -1},
      {"x\x95", "\x95", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.pattern);
    EXPECT_EQ(c.found, offsetIn(c.text, findTextDbcs(c.text, c.pattern)));
  }
}

TEST(StringsFindText, WritableOverloadsPointIntoTheBuffer) {
  char text[] = "C:\\" HYO "\\x";
  char* first = findCharDbcs(text, '\\');
  char* last = findLastCharDbcs(text, '\\');
  char* pattern = findTextDbcs(text, "\\x");
  ASSERT_EQ(text + 2, first);
  ASSERT_EQ(text + 5, last);
  ASSERT_EQ(text + 5, pattern);
  *last = '/';
  EXPECT_STREQ("C:\\" HYO "/x", text);
}

TEST(StringsCopyBounded, CopiesAtMostCountBytes) {
  struct Case {
    const char* source;
    size_t count;
    const char* expected;
  };
  const Case cases[] = {
      {"abc", 0, ""},    {"abc", 2, "ab"},
      {"abc", 3, "abc"}, {"abc", 10, "abc"},
      {"", 5, ""},       {HYO "x", 1, "\x95"},  // the count is in bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " / " + std::to_string(c.count));
    char buffer[16];
    memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(buffer, copyBounded(buffer, c.source, c.count));
    EXPECT_STREQ(c.expected, buffer);
    EXPECT_EQ('#', buffer[strlen(c.expected) + 1]);
  }
}

TEST(StringsDuplicate, CopiesOrPassesNullOn) {
  EXPECT_EQ(nullptr, duplicateString(nullptr));

  const char* original = "a" HYO "b";
  char* copy = duplicateString(original);
  ASSERT_NE(nullptr, copy);
  EXPECT_NE(original, copy);
  EXPECT_STREQ(original, copy);
  free(copy);

  char* empty = duplicateString("");
  ASSERT_NE(nullptr, empty);
  EXPECT_STREQ("", empty);
  free(empty);
}

TEST(StringsTrim, RemovesLeadingAsciiSpaceInPlace) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {" \t\n\v\f\rswitch = - ", "switch = - "},
      {"abc", "abc"},
      {"   ", ""},
      {"", ""},
      {"\x81\x40x", "\x81\x40x"},  // an ideographic space is no ASCII space
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    char buffer[32];
    strcpy(buffer, c.text);
    EXPECT_EQ(buffer, trimLeadingSpace(buffer));
    EXPECT_STREQ(c.expected, buffer);
  }
}

TEST(StringsStartsWith, PrefixRules) {
  struct Case {
    const char* text;
    const char* prefix;
    bool exact;
    bool noCase;
  };
  const Case cases[] = {
      {"switch=-", "switch", true, true},
      {"Switch=-", "switch", false, true},
      {"switch", "switch", true, true},
      {"sw", "switch", false, false},
      {"", "", true, true},
      {"abc", "", false, false},
      {"", "a", false, false},
      {"@x", "`x", false, false},  // 0x40 and 0x60 are no letters
      {"[x", "{x", false, false},
      {"AZx", "az", false, true},  // the letters at the table's edges
      {"azx", "AZ", false, true},
      {"\x83\x61z", "\x83\x41", false, true},  // folding is byte by byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.prefix);
    EXPECT_EQ(c.exact, startsWith(c.text, c.prefix));
    EXPECT_EQ(c.noCase, startsWithNoCase(c.text, c.prefix));
  }
}

TEST(StringsEqual, ExactAndFolded) {
  struct Case {
    const char* a;
    const char* b;
    bool exact;
    bool noCase;
  };
  const Case cases[] = {
      {"help", "help", true, true},
      {"help", "HELP", false, true},
      {"\x83\x41", "\x83\x61", false, true},
      {"help", "helpx", false, false},
      {"helpx", "help", false, false},
      {"", "", true, true},
      {"", "a", false, false},
      {"[", "{", false, false},
      {"az", "AZ", false, true},  // the letters at the table's edges
      {"AZ", "az", false, true},
      {"\x83\x41", "\x84\x41", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(c.exact, equalText(c.a, c.b));
    EXPECT_EQ(c.noCase, equalNoCase(c.a, c.b));
  }
}

TEST(StringsNumbers, CountDigits) {
  struct Case {
    uint32_t value;
    int digits;
  };
  const Case cases[] = {
      {0, 1},   {9, 1},         {10, 2},          {99, 2},
      {100, 3}, {999999999, 9}, {1000000000, 10}, {4294967295u, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(c.digits, countDigits(c.value));
  }
}

TEST(StringsNumbers, MaxOfSigned) {
  EXPECT_EQ(3, maxOf(-5, 3));
  EXPECT_EQ(3, maxOf(3, -5));
  EXPECT_EQ(-1, maxOf(INT32_MIN, -1));
  EXPECT_EQ(7, maxOf(7, 7));
}

}  // namespace
