#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <string>

#include "platform/platform.h"

namespace {

int copiesAsked = 0;

char* noMemory(const char*, size_t) {
  ++copiesAsked;
  return nullptr;
}

// Every argument's text that needs converting is copied to the heap; a copy that
// memory does not allow stops the start instead of leaving a null entry
// in the vector that the wildcard expansion then reads.  (Windows always
// converts its wide command line; POSIX converts what the locale does not
// already spell as the program does, such as é in UTF-8.)
TEST(PlatformStart, ACopyWithoutMemoryIsAShortage) {
  char name[] = "pixdim";
  char argument[] = "caf\xC3\xA9.jpg";
  char* vector[] = {name, argument, nullptr};
  int count = -1;
  Argument* arguments = nullptr;
  char* (*savedCopy)(const char*, size_t) = argumentCopy;
  argumentCopy = noMemory;
  copiesAsked = 0;
  bool started = platformStart(2, vector, &count, &arguments);
  argumentCopy = savedCopy;
  EXPECT_EQ(started, copiesAsked == 0);
  if (!started) {
    EXPECT_EQ(count, -1);
    EXPECT_EQ(arguments, nullptr);
  }
}

// The running program's own file: resolved, an ordinary file, and what
// the program search finds first for its bare name.
TEST(RunningProgram, ItsOwnFileResolved) {
  StoredPath running;
  ASSERT_TRUE(runningProgramFile(&running));
  int32_t attributes = queryFileAttributes(running.stored.c_str());
  ASSERT_NE(-1, attributes);
  EXPECT_EQ(0, attributes & 0x10);
#ifndef _WIN32
  char* resolved = realpath("/proc/self/exe", nullptr);
  ASSERT_NE(nullptr, resolved);
  EXPECT_EQ(std::string(resolved), running.stored);
  free(resolved);
#endif
  size_t lastSeparator = 0;
  for (size_t index = 0; index < running.stored.size(); ++index)
    if (isStoredSeparator(running.stored[index])) lastSeparator = index + 1;
  NativeString bareName = running.stored.substr(lastSeparator);
  StoredPath found;
  ASSERT_TRUE(searchProgramPath(bareName, &found));
  EXPECT_EQ(running.stored, found.stored);
  EXPECT_EQ(running.text, found.text);
}

}  // namespace
