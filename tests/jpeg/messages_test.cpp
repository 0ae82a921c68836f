// The warning texts are spelled once and built twice: in code page 932,
// as the program holds them, and in UTF-8, as records hand them out.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "jpeg/facts.h"
#include "jpeg/jpeg.h"
#include "support/records.h"

namespace {

// Lets a null message fail a comparison as "(null)", where building a std::string from it would be
// undefined.
std::string shown(const char* text) {
  return text == nullptr ? "(null)" : text;
}

TEST(Messages, EveryStatusMessageIsTheSameTextInBothSets) {
  // Runs from two below zero to two past state10, so the codes without a text of their own are
  // compared as well.
  for (ScanStatus code = -2; code <= state10 + 2; ++code) {
    SCOPED_TRACE(code);
    const char* programText = statusMessage(code);
    const char* utf8 = utf8::statusMessage(code);
    // These must stop the test, since the conversion and the string comparison below need text to
    // read.
    ASSERT_NE(programText, nullptr);
    ASSERT_NE(utf8, nullptr);
    EXPECT_EQ(utf8Of(programText), utf8);
  }
}

TEST(Messages, EveryErrorMessageIsTheSameTextInBothSets) {
  const FileError kinds[] = {FileError::none,       FileError::missing,
                             FileError::inaccessible, FileError::unreadable,
                             FileError::empty,      FileError::notJpeg};
  for (FileError kind : kinds) {
    // The message depends on a kind and a status, so each kind meets each of these, down to -7,
    // which has no name.
    const ScanStatus statuses[] = {success,     readFailure, emptyFile,
                                   foreignFile, outOfMemory, state1, -7};
    for (ScanStatus status : statuses) {
      // Packs both loop values into one number: kind 2 with status 5 shows as 2005, with status -7
      // as 1993.
      SCOPED_TRACE(static_cast<int>(kind) * 1000 + status);
      const char* programText = fileErrorMessage(kind, status);
      const char* utf8 = utf8::fileErrorMessage(kind, status);
      // Null is required for FileError::none and forbidden for the other kinds, whatever the
      // status.
      EXPECT_EQ(programText == nullptr, kind == FileError::none);
      EXPECT_EQ(utf8 == nullptr, kind == FileError::none);
      // The two checks above do not stop the test, so a null must be kept from the conversion
      // here.
      if (programText != nullptr && utf8 != nullptr) {
        EXPECT_EQ(utf8Of(programText), utf8);
      }
    }
  }
  EXPECT_EQ(utf8Of(emptyNameMessage()), shown(utf8::emptyNameMessage()));
}

// Pinned bytes, so that two sets made the same by mistake (both UTF-8,
// both code page 932) fail too.
TEST(Messages, EachSetHoldsItsOwnBytes) {
  struct Case {
    const char* built;
    const char* bytes;
  } cases[] = {
      {statusMessage(emptyFile),
       "\x8B\xF3\x82\xCC\x83\x74\x83\x40\x83\x43\x83\x8B"},
      {utf8::statusMessage(emptyFile),
       "\xE7\xA9\xBA\xE3\x81\xAE\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83"
       "\xAB"},
      {fileErrorMessage(FileError::missing, success),
       "\x91\xB6\x8D\xDD\x82\xB9\x82\xB8"},
      {utf8::fileErrorMessage(FileError::missing, success),
       "\xE5\xAD\x98\xE5\x9C\xA8\xE3\x81\x9B\xE3\x81\x9A"},
      {emptyNameMessage(),
       "\x8B\xF3\x82\xCC\x83\x74\x83\x40\x83\x43\x83\x8B\x96\xBC"},
      {utf8::emptyNameMessage(),
       "\xE7\xA9\xBA\xE3\x81\xAE\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83"
       "\xAB\xE5\x90\x8D"},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.built, c.bytes);
  // A u8 literal is UTF-8 whatever character set the compiler uses for plain literals, so it pins
  // the bytes as the escapes above do.
  EXPECT_STREQ(utf8::statusMessage(-1), u8"未定義状態");
  EXPECT_STREQ(utf8::fileErrorMessage(FileError::inaccessible, success),
               u8"アクセス不能");
}

}  // namespace
