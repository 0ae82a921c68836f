#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "report/records.h"
#include "text/shift_jis.h"
#include "text/unicode.h"

namespace {

std::string hex(char32_t point) {
  char text[16];
  snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(point));
  return text;
}

TEST(CharacterColumns, EachClassOfTheTable) {
  struct Class {
    int columns;
    std::vector<char32_t> points;
  };
  const Class classes[] = {
      // East Asian Wide and Fullwidth, unassigned ideographs included, and
      // emoji presentation.
      {2, {0x1100, 0x115F, 0x2E80, 0x3000, 0x3001, 0x301C, 0x3042, 0x30A2,
           0x30FC, 0x3400, 0x4E00, 0x6C34, 0x9FFF, 0xAC00, 0xD7A3, 0xF900,
           0xFE10, 0xFF01, 0xFF21, 0xFF5E, 0xFFE0, 0xFFE6, 0x231A, 0x2614,
           0x2705, 0x1F004, 0x1F1E6, 0x1F30A, 0x1F600, 0x1F680, 0x1F9FF,
           0x20000, 0x2A6DF, 0x2FFFD, 0x30000, 0x3FFFD}},
      // Nonspacing and enclosing marks, and format characters that draw
      // nothing; a mark that is also wide joins the character before it.
      {0, {0x0300, 0x0301, 0x036F, 0x0483, 0x0488, 0x0591, 0x064B, 0x093C,
           0x0E31, 0x1AB0, 0x20D0, 0x20DD, 0x20E3, 0xFE00, 0xFE0F, 0xFE20,
           0x302A, 0x3099, 0x309A, 0x1D167, 0xE0100, 0xE01EF, 0x200B, 0x200C,
           0x200D, 0x200E, 0x2060, 0x2064, 0xFEFF, 0xE0001, 0xE007F}},
      // Everything else: ASCII, Latin, the ambiguous, half-width forms, the
      // soft hyphen and the marks before a number, which a terminal
      // draws, private use, unassigned, and what is no character.
      {1, {'A', '~', ' ', 0x00A0, 0x00AD, 0x00E9, 0x00FC, 0x0410, 0x03B1,
           0x0600, 0x06DD, 0x2010, 0x2190, 0x2500, 0x25A0, 0x2603, 0x263A,
           0x20A9, 0xFF61, 0xFF76, 0xFF92, 0xFF97, 0xFFE8, 0xE000, 0xF8FF,
           0x0378, 0x1F10D, 0x10FFFF, 0x110000, 0xFFFFFFFF}},
  };
  for (const Class& each : classes)
    for (char32_t point : each.points)
      EXPECT_EQ(each.columns, characterColumns(point)) << hex(point);
}

