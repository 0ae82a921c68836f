// The conversion loop over a conversion of one character that the test
// makes up, so that what it asks for and what it does with each answer
// show.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "text/cp932_utf8.h"

namespace {

// The characters the conversion was asked for, "|" after each.
struct Asked {
  std::string characters;
};

// Knows three characters: ア (83 41), the pair 83 5C (ソ), half-width ｱ (B1).
size_t madeUpCharacter(void* context, const char* character, size_t length,
                       char* utf8, size_t room) {
  std::string bytes(character, length);
  static_cast<Asked*>(context)->characters += bytes + "|";
  const char* answer = bytes == "\x83\x41"   ? "<a>"
                       : bytes == "\x83\x5C" ? "<so>"
                       : bytes == "\xB1"     ? "<ha>"
                                             : nullptr;
  // Zero tells the loop that the conversion has no such character; it then writes one "?" and
  // moves on by a single byte.
  if (answer == nullptr) return 0;
  size_t count = strlen(answer);
  // The answer is copied without a terminator, so the room passed in has to hold the whole of it.
  EXPECT_LE(count, room);
  memcpy(utf8, answer, count);
  return count;
}

std::string converted(const std::string& text, size_t capacity = 64,
                      Asked* asked = nullptr) {
  Asked ignored;
  // The "#" filling makes the terminator check below mean something: a zero at out[length] can
  // only have been written by the conversion.
  std::string out(capacity, '#');
  size_t length =
      writeUtf8OfCodePage932(text.data(), text.size(), &out[0], capacity,
                             madeUpCharacter, asked ? asked : &ignored);
  EXPECT_EQ(out[length], '\0');
  return out.substr(0, length);
}

// The last column lists what the conversion was asked, which shows where each character was taken
// to begin. For 85 83 41 the pair 85 83 is asked for and refused, so 85 alone becomes "?"; the
// loop resumes at 83, and 83 41 gives "<a>".
TEST(CodePage932ToUtf8, EachCharacterWholeOrOneQuestionMarkPerByte) {
  struct Case {
    const char* name;
    std::string text, utf8, asked;
  } cases[] = {
      {"ASCII as it is, never asked", "a\\~", "a\\~", ""},
      {"a pair and a single byte", "\x83\x41\xB1", "<a><ha>", "\x83\x41|\xB1|"},
      {"a trail byte that is a backslash", "\x83\x5C" "x", "<so>x",
       "\x83\x5C|"},
      {"a lead byte at the end", "A\x83", "A?", "\x83|"},
      {"a lead byte before no trail byte", "\x83 A", "? A", "\x83|"},
      {"a pair the conversion lacks: its trail byte starts anew",
       "\x85\x41", "?A", "\x85\x41|"},
      {"a lacked pair whose trail byte leads a pair", "\x85\x83\x41", "?<a>",
       "\x85\x83|\x83\x41|"},
      {"bytes that are no character", "\xFD\xA0", "??", "\xFD|\xA0|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Asked asked;
    EXPECT_EQ(converted(c.text, 64, &asked), c.utf8);
    EXPECT_EQ(asked.characters, c.asked);
  }
}

// The capacity includes the terminator. Two "<a>" take 6 bytes, so 7 is the least that holds both;
// at 6 only the first fits, and at 3 just 2 bytes are left for text, so nothing is written rather
// than a part of "<a>".
TEST(CodePage932ToUtf8, ATextCutForRoomEndsAtACharactersEnd) {
  struct Case {
    std::string text;
    size_t capacity;
    std::string utf8;
  } cases[] = {
      {"\x83\x41\x83\x41", 8, "<a><a>"},
      {"\x83\x41\x83\x41", 7, "<a><a>"},
      {"\x83\x41\x83\x41", 6, "<a>"},
      {"\x83\x41\x83\x41", 4, "<a>"},
      {"\x83\x41\x83\x41", 3, ""},
      {"abc", 3, "ab"},
      {"a?\x83", 1, ""},
      {"a\x83", 2, "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capacity);
    EXPECT_EQ(converted(c.text, c.capacity), c.utf8);
  }
}

// A length of 2 needs a lead byte and a valid trail byte within the given length. Failing either,
// the byte counts as 1, so a caller still moves forward; only an empty text gives 0.
TEST(CodePage932ToUtf8, CharacterLengths) {
  EXPECT_EQ(codePage932CharacterLength("", 0), 0u);
  EXPECT_EQ(codePage932CharacterLength("a", 1), 1u);
  EXPECT_EQ(codePage932CharacterLength("\x83\x40", 2), 2u);
  EXPECT_EQ(codePage932CharacterLength("\xFC\xFC", 2), 2u);
  EXPECT_EQ(codePage932CharacterLength("\x83\x40", 1), 1u);  // cut off
  EXPECT_EQ(codePage932CharacterLength("\x83\x7F", 2), 1u);  // no trail byte
  EXPECT_EQ(codePage932CharacterLength("\xA0\x40", 2), 1u);  // no lead byte
}

}  // namespace
