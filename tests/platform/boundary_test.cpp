#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "support/records.h"

namespace {

// UTF-8 texts are written u8"..." so that the compiler keeps their bytes;
// the program's texts are code page 932, as everywhere in the program.
// Every text crosses the boundary between code page 932 inside and the
// platform's encoding outside; UTF-8 stands for the outside here.
TEST(BoundaryRoundTrip, CodePage932AndUtf8) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string programText;
    std::string backToUtf8;  // where the trip is lossy
  } cases[] = {
      {"ASCII", "photo1.jpg", "photo1.jpg", ""},
      {"backslash and tilde stay ASCII", "a\\b~c", "a\\b~c", ""},
      {"kanji whose second byte is a backslash", u8"表.jpg", "\x95\x5C.jpg", ""},
      {"half-width katakana ta and chi", u8"ﾀﾁ", "\xC0\xC1", ""},
      {"katakana and the long vowel mark", u8"メモリー不足",
       "\x83\x81\x83\x82\x83\x8A\x81\x5B\x95\x73\x91\xAB", ""},
      {"full-width tilde", u8"～", "\x81\x60", ""},
      {"an emoji code page 932 lacks", u8"a😀b", "a?b", "a?b"},
      {"invalid UTF-8 bytes, one ? each", "x\xFF\xFEy", "x??y", "x??y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(programTextFromUtf8(c.utf8), c.programText);
    std::string back = c.backToUtf8.empty() ? c.utf8 : c.backToUtf8;
    EXPECT_EQ(utf8Of(c.programText), back);
  }
}

TEST(BoundaryRoundTrip, BytesThatAreNoCodePage932Text) {
  // A lead byte needs its trail byte: alone, or before a byte that cannot
  // follow it, it is no character.
  EXPECT_EQ(utf8Of("a\x95"), "a?");
  EXPECT_EQ(utf8Of("\x95 x"), "? x");
}

}  // namespace