TEST(Utf8, DecodesEveryLengthAndRefusesWhatIsNoCharacter) {
  struct Case {
    std::string bytes;
    size_t length;  // 0: no character
    char32_t point;
  };
  const Case cases[] = {
      {"A", 1, 'A'},
      {"\x7F", 1, 0x7F},
      {"\xC2\x80", 2, 0x80},
      {"\xDF\xBF", 2, 0x7FF},
      {"\xE0\xA0\x80", 3, 0x800},
      {"\xEF\xBF\xBF", 3, 0xFFFF},
      {"\xF0\x90\x80\x80", 4, 0x10000},
      {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
      {"\xF0\x9F\x8C\x8A", 4, 0x1F30A},
      {"\x80", 0, 0},              // a continuation byte alone
      {"\xC0\xAF", 0, 0},          // overlong "/"
      {"\xC1\xBF", 0, 0},          // overlong U+007F
      {"\xE0\x80\xAF", 0, 0},      // overlong "/" in three bytes
      {"\xE0\x9F\xBF", 0, 0},      // overlong U+07FF
      {"\xF0\x80\x80\xAF", 0, 0},  // overlong "/" in four bytes
      {"\xF0\x8F\xBF\xBF", 0, 0},  // overlong U+FFFF
      {"\xED\xA0\x80", 0, 0},      // a surrogate
      {"\xED\xBF\xBF", 0, 0},
      {"\xF4\x90\x80\x80", 0, 0},  // past U+10FFFF
      {"\xF5\x80\x80\x80", 0, 0},
      {"\xE3\x81", 0, 0},          // cut off by the end
      {"\xE3\x41\x82", 0, 0},      // a byte that continues nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    char32_t point = 0;
    size_t length = decodeUtf8(
        reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(),
        &point);
    EXPECT_EQ(c.length, length);
    if (c.length != 0) {
      EXPECT_EQ(c.point, point);
      std::string encoded;
      appendUtf8(&encoded, point);
      EXPECT_EQ(c.bytes, encoded);
    }
    EXPECT_EQ(c.length == c.bytes.size(), isUtf8(c.bytes.data(), c.bytes.size()));
  }
}

// A stored Windows name reaches the records as UTF-8: every boundary of
// the encoding's lengths, the pairs of surrogates among them.
TEST(Utf8, StoredUtf16NamesAtTheBoundariesOfEachLength) {
  struct Case {
    std::vector<uint32_t> units;
    std::string utf8;
  };
  const Case cases[] = {
      {{0x7F}, "\x7F"},
      {{0x80}, "\xC2\x80"},
      {{0x7FF}, "\xDF\xBF"},
      {{0x800}, "\xE0\xA0\x80"},
      {{0xFFFF}, "\xEF\xBF\xBF"},
      {{0xD800, 0xDC00}, "\xF0\x90\x80\x80"},     // U+10000
      {{0xD83F, 0xDFFF}, "\xF0\x9F\xBF\xBF"},     // U+1FFFF
      {{0xD840, 0xDC00}, "\xF0\xA0\x80\x80"},     // U+20000
      {{0xD8BF, 0xDFFF}, "\xF0\xBF\xBF\xBF"},     // U+3FFFF
      {{0xD8C0, 0xDC00}, "\xF1\x80\x80\x80"},     // U+40000
      {{0xDBFF, 0xDFFF}, "\xF4\x8F\xBF\xBF"},     // U+10FFFF
      {{'a', 0x80, 'b'}, "a\xC2\x80" "b"},
  };
  for (const Case& c : cases) {
    std::wstring wide;
    for (uint32_t unit : c.units) wide.push_back(static_cast<wchar_t>(unit));
    SCOPED_TRACE(::testing::PrintToString(c.utf8));
    FileRecord record;
    setRecordName(&record, wide.c_str());
    std::string utf8;
    utf8OfRecordName(record, &utf8);
    EXPECT_EQ(c.utf8, utf8);
    EXPECT_TRUE(isUtf8(utf8.data(), utf8.size()));
    char32_t point = 0;
    EXPECT_EQ(c.units.size() == 2 ? 2u : 1u,
              decodeUtf16(wide.c_str(), wide.size(), &point));
  }
}

TEST(Utf8, ByteOrderMark) {
  EXPECT_EQ(3u, byteOrderMarkLength("\xEF\xBB\xBFx", 4));
  EXPECT_EQ(3u, byteOrderMarkLength("\xEF\xBB\xBF", 3));
  EXPECT_EQ(0u, byteOrderMarkLength("\xEF\xBB", 2));
  EXPECT_EQ(0u, byteOrderMarkLength("x\xEF\xBB\xBF", 4));
}

TEST(ControlCharacters, BecomeQuestionMarksByteForByte) {
  std::string text = "a\x1B[2Jb\x7F\tc\x95\x5C" "d\x80";
  replaceControlBytes(&text[0], text.size());
  EXPECT_EQ("a?[2Jb??c\x95\x5C" "d\x80", text);
  EXPECT_TRUE(isControlCharacter(0x00));
  EXPECT_TRUE(isControlCharacter(0x1F));
  EXPECT_FALSE(isControlCharacter(0x20));
  EXPECT_FALSE(isControlCharacter(0x7E));
  EXPECT_TRUE(isControlCharacter(0x7F));
  EXPECT_FALSE(isControlCharacter(0x80));
}

// A Windows name shown on a console: each control character becomes "?",
// and the units of other characters, a surrogate pair's among them, stay.
TEST(ControlCharacters, UnitsOfAWideNameAreReplacedOneForOne) {
  std::wstring name = L"a\x1B[2J\x7F\u5199\xD83D\xDE00\t\x80 \x1F";
  replaceControlUnits(&name[0], name.size());
  EXPECT_EQ(name, L"a?[2J?\u5199\xD83D\xDE00?\x80 ?");
  std::wstring empty;
  replaceControlUnits(&empty[0], 0);
  EXPECT_EQ(empty, L"");
}

TEST(WholeCharacters, ALeadByteAtTheEndWaits) {
  struct Case {
    std::string text;
    size_t whole;
  };
  const Case cases[] = {
      {"", 0},
      {"abc", 3},
      {"a\x95", 1},
      {"a\x95\x5C", 3},
      {"\x95\x5C\x88", 2},
      {"\x88\x9F\x88", 2},  // 亜 ends in a lead byte value
      {"\x88\x9F", 2},
      {"\xB6", 1},  // a half-width katakana is one byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text));
    EXPECT_EQ(c.whole, wholeCharactersLength(c.text.data(), c.text.size()));
  }
}

size_t decodeStored(const NativeChar* units, size_t left, char32_t* point) {
  if (sizeof(NativeChar) == 1)
    return decodeUtf8(reinterpret_cast<const unsigned char*>(units), left,
                      point);
  return decodeUtf16(reinterpret_cast<const wchar_t*>(units), left, point);
}

// A stored form of UTF-8 text in this platform's units.
NativeString storedOfUtf8(const std::string& utf8) {
  NativeString stored;
  if (sizeof(NativeChar) == 1) {
    for (char byte : utf8) stored += static_cast<NativeChar>(byte);
    return stored;
  }
  const unsigned char* at = reinterpret_cast<const unsigned char*>(utf8.data());
  for (size_t left = utf8.size(); left > 0;) {
    char32_t point = 0;
    size_t length = decodeUtf8(at, left, &point);
    if (length == 0) {
      // A byte that is no character: a surrogate alone, no character either.
      stored += static_cast<NativeChar>(0xDC00 + *at);
      length = 1;
    } else if (point >= 0x10000) {
      stored += static_cast<NativeChar>(0xD800 + ((point - 0x10000) >> 10));
      stored += static_cast<NativeChar>(0xDC00 + ((point - 0x10000) & 0x3FF));
    } else {
      stored += static_cast<NativeChar>(point);
    }
    at += length;
    left -= length;
  }
  return stored;
}

// The code page 932 width where the text has the character, the table's
// where it shows as "?".
TEST(NameColumns, CodePage932WidthsAndTheTableForWhatItLacks) {
  struct Case {
    std::string utf8;  // the stored name
    std::string text;  // its code page 932 text
    int32_t columns;
  };
  const Case cases[] = {
      {"a.jpg", "a.jpg", 5},
      {u8"\U0001F30A.jpg", "?.jpg", 6},
      {u8"\u00E9.jpg", "?.jpg", 5},
      {u8"\u301C.jpg", "?.jpg", 6},
      {u8"\uFF76\uFF92\uFF97.jpg", "\xB6\xD2\xD7.jpg", 7},
      {u8"\u5199\u771F", "\x8E\xCA\x90\x5E", 4},
      {u8"e\u0301", "e?", 1},       // a combining mark takes none
      {u8"\u03B1", "\x83\xBF", 2},  // code page 932 has it: two bytes
      {"?", "?", 1},                // a "?" of its own
      {"a\xFF" "b", "a?b", 3},      // a byte that is no character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    NativeString stored = storedOfUtf8(c.utf8);
    EXPECT_EQ(c.columns, columnsOfName(stored.data(), stored.size(),
                                       c.text.data(), c.text.size(),
                                       decodeStored));
  }
}

// An environment of three variables for the locale's name.
const char* fakeAll = nullptr;
const char* fakeCharacters = nullptr;
const char* fakeLang = nullptr;
const char* fakeEnvironment(const char* name) {
  if (strcmp(name, "LC_ALL") == 0) return fakeAll;
  if (strcmp(name, "LC_CTYPE") == 0) return fakeCharacters;
  if (strcmp(name, "LANG") == 0) return fakeLang;
  return nullptr;
}

TEST(LocaleName, TheFirstSetOfTheThreeAndPlainOnesKnownByName) {
  struct Case {
    const char* all;
    const char* characters;
    const char* lang;
    const char* name;
    bool knownUtf8;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, "C", true},
      {"", "", "", "C", true},
      {nullptr, nullptr, "C.UTF-8", "C.UTF-8", true},
      {nullptr, nullptr, "POSIX", "POSIX", true},
      {nullptr, "C.utf8", "ja_JP.SJIS", "C.utf8", true},
      {"ja_JP.eucJP", "C", "C", "ja_JP.eucJP", false},
      {"", "", "en_US.UTF-8", "en_US.UTF-8", false},  // loaded to be sure
      {nullptr, nullptr, "ja_JP.SJIS", "ja_JP.SJIS", false},
  };
  for (const Case& c : cases) {
    fakeAll = c.all;
    fakeCharacters = c.characters;
    fakeLang = c.lang;
    const char* name = characterLocaleName(fakeEnvironment);
    EXPECT_STREQ(c.name, name);
    EXPECT_EQ(c.knownUtf8, isKnownUtf8Locale(name)) << name;
  }
}

