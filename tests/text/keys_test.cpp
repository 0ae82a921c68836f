#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/keys.h"

namespace {

// A terminal that has sent `pending` and sends nothing more; each wait
// says how long it was asked to wait.
std::vector<int> pending;
std::vector<int> waits;

int fakeByteWithin(int milliseconds) {
  waits.push_back(milliseconds);
  if (pending.empty()) return -1;
  int byte = pending.front();
  pending.erase(pending.begin());
  return byte;
}

// The character's bytes as a number, so that a test sees which it got.
int fakeKeyOfCharacter(const unsigned char* bytes, size_t count) {
  return static_cast<int>(0x1000 * count + bytes[count - 1]);
}

TEST(KeyOfCharacterText, TheFirstByteAsAnUnsignedValue) {
  EXPECT_EQ(keyOfCharacterText(""), 0);
  EXPECT_EQ(keyOfCharacterText("q"), 'q');
  EXPECT_EQ(keyOfCharacterText("?"), '?');
  EXPECT_EQ(keyOfCharacterText("\x83\x5C"), 0x83);  // ソ
  EXPECT_EQ(keyOfCharacterText("\xB1"), 0xB1);      // half-width ア
}

TEST(KeyOfPress, OnePressWhateverItsBytes) {
  struct Case {
    const char* name;
    std::vector<int> bytes;  // the first, then what follows at once
    int key;
    std::vector<int> waits;
  };
  const Case cases[] = {
      {"a letter", {'q'}, 'q', {keyBytesGapMilliseconds}},
      {"a lone Esc", {0x1B}, 0x1B, {escapeFollowMilliseconds}},
      {"an arrow key", {0x1B, '[', 'A'}, 0,
       {escapeFollowMilliseconds, keyBytesGapMilliseconds,
        keyBytesGapMilliseconds}},
      {"a half-width katakana in UTF-8", {0xEF, 0xBD, 0xB1}, 0x3000 + 0xB1,
       {keyBytesGapMilliseconds, keyBytesGapMilliseconds,
        keyBytesGapMilliseconds}},
      {"a byte of code page 932 itself", {0xC0}, 0x1000 + 0xC0,
       {keyBytesGapMilliseconds}},
      {"no input", {-1}, -1, {}},
      {"keys held down: the rest is dropped", {'a', 'a', 'a'}, 'a',
       {keyBytesGapMilliseconds, keyBytesGapMilliseconds,
        keyBytesGapMilliseconds}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pending.assign(c.bytes.begin() + 1, c.bytes.end());
    waits.clear();
    EXPECT_EQ(c.key, keyOfPress(c.bytes[0], fakeByteWithin, fakeKeyOfCharacter));
    EXPECT_TRUE(pending.empty());
    EXPECT_EQ(c.waits, waits);
  }
}

TEST(KeyOfPress, ALongSequenceKeepsItsFirstBytes) {
  pending.assign(20, 0xBD);
  EXPECT_EQ(0x8000 + 0xBD, keyOfPress(0xEF, fakeByteWithin, fakeKeyOfCharacter));
  EXPECT_TRUE(pending.empty());
}

}  // namespace
