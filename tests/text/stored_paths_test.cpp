#include <gtest/gtest.h>

#include <string>

#include "text/stored_paths.h"

namespace {

constexpr PathStyle W = PathStyle::windows;
constexpr PathStyle P = PathStyle::posix;

// A stored name from ASCII text, in this platform's units.
NativeString stored(const char* ascii) {
  return NativeString(ascii, ascii + std::char_traits<char>::length(ascii));
}

std::string ascii(const NativeString& units) {
  std::string text;
  for (NativeChar unit : units) text += static_cast<char>(unit);
  return text;
}

struct JoinCase {
  PathStyle style;
  const char* path;
  const char* name;
  const char* joined;
};

// The walk joins names to folders, and a listing on Windows joins "*" to
// the folder to list: one rule for both, in either style.
const JoinCase joinCases[] = {
    {P, "photos", "a.jpg", "photos/a.jpg"},
    {P, "photos/", "a.jpg", "photos/a.jpg"},
    {P, "/", "a.jpg", "/a.jpg"},
    {P, "", "a.jpg", "a.jpg"},
    {P, "photos\\", "a.jpg", "photos\\/a.jpg"},
    {P, "C:", "a.jpg", "C:/a.jpg"},
    {P, "x", "*", "x/*"},
    {W, "photos", "a.jpg", "photos\\a.jpg"},
    {W, "photos\\", "a.jpg", "photos\\a.jpg"},
    {W, "photos/", "a.jpg", "photos/a.jpg"},
    {W, "C:", "a.jpg", "C:a.jpg"},
    {W, "C:\\", "*", "C:\\*"},
    {W, "C:", "*", "C:*"},
    {W, "\\\\server\\share", "*", "\\\\server\\share\\*"},
    {W, "", "*", "*"},
    {W, "..", "*", "..\\*"},
    {W, "photos.d", "", "photos.d\\"},
};

TEST(StoredPaths, JoinedWithOneSeparator) {
  for (const JoinCase& test : joinCases) {
    NativeString path = stored(test.path), name = stored(test.name);
    // Room for exactly what the contract promises, and a mark past it.
    NativeString to(path.size() + name.size() + 3, NativeChar('#'));
    size_t length = writeJoinedStored(&to[0], path.data(), path.size(),
                                      name.data(), name.size(), test.style);
    std::string label = std::string(test.style == W ? "windows: " : "posix: ") +
                        test.path + " + " + test.name;
    EXPECT_EQ(ascii(to.substr(0, length)), test.joined) << label;
    EXPECT_EQ(to[length], NativeChar(0)) << label;
    EXPECT_EQ(to[path.size() + name.size() + 2], NativeChar('#')) << label;
  }
}

TEST(StoredPaths, SeparatorNeededAfterAnyOtherUnit) {
  struct Case {
    PathStyle style;
    const char* path;
    bool needed;
  };
  const Case cases[] = {
      {P, "", false},  {P, "/", false},   {P, "a", true},  {P, "a\\", true},
      {P, "a:", true}, {W, "", false},    {W, "a\\", false}, {W, "a/", false},
      {W, "a:", false}, {W, "a", true},   {W, ".", true},
  };
  for (const Case& test : cases) {
    NativeString path = stored(test.path);
    EXPECT_EQ(storedSeparatorNeeded(path.data(), path.size(), test.style),
              test.needed)
        << (test.style == W ? "windows: " : "posix: ") << test.path;
  }
}

// Only `length` units count: a path cut out of a longer one joins by its
// own last unit.
TEST(StoredPaths, OnlyTheGivenLengthCounts) {
  NativeString path = stored("dir\\sub");
  NativeString to(16, NativeChar('#'));
  size_t length =
      writeJoinedStored(&to[0], path.data(), 4, stored("b").data(), 1, W);
  EXPECT_EQ(ascii(to.substr(0, length)), "dir\\b");
}

}  // namespace
