// The POSIX side of a text file's encoding: which bytes are converted to
// the program's code page 932.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/boundary-posix.h"
#include "platform/platform.h"
#include "io/reader.h"
#include "support/temp_files.h"

namespace {

// UTF-8 texts are written u8"..." so that the compiler keeps their bytes.
struct FileTextCase {
  const char* label;
  const char* codeset;
  std::string native;
  bool converted;
  std::string programText;  // when converted
};

TEST(FileText, ConvertsTextOfTheLocaleAndKeepsEveryOtherByteAsItIs) {
  const FileTextCase cases[] = {
      {"Japanese comment, line ends and control bytes kept", "UTF-8",
       u8"# 表示\r\n/p\x7f\x1a", true, "# \x95\x5C\x8E\xA6\r\n/p\x7f\x1a"},
      {"a character code page 932 lacks", "UTF-8", u8"/v+c 😀\n", true,
       "/v+c ?\n"},
      {"wave dash and full-width tilde alike", "UTF-8", u8"〜～", true,
       "\x81\x60\x81\x60"},
      {"byte-order mark left out", "UTF-8", u8"\uFEFF/p\n# 色\n", true,
       "/p\n# \x90\x46\n"},
      {"a byte-order mark inside stays a lacking character", "UTF-8",
       u8"# 色\n\uFEFF/p\n", true, "# \x90\x46\n?/p\n"},
      {"the locale's spelling of UTF-8", "utf8", u8"# 色\n", true,
       "# \x90\x46\n"},
      {"EUC-JP", "EUC-JP", "# \xC6\xFC\xCB\xDC\n", true,
       "# \x93\xFA\x96\x7B\n"},
      {"Shift-JIS bytes are no UTF-8", "UTF-8", "# \x95\x5C\x8E\xA6\n/p\n",
       false, ""},
      {"a character cut off at the end", "UTF-8", "# \xE8\xA1", false, ""},
      {"0xFF is no UTF-8", "UTF-8", u8"# 色\n\xFF", false, ""},
      {"ASCII needs no conversion", "UTF-8", "/p\r\n", false, ""},
      {"a code page 932 locale reads bytes", "SHIFT_JIS", u8"# 色\n", false,
       ""},
  };
  for (const FileTextCase& row : cases) {
    SCOPED_TRACE(row.label);
    std::string programText = "untouched";
    EXPECT_EQ(programTextOfFileIn(row.codeset, row.native.data(),
                                  row.native.size(), &programText),
              row.converted);
    EXPECT_EQ(programText, row.converted ? row.programText : "untouched");
  }
}

// Everything the reader gives, to its end.
}  // namespace
