#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "support/arguments.h"
#include "support/temp_files.h"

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

}  // namespace
