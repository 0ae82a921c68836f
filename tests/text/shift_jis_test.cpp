#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/shift_jis.h"

namespace {

// Shift-JIS: ア is 83 41 and ヂ 83 61, whose trail bytes are the values of
// "A" and "a"; 表 is 95 5C, whose trail byte is the value of "\".
#define A_KATAKANA "\x83\x41"
#define DI_KATAKANA "\x83\x61"
#define HYO "\x95\x5C"

// Text written in pieces reaches a console whole: a character that the
// end of one piece cuts in two comes whole with the next piece.
TEST(CutCharacters, ALeadByteWaitsForTheNextPiece) {
  struct Case {
    std::vector<std::string> pieces;
    std::vector<std::string> wholes;
  };
  const Case cases[] = {
      {{"ab", "cd"}, {"ab", "cd"}},
      {{"a\x95", "\x5C" "b"}, {"a", HYO "b"}},
      {{"\x95", "\x5C"}, {"", HYO}},
      {{HYO "\x95", "", "\x5C"}, {HYO, "", HYO}},
      // A lead byte value as a trail byte stays where it is.
      {{"\x88\x9F", "x"}, {"\x88\x9F", "x"}},
      {{"\x88\x9F\x88", "\x9F"}, {"\x88\x9F", "\x88\x9F"}},
      // A held lead byte before a byte that is no trail byte: both come
      // as they are.
      {{"\x95", "\n"}, {"", "\x95\n"}},
      // A lead byte value is a trail byte too.
      {{"\x95", "\x95\x95"}, {"", "\x95\x95"}},
  };
  for (const Case& test : cases) {
    CutCharacter cut;
    std::vector<std::string> wholes;
    for (const std::string& piece : test.pieces) {
      std::string whole = "=";  // appended to, not replaced
      appendWholeCharacters(&cut, piece.data(), piece.size(), &whole);
      wholes.push_back(whole.substr(1));
    }
    EXPECT_EQ(wholes, test.wholes)
        << ::testing::PrintToString(test.pieces);
  }
}

TEST(StringsByteClasses, RangesAtTheirEdges) {
  struct Case {
    unsigned char byte;
    bool lead;
    bool trail;
  };
  const Case cases[] = {
      {0x00, false, false}, {0x2F, false, false}, {0x3F, false, false},
      {0x40, false, true},  {0x5C, false, true},  {0x7E, false, true},
      {0x7F, false, false}, {0x80, false, true},  {0x81, true, true},
      {0x9F, true, true},   {0xA0, false, true},  {0xDF, false, true},
      {0xE0, true, true},   {0xFC, true, true},   {0xFD, false, false},
      {0xFF, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    EXPECT_EQ(c.lead, isLeadByte(c.byte));
    EXPECT_EQ(c.trail, isTrailByte(c.byte));
  }
}

TEST(WildcardMatch, CharactersWildcardsAndLetterCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*.jpg", "photo.jpg", true},
      {"*.JPG", "photo.jpg", true},
      {"P*.jpg", "photo.JPG", true},
      {"*.jpg", "photo.jpeg", false},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"?", "", false},
      {"*", "", true},
      {"", "", true},
      {"", "a", false},
      {"**a***b*", "xaYb", true},
      {"*a*a*b", "aaaaaaaaaaaa", false},
      // "?" takes a double-byte character whole.
      {"?.jpg", HYO ".jpg", true},
      {"??.jpg", HYO ".jpg", false},
      {"a?b", "a" HYO "b", true},
      // Trail bytes never fold: ア* lists ア alone, not ヂ.
      {A_KATAKANA "*.jpg", A_KATAKANA ".jpg", true},
      {A_KATAKANA "*.jpg", DI_KATAKANA ".jpg", false},
      {DI_KATAKANA ".jpg", A_KATAKANA ".jpg", false},
      {"*a*", A_KATAKANA, false},
      {"*A*", DI_KATAKANA, false},
      {"*A*", "x" DI_KATAKANA "a", true},
      // A trail byte 0x5C is no "\" of its own, and a "*" resumes only at
      // character boundaries.
      {"*\\.jpg", HYO ".jpg", false},
      {"*\\.jpg", HYO "\\.jpg", true},
      {"*" HYO, "x" HYO, true},
      {"*\\", HYO, false},
      // A final ".*" also matches a name without an extension.
      {"*.*", "README", true},
      {"a.*", "a", true},
      {"a.*", "ab", false},
      {"*.*", "a.b.c", true},
      // Other bytes that look special are plain characters.
      {"[ab].jpg", "a.jpg", false},
      {"[ab].jpg", "[AB].JPG", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " / " + c.name);
    EXPECT_EQ(c.matches, matchesWildcardPattern(c.pattern, c.name));
  }
}

// Bytes of a UTF-8 character by its first byte; enough for these names.
size_t utf8Length(const char* text) {
  unsigned char first = static_cast<unsigned char>(*text);
  return first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
}

// Characters are those of the encoding the caller names: a "?" is one of
// them, and a character of several bytes matches only its own bytes.
TEST(WildcardMatch, CharactersOfTheGivenEncoding) {
  struct Case {
    const char* pattern;
    const char* name;
    bool utf8;
    bool shiftJis;
  };
  const Case cases[] = {
      {"caf?.jpg", "caf\xC3\xA9.jpg", true, false},  // café
      {"caf?.jpg", "caf\xC3\xA8.jpg", true, false},  // cafè
      {"caf\xC3\xA9*", "caf\xC3\xA8.jpg", false, false},
      // 休暇🏖* lists 休暇🏖.jpg and not 休暇🌊.jpg
      {"\xE4\xBC\x91\xE6\x9A\x87\xF0\x9F\x8F\x96*",
       "\xE4\xBC\x91\xE6\x9A\x87\xF0\x9F\x8F\x96.jpg", true, true},
      {"\xE4\xBC\x91\xE6\x9A\x87\xF0\x9F\x8F\x96*",
       "\xE4\xBC\x91\xE6\x9A\x87\xF0\x9F\x8C\x8A.jpg", false, false},
      {"??.jpg", "\xF0\x9F\x8C\x8A.jpg", false, true},  // two double bytes
      {"?.jpg", "\xF0\x9F\x8C\x8A.jpg", true, false},
      {"*\xC3\xA9.JPG", "CAF\xC3\xA9.jpg", true, true},  // ASCII folds
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " / " + c.name);
    EXPECT_EQ(c.utf8, matchesWildcardPattern(c.pattern, c.name, utf8Length));
    EXPECT_EQ(c.shiftJis, matchesWildcardPattern(c.pattern, c.name));
  }
}

TEST(AsciiLowerCase, FoldsCapitalLettersOnly) {
  EXPECT_EQ('a', asciiLowerCase('A'));
  EXPECT_EQ('z', asciiLowerCase('Z'));
  EXPECT_EQ('a', asciiLowerCase('a'));
  for (unsigned char byte : {'@', '[', '_', '`', '{'})
    EXPECT_EQ(byte, asciiLowerCase(byte));
  for (int byte = 0x80; byte <= 0xFF; ++byte)
    EXPECT_EQ(byte, asciiLowerCase(static_cast<unsigned char>(byte)));
}

}  // namespace