TEST(Encodings, AsciiAndTheNamesOfCodePage932AndUtf8) {
  EXPECT_TRUE(isAscii("", 0));
  EXPECT_TRUE(isAscii("plain text of 17", 16));
  std::string longer(40, 'a');
  EXPECT_TRUE(isAscii(longer.data(), longer.size()));
  for (size_t at : {0, 7, 8, 15, 39}) {
    std::string text = longer;
    text[at] = '\x80';
    EXPECT_FALSE(isAscii(text.data(), text.size())) << at;
  }
  for (const char* name : {"SHIFT_JIS", "Shift_JIS", "sjis", "CP932", "cp932",
                           "WINDOWS-31J", "MS_KANJI", "SHIFT-JIS"})
    EXPECT_TRUE(speaksCodePage932(name)) << name;
  for (const char* name : {"EUC-JP", "UTF-8", "CP9320", "SJIS ", ""})
    EXPECT_FALSE(speaksCodePage932(name)) << name;
  for (const char* name : {"UTF-8", "utf-8", "UTF8", "utf8"})
    EXPECT_TRUE(isUtf8Codeset(name)) << name;
  for (const char* name : {"UTF-16", "UTF-8 ", "ANSI_X3.4-1968", ""})
    EXPECT_FALSE(isUtf8Codeset(name)) << name;
}

}  // namespace
