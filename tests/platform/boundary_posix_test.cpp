// The POSIX side of a text file's encoding: which bytes are converted to
// the program's code page 932, and the configuration file read whole.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/boundary-posix.h"
#include "platform/platform.h"
#include "platform/reader.h"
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
std::string readAll(ByteReader* reader) {
  std::string bytes;
  for (int byte; (byte = readerByte(reader)) != endOfInput;)
    bytes.push_back(static_cast<char>(byte));
  return bytes;
}

TEST(ConfigText, ReadsSmallAndLargeFilesWhole) {
  TempDir directory;
  const std::string small = "/p\r\n# note\r\n";
  const std::string large = std::string(1024 * 1024 + 100, '#') + "\n/p\n";
  for (const std::string& bytes : {small, large}) {
    SCOPED_TRACE(bytes.size());
    std::string path = directory.write("pixdim.cfg", bytes);
    ByteReader reader;
    std::string text;
    ASSERT_TRUE(openConfigText(path.c_str(), &reader, &text));
    EXPECT_EQ(readAll(&reader), bytes);
    EXPECT_FALSE(readerInError(&reader));
    closeReader(&reader);
  }
}

TEST(ConfigText, MissingFileOrDirectoryDoesNotOpen) {
  TempDir directory;
  ByteReader reader;
  std::string text;
  EXPECT_FALSE(openConfigText(directory.file("absent.cfg").c_str(), &reader,
                              &text));
  EXPECT_FALSE(openConfigText(directory.path().c_str(), &reader, &text));
}

TEST(UserConfigPath, FollowsTheXdgRules) {
  struct Case {
    const char* label;
    const char* configHome;  // null: unset
    const char* home;        // null: unset
    const char* expected;    // null: none
  } cases[] = {
      {"XDG_CONFIG_HOME", "/x/conf", "/home/u", "/x/conf/pixdim/pixdim.cfg"},
      {"unset", nullptr, "/home/u", "/home/u/.config/pixdim/pixdim.cfg"},
      {"empty", "", "/home/u", "/home/u/.config/pixdim/pixdim.cfg"},
      {"relative is ignored", "conf", "/home/u",
       "/home/u/.config/pixdim/pixdim.cfg"},
      {"no home", nullptr, nullptr, nullptr},
      {"empty home", nullptr, "", nullptr},
      {"no home needed", "/x", nullptr, "/x/pixdim/pixdim.cfg"},
  };
  const char* savedConfigHome = getenv("XDG_CONFIG_HOME");
  const char* savedHome = getenv("HOME");
  std::string configHomeValue = savedConfigHome ? savedConfigHome : "";
  std::string homeValue = savedHome ? savedHome : "";
  auto set = [](const char* name, const char* value) {
    if (value == nullptr) {
      unsetenv(name);
    } else {
      setenv(name, value, 1);
    }
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.label);
    set("XDG_CONFIG_HOME", row.configHome);
    set("HOME", row.home);
    char* path = userConfigPath();
    EXPECT_EQ(path != nullptr ? std::string(path) : "(none)",
              row.expected != nullptr ? row.expected : "(none)");
    free(path);
  }
  set("XDG_CONFIG_HOME", savedConfigHome ? configHomeValue.c_str() : nullptr);
  set("HOME", savedHome ? homeValue.c_str() : nullptr);
}

}  // namespace
