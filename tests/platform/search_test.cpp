#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "support/temp_files.h"

namespace {

TEST(DirectorySearch, MatchesWithoutRegardToCaseAndFindsEveryEntry) {
  TempDir dir;
  dir.write("Photo.JPG", "x");
  dir.write("other.txt", "x");
  std::string pattern = dir.file("*.jpg");
  const char* found = findFirstEntry(pattern.c_str());
  ASSERT_NE(found, nullptr);
  EXPECT_STREQ(found, "Photo.JPG");
  EXPECT_EQ(findNextEntry(), nullptr);
}

// Regression: the match recursed once per pattern byte and backtracked
// over every "*", so these patterns ran for ever (found by fuzzing).
TEST(DirectorySearch, PathologicalPatternsEndAtOnce) {
  TempDir dir;
  dir.write(std::string(60, 'a'), "x");
  std::string manyStars = dir.file("*a*a*a*a*a*a*a*a*a*a*a*a*b");
  EXPECT_EQ(findFirstEntry(manyStars.c_str()), nullptr);
  std::string onlyStars = dir.file(std::string(100000, '*'));
  const char* found = findFirstEntry(onlyStars.c_str());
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
  for (const char* found = findFirstEntry(pattern.c_str()); found != nullptr;
       found = findNextEntry())
    if (std::string(found) == "README") readmeFound = true;
  EXPECT_TRUE(readmeFound);
}

}  // namespace
