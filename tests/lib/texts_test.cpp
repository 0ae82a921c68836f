// The library's texts: the report's messages and format identifiers
// beyond ASCII, in UTF-8, as the program's records spell them.

#include <gtest/gtest.h>

#include <string>

#include "jpeg/facts.h"
#include "jpeg/jpeg.h"
#include "lib/pixdim/pixdim.h"
#include "support/jpeg_builder.h"
#include "support/records.h"
#include "support/temp_files.h"

namespace {

// The library's warning texts, from its own calls, against the program's
// code page 932 ones that the records show in UTF-8.
TEST(LibraryTexts, MessagesAreTheRecordsMessagesInUtf8) {
  TempDir dir;
  std::string folder = dir.makeDirectory("folder.jpg");
  std::string missing = dir.file("missing.jpg");
  std::string cut = JpegBuilder().soi().jfif().bytes();
  struct Case {
    int error;
    FileError kind;
    ScanStatus status;
    const char* path;         // inspected as a file where given
    std::string bytes;        // else these, whole
  } cases[] = {
      {PIXDIM_MISSING, FileError::missing, openFailure, missing.c_str(), ""},
      {PIXDIM_INACCESSIBLE, FileError::inaccessible, openFailure,
       folder.c_str(), ""},
      {PIXDIM_UNREADABLE, FileError::unreadable, readFailure, nullptr, cut},
      {PIXDIM_EMPTY, FileError::empty, emptyFile, nullptr, ""},
      {PIXDIM_NOT_JPEG, FileError::notJpeg, foreignFile, nullptr, "GIF89a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    pixdim_facts facts;
    size_t needed = 0;
    int error = c.path != nullptr
                    ? pixdim_inspect_file(c.path, &facts)
                    : pixdim_inspect(c.bytes.data(), c.bytes.size(),
                                     static_cast<long long>(c.bytes.size()),
                                     &facts, &needed);
    EXPECT_EQ(error, c.error);
    ASSERT_NE(facts.message, nullptr);
    EXPECT_EQ(facts.message, utf8Of(fileErrorMessage(c.kind, c.status)));
    EXPECT_STREQ(pixdim_error_key(c.error), fileErrorKey(c.kind));
  }
  const int noKinds[] = {PIXDIM_OK, PIXDIM_NEED_MORE, PIXDIM_INVALID_ARGUMENT,
                         6};
  for (int none : noKinds) EXPECT_EQ(pixdim_error_key(none), nullptr);
  pixdim_facts facts;
  size_t needed = 0;
  pixdim_inspect("", 0, 0, &facts, &needed);
  EXPECT_STREQ(facts.message, "\xE7\xA9\xBA\xE3\x81\xAE\xE3\x83"
                              "\x95\xE3\x82\xA1\xE3\x82\xA4\xE3"
                              "\x83\xAB");  // 空のファイル
}

// The format of a file whose only application segment is APP2 with this
// identifier.
std::string formatOf(const std::string& identifier) {
  std::string bytes = JpegBuilder().soi().app(2, identifier).dqt()
                          .sof(0, 8, 8, 8, 1).sos().padTo(300).bytes();
  pixdim_facts facts;
  size_t needed;
  EXPECT_EQ(pixdim_inspect(bytes.data(), bytes.size(),
                           static_cast<long long>(bytes.size()), &facts,
                           &needed),
            PIXDIM_OK);
  return facts.format;
}

TEST(LibraryTexts, IdentifiersBeyondAsciiAreUtf8AsTheRecordsShowThem) {
  struct Case {
    const char* name;
    std::string identifier;  // code page 932 bytes, as in the file
    const char* utf8;
  } cases[] = {
      {"katakana", "\x83\x4A\x83\x81\x83\x89", "\xE3\x82\xAB\xE3\x83\xA1\xE3\x83\xA9"},
      {"half-width katakana", "\xB6\xD2\xD7", "\xEF\xBD\xB6\xEF\xBE\x92\xEF\xBE\x97"},
      {"backslash trail byte", "\x95\x5C", "\xE8\xA1\xA8"},  // 表
      {"a lead byte at the end", "AB\x83", "AB?"},
      {"a lead byte before a byte that is no trail", "\x83 A", "? A"},
      {"bytes that are no character", "\xFD\xFE\xFF" "x", "???x"},
      {"NEC special", "\x87\x40", "\xE2\x91\xA0"},  // ①
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(formatOf(c.identifier), c.utf8);
    EXPECT_EQ(formatOf(c.identifier), utf8Of(c.identifier));
  }
}

TEST(LibraryTexts, TheLongestIdentifierFits) {
  // 259 bytes kept, each half-width katakana three bytes in UTF-8.
  std::string identifier(300, '\xB1');
  std::string format = formatOf(identifier);
  EXPECT_EQ(format.size(), 259u * 3);
  EXPECT_EQ(format, utf8Of(identifier.substr(0, 259)));
}

TEST(LibraryTexts, AConversionThatDoesNotFitEndsOnACharacter) {
  char out[8];
  utf8FromCodePage932("\x83\x4A\x83\x81\x83\x89", out, sizeof out);
  EXPECT_STREQ(out, "\xE3\x82\xAB\xE3\x83\xA1");  // two of three
  utf8FromCodePage932("abcdefghij", out, sizeof out);
  EXPECT_STREQ(out, "abcdefg");
  utf8FromCodePage932("\x83\x4A", out, 1);
  EXPECT_STREQ(out, "");
}

}  // namespace
