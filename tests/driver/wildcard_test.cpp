/*
 * Checks how arguments with wildcards turn into sorted runs of names, from the comparison of two
 * names up to the whole expansion. The comparison, sorting, list and prefix tests work on values
 * in memory, while the expansion tests write files into a temporary directory and go through
 * expandIn. That helper switches the current directory of the whole process, so its calls must not
 * overlap with other code that uses relative paths. Lists and new arguments are released with
 * free, and the helpers copy the texts out before they do so.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/wildcard.h"
#include "support/arguments.h"
#include "support/temp_files.h"

namespace {

// Reduces a comparison result to -1, 0 or 1, because the tests rely on its sign and not on its
// size.
int sign(int value) { return (value > 0) - (value < 0); }

std::vector<std::string> textsOf(const Argument* items, size_t first,
                                 size_t end) {
  std::vector<std::string> texts;
  for (size_t index = first; index < end; ++index)
    texts.push_back(items[index].text);
  return texts;
}

// Sorts arguments of `names` as one run of new arguments.
std::vector<std::string> sortedRun(const std::vector<std::string>& names) {
  ArgumentList list;
  for (const std::string& name : names)
    EXPECT_TRUE(appendArgument(&list, argumentOf(name)));
  sortNewArguments(&list, 0);
  std::vector<std::string> result = textsOf(list.items, 0, list.count);
  // Only the array is released here; the texts were copied into result beforehand.
  free(list.items);
  return result;
}

// Runs the expansion over "pixdim" followed by `arguments` inside `where`
// and answers the arguments after the program name.
std::vector<std::string> expandIn(const TempDir& where,
                                  std::vector<std::string> arguments) {
  // The old directory is put back straight after the expansion, before a check or the early return
  // can leave the function, so that later tests do not start inside a temporary directory.
  std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(where.path());
  arguments.insert(arguments.begin(), "pixdim");
  std::vector<Argument> vector = argumentsOf(arguments);
  int count = static_cast<int>(vector.size());
  Argument* items = vector.data();
  bool expanded = expandWildcards(&count, &items);
  std::filesystem::current_path(previous);
  EXPECT_TRUE(expanded);
  if (!expanded) return {};
  // The expanded arguments end with an entry whose stored pointer is null, one past the count,
  // much as argv does.
  EXPECT_EQ(items[count].stored, nullptr);
  EXPECT_STREQ(items[0].text, "pixdim");
  std::vector<std::string> result = textsOf(items, 1, count);
  for (int index = 0; index < count; ++index) {
    // Arguments that were passed through still share their stored pointer with an entry of vector,
    // and freeing them here would be wrong. An argument with a pointer not found there was made by
    // the expansion and has to be released.
    bool taken = std::any_of(vector.begin(), vector.end(), [&](const Argument& a) {
      return a.stored == items[index].stored;
    });
    if (taken) continue;
    // Text and stored may be one and the same block, which must be freed once only. The casts
    // allow the comparison where NativeChar is not char.
    if (static_cast<const void*>(items[index].text) !=
        static_cast<const void*>(items[index].stored))
      free(const_cast<char*>(items[index].text));
    free(const_cast<NativeChar*>(items[index].stored));
  }
  free(items);
  return result;
}

void writeFiles(const TempDir& where, const std::vector<std::string>& names) {
  for (const std::string& name : names) where.write(name, "x");
}

}  // namespace

TEST(WildcardCompare, FoldsOnlyAsciiUpperCaseAndComparesUnsignedBytes) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"a.jpg", "A.JPG", 0},
      {"", "", 0},
      {"_x.jpg", "a.jpg", -1},  // "_" (0x5F) lies below "a"
      {"_x.jpg", "A.jpg", -1},  // ... and below "A" once it is folded
      {"B.jpg", "a.jpg", 1},
      {"Z", "[", 1},            // "Z" is compared as "z" (0x7A) to 0x5B
      {"ab", "abc", -1},        // the shorter one ends first
      {"\x81\x40", "z", 1},     // bytes are unsigned: 0x81 above "z"
      {"\xC0", "\xE0", -1},     // no folding above ASCII
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sign(compareNoCase(c.a, c.b)), c.expected) << c.a << " " << c.b;
    // Swapping the operands must flip the sign, or a sort built on this comparison would have no
    // consistent order.
    EXPECT_EQ(sign(compareNoCase(c.b, c.a)), -c.expected) << c.b << " " << c.a;
  }
}

TEST(WildcardSort, OrdersWithoutRegardToLetterCase) {
  EXPECT_EQ(sortedRun({"B.jpg", "_x.jpg", "a.jpg"}),
            (std::vector<std::string>{"_x.jpg", "a.jpg", "B.jpg"}));
  EXPECT_EQ(sortedRun({"TEST3.JPG", "TEST1.jpg", "test2.JpG"}),
            (std::vector<std::string>{"TEST1.jpg", "test2.JpG", "TEST3.JPG"}));
}

// The four spellings of "a.jpg" are equal without letter case, so their bytes decide: "J" (0x4A)
// lies below "j" (0x6A), which puts "A.JPG" before "A.jpg". The tie never reaches past "b".
TEST(WildcardSort, BreaksTiesOfLetterCaseByBytes) {
  EXPECT_EQ(sortedRun({"a.jpg", "a.JPG", "A.jpg", "b", "A.JPG"}),
            (std::vector<std::string>{"A.JPG", "A.jpg", "a.JPG", "a.jpg",
                                      "b"}));
}

TEST(WildcardSort, LeavesEntriesBeforeTheRunInPlace) {
  std::string names[] = {"z-first", "c", "b", "a"};
  ArgumentList list;
  for (std::string& name : names)
    ASSERT_TRUE(appendArgument(&list, argumentOf(name)));
  // The run begins at index 1, so "z-first" keeps its place although it would sort last.
  sortNewArguments(&list, 1);
  EXPECT_EQ(textsOf(list.items, 0, list.count),
            (std::vector<std::string>{"z-first", "a", "b", "c"}));
  sortNewArguments(&list, 4);  // an empty run
  EXPECT_EQ(list.count, 4u);
  free(list.items);
}

TEST(WildcardSort, SortsALargeRun) {
  std::vector<std::string> names;
  // Names are made in descending order with alternating letter case. The zero padding makes the
  // order of the texts that of the numbers, as in "img000002.jpg" before "IMG000010.jpg".
  for (int index = 100000; index > 0; --index) {
    char name[16];
    snprintf(name, sizeof name, "%s%06d.jpg", index % 2 ? "IMG" : "img",
             index);
    names.push_back(name);
  }
  std::vector<std::string> sorted = sortedRun(names);
  ASSERT_EQ(sorted.size(), names.size());
  // Each number occurs once, so neighbours must be strictly ascending; an equal pair would mean a
  // duplicated entry.
  for (size_t index = 1; index < sorted.size(); ++index)
    ASSERT_LT(compareNoCase(sorted[index - 1].c_str(), sorted[index].c_str()),
              0)
        << sorted[index - 1] << " " << sorted[index];
}

TEST(WildcardList, GrowsAndKeepsTheStringsItWasGiven) {
  std::vector<std::string> names;
  for (int index = 0; index < 1000; ++index)
    names.push_back("n" + std::to_string(index));
  ArgumentList list;
  std::vector<Argument> given = argumentsOf(names);
  for (const Argument& argument : given)
    ASSERT_TRUE(appendArgument(&list, argument));
  ASSERT_EQ(list.count, 1000u);
  EXPECT_GE(list.capacity, list.count);
  // Comparing pointers, not contents, shows that the list keeps the given strings instead of
  // copies, even after it has grown.
  for (size_t index = 0; index < names.size(); ++index)
    EXPECT_EQ(list.items[index].stored, given[index].stored);
  free(list.items);
}

// The expected value counts the bytes before the pattern's last part, separator included:
// "dir\*.jpg" gives 3 + 1 = 4. Zero means no prefix, and -1 means the argument cannot be searched.
TEST(WildcardPrefix, WindowsSeparators) {
  struct Case {
    const char* argument;
    ptrdiff_t expected;
  } cases[] = {
      {"*.jpg", 0},
      {"dir\\*.jpg", 4},
      {"C:*.jpg", 2},              // a drive mark
      {"ab:c*.jpg", -1},           // ":" elsewhere: no searchable path
      {"dir\\sub:x*.jpg", -1},     // ... also after a directory
      {"a:b\\c*.jpg", 4},          // the last separator decides
      {"C:\\dir\\x*.jpg", 7},
      {"dir/sub/*.jpg", 8},        // "/" separates as well
      {"\x95\x5C\\*.jpg", 3},      // 表 then a real "\"
      {"\x95\x5C*.jpg", 0},        // 表 alone: its 0x5C is no separator
      {"d\x95\x5C?.jpg", 0},
      {"a*\\b?.jpg", 0},           // separators after the first wildcard
  };
  for (const Case& c : cases) {
    const char* wildcard = strpbrk(c.argument, "*?");
    EXPECT_EQ(wildcardPrefixLength(c.argument, wildcard, PathStyle::windows),
              c.expected)
        << c.argument;
  }
}

TEST(WildcardPrefix, PosixSeparators) {
  struct Case {
    const char* argument;
    ptrdiff_t expected;
  } cases[] = {
      {"*.jpg", 0},
      {"dir/*.jpg", 4},
      {"/tmp/x/*.jpg", 7},
      {"dir\\*.jpg", 0},      // "\" is an ordinary byte
      {"C:*.jpg", 0},         // so is ":"
      {"ab:c*.jpg", 0},
      {"\x95\x5C/*.jpg", 3},
      {"a*/b?.jpg", 0},
  };
  for (const Case& c : cases) {
    const char* wildcard = strpbrk(c.argument, "*?");
    EXPECT_EQ(wildcardPrefixLength(c.argument, wildcard, PathStyle::posix),
              c.expected)
        << c.argument;
  }
}

