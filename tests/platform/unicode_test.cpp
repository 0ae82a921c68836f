// The platform's conversion of one code page 932 character, and the whole
// conversion over it, on any thread.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "jpeg/facts.h"
#include "platform/unicode.h"

namespace {

std::string characterInUtf8(intptr_t conversion, const std::string& character) {
  char utf8[8];
  size_t count = utf8OfCodePage932Character(
      conversion, character.data(), character.size(), utf8, sizeof utf8);
  return count == 0 ? "(none)" : std::string(utf8, count);
}

std::string characterInUtf8(const std::string& character) {
  intptr_t conversion = openCodePage932Conversion();
  std::string utf8 = characterInUtf8(conversion, character);
  closeCodePage932Conversion(conversion);
  return utf8;
}

TEST(CodePage932Character, ThePlatformsAnswerForOneCharacter) {
  struct Case {
    const char* name;
    std::string character;
    std::string utf8;
  } cases[] = {
      {"hiragana a", "\x82\xA0", "\xE3\x81\x82"},
      {"half-width katakana a", "\xB1", "\xEF\xBD\xB1"},
      {"kanji with a backslash trail byte", "\x95\x5C", "\xE8\xA1\xA8"},
      {"NEC special circled one", "\x87\x40", "\xE2\x91\xA0"},
      {"IBM extension", "\xFA\x40", "\xE2\x85\xB0"},  // small roman one
      {"a full-width tilde", "\x81\x60", "\xEF\xBD\x9E"},
      {"a lead byte alone", "\x83", "(none)"},
      {"an unassigned pair", "\x85\x40", "(none)"},
      {"a byte that is no character", "\xFD", "(none)"},
      {"the byte below the half-width ones", "\xA0", "(none)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(characterInUtf8(c.character), c.utf8);
  }
}

// A character that fails leaves nothing behind in the conversion for the
// next one.
TEST(CodePage932Character, OneConversionForTheCharactersOfAText) {
  intptr_t conversion = openCodePage932Conversion();
  const char* characters[] = {"\x83", "\x82\xA0", "\x85\x40", "\xB1",
                              "\xFD", "\x95\x5C"};
  const char* utf8[] = {"(none)", "\xE3\x81\x82", "(none)", "\xEF\xBD\xB1",
                        "(none)", "\xE8\xA1\xA8"};
  for (size_t index = 0; index < 6; ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(characterInUtf8(conversion, characters[index]), utf8[index]);
  }
  closeCodePage932Conversion(conversion);
}

// The one byte whose answer the platforms give differently: Windows maps
// 0x80 to U+0080, iconv has no character for it.
TEST(CodePage932Character, TheByte80IsThePlatformsOwn) {
#ifdef _WIN32
  EXPECT_EQ(characterInUtf8("\x80"), "\xC2\x80");
#else
  EXPECT_EQ(characterInUtf8("\x80"), "(none)");
#endif
}

// Records are built on the reading threads: no call may share a
// conversion with another.
TEST(CodePage932Character, ConversionsOnManyThreadsAtOnce) {
  const char* text = "\x83\x4A\x83\x81\x83\x89 \x95\x5C\xB1\x83";
  const std::string expected =
      "\xE3\x82\xAB\xE3\x83\xA1\xE3\x83\xA9 \xE8\xA1\xA8\xEF\xBD\xB1?";
  std::vector<int> wrong(4, 0);
  std::vector<std::thread> threads;
  for (size_t index = 0; index < wrong.size(); ++index) {
    threads.emplace_back([&, index] {
      for (int round = 0; round < 300; ++round) {
        char out[64];
        size_t length = utf8FromCodePage932(text, out, sizeof out);
        if (std::string(out, length) != expected) ++wrong[index];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int count : wrong) EXPECT_EQ(count, 0);
}

}  // namespace
