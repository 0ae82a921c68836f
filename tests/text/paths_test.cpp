/*
 * Holds the path functions to tables of cases, many of them under both Windows and POSIX rules,
 * since "\" and a drive's ":" separate only under the first. Characters whose second byte equals
 * "\" recur in the tables, because a scan byte by byte would cut them in half. Functions that need
 * the system are given fakes answering from fixed data; those for attributes and arguments also
 * log each question, so that number and order can be compared. Several pointer results are checked
 * by their position in the caller's text, not just by content.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "text/text.h"

// 表 in Shift-JIS: its trail byte is the value of "\".
#define HYO "\x95\x5C"
// 亜 in Shift-JIS: its trail byte is also a lead byte value.
#define A_KANJI "\x88\x9F"

namespace {

constexpr PathStyle W = PathStyle::windows;
constexpr PathStyle P = PathStyle::posix;

const char* styleName(PathStyle style) {
  return style == W ? "windows" : "posix";
}

// The style goes into the message because the same text may stand in a table under both styles
// with different results.
std::string trace(PathStyle style, const std::string& text) {
  return std::string(styleName(style)) + ": " + text;
}

// A dot counts only in the last component, so "my.dir" gives its file no extension. A final dot is
// different from no dot: "tool." has an empty extension, "tool" has none and gives null.
TEST(PathsExtension, FindsTheExtensionOfTheLastComponent) {
  struct Case {
    PathStyle style;
    const char* path;
    const char* extension;  // null: none
  };
  const Case cases[] = {
      {W, "C:\\tools\\pixdim.exe", "exe"},
      {W, "C:\\my.dir\\tool", nullptr},
      {W, "C:\\tools\\a.b.c", "c"},
      {W, "tool", nullptr},
      {W, "tool.", ""},
      {W, "C:\\x\\a." HYO, HYO},  // the trail byte is no separator
      {W, "C:\\dir." HYO "\\tool", nullptr},
      {P, "/usr/bin/pixdim", nullptr},
      {P, "/opt/my.dir/tool", nullptr},
      {P, "/opt/pixdim.bin", "bin"},
      {P, "a.b\\c", "b\\c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(trace(c.style, c.path));
    const char* found = extensionOf(c.path, c.style);
    if (c.extension == nullptr) {
      EXPECT_EQ(nullptr, found);
    } else {
      ASSERT_NE(nullptr, found);
      // The result has to point into the path itself, not at a copy. For "C:\tools\a.b.c", 14
      // bytes with an extension of 1, that is offset 13, just after the last dot.
      EXPECT_EQ(c.path + strlen(c.path) - strlen(c.extension), found);
    }
  }
}

TEST(PathsExtension, ReplaceOrAppend) {
  struct Case {
    PathStyle style;
    const char* path;
    const char* extension;
    const char* expected;
  };
  const Case cases[] = {
      {W, "C:\\tools\\pixdim.exe", "cfg", "C:\\tools\\pixdim.cfg"},
      {W, "C:\\my.dir\\tool", "cfg", "C:\\my.dir\\tool.cfg"},
      {W, "C:\\x\\a." HYO, "cfg", "C:\\x\\a.cfg"},
      {W, "a.b", "jpeg", "a.jpeg"},
      {W, "tool.", "cfg", "tool.cfg"},
      {P, "/usr/bin/pixdim", "cfg", "/usr/bin/pixdim.cfg"},
      {P, "/opt/my.dir/tool", "cfg", "/opt/my.dir/tool.cfg"},
      {P, "/opt/pixdim.bin", "cfg", "/opt/pixdim.cfg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(trace(c.style, c.path));
    // The extension is replaced in place and the text may grow, as "a.b" does to "a.jpeg", so the
    // buffer needs room beyond the path. A longer case must still fit in these 64 bytes.
    char buffer[64];
    strcpy(buffer, c.path);
    EXPECT_EQ(buffer, replaceExtension(buffer, c.extension, c.style));
    EXPECT_STREQ(c.expected, buffer);
  }
}

// The separator itself stays, so a name can be appended directly to what is left. Without a
// separator the buffer is emptied and the result is null, which tells "no directory" from a cut
// that succeeded.
TEST(PathsDirectoryPart, CutsAfterTheLastSeparator) {
  struct Case {
    PathStyle style;
    const char* path;
    const char* expected;
    bool found;
  };
  const Case cases[] = {
      {W, "C:\\a\\b.jpg", "C:\\a\\", true},
      {W, "C:b.jpg", "C:", true},
      {W, "b.jpg", "", false},
      {W, "", "", false},
      {W, "d\\" HYO "x.jpg", "d\\", true},
      {W, HYO "x.jpg", "", false},
      {W, "\\\\server\\share\\f.jpg", "\\\\server\\share\\", true},
      {W, "dir/a.jpg", "dir/", true},
      {W, "a\\b/c.jpg", "a\\b/", true},
      {W, "a/b\\c.jpg", "a/b\\", true},
      {W, "d/" HYO "x.jpg", "d/", true},
      {P, "/tmp/a.jpg", "/tmp/", true},
      {P, "/a.jpg", "/", true},
      {P, "a.jpg", "", false},
      {P, "C:b.jpg", "", false},
      {P, "dir\\a.jpg", "", false},
      {P, "d/" HYO "x", "d/", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(trace(c.style, c.path));
    char buffer[64];
    strcpy(buffer, c.path);
    char* result = directoryPart(buffer, c.style);
    EXPECT_EQ(c.found ? buffer : nullptr, result);
    EXPECT_STREQ(c.expected, buffer);
  }
}

// No separator is added after an empty directory, after one that already ends in a separator or,
// in the Windows style, after a drive's colon: "C:" and "x" give "C:x", which keeps the path
// relative to the drive. A directory ending in 表 still gets one, since its last byte only looks
// like "\".
TEST(PathsJoin, OneSeparatorBetweenDirectoryAndName) {
  struct Case {
    PathStyle style;
    const char* directory;
    const char* name;
    const char* expected;
  };
  const Case cases[] = {
      {W, "", "x", "x"},
      {W, "C:", "x", "C:x"},
      {W, "C:\\a\\", "x", "C:\\a\\x"},
      {W, "C:\\a", "x", "C:\\a\\x"},
      {W, "C:\\" HYO, "x", "C:\\" HYO "\\x"},
      {W, "C:\\" HYO "\\", "x", "C:\\" HYO "\\x"},
      {W, "dir/", "x", "dir/x"},
      {P, "", "x", "x"},
      {P, "/tmp", "x", "/tmp/x"},
      {P, "/tmp/", "x", "/tmp/x"},
      {P, "/", "x", "/x"},
      {P, "C:", "x", "C:/x"},
      {P, "d\\", "x", "d\\/x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(trace(c.style, std::string(c.directory) + " + " + c.name));
    // Exactly the room the contract asks for, so an overrun shows in tools.
    std::vector<char> destination(strlen(c.directory) + strlen(c.name) + 2);
    EXPECT_EQ(destination.data(),
              joinPath(destination.data(), c.directory, c.name, c.style));
    EXPECT_STREQ(c.expected, destination.data());
  }
}

// In the Windows style the server and share names form the root and are no base name, so
// "\\server\share" gives an empty one. POSIX knows no shares, and "//server/share" ends in the
// component "share".
TEST(PathsBaseName, WhereTheLastComponentBegins) {
  struct Case {
    PathStyle style;
    const char* path;
    const char* baseName;
  };
  const Case cases[] = {
      {W, "\\\\server\\share", ""},
      {W, "\\\\server", ""},
      {W, "\\\\server\\share\\", ""},
      {W, "\\\\server\\" HYO, ""},  // no real "\" after the server
      {W, "\\\\server\\share\\dir\\f.jpg", "f.jpg"},
      {W, "\\\\server\\" HYO "\\f.jpg", "f.jpg"},
      {W, "a/b\\c.jpg", "c.jpg"},
      {W, "a\\b/c.jpg", "c.jpg"},
      {W, "C:f.jpg", "f.jpg"},
      {W, "C:\\f.jpg", "f.jpg"},
      {W, "f.jpg", "f.jpg"},
      {W, "", ""},
      {W, "dir\\" HYO ".jpg", HYO ".jpg"},
      {W, HYO ".jpg", HYO ".jpg"},
      {W, "C:" HYO, HYO},
      {P, "/tmp/a.jpg", "a.jpg"},
      {P, "a.jpg", "a.jpg"},
      {P, "a\\b.jpg", "a\\b.jpg"},
      {P, "C:f.jpg", "C:f.jpg"},
      {P, "//server/share", "share"},
      {P, "dir/", ""},
      {P, "d/" HYO ".jpg", HYO ".jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(trace(c.style, c.path));
    // Comparing positions also settles the empty case: the result then points at the path's
    // terminator and is not null.
    EXPECT_EQ(c.path + strlen(c.path) - strlen(c.baseName),
              baseNameOf(c.path, c.style));
  }
}

// The longest tail that starts after a separator and fits the width wins. At width 21 the photo's
// path of 22 bytes loses "C:" and keeps 20; at 12 "2003\img.jpg" fits exactly; at 11 only
// "img.jpg" is left.
TEST(PathsFitName, LongestTailAfterASeparator) {
  const char* photo = "C:\\photos\\2003\\img.jpg";          // 22 bytes
  const char* longName = "abcdefghijklmnopqrstuvwxyz0123";  // 30 bytes
  struct Case {
    PathStyle style;
    const char* path;
    int32_t width;
    // Decides what happens when even the base name is too wide: false keeps it whole and lets it
    // exceed the width, true cuts it at the width. A width of zero or less therefore gives the
    // whole base name or an empty text.
    bool cutBaseName;
    const char* expected;
  };
  const Case cases[] = {
      {W, photo, 10, false, "img.jpg"},
      {W, photo, 22, false, photo},
      {W, photo, 40, false, photo},
      {W, photo, 21, false, "\\photos\\2003\\img.jpg"},  // cut after ":"
      {W, photo, 19, false, "photos\\2003\\img.jpg"},
      {W, photo, 12, false, "2003\\img.jpg"},
      {W, photo, 11, false, "img.jpg"},
      {W, photo, 7, false, "img.jpg"},
      {W, photo, 6, false, "img.jpg"},
      {W, photo, 6, true, "img.jp"},
      {W, longName, 10, false, longName},
      {W, longName, 10, true, "abcdefghij"},
      {W, "a/b/cde", 3, false, "cde"},
      // The trail byte of 表 is never a cut.
      {W, "dir\\" HYO "x.jpg", 6, false, HYO "x.jpg"},
      {W, "dir\\" HYO "x.jpg", 7, false, HYO "x.jpg"},
      {W, "ab" HYO "cdefgh", 7, false, "ab" HYO "cdefgh"},
      {W, "ab" HYO "cdefgh", 7, true, "ab" HYO "cde"},
      {W, "abc\\def", 0, false, "def"},
      {W, "abc\\def", 0, true, ""},
      {W, "abc\\def", -1, false, "def"},
      {W, "abc\\def", -1, true, ""},
      {P, "/home/user/photos/img.jpg", 10, false, "img.jpg"},
      {P, "/home/user/photos/img.jpg", 17, false, "photos/img.jpg"},
      {P, "a/b:c", 3, false, "b:c"},
      {P, "C:x\\y.jpg", 4, false, "C:x\\y.jpg"},
      {P, "C:x\\y.jpg", 4, true, "C:x\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(trace(c.style, std::string(c.path) + " / " +
                                    std::to_string(c.width) +
                                    (c.cutBaseName ? " cut" : "")));
    // The result is never longer than the path, so its length plus a terminator is enough; the "#"
    // filling exposes a terminator that was not written.
    std::vector<char> destination(strlen(c.path) + 1, '#');
    fitNameToWidth(destination.data(), c.path, c.width, c.cutBaseName, c.style);
    EXPECT_STREQ(c.expected, destination.data());
  }
}

// A stored form of a text in which "?" stands for a character of two
// units and a double-byte character is one unit, each unit taking one
// column: the tail's columns must be those of its own stored units, and
// its units those that spell its text.
NativeString storedOfFake(const std::string& text) {
  NativeString stored;
  for (size_t at = 0; at < text.size(); ++at) {
    unsigned char byte = static_cast<unsigned char>(text[at]);
    if (byte == '?') {
      // Two units for one byte make the stored form longer than the text, while the double-byte
      // case below makes it shorter. An offset in one form is thus of no use in the other.
      stored += NativeString(2, NativeChar('X'));
    } else if (isLeadByte(byte)) {
      stored += NativeChar('K');
      // Steps over the trail byte; otherwise the second byte of 表 would add a "\" unit of its own.
      ++at;
    } else {
      stored += static_cast<NativeChar>(byte);
    }
  }
  return stored;
}

// Only the stored length matters here, so widths in the cases can be counted directly in stored
// units.
int32_t columnsOfFake(const NativeChar*, size_t storedLength, const char*,
                      size_t) {
  return static_cast<int32_t>(storedLength);
}

// `deep` is 16 bytes of text but 17 stored units, so a width of 16 already forces a cut. Dropping
// "a\" leaves 15 units; at 13 the tail after the next "\" fits exactly, as "b?c/d:?.jpg" has 11
// characters, two of them double.
TEST(PathsFitShownName, TailsKeepBothFormsInStep) {
  struct Case {
    PathStyle style;
    std::string text;
    int32_t width;  // columns: stored units
    std::string expected;
  };
  const std::string deep = "a\\" HYO "\\b?c/d:?.jpg";  // stored: 17 units
  const std::vector<Case> cases = {
      {W, deep, 40, deep},
      {W, deep, 16, HYO "\\b?c/d:?.jpg"},
      {W, deep, 13, "b?c/d:?.jpg"},
      {W, deep, 10, "d:?.jpg"},
      {W, deep, 7, "?.jpg"},
      {W, deep, 2, "d:?.jpg"},  // the last component, whole
      {W, "\\\\server\\share", 3, ""},
      {P, "a/?/b.jpg", 8, "?/b.jpg"},
      {P, "a/?/b.jpg", 6, "b.jpg"},
      {P, "a\\?:b.jpg", 6, "a\\?:b.jpg"},
      {P, "x/y", 0, "y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(trace(c.style, c.text + " / " + std::to_string(c.width)));
    NativeString stored = storedOfFake(c.text);
    ShownName name = {stored.c_str(), stored.size(), c.text.c_str(),
                      c.text.size(), static_cast<int32_t>(stored.size())};
    ShownName tail = fitShownName(name, c.width, columnsOfFake, c.style);
    EXPECT_EQ(c.expected, std::string(tail.text, tail.textLength));
    // The expected stored form is built from the expected text, so a tail whose two halves start
    // at different characters fails here even if its text is right.
    NativeString expectedStored = storedOfFake(c.expected);
    EXPECT_EQ(expectedStored, NativeString(tail.stored, tail.storedLength));
    EXPECT_EQ(static_cast<int32_t>(expectedStored.size()), tail.columns);
  }
}

// A file system that answers from a table and records every question.
struct FakeFileSystem {
  std::map<std::string, int32_t> answers;
  std::vector<std::string> queries;
};
// fakeQuery is handed nothing but a path, so it reaches the running test's table through this
// pointer. The fixture sets it before each test and clears it afterwards; outside the fixture
// fakeQuery must not be called.
FakeFileSystem* fakeFileSystem = nullptr;

int32_t fakeQuery(const char* path) {
  // Logged before the lookup, so that questions without an answer are counted as well.
  fakeFileSystem->queries.push_back(path);
  auto answer = fakeFileSystem->answers.find(path);
  // A path missing from the table answers -1, the value for "no such file"; zero is a real answer
  // and must stay distinct from it.
  return answer == fakeFileSystem->answers.end() ? -1 : answer->second;
}

class PathsAttributes : public ::testing::Test {
 protected:
  void SetUp() override { fakeFileSystem = &fake; }
  void TearDown() override { fakeFileSystem = nullptr; }

  int32_t query(const char* path, PathStyle style) {
    // Starts the log afresh, so the counts below belong to one call and not to the whole test.
    fake.queries.clear();
    return fileAttributesWith(path, style, fakeQuery);
  }

  FakeFileSystem fake;
};

// An answer of zero is turned into 0x80, the Windows attribute for a file with no others. A failed
// first question is final for ordinary paths: one query, then -1.
TEST_F(PathsAttributes, FirstAnswerStandsExceptZero) {
  fake.answers = {{"C:\\a.jpg", 0x20}, {"C:\\dir", 0x10}, {"C:\\nul", 0}};
  for (PathStyle style : {W, P}) {
    SCOPED_TRACE(styleName(style));
    EXPECT_EQ(0x20, query("C:\\a.jpg", style));
    EXPECT_EQ(0x10, query("C:\\dir", style));
    EXPECT_EQ(0x80, query("C:\\nul", style));
    EXPECT_EQ(-1, query("C:\\missing.jpg", style));
    EXPECT_EQ(1u, fake.queries.size());
  }
}

// The path is asked again without its final backslash. The answer 0x29 has the volume bit 0x08, so
// that bit and 0x20 are dropped, the directory bit 0x10 is set and read-only 0x01 survives, giving
// 0x11.
TEST_F(PathsAttributes, ShareRootWithFinalBackslashReadsAsDirectory) {
  fake.answers = {{"\\\\server\\share", 0x08 | 0x20 | 0x01}};
  EXPECT_EQ(0x10 | 0x01, query("\\\\server\\share\\", W));
  EXPECT_EQ(
      (std::vector<std::string>{"\\\\server\\share\\", "\\\\server\\share"}),
      fake.queries);
}

// The rewriting depends on the volume bit alone. Without it the second answer is returned
// untouched, even zero, which a first answer would have turned into 0x80.
TEST_F(PathsAttributes, SecondAnswerWithoutVolumeBitStandsAsIs) {
  struct Case {
    int32_t second;  // -1: no answer
    int32_t expected;
  };
  const Case cases[] = {{0x10, 0x10}, {0x20, 0x20}, {0, 0}, {-1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second);
    fake.answers.clear();
    if (c.second != -1) fake.answers["\\\\server\\share"] = c.second;
    EXPECT_EQ(c.expected, query("\\\\server\\share\\", W));
    EXPECT_EQ(2u, fake.queries.size());
  }
}

TEST_F(PathsAttributes, ShareRuleNeedsTwoBackslashesAndAFinalSeparator) {
  // The table holds these paths with their last byte removed. If the share rule were applied to
  // one of them by mistake, the second question would find an answer and the result would no
  // longer be -1.
  fake.answers = {{"C:\\dir", 0x08},
                  {"\\\\server\\shar", 0x08},
                  {"\\\\server\\\x95", 0x08}};
  const char* paths[] = {"C:\\dir\\", "\\\\server\\share", ("\\\\server\\" HYO)};
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    EXPECT_EQ(-1, query(path, W));
    EXPECT_EQ(1u, fake.queries.size());
  }
  // No share rule in the POSIX style.
  EXPECT_EQ(-1, query("\\\\server\\share\\", P));
  EXPECT_EQ(1u, fake.queries.size());
}

TEST_F(PathsAttributes, FinalBackslashAfterADoubleByteCharacterCounts) {
  // 亜 ends in 0x9F, a lead byte value; the "\" after it is still a
  // separator of its own.
  fake.answers = {{"\\\\server\\" A_KANJI, 0x08}};
  EXPECT_EQ(0x10, query("\\\\server\\" A_KANJI "\\", W));
  EXPECT_EQ(2u, fake.queries.size());
}

// A file system of one folder, for the spelling of the last component.
bool fakeSpelling(const char* path, std::string* name) {
  static const char* const stored[] = {"A.JPG", HYO ".jpg"};
  // Windows rules serve for both styles here: the POSIX cases have no backslash or drive of their
  // own, and the trail byte of 表 is not taken for a separator.
  const char* base = baseNameOf(path, PathStyle::windows);
  for (const char* candidate : stored)
    if (equalNoCase(candidate, base)) {
      *name = candidate;
      return true;
    }
  return false;
}

// Only the last component is replaced by its stored spelling. "/d/./a.jpg" becomes "/d/./A.JPG":
// the directory is neither tidied nor looked up, and a name that is not found gives null.
TEST(PathsRealCase, KeepsTheDirectoryAsTypedAndTheStoredName) {
  struct Case {
    PathStyle style;
    const char* typed;
    const char* expected;  // null: none
  };
  const Case cases[] = {
      {P, "/d/A.JPG", "/d/A.JPG"},
      {P, "/d/./a.jpg", "/d/./A.JPG"},
      {P, "/d/" HYO ".JPG", "/d/" HYO ".jpg"},
      {P, "a.jpg", "A.JPG"},
      {W, "C:a.jpg", "C:A.JPG"},
      {W, "C:\\d\\a.jpg", "C:\\d\\A.JPG"},
      {P, "/d/missing.jpg", nullptr},
      {P, "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(trace(c.style, c.typed));
    char* result = realCaseName(c.typed, fakeSpelling, c.style);
    if (c.expected == nullptr) {
      EXPECT_EQ(nullptr, result);
    } else {
      ASSERT_NE(nullptr, result);
      EXPECT_STREQ(c.expected, result);
    }
    // The caller owns the returned string and releases it with free, which also accepts the null
    // of a failed lookup.
    free(result);
  }
  EXPECT_EQ(nullptr, realCaseName(nullptr, fakeSpelling, P));
}

// An empty entry between, or before, colons means the current directory and comes out as ".". A
// list that is empty as a whole yields no directory at all, and neither does a null one.
TEST(CommandSearchPath, DirectoriesInOrderAnEmptyOneTheCurrent) {
  struct Case {
    const char* list;
    std::vector<std::string> directories;
  };
  const Case cases[] = {
      {"/usr/bin:/bin", {"/usr/bin", "/bin"}},
      {"/a::/b", {"/a", ".", "/b"}},
      {":/a", {".", "/a"}},
      {"/only", {"/only"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    std::vector<std::string> found;
    const char* list = c.list;
    // The call is both the condition and the step: it fills `directory` and moves `list` past the
    // entry. It works on a copy of the pointer, so the case keeps its own.
    for (std::string directory; nextSearchDirectory(&list, &directory);)
      found.push_back(directory);
    EXPECT_EQ(c.directories, found);
  }
  const char* none = nullptr;
  std::string directory;
  EXPECT_FALSE(nextSearchDirectory(&none, &directory));
}

// A file system of the root's folders /tmp and /home and the one file
// /photo.jpg, counting what the rule asks.
std::vector<std::string> askedOfFileSystem;
bool fakeRootDirectory(const std::string& component) {
  askedOfFileSystem.push_back("dir " + component);
  return component == "/tmp" || component == "/home";
}
bool fakeExists(const char* path) {
  askedOfFileSystem.push_back(std::string("path ") + path);
  return strcmp(path, "/photo.jpg") == 0 || strcmp(path, "/tmp") == 0;
}

// With a second slash further on, the first component is tried as a folder of the root; if it
// exists, the argument is a path even when the file is missing, and nothing more is asked.
// Otherwise the whole argument must exist. "/v=a/b" fails both questions and is an option; "a.jpg"
// has no leading slash and costs none.
TEST(AbsoluteArguments, PathsAndOptionsApart) {
  struct Case {
    const char* argument;
    bool path;
    std::vector<std::string> asked;
  };
  const Case cases[] = {
      {"/tmp/missing.jpg", true, {"dir /tmp"}},
      {"/home/a/b.jpg", true, {"dir /home"}},
      {"/photo.jpg", true, {"path /photo.jpg"}},
      {"/tmp", true, {"path /tmp"}},
      {"/p", false, {"path /p"}},
      {"/v+c", false, {"path /v+c"}},
      {"/v=a/b", false, {"dir /v=a", "path /v=a/b"}},
      {"//x", false, {"path //x"}},
      {"a.jpg", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    askedOfFileSystem.clear();
    EXPECT_EQ(c.path,
              absoluteArgumentNamesPath(c.argument, fakeRootDirectory, fakeExists));
    EXPECT_EQ(c.asked, askedOfFileSystem);
  }
}

TEST(EnvironmentEntries, AnExactNameFirstThenLetterCaseAside) {
  // The order matters: "Path" stands before "PATH", so a search that took the first match with
  // case ignored would return "/folded" for "PATH". "PA" has no "=" and is never a match; the null
  // ends the list.
  const char* const entries[] = {"Path=/folded", "HOME=/root", "PATH=/exact",
                                 "PA", "PATHX=/longer", "photo=", nullptr};
  struct Case {
    const char* name;
    const char* value;  // null: none
  };
  const Case cases[] = {
      {"PATH", "/exact"},   {"path", "/folded"}, {"Path", "/folded"},
      {"home", "/root"},    {"PATHX", "/longer"}, {"PAT", nullptr},
      {"PHOTO", ""},        {"missing", nullptr}, {"PA", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const char* value = environmentEntryValue(entries, c.name);
    if (c.value == nullptr)
      EXPECT_EQ(nullptr, value);
    else
      EXPECT_STREQ(c.value, value);
  }
  EXPECT_EQ(nullptr, environmentEntryValue(nullptr, "PATH"));
}

// The directory keeps its final slash, and "./" stands in when the pattern names none, so
// directory and name can be joined as they are. Backslash is an ordinary character here: "x\*.jpg"
// is all name.
TEST(SearchPattern, TheFolderToListAndTheLastComponent) {
  struct Case {
    const char* pattern;
    const char* directory;
    const char* name;
    bool wildcards;
  };
  const Case cases[] = {
      {"*.jpg", "./", "*.jpg", true},
      {"photos/*.jpg", "photos/", "*.jpg", true},
      {"/a/b/img?.jpg", "/a/b/", "img?.jpg", true},
      {"/a/b/img.jpg", "/a/b/", "img.jpg", false},
      {"a*b/c.jpg", "a*b/", "c.jpg", false},  // a wildcard in a folder is a name
      {"dir/", "dir/", "", false},
      {"/", "/", "", false},
      {"x\\*.jpg", "./", "x\\*.jpg", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    // Both outputs start with a text no case expects, so an empty name in the result proves that
    // the function wrote it.
    std::string directory = "left", name = "left";
    EXPECT_EQ(c.wildcards, splitSearchPattern(c.pattern, &directory, &name));
    EXPECT_EQ(c.directory, directory);
    EXPECT_EQ(c.name, name);
  }
}

}  // namespace