TEST(WildcardExpand, SortsTheMatchesOfOnePattern) {
  TempDir where;
  writeFiles(where, {"test2.JpG", "TEST3.JPG", "TEST1.jpg"});
  EXPECT_EQ(expandIn(where, {"*.JPG"}),
            (std::vector<std::string>{"TEST1.jpg", "test2.JpG", "TEST3.JPG"}));
}

// "ab.jpg" matches both patterns and appears twice, since sorting and matching are done for each
// pattern alone. Arguments without a wildcard keep their place between the runs.
TEST(WildcardExpand, EveryPatternIsItsOwnRun) {
  TempDir where;
  writeFiles(where, {"ab.jpg", "Ax.jpg", "a1.jpg", "cb.jpg", "Bb.jpg"});
  EXPECT_EQ(expandIn(where, {"x.jpg", "a*.jpg", "/v", "*b.jpg"}),
            (std::vector<std::string>{"x.jpg", "a1.jpg", "ab.jpg", "Ax.jpg",
                                      "/v", "ab.jpg", "Bb.jpg", "cb.jpg"}));
}

TEST(WildcardExpand, OptionsAndQuotedArgumentsStay) {
  TempDir where;
  writeFiles(where, {"-vx", "?", "\"q.jpg", "a.jpg"});
  // The file "\"q.jpg" would match the quoted pattern, so it is the leading quote that keeps that
  // argument as it is. A leading "-" gives no such protection: "-v*" becomes "-vx".
  EXPECT_EQ(expandIn(where, {"/?", "/v*", "\"*.jpg", "-v*"}),
            (std::vector<std::string>{"/?", "/v*", "\"*.jpg", "-vx"}));
}

