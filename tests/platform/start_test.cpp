#include <gtest/gtest.h>

#include <cstddef>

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

}  // namespace
