#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "support/temp_files.h"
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

std::string trace(PathStyle style, const std::string& text) {
  return std::string(styleName(style)) + ": " + text;
}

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
    char buffer[64];
    strcpy(buffer, c.path);
    EXPECT_EQ(buffer, replaceExtension(buffer, c.extension, c.style));
    EXPECT_STREQ(c.expected, buffer);
  }
}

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
    EXPECT_EQ(c.path + strlen(c.path) - strlen(c.baseName),
              baseNameOf(c.path, c.style));
  }
}

TEST(PathsFitName, LongestTailAfterASeparator) {
  const char* photo = "C:\\photos\\2003\\img.jpg";          // 22 bytes
  const char* longName = "abcdefghijklmnopqrstuvwxyz0123";  // 30 bytes
  struct Case {
    PathStyle style;
    const char* path;
    int32_t width;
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
    std::vector<char> destination(strlen(c.path) + 1, '#');
    fitNameToWidth(destination.data(), c.path, c.width, c.cutBaseName, c.style);
    EXPECT_STREQ(c.expected, destination.data());
  }
}

// The shown name of a text in the native style, its stored form made from
// it, so that the two spell the same characters.
struct Shown {
  NativeString stored;
  std::string text;
  ShownName name() const {
    return {stored.c_str(), stored.size(), text.c_str(), text.size(),
            nameColumns(stored.c_str(), stored.size(), text.c_str(),
                        text.size())};
  }
};

Shown shownOf(const std::string& text) {
  return {storedNameOfText(text.c_str()), text};
}

TEST(PathsFitShownName, TailsKeepBothFormsInStep) {
  const bool windows = nativePathStyle == W;
  const std::string sep = windows ? "\\" : "/";
  const std::string deep = "a" + sep + HYO + sep + "bc" + sep + "d" + HYO + ".jpg";
  struct Case {
    std::string text;
    int32_t width;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {deep, 40, deep},
      {deep, static_cast<int32_t>(deep.size()) - 1,
       HYO + sep + "bc" + sep + "d" + HYO + ".jpg"},
      {deep, 10, "bc" + sep + "d" + HYO + ".jpg"},
      {deep, 7, std::string("d") + HYO + ".jpg"},
      {deep, 3, std::string("d") + HYO + ".jpg"},  // the last component, whole
      {"x" + sep + "y", 0, "y"},
      {"plain.jpg", 2, "plain.jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " / " + std::to_string(c.width));
    Shown shown = shownOf(c.text);
    ShownName tail = fitShownName(shown.name(), c.width);
    EXPECT_EQ(c.expected, std::string(tail.text, tail.textLength));
    EXPECT_EQ(storedNameOfText(c.expected.c_str()),
              NativeString(tail.stored, tail.storedLength));
    EXPECT_EQ(static_cast<int32_t>(c.expected.size()), tail.columns);
  }
}

// A file system that answers from a table and records every question.
struct FakeFileSystem {
  std::map<std::string, int32_t> answers;
  std::vector<std::string> queries;
};
FakeFileSystem* fakeFileSystem = nullptr;

int32_t fakeQuery(const char* path) {
  fakeFileSystem->queries.push_back(path);
  auto answer = fakeFileSystem->answers.find(path);
  return answer == fakeFileSystem->answers.end() ? -1 : answer->second;
}

class PathsAttributes : public ::testing::Test {
 protected:
  void SetUp() override { fakeFileSystem = &fake; }
  void TearDown() override { fakeFileSystem = nullptr; }

  int32_t query(const char* path, PathStyle style) {
    fake.queries.clear();
    return fileAttributesWith(path, style, fakeQuery);
  }

  FakeFileSystem fake;
};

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

TEST_F(PathsAttributes, ShareRootWithFinalBackslashReadsAsDirectory) {
  fake.answers = {{"\\\\server\\share", 0x08 | 0x20 | 0x01}};
  EXPECT_EQ(0x10 | 0x01, query("\\\\server\\share\\", W));
  EXPECT_EQ(
      (std::vector<std::string>{"\\\\server\\share\\", "\\\\server\\share"}),
      fake.queries);
}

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

TEST(PathsAttributesOnDisk, DirectoryFileAndMissing) {
  TempDir dir;
  std::string file = dir.write("a.jpg", "x");
  std::string sub = dir.makeDirectory("sub");
  EXPECT_EQ(0x10, fileAttributes(sub.c_str(), P) & 0x10);
  EXPECT_EQ(0, fileAttributes(file.c_str(), P) & 0x10);
  EXPECT_NE(-1, fileAttributes(file.c_str(), P));
  EXPECT_EQ(-1, fileAttributes(dir.file("missing.jpg").c_str(), P));
}

TEST(PathsRealCase, KeepsTheDirectoryAsTypedAndTheStoredName) {
  if (nativePathStyle != PathStyle::posix)
    GTEST_SKIP() << "the cases are POSIX paths";
  TempDir dir;
  dir.write("A.JPG", "x");
  dir.write(HYO ".jpg", "x");
  struct Case {
    std::string typed;
    std::string expected;  // empty: null
  };
  const Case cases[] = {
      {dir.file("A.JPG"), dir.file("A.JPG")},
      {dir.path() + "/./A.JPG", dir.path() + "/./A.JPG"},
      {dir.file("a.jp?"), dir.file("A.JPG")},  // the stored spelling
      {dir.file(HYO ".jpg"), dir.file(HYO ".jpg")},
      {dir.file("missing.jpg"), ""},
      {dir.path() + "/", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    char* result = realCaseName(c.typed.c_str(), P);
    if (c.expected.empty()) {
      EXPECT_EQ(nullptr, result);
    } else {
      ASSERT_NE(nullptr, result);
      EXPECT_EQ(c.expected, result);
    }
    free(result);
  }
  EXPECT_EQ(nullptr, realCaseName(nullptr, P));
}

TEST(PathsRealCase, ClosesTheEntrySearch) {
  TempDir dir;
  dir.write("a.jpg", "x");
  dir.write("b.jpg", "x");
  char* result = realCaseName(dir.file("*.jpg").c_str(), P);
  ASSERT_NE(nullptr, result);
  free(result);
  EXPECT_EQ(nullptr, findNextEntry());
}

}  // namespace