TEST(WildcardExpand, AnArgumentThatMatchesNothingStays) {
  TempDir where;
  writeFiles(where, {"a.jpg"});
  EXPECT_EQ(expandIn(where, {"*.xyz", "-v*", "missing.jpg", ""}),
            (std::vector<std::string>{"*.xyz", "-v*", "missing.jpg", ""}));
}

TEST(WildcardExpand, DotEntriesAreSkipped) {
  TempDir where;
  writeFiles(where, {"a.jpg"});
  // With no other dot name present, the pattern stays unexpanded instead of turning into "." and
  // "..".
  EXPECT_EQ(expandIn(where, {".*"}), (std::vector<std::string>{".*"}));
  writeFiles(where, {".hidden"});
  EXPECT_EQ(expandIn(where, {".*"}), (std::vector<std::string>{".hidden"}));
}

TEST(WildcardExpand, KeepsTheDirectoryPrefixAndListsDirectories) {
  TempDir where;
  where.makeDirectory("photos");
  where.write("photos/b.jpg", "x");
  where.write("photos/A.jpg", "x");
  where.makeDirectory("photos/sub.jpg");
  EXPECT_EQ(expandIn(where, {"photos/*.jpg"}),
            (std::vector<std::string>{"photos/A.jpg", "photos/b.jpg",
                                      "photos/sub.jpg"}));
  // The prefix returns as it was typed, "./" included. "?" stands for exactly one character, so
  // "sub.jpg" drops out here.
  EXPECT_EQ(expandIn(where, {"./photos/?.JPG"}),
            (std::vector<std::string>{"./photos/A.jpg", "./photos/b.jpg"}));
}

// On POSIX "/" also begins every absolute path; the platform tells such a
// path from an option, and a path is expanded like any other.
TEST(WildcardExpand, ExpandsAnAbsolutePathThePlatformTakesForAPath) {
  if (nativePathStyle != PathStyle::posix)
    GTEST_SKIP() << "only POSIX absolute paths begin with \"/\"";
  TempDir where;
  where.write("b.jpg", "x");
  where.write("A.jpg", "x");
  std::string pattern = where.path() + "/*.jpg";
  std::vector<std::string> expected = {"/v*"};
  // The expectation follows the platform's own answer for this path: either the sorted matches or
  // the unchanged pattern. "/v*" must stay an option in both cases.
  if (argumentNamesPath(storedOf(pattern).c_str())) {
    expected.push_back(where.path() + "/A.jpg");
    expected.push_back(where.path() + "/b.jpg");
  } else {
    expected.push_back(pattern);
  }
  EXPECT_EQ(expandIn(where, {"/v*", pattern}), expected);
}
