// The NUL-separated list of names: where names begin and end, empty names,
// names longer than the reader's buffer, and a read that fails.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/names0.h"
#include "support/jpeg_builder.h"

namespace {

// The taker handed to readNameList. It copies each name, by its length, into the vector behind
// context, and true asks for the next one.
bool collect(void* context, const char* bytes, size_t length) {
  // A NUL must stand right behind the name, although length does not count it.
  EXPECT_EQ(bytes[length], '\0');
  static_cast<std::vector<std::string>*>(context)->emplace_back(bytes, length);
  return true;
}

std::vector<std::string> namesOf(const std::string& input,
                                 NameListResult expected = NameListResult::read,
                                 int64_t failsFrom = -1) {
  ByteReader reader;
  openFailingReader(&reader, input, failsFrom);
  std::vector<std::string> names;
  EXPECT_EQ(readNameList(&reader, collect, &names), expected);
  return names;
}

using Names = std::vector<std::string>;

// Inputs holding a NUL carry an explicit length, since a string built from the bare literal would
// stop at the first one. A NUL ends a name and opens no further one: "a\0b\0" gives two names,
// while the doubled NUL in "a\0\0b\0" gives an empty name between them.
TEST(NameList, NulBytesEndNames) {
  struct Case {
    std::string input;
    Names names;
  } cases[] = {
      {std::string(), {}},
      {std::string("a.jpg"), {"a.jpg"}},
      {std::string("a.jpg\0", 6), {"a.jpg"}},
      {std::string("a\0b", 3), {"a", "b"}},
      {std::string("a\0b\0", 4), {"a", "b"}},
      {std::string("\0", 1), {""}},
      {std::string("a\0\0b\0", 5), {"a", "", "b"}},
      {std::string("\0\0", 2), {"", ""}},
      // Every other byte belongs to the name: no option, no wildcard, no
      // line end, no space is special.
      {std::string("with space.jpg\0new\nline.jpg\0--help\0*.jpg\0\xff\x81\x40", 44),
       {"with space.jpg", "new\nline.jpg", "--help", "*.jpg", "\xff\x81\x40"}},
  };
  for (const Case& test : cases) EXPECT_EQ(namesOf(test.input), test.names);
}

TEST(NameList, NamesLongerThanTheReadersBuffer) {
  std::string longName(3 * readerTurnWindowSize + 7, 'n');
  // The short name behind the long one shows that reading goes on at the right byte.
  std::string input = longName + std::string(1, '\0') + "b";
  EXPECT_EQ(namesOf(input), (Names{longName, "b"}));
}

TEST(NameList, AFailedReadKeepsTheNamesBeforeIt) {
  // Offset 5 is the "d", so the read fails inside the third name, and its unfinished "c" must not
  // be delivered.
  std::string input("a\0b\0cd", 6);
  EXPECT_EQ(namesOf(input, NameListResult::readFailed, 5), (Names{"a", "b"}));
}

TEST(NameList, ATakerThatStopsEndsTheList) {
  std::string input("a\0b\0c", 5);
  ByteReader reader;
  openMemoryReader(&reader, input.data(), input.size());
  int taken = 0;
  auto takeOne = [](void* context, const char*, size_t) {
    // The first call raises the count to 1, and 1 < 1 is false, so the taker stops at once. A
    // count still at 1 shows it was not called again.
    return ++*static_cast<int*>(context) < 1;
  };
  EXPECT_EQ(readNameList(&reader, takeOne, &taken), NameListResult::stopped);
  EXPECT_EQ(taken, 1);
}

}  // namespace
