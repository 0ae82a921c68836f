// The texts of the sources are UTF-8 and hold code page 932 bytes once
// built, whatever the compiler.

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(CodePage932Texts, StringsHoldTheBytesOfCodePage932) {
  EXPECT_STREQ("\x8E\xCA\x90\x5E", "写真");
  EXPECT_STREQ("\x83\x5C\x95\x5C", "ソ表");  // trail bytes that are "\"
  EXPECT_STREQ("\xB1\xB2", "ｱｲ");           // half-width katakana: one byte
  EXPECT_STREQ("\x81\x60\x81\x60", "〜～");   // wave dash and full-width tilde
  EXPECT_STREQ("\x5C\x7E", "¥‾");           // the two that code page 932 folds into ASCII
}

TEST(CodePage932Texts, TheCharactersAroundStayAsTheyAre) {
  EXPECT_STREQ("\x83\x5C" "A1", "ソA1");  // digits after the bytes stay digits
  EXPECT_STREQ("\"\x95\x5C\"\t\x95", "\"表\"\t\x95");
  EXPECT_STREQ("a\x95\x5C" "b", "a" "表" "b");
  EXPECT_STREQ("%s:\x91\xB6\x8D\xDD\x82\xB9\x82\xB8\n", "%s:存在せず\n");
}

TEST(CodePage932Texts, NamesOfCharactersBecomeTheirBytes) {
  EXPECT_STREQ("\x95\x5C", "\u8868");
  EXPECT_STREQ("\x8E\xCA\x90\x5E", "\U00005199\u771F");
}

TEST(CodePage932Texts, CharacterLiterals) {
  EXPECT_EQ('\xB1', 'ｱ');
  EXPECT_EQ('\'', '\'');
  int million = 1'000'000;  // a digit separator starts no literal
  EXPECT_EQ(1000000, million);
  EXPECT_STREQ("\x95\x5C", "表");
}

TEST(CodePage932Texts, RawStringsKeepTheirLinesAndBackslashes) {
  EXPECT_STREQ("a\x95\x5C\n(\\)\x8E\xCA", R"x(a表
(\)写)x");
  EXPECT_STREQ("\x8E\xCA", R"(写)");
}

TEST(CodePage932Texts, OtherEncodingsKeepTheirOwn) {
  EXPECT_EQ(0, std::memcmp(u8"表", "\xE8\xA1\xA8", 4));
  EXPECT_EQ(0, std::memcmp(u8R"(表)", "\xE8\xA1\xA8", 4));
  EXPECT_EQ(char16_t{0x8868}, u"表"[0]);
  EXPECT_EQ(char32_t{0x8868}, U'表');
  EXPECT_EQ(wchar_t{0x8868}, L"表"[0]);
}

}  // namespace
