#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "support/arguments.h"
#include "support/temp_files.h"
#include "text/text.h"

namespace {

TEST(DirectorySearch, MatchesWithoutRegardToCaseAndFindsEveryEntry) {
  TempDir dir;
  dir.write("Photo.JPG", "x");
  dir.write("other.txt", "x");
  std::string pattern = dir.file("*.jpg");
  const NativeChar* found = findFirstEntry(storedOf(pattern).c_str());
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(NativeString(found), storedOf("Photo.JPG"));
  EXPECT_EQ(findNextEntry(), nullptr);
}

// Regression: the match recursed once per pattern byte and backtracked
// over every "*", so these patterns ran for ever (found by fuzzing).
TEST(DirectorySearch, PathologicalPatternsEndAtOnce) {
  TempDir dir;
  dir.write(std::string(60, 'a'), "x");
  std::string manyStars = dir.file("*a*a*a*a*a*a*a*a*a*a*a*a*b");
  EXPECT_EQ(findFirstEntry(storedOf(manyStars).c_str()), nullptr);
  std::string onlyStars = dir.file(std::string(100000, '*'));
  const NativeChar* found = findFirstEntry(storedOf(onlyStars).c_str());
  // Windows refuses a path that long; POSIX matches every entry.
  if (nativePathStyle == PathStyle::posix) {
    EXPECT_NE(found, nullptr);
  }
  closeEntrySearch();
}

TEST(DirectorySearch, FinalDotStarAlsoMatchesANameWithoutExtension) {
  TempDir dir;
  dir.write("README", "x");
  std::string pattern = dir.file("*.*");
  bool readmeFound = false;
  for (const NativeChar* found = findFirstEntry(storedOf(pattern).c_str());
       found != nullptr; found = findNextEntry())
    if (NativeString(found) == storedOf("README")) readmeFound = true;
  EXPECT_TRUE(readmeFound);
}

int32_t queryOnDisk(const char* path) {
  return queryFileAttributes(storedOf(path).c_str());
}

TEST(FileAttributesOnDisk, DirectoryFileAndMissing) {
  TempDir dir;
  std::string file = dir.write("a.jpg", "x");
  std::string sub = dir.makeDirectory("sub");
  auto attributes = [](const std::string& path) {
    return fileAttributesWith(path.c_str(), nativePathStyle, queryOnDisk);
  };
  EXPECT_EQ(0x10, attributes(sub) & 0x10);
  EXPECT_EQ(0, attributes(file) & 0x10);
  EXPECT_NE(-1, attributes(file));
  EXPECT_EQ(-1, attributes(dir.file("missing.jpg")));
}

TEST(StoredSpelling, FindsTheStoredNameOfTheLastComponent) {
  TempDir dir;
  dir.write("A.JPG", "x");
  dir.write("b.jpg", "x");
  std::string name;
  ASSERT_TRUE(storedSpelling(dir.file("A.JPG").c_str(), &name));
  EXPECT_EQ("A.JPG", name);
  // The file system's own matching: the stored letter case where it
  // folds letter case, and a pattern's first match.
  ASSERT_TRUE(storedSpelling(dir.file("a.jp?").c_str(), &name));
  EXPECT_EQ("A.JPG", name);
  EXPECT_FALSE(storedSpelling(dir.file("missing.jpg").c_str(), &name));
  // The search is closed again.
  EXPECT_EQ(nullptr, findNextEntry());
  char* real = realCaseName(dir.file("a.jp?").c_str(), storedSpelling);
  ASSERT_NE(nullptr, real);
  EXPECT_EQ(dir.file("A.JPG"), real);
  free(real);
}

}  // namespace
