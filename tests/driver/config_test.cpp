// The configuration file: the program's path, the line reader, variables,
// applying the option lines, listing them, and the stops on a faulty file.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "driver/config.h"
#include "io/reader.h"
#include "settings/settings.h"
#include "support/arguments.h"
#include "support/jpeg_builder.h"
#include "support/temp_files.h"
#include "text/text.h"

namespace {

namespace fs = std::filesystem;

// ---- A fake environment ------------------------------------------------

std::map<std::string, std::string> fakeVariables;

// Changes A-Z alone, whatever the locale, so bytes of double-byte characters above 0x7F stay as
// they are.
std::string lowerCased(std::string text) {
  for (char& byte : text)
    if (byte >= 'A' && byte <= 'Z') byte = static_cast<char>(byte + 32);
  return text;
}

// Exact match first, then without regard to ASCII letter case.
const char* fakeEnvironment(const char* name) {
  // The pointer returned points into fakeVariables, so it holds until a test changes or clears
  // that entry.
  auto exact = fakeVariables.find(name);
  if (exact != fakeVariables.end()) return exact->second.c_str();
  // The map is walked in key order: of several names that differ in letter case alone, the first
  // in that order wins.
  for (const auto& entry : fakeVariables)
    if (lowerCased(entry.first) == lowerCased(name))
      return entry.second.c_str();
  return nullptr;
}

// The per-user file the tests name; empty for none.
std::string fakeUserFile;

// False leaves *path as it was and stands for a platform or environment without a per-user file.
bool fakeUserPath(StoredPath* path) {
  if (fakeUserFile.empty()) return false;
  *path = storedPathOfText(fakeUserFile.c_str());
  return true;
}

// Puts the global `settings` and the hooks configEnvironment and configUserPath into a known state
// around each test, so that neither the variables nor the user file of the machine running the
// tests can change a result. A test sets fakeVariables and fakeUserFile, then calls load or list,
// and reads the outcome from `settings` or the captured text.
class ConfigFixture : public ::testing::Test {
 protected:
  // With fakeUserFile empty, fakeUserPath reports no file, so a test that does not name one sees
  // the file beside the program alone.
  void SetUp() override {
    settings = Settings{};
    fakeVariables.clear();
    configEnvironment = fakeEnvironment;
    fakeUserFile.clear();
    configUserPath = fakeUserPath;
  }
  // The hooks are plain globals that outlive the fixture; left as they are, they would feed fake
  // values to later tests in the same process.
  void TearDown() override {
    configEnvironment = environmentValue;
    configUserPath = userConfigPath;
    fakeUserFile.clear();
    fakeVariables.clear();
    settings = Settings{};
  }

  // Writes pixdim.cfg beside a program path in the scratch directory and
  // applies it; returns the program path.
  std::string programPath() const { return directory.file("pixdim"); }
  // Must be the path the loader derives from programPath(): "pixdim" has no extension, so ".cfg"
  // is appended. Loading is given the program, listing the file itself.
  std::string configFile() const { return directory.file("pixdim.cfg"); }
  void writeConfig(const std::string& bytes) const {
    directory.write("pixdim.cfg", bytes);
  }
  // Does not reset `settings`, so a second load in one test builds on the first unless the test
  // assigns Settings{} between them. The switch is handed over by address, which is how a key line
  // in the file shows up in settings.switchChar.
  void load(const std::string& bytes) {
    writeConfig(bytes);
    loadConfigFile(storedPathOfText(programPath().c_str()), &settings.switchChar);
  }
  // `switchChar` is given by the caller and is independent of settings.switchChar. The text must
  // be fetched while `output` still exists.
  std::string list(const std::string& bytes, char switchChar) {
    writeConfig(bytes);
    CapturedOutput output;
    listConfigOptions(storedPathOfText(configFile().c_str()), switchChar);
    return output.text();
  }

  // googletest builds a new fixture object for each test, so every test has its own directory,
  // while the rows of one test share pixdim.cfg and overwrite it.
  TempDir directory;
};

// ---- The program's path ------------------------------------------------

struct PathCase {
  const char* programPath;
  const char* configPath;
};

// Whatever the extension is, it gives way to "cfg"; a file name without a dot gets ".cfg"
// appended.
TEST(ConfigPathTest, ReplacesOrAppendsTheExtension) {
  const PathCase cases[] = {
      {"/opt/tools/pixdim", "/opt/tools/pixdim.cfg"},
      {"/opt/tools/pixdim.exe", "/opt/tools/pixdim.cfg"},
      {"pixdim.x", "pixdim.cfg"},
      {"p", "p.cfg"},
  };
  // A dot in a directory: only the separator of this platform ends it.
  const PathCase dottedDirectory =
      nativePathStyle == PathStyle::posix
          ? PathCase{"/opt/tools.d/pixdim", "/opt/tools.d/pixdim.cfg"}
          : PathCase{"C:\\tools.d\\pixdim", "C:\\tools.d\\pixdim.cfg"};
  // A vector, because the last row depends on the platform's separator.
  std::vector<PathCase> rows(std::begin(cases), std::end(cases));
  rows.push_back(dottedDirectory);
  for (const PathCase& row : rows) {
    SCOPED_TRACE(row.programPath);
    char* path = configPathOf(row.programPath);
    ASSERT_NE(path, nullptr);
    EXPECT_STREQ(path, row.configPath);
    // The path comes back as heap memory that the caller has to release with free.
    free(path);
  }
}

// The invoked name carries no information here: "some/dir/pixdim" need not exist and still has to
// lead to the running program, in its stored form as well as its text.
TEST(ConfigPathTest, NameWithoutExtensionFindsTheRunningProgram) {
  StoredPath running;
  ASSERT_TRUE(runningProgramFile(&running));
  const std::string invokedNames[] = {"pixdim", "some/dir/pixdim",
                                      running.text};
  for (const std::string& invoked : invokedNames) {
    SCOPED_TRACE(invoked);
    StoredPath located;
    ASSERT_TRUE(locateProgramPath(argumentOf(invoked), &located));
    EXPECT_EQ(located.stored, running.stored);
    EXPECT_EQ(located.text, running.text);
  }
}

// The configuration file beside the program is found by the program's
// stored name, also where its text cannot spell it (a character code page
// 932 lacks in a folder's name).
TEST(ConfigPathTest, FileBesideTheProgramKeepsItsStoredName) {
  // The 0xE9 is put in as a bare stored unit because storedOf starts from text. On Windows it is
  // U+00E9; where units are bytes, it is a UTF-8 lead byte followed by "/", which decodes to no
  // character.
  const StoredPath program =
      storedPathOf(storedOf("dir") + storedOf("/caf") +
                   NativeString(1, static_cast<NativeChar>(0xE9)) +
                   storedOf("/pixdim.exe"));
  StoredPath config = configPathBeside(program);
  // Dropping three units removes "exe" but keeps the dot.
  EXPECT_EQ(config.stored, program.stored.substr(0, program.stored.size() - 3) +
                               storedOf("cfg"));
  // Compares the last 10 bytes alone, the length of "pixdim.cfg", and so leaves open how the text
  // shows the unit before them.
  EXPECT_EQ(config.text.substr(config.text.size() - 10), "pixdim.cfg");
  // The dot of "tools.d" belongs to a folder and must not be taken for the start of an extension.
  StoredPath bare = configPathBeside(storedPathOfText("tools.d/pixdim"));
  EXPECT_EQ(bare.stored, storedOf("tools.d/pixdim.cfg"));
}

// A name with an extension is looked for as typed (here relative to the
// current directory) and then found again by the program search order.
TEST(ConfigPathTest, NameWithExtensionIsSearchedByItsStoredName) {
  TempDir directory;
  std::string program = directory.write("tool.x", "#!/bin/sh\n");
  // Gives the owner the execute permission that the POSIX search asks for; plain.y goes without
  // it.
  fs::permissions(program, fs::perms::owner_all);
  directory.write("plain.y", "data");
  fs::path saved = fs::current_path();
  // The names below are relative, so they can be found only from inside the scratch directory.
  fs::current_path(directory.path());

  StoredPath found, notExecutable, missing;
  bool foundFound = locateProgramPath(argumentOf("tool.x"), &found);
  bool notExecutableFound =
      locateProgramPath(argumentOf("plain.y"), &notExecutable);
  bool missingFound = locateProgramPath(argumentOf("missing.x"), &missing);
  // The current directory belongs to the whole process, so it is put back before the first ASSERT,
  // which could leave the test early. Windows also refuses to remove a directory that is some
  // process's current one.
  fs::current_path(saved);

  ASSERT_TRUE(foundFound);
  // canonical resolves links, as the path of the scratch directory may pass through one.
  EXPECT_EQ(fs::path(found.text), fs::canonical(program));
  // Only POSIX tells programs from other files; Windows finds any file.
  if (nativePathStyle == PathStyle::posix) {
    EXPECT_FALSE(notExecutableFound);
  }
  EXPECT_FALSE(missingFound);
}

// ---- Reading characters and lines --------------------------------------

struct CharCase {
  // The two vectors run in parallel: lineEnds[i] is the value of the caller's variable after
  // characters[i] was returned.
  const char* label;
  std::string bytes;
  std::vector<int> characters;  // up to and including the final -1
  std::vector<LineEnd> lineEnds;  // the kind after each character
};

// Each kind of line end is returned as a single 0x0A, and its real bytes go into `lineEnd`: 0x0A,
// 0x0D or 0x0D0A. Other characters and the end of the file leave that value alone, so "a\n" gives
// 0, 0x0A and 0x0A again. A 0x1A as the last byte counts as the end of the file, while one with a
// byte after it comes through as a character.
TEST(ConfigReadTest, ReadsCharactersAndLineEnds) {
  const CharCase cases[] = {
      {"LF", "a\n", {'a', 0x0A, -1}, {0, 0x0A, 0x0A}},
      {"CR LF", "a\r\n", {'a', 0x0A, -1}, {0, 0x0D0A, 0x0D0A}},
      {"lone CR", "\rb", {0x0A, 'b', -1}, {0x0D, 0x0D, 0x0D}},
      {"CR at the end", "\r", {0x0A, -1}, {0x0D, 0x0D}},
      {"CR CR LF", "\r\r\n", {0x0A, 0x0A, -1}, {0x0D, 0x0D0A, 0x0D0A}},
      {"final 0x1A", "a\x1a", {'a', -1}, {0, 0}},
      {"inner 0x1A", "\x1a" "a", {0x1A, 'a', -1}, {0, 0, 0}},
      {"0x1A after CR", "\r\x1a", {0x0A, -1}, {0x0D, 0x0D}},
      {"high bytes", std::string("\x00\xff", 2), {0x00, 0xFF, -1}, {0, 0, 0}},
  };
  for (const CharCase& row : cases) {
    SCOPED_TRACE(row.label);
    ReaderOf stream(row.bytes);
    // Belongs to the caller and is carried from call to call; 0 means that no line end has been
    // met yet.
    LineEnd lineEnd = 0;
    for (size_t index = 0; index < row.characters.size(); ++index) {
      EXPECT_EQ(readConfigChar(stream, &lineEnd), row.characters[index])
          << "character " << index;
      EXPECT_EQ(lineEnd, row.lineEnds[index]) << "character " << index;
    }
  }
}

// `lines` and `last` together show that lines completed before a fault are still handed out:
// "/p\n\x0e" gives "/p" first and forbiddenByte on the next call.
struct LineCase {
  const char* label;
  std::string bytes;
  std::vector<std::string> lines;  // every lineRead text, in order
  ConfigLineStatus last;           // what ends the reading
};

// A comment line or an empty line is returned as "", not skipped, which keeps the count of calls
// in step with the lines of the file. Blanks alone after the last line end make no line. The zero
// byte row yields "/p" because the buffer is read as a C string, which ends at the zero.
TEST(ConfigReadTest, CutsBlanksAndComments) {
  const LineCase cases[] = {
      {"empty file", "", {}, endOfFile},
      {"no final line end", "/p", {"/p"}, endOfFile},
      {"blanks only at the end", "/p\n \t ", {"/p"}, endOfFile},
      {"blanks and comment", "  \t/p-  \v\f # note\n", {"/p-"}, endOfFile},
      {"comment right after", "/v=ns;note\n", {"/v=ns"}, endOfFile},
      {"comment lines", "# all\n ; of it\n", {"", ""}, endOfFile},
      {"comment inside", "/p # a ; b\n", {"/p"}, endOfFile},
      {"empty lines", "\n\r\n\n", {"", "", ""}, endOfFile},
      {"control bytes stay", "a\t\x07\x08\x1b" "b\n", {"a\t\x07\x08\x1b" "b"},
       endOfFile},
      {"inner blanks stay", "/v=a  -c  \n", {"/v=a  -c"}, endOfFile},
      {"zero byte", std::string("/p\0x\n", 5), {"/p"}, endOfFile},
      {"CR line ends", "a\rb\r", {"a", "b"}, endOfFile},
      {"final 0x1A", "/p\r\n\x1a", {"/p"}, endOfFile},
      {"0x1A then a byte", "/p\r\n\x1a/", {"/p"}, forbiddenByte},
      {"0x7F in a comment", "/p # \x7f\n", {}, forbiddenByte},
      {"0xFF in a line", "/p\xff\n", {}, forbiddenByte},
      {"forbidden first byte", "\x01", {}, forbiddenByte},
      {"forbidden after blanks", "  \x1f", {}, forbiddenByte},
      {"forbidden in the second line", "/p\n\x0e", {"/p"}, forbiddenByte},
      {"0x1B and 0x0B allowed", "\x1b\x0b" "a", {"\x1b\x0b" "a"}, endOfFile},
  };
  for (const LineCase& row : cases) {
    SCOPED_TRACE(row.label);
    ReaderOf stream(row.bytes);
    LineEnd lineEnd = 0;
    char buffer[64];
    std::vector<std::string> lines;
    ConfigLineStatus status;
    // Both endOfFile and forbiddenByte end the loop, and the row tells which one it has to be.
    while ((status = readConfigLine(buffer, sizeof buffer, stream,
                                    &lineEnd)) == lineRead)
      lines.push_back(buffer);
    EXPECT_EQ(lines, row.lines);
    EXPECT_EQ(status, row.last);
  }
}

// The line is longer than the buffer can hold, so its tail has to be dropped without turning into
// a line of its own.
TEST(ConfigReadTest, KeepsTheFirstBytesOfALongLine) {
  std::string text(10300, 'x');
  text[0] = '/';
  // Byte 10240 of the line, the last one that fits beside the closing zero in 10241 bytes. Keeping
  // one byte too few would lose the "y", one too many would add an "x".
  text[10239] = 'y';
  // The three blanks in front are cut before counting starts; if they took up room, the "y" would
  // be lost.
  ReaderOf stream("   " + text + "\n/p\n");
  std::vector<char> buffer(10241);
  LineEnd lineEnd = 0;
  ASSERT_EQ(readConfigLine(buffer.data(), buffer.size(), stream, &lineEnd),
            lineRead);
  EXPECT_EQ(std::string(buffer.data()), text.substr(0, 10240));
  // The next call must start at "/p", so the first one has to read on to the line end even after
  // the buffer is full.
  ASSERT_EQ(readConfigLine(buffer.data(), buffer.size(), stream, &lineEnd),
            lineRead);
  EXPECT_STREQ(buffer.data(), "/p");
}

// The buffer keeps 7 bytes and the 0x7F is byte 23, so the check has to go on over bytes that are
// no longer stored.
TEST(ConfigReadTest, ForbiddenByteBeyondTheKeptPartStillCounts) {
  ReaderOf stream("/p" + std::string(20, 'x') + "\x7f\n");
  char buffer[8];
  LineEnd lineEnd = 0;
  EXPECT_EQ(readConfigLine(buffer, sizeof buffer, stream, &lineEnd),
            forbiddenByte);
}

// ---- Text helpers ------------------------------------------------------

struct BetweenCase {
  const char* text;
  // Includes the closing zero: with 5, "1234" fits and "12345" does not.
  size_t capacity;
  const char* openMark;
  const char* closeMark;
  const char* out;   // "" also when the result is null
  int resultOffset;  // -1 for null
};

// The result points just behind the closing mark: in "a%HOME%b" that is offset 7, the "b". An
// empty mark stands for the start or the end of the text. Failures differ in what they leave
// behind: without a pair of marks `out` becomes "", but when the part between them is too long
// `out` is not written at all.
TEST(ConfigTextTest, ExtractsBetweenMarks) {
  const BetweenCase cases[] = {
      {"a%HOME%b", 16, "%", "%", "HOME", 7},
      {"%%", 16, "%", "%", "", 2},
      {"50% and %X%", 16, "%", "%", " and ", 9},
      {"no mark", 16, "%", "%", "", -1},
      {"one % only", 16, "%", "%", "", -1},
      {"a%1234%", 5, "%", "%", "1234", 7},
      {"a%12345%", 5, "%", "%", "untouched", -1},
      {"[key]rest", 16, "[", "]", "key", 5},
      {"head:tail", 16, "", ":", "head", 5},
      {"head:tail", 16, ":", "", "tail", 9},
      {"\x83[a[b]", 16, "[", "]", "b", 6},  // the first "[" is a trail byte
  };
  for (const BetweenCase& row : cases) {
    SCOPED_TRACE(row.text);
    // A value no row expects from a successful call, so that an emptied buffer can be told from an
    // untouched one.
    char out[32] = "untouched";
    const char* result = extractBetween(row.text, out, row.capacity,
                                        row.openMark, row.closeMark);
    if (row.resultOffset < 0) {
      EXPECT_EQ(result, nullptr);
    } else {
      EXPECT_EQ(result, row.text + row.resultOffset);
    }
    EXPECT_STREQ(out, row.out);
  }
  // With no buffer the call just finds the position behind the closing mark.
  EXPECT_NE(extractBetween("a%b%", nullptr, 0, "%", "%"), nullptr);
}

TEST(ConfigTextTest, ReplacesAndInsertsInPlace) {
  char text[64] = "one %A% two %A%";
  // One occurrence is replaced per call. The result points behind the inserted text, "one value"
  // being 9 bytes, so a caller that goes on from there does not look into the new value.
  char* after = replaceFirst(text, "%A%", "value");
  EXPECT_STREQ(text, "one value two %A%");
  EXPECT_EQ(after, text + 9);
  after = replaceFirst(text, "%A%", "");
  EXPECT_STREQ(text, "one value two ");
  EXPECT_EQ(after, text + 14);
  // Null tells a missing mark from an empty replacement, which returns a position, as above.
  EXPECT_EQ(replaceFirst(text, "%B%", "x"), nullptr);
  EXPECT_STREQ(text, "one value two ");

  char name[16] = "NAME";
  EXPECT_EQ(insertText(name, 0, "%"), name + 1);
  EXPECT_STREQ(name, "%NAME");
  // Position 5 is the end of "%NAME", where text can still be added.
  EXPECT_EQ(insertText(name, 5, "%"), name + 6);
  EXPECT_STREQ(name, "%NAME%");
  // Position 7 lies past the end of the 6 bytes, so nothing is inserted. This and an empty
  // insertion return the start of the text rather than a position behind the insertion.
  EXPECT_EQ(insertText(name, 7, "x"), name);
  EXPECT_EQ(insertText(name, 2, ""), name);
  EXPECT_STREQ(name, "%NAME%");
}

// 0 is none, 1 is white space at the end alone, 2 is white space with something after it, so a
// leading tab counts as 2.
TEST(ConfigTextTest, TellsWhereWhiteSpaceLies) {
  EXPECT_EQ(whiteSpaceKind(""), 0);
  EXPECT_EQ(whiteSpaceKind("/v=a-c"), 0);
  EXPECT_EQ(whiteSpaceKind("/p "), 1);
  EXPECT_EQ(whiteSpaceKind("/p \t"), 1);
  EXPECT_EQ(whiteSpaceKind("/v=a -c"), 2);
  EXPECT_EQ(whiteSpaceKind("\t/p"), 2);
}

// ---- Variables ---------------------------------------------------------

struct ExpandCase {
  // One line before and after expandVariables.
  const char* label;
  std::string line;
  std::string expected;
  // Names must be shorter than this. 1022 bytes are expanded under 1023 but not under 1022, and
  // there the rest of the line stays unexpanded too.
  size_t nameLimit;
};

// Signs pair from the left and the search goes on behind an inserted value, so a value that itself
// reads "%LOOP%" is not expanded again. In "50% and %X%" the first pair encloses " and ", which is
// unset and vanishes, leaving "50X%". In "%A%B%" the middle sign is used up by the first name.
TEST_F(ConfigFixture, ExpandsVariables) {
  fakeVariables = {
      {"OPT", "/p"},
      {"Path", "/usr/bin"},
      {"LOOP", "%LOOP%"},
      {"A", "1"},
      {"B", "2"},
      {"X", "value"},
      {"SJIS", "\x83\x5c"},  // a double-byte character ending in "\"
      {std::string(1022, 'N'), "long"},
  };
  const std::string name1022 = "%" + std::string(1022, 'N') + "%";
  const ExpandCase cases[] = {
      {"unset variable", "%HOME%x", "x", 1023},
      {"adjacent signs", "a%%b", "ab", 1023},
      {"lone sign at the end", "50%", "50%", 1023},
      {"signs pair from the left", "50% and %X%", "50X%", 1023},
      {"value inserted literally", "%LOOP%-%LOOP%", "%LOOP%-%LOOP%", 1023},
      {"lower-case name", "%path%", "/usr/bin", 1023},
      {"upper-case name", "%PATH%", "/usr/bin", 1023},
      {"two references", "%A%%B%", "12", 1023},
      {"shared sign", "%A%B%", "1B%", 1023},
      {"double-byte value", "%SJIS%%A%", "\x83\x5c" "1", 1023},
      {"1022-byte name applied", name1022 + "!", "long!", 1023},
      {"1022-byte name listed", name1022 + "!", name1022 + "!", 1022},
      {"long name stops the line", "%A%" + name1022 + "%A%",
       "1" + name1022 + "%A%", 1022},
  };
  for (const ExpandCase& row : cases) {
    SCOPED_TRACE(row.label);
    std::vector<char> line(10241, '\0');
    // The longest name that is taken, nameLimit - 1 bytes, with a sign on either side and a
    // closing zero, fills nameLimit + 2 bytes.
    std::vector<char> work(row.nameLimit + 2, '\0');
    // The extra byte copies the closing zero.
    memcpy(line.data(), row.line.c_str(), row.line.size() + 1);
    expandVariables(line.data(), line.size(), work.data(), row.nameLimit);
    EXPECT_EQ(std::string(line.data()), row.expected);
  }
}

// The line buffer is followed by guard bytes that must stay as they are.
struct GuardedLine {
  // 10240 bytes of text and the closing zero.
  static constexpr size_t capacity = 10241;
  static constexpr size_t guard = 256;
  std::vector<char> bytes = std::vector<char>(capacity + guard, '\x55');
  // 1023 + 2, to match the name limit that expand() passes.
  std::vector<char> work = std::vector<char>(1025, '\0');

  // The line's free bytes differ from the guard's, so that a byte moved
  // past the end shows.
  explicit GuardedLine(const std::string& text) {
    memset(bytes.data(), '\x33', capacity);
    memcpy(bytes.data(), text.c_str(), text.size() + 1);
  }
  // `capacity` leaves out the guard, so any change behind it comes from a write past the stated
  // size.
  void expand() { expandVariables(bytes.data(), capacity, work.data(), 1023); }
  std::string text() const { return bytes.data(); }
  bool guardIntact() const {
    for (size_t index = capacity; index < bytes.size(); ++index)
      if (bytes[index] != '\x55') return false;
    return true;
  }
};

TEST_F(ConfigFixture, ExpansionNeverOutgrowsTheLine) {
  fakeVariables = {{"HUGE", std::string(100 * 1024, 'h')},
                   {"K", std::string(1000, 'k')},
                   {"A", "1"}};

  // The value of HUGE does not fit, and expansion stops at that reference: the %A% before it is
  // replaced, the one after it stays although its value would fit.
  GuardedLine huge("/p%A%%HUGE%%A%");
  huge.expand();
  EXPECT_EQ(huge.text(), "/p1%HUGE%%A%");
  EXPECT_TRUE(huge.guardIntact());

  std::string manyReferences;
  for (int count = 0; count < 20; ++count) manyReferences += "%K%";
  GuardedLine many(manyReferences);
  many.expand();
  // Ten values of 1000 bytes fit beside the ten references left (30 bytes);
  // the eleventh would pass 10240 bytes.
  EXPECT_EQ(many.text(), std::string(10000, 'k') + manyReferences.substr(30));
  EXPECT_TRUE(many.guardIntact());

  // An empty name between two signs vanishes, so an even run disappears whole and an odd run
  // leaves its last sign. The line starts out full here, with its closing zero on the last byte of
  // the capacity.
  GuardedLine signs(std::string(10240, '%'));
  signs.expand();
  EXPECT_EQ(signs.text(), "");
  GuardedLine oddSigns(std::string(10239, '%'));
  oddSigns.expand();
  EXPECT_EQ(oddSigns.text(), "%");
  EXPECT_TRUE(signs.guardIntact());
  EXPECT_TRUE(oddSigns.guardIntact());
}

// "/p" and 10238 bytes make 10240, which with the closing zero fills the line exactly. One byte
// more, and the reference stays as typed.
TEST_F(ConfigFixture, ExpansionFillsTheLineExactly) {
  fakeVariables = {{"FILL", std::string(10240 - 2, 'f')},
                   {"OVER", std::string(10240 - 1, 'o')}};
  GuardedLine exact("/p%FILL%");
  exact.expand();
  EXPECT_EQ(exact.text(), "/p" + std::string(10238, 'f'));
  GuardedLine over("/p%OVER%");
  over.expand();
  EXPECT_EQ(over.text(), "/p%OVER%");
  EXPECT_TRUE(exact.guardIntact());
}

// ---- Applying the file -------------------------------------------------

struct LoadCase {
  // The three expectations are compared after the whole file has been applied.
  const char* label;
  std::string bytes;
  const char* expectedSwitch;  // one byte
  bool pauseOutput;
  bool alignColumns;
};

// Both flags start out true: "/p" clears pauseOutput, "/p-" sets it again and "/ag" clears
// alignColumns. A key line acts on the lines after it, so "-p" above "switch=-" is ignored, while
// "/" goes on working beside the new switch. In "switch=s/p" the key makes "s" the switch, so the
// same line then begins with a switch and its "/p" is applied as well.
TEST_F(ConfigFixture, AppliesOptionLinesAndTheKeyLine) {
  fakeVariables = {{"OPT", "/p"}, {"DASH", "-"}, {"AG", "/ag"}};
  const LoadCase cases[] = {
      {"option line with blanks and comment", "  /p  # note\n", "/", false,
       true},
      {"option right before a comment", "/ag;note\n", "/", true, false},
      {"comment lines", "#/p\n;/ag\n  # /p\n", "/", true, true},
      {"other lines ignored", "p\nag\n", "/", true, true},
      {"later line wins", "/p\n/ag\n/p-\n", "/", true, false},
      {"CR LF with final 0x1A", "/p\r\n/ag\r\n\x1a", "/", false, false},
      {"lone CR line ends", "/p\r/ag\r", "/", false, false},
      {"last line without line end", "/p\r\n/ag", "/", false, false},
      {"empty file", "", "/", true, true},
      {"variable holds the option", "%OPT%\n", "/", false, true},
      {"unset variable vanishes", "/p\n/p%HOME%-\n", "/", true, true},
      {"key line with blanks", "switch = -\n-p\n", "-", false, true},
      {"key line from a variable", "switch=%DASH%\n-ag\n", "-", true, false},
      {"capital S is no key", "Switch=-\n-p\n", "/", true, true},
      {"switchboard is a key", "switchboard=x\nxp\n", "x", false, true},
      {"key without =", "switch -\n-p\n", "/", true, true},
      {"key after a blank", "  switch=-\n-p\n", "-", false, true},
      {"key sets the zero byte", "switch=\n/p\n%HOME%\n", "\0", false, true},
      {"key is also an option", "switch=s/p\n", "s", false, true},
      {"lines above the key", "-p\nswitch=-\n", "-", true, true},
      {"slash stays a switch", "switch=-\n/p\n", "-", false, true},
      {"last key wins", "switch=-\nswitch=+\n-p\n+ag\n", "+", true, false},
      {"help words ignored", "/?\n/help\n", "/", true, true},
  };
  for (const LoadCase& row : cases) {
    SCOPED_TRACE(row.label);
    // Without this a flag cleared by one row would carry over into the next.
    settings = Settings{};
    load(row.bytes);
    // The field is a string whose first byte counts, which lets the "\0" row expect the zero byte.
    EXPECT_EQ(settings.switchChar, row.expectedSwitch[0]);
    EXPECT_EQ(settings.pauseOutput, row.pauseOutput);
    EXPECT_EQ(settings.alignColumns, row.alignColumns);
  }
}

// The file beside the program first, then the user's: the user's lines
// win, and a key line in either holds for every line after it.
TEST_F(ConfigFixture, AppliesTheUserFileAfterTheOneBesideTheProgram) {
  // In the last row "-p" stands beside the program while "/" is still the switch. The user's key
  // comes too late for it, so pauseOutput stays true.
  struct UserCase {
    const char* label;
    const char* besideProgram;  // null: no such file
    const char* user;           // null: no such file
    char expectedSwitch;
    bool pauseOutput;
    bool alignColumns;
  } cases[] = {
      {"user file alone", nullptr, "/p\n", '/', false, true},
      {"user lines win", "/p\n/ag\n", "/p-\n", '/', true, false},
      {"key beside the program holds in the user file", "switch=-\n",
       "-p\n", '-', false, true},
      {"key in the user file", "/ag\n", "switch=+\n+p\n", '+', false, false},
      {"user key changes the switch after the first file", "-p\n",
       "switch=-\n", '-', true, true},
  };
  fakeUserFile = directory.file("user.cfg");
  for (const UserCase& row : cases) {
    SCOPED_TRACE(row.label);
    settings = Settings{};
    // Clears away what the row before left, since a null field means that the file must be absent.
    // Removing a file that does not exist is no error.
    fs::remove(configFile());
    fs::remove(fakeUserFile);
    if (row.besideProgram != nullptr) writeConfig(row.besideProgram);
    if (row.user != nullptr) directory.write("user.cfg", row.user);
    // One call reads both files, with the same switch character carried from the first to the
    // second.
    loadConfigFile(storedPathOfText(programPath().c_str()), &settings.switchChar);
    EXPECT_EQ(settings.switchChar, row.expectedSwitch);
    EXPECT_EQ(settings.pauseOutput, row.pauseOutput);
    EXPECT_EQ(settings.alignColumns, row.alignColumns);
  }
}

// warnDifferent tells whether the "d" was read: 3 + 10236 + 1 bytes put it at the end of the kept
// part, and one more "?" pushes it out. warnNotExist is false both times, which shows that the cut
// line is still applied.
TEST_F(ConfigFixture, LineOf10240BytesIsKept) {
  // The "d" is byte 10240 of the first line and byte 10241 of the second.
  load("/V=" + std::string(10236, '?') + "d\n");
  EXPECT_FALSE(settings.warnNotExist);
  EXPECT_TRUE(settings.warnDifferent);
  settings = Settings{};
  load("/V=" + std::string(10237, '?') + "d\n");
  EXPECT_FALSE(settings.warnNotExist);
  EXPECT_FALSE(settings.warnDifferent);
}

TEST_F(ConfigFixture, NameOf1022BytesIsExpandedWhenApplied) {
  const std::string name(1022, 'N');
  fakeVariables = {{name, "-"}};
  // pauseOutput starts out true, so the plain "/p" clears it first; then it can be true at the end
  // only if the name was expanded and the second line became "/p-".
  load("/p\n/p%" + name + "%\n");
  EXPECT_TRUE(settings.pauseOutput);
  settings = Settings{};
  load("/p\n/p%" + name + "N%\n");  // 1023 bytes: left as it is
  EXPECT_FALSE(settings.pauseOutput);
}

// An absent file is an ordinary case: the call returns and the defaults stand.
TEST_F(ConfigFixture, MissingFileChangesNothing) {
  loadConfigFile(storedPathOfText(directory.file("absent").c_str()), &settings.switchChar);
  EXPECT_EQ(settings.switchChar, '/');
  EXPECT_TRUE(settings.pauseOutput);
}

// ---- Listing the file --------------------------------------------------

struct ListCase {
  // `switchChar` is the switch in force for the whole listing.
  const char* label;
  std::string bytes;
  char switchChar;
  std::string expected;
};

// Option lines are joined by single blanks and closed by one line end, which is written even when
// there are none. A line with white space in it, also when a variable brought it in, is put in
// quotes. Unlike loading, listing takes one switch for all lines, so the "-p" above "switch=-" is
// listed.
TEST_F(ConfigFixture, ListsOptionLines) {
  // Listing takes names one byte shorter than loading does: 1021 bytes are expanded and 1022 are
  // left, where NameOf1022BytesIsExpandedWhenApplied has the longer one replaced.
  const std::string name1022(1022, 'N');
  const std::string name1021(1021, 'M');
  fakeVariables = {{"SP", " "}, {"OPT", "/ag"}, {name1022, "x"},
                   {name1021, "y"}};
  const ListCase cases[] = {
      {"plain and quoted", "/p-\n/v=a -c\nswitch=-\n", '/',
       "/p- \"/v=a -c\"\n"},
      {"no option lines", "# nothing\nswitch=-\n", '/', "\n"},
      {"empty file", "", '/', "\n"},
      {"final switch for the whole file", "-p\n/ag\nswitch=-\n", '-',
       "-p /ag\n"},
      {"key line listed with s", "switch=s\n", 's', "switch=s\n"},
      {"tab quoted", "/v=ns\t-c\n", '/', "\"/v=ns\t-c\"\n"},
      {"trailing blank from a value", "/p%SP%\n", '/', "\"/p \"\n"},
      {"variable expanded", "%OPT%\n", '/', "/ag\n"},
      {"1021-byte name expanded", "/p%" + name1021 + "%\n", '/', "/py\n"},
      {"1022-byte name unchanged", "/p%" + name1022 + "%\n", '/',
       "/p%" + name1022 + "%\n"},
  };
  for (const ListCase& row : cases) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(list(row.bytes, row.switchChar), row.expected);
  }
}

// The notice is part of the captured output and the call returns, in contrast to a faulty file,
// which ends the process.
TEST_F(ConfigFixture, ListingWithoutFileSaysSo) {
  CapturedOutput output;
  listConfigOptions(storedPathOfText(directory.file("absent.cfg").c_str()), '/');
  EXPECT_EQ(output.text(), "設定ファイルが存在しません。\n");
}

// The lines would change all three fields if they were applied.
TEST_F(ConfigFixture, ListingChangesNoSettings) {
  list("/p\n/ag\nswitch=-\n", '/');
  EXPECT_EQ(settings.switchChar, '/');
  EXPECT_TRUE(settings.pauseOutput);
  EXPECT_TRUE(settings.alignColumns);
}

// ---- Stops on a faulty file --------------------------------------------

enum class Fault { forbidden, mixed };

// What a stop must write to standard error.  Under Wine the death-test
// child's standard error does not reach the parent, so there only the exit
// code is checked; the end-to-end tests compare the message itself.
template <typename Statement>
void expectStop(Statement statement, const std::string& text) {
  // EXPECT_EXIT runs the statement in a child process, so the stop does not end the test program.
  // A matcher built from a string asks for equality, so the whole of standard error must be
  // `text`; a plain string would be read as a regular expression.
  if (nativePathStyle == PathStyle::posix) {
    EXPECT_EXIT(statement(), ::testing::ExitedWithCode(1),
                ::testing::Matcher<const std::string&>(text));
  } else {
    EXPECT_EXIT(statement(), ::testing::ExitedWithCode(1), "");
  }
}

// Builds the complete output of a stop, from the leading line end and bell to the final line end,
// because expectStop compares all of it.
std::string stopText(Fault fault, const std::string& path,
                     unsigned long lineNumber) {
  const char* format =
      fault == Fault::forbidden
          ? "設定ファイル\"%s\"が異常です。%lu行目にバイナリ・データを検出しました。"
          : "設定ファイル\"%s\"が異常です。%lu行目に異なる改行コードを検出しました。";
  char message[1024];
  // A message longer than the buffer would be cut, and the comparison would then fail.
  snprintf(message, sizeof message, format, path.c_str(), lineNumber);
  return std::string("\n\a処理停止:") + message + "\n";
}

struct StopCase {
  const char* label;
  std::string bytes;
  Fault fault;
  unsigned long lineNumber;
};

const StopCase stopCases[] = {
    {"LF-only comment in CR LF", "/p\r\n\r\n# c\n/ag\r\n", Fault::mixed, 3},
    {"LF-only empty line in CR LF", "/p\r\n\n", Fault::mixed, 2},
    {"lone CR then CR LF", "a\rb\r\n", Fault::mixed, 2},
    {"LF then CR", "a\n\nb\r", Fault::mixed, 3},
    {"CR LF then lone CR", "a\r\nb\rc", Fault::mixed, 2},
    {"0x7F in a comment", "/p\n# \x7f\n", Fault::forbidden, 2},
    {"0xFF in a comment", "; \xff", Fault::forbidden, 1},
    {"0x1A followed by a byte", "/p\r\n\r\n\x1a/", Fault::forbidden, 3},
    {"0x1A before the line end", "/p\x1a\n", Fault::forbidden, 1},
    {"forbidden after empty lines", "\n\n\n/p\x10", Fault::forbidden, 4},
    {"forbidden past the kept part", "/p" + std::string(10300, 'x') + "\x7f",
     Fault::forbidden, 1},
    {"forbidden before a mixed end", "a\r\n\x02\n", Fault::forbidden, 2},
};

using ConfigDeathTest = ConfigFixture;

// googletest runs suites whose names end in DeathTest ahead of the others. Each row's file is
// written before the child process starts, so the child finds it in place.
TEST_F(ConfigDeathTest, LoadingStopsOnAFaultyFile) {
  for (const StopCase& row : stopCases) {
    SCOPED_TRACE(row.label);
    writeConfig(row.bytes);
    expectStop([&] { loadConfigFile(storedPathOfText(programPath().c_str()), &settings.switchChar); },
               stopText(row.fault, configFile(), row.lineNumber));
  }
}

TEST_F(ConfigDeathTest, AFaultyUserFileStopsNamingIt) {
  writeConfig("/p\n");
  fakeUserFile = directory.write("user.cfg", "/ag\n\n# \x7f\n");
  expectStop([&] { loadConfigFile(storedPathOfText(programPath().c_str()), &settings.switchChar); },
             stopText(Fault::forbidden, fakeUserFile, 3));
}

// Listing is given the path of the configuration file itself, yet the message has to be the same
// as for loading.
TEST_F(ConfigDeathTest, ListingStopsOnAFaultyFile) {
  for (const StopCase& row : stopCases) {
    SCOPED_TRACE(row.label);
    writeConfig(row.bytes);
    expectStop([&] { listConfigOptions(storedPathOfText(configFile().c_str()), '/'); },
               stopText(row.fault, configFile(), row.lineNumber));
  }
}

// A last line without a line end does not count as a mixed file, and a lone final 0x1A reads as an
// empty one. The last entry gives its length because it holds a zero byte, where a plain C string
// would end.
TEST_F(ConfigFixture, AllowedBytesDoNotStop) {
  const std::string files[] = {
      "/p\r\n/ag\r\n\x1a",
      "/p\r\n/ag",
      "",
      "\x1a",
      "/p\t\x07\x08\x1b\x0b\x0c\n",
      std::string("/p\0\x80\xfe\n", 6),
  };
  for (const std::string& bytes : files) {
    settings = Settings{};
    load(bytes);
    // A stop would have ended the whole test program, so reaching this line is already most of the
    // proof.
    EXPECT_EQ(settings.switchChar, '/');
  }
}

// ---- Opening the files ------------------------------------------------

std::string readAll(ByteReader* reader) {
  std::string bytes;
  // `byte` is an int so that endOfInput can lie outside the byte values.
  for (int byte; (byte = readerByte(reader)) != endOfInput;)
    bytes.push_back(static_cast<char>(byte));
  return bytes;
}

TEST(ConfigText, ReadsSmallAndLargeFilesWhole) {
  TempDir directory;
  const std::string small = "/p\r\n# note\r\n";
  // Over one mebibyte, to take the path on which a file is read from disk piece by piece instead
  // of from memory.
  const std::string large = std::string(1024 * 1024 + 100, '#') + "\n/p\n";
  for (const std::string& bytes : {small, large}) {
    SCOPED_TRACE(bytes.size());
    std::string path = directory.write("pixdim.cfg", bytes);
    ByteReader reader;
    // Kept until after closeReader, since a small file is read from memory.
    std::string text;
    ASSERT_TRUE(openConfigText(storedOf(path).c_str(), &reader, &text));
    EXPECT_EQ(readAll(&reader), bytes);
    // readAll watches for endOfInput alone, so a failed read has to be asked about separately.
    EXPECT_FALSE(readerInError(&reader));
    closeReader(&reader);
  }
}

// On POSIX a directory can be opened for reading like a file, so refusing it takes a check of its
// own.
TEST(ConfigText, MissingFileOrDirectoryDoesNotOpen) {
  TempDir directory;
  ByteReader reader;
  std::string text;
  EXPECT_FALSE(openConfigText(storedOf(directory.file("absent.cfg")).c_str(), &reader,
                              &text));
  EXPECT_FALSE(openConfigText(storedOf(directory.path()).c_str(), &reader, &text));
}

// An absolute XDG_CONFIG_HOME wins and needs no home. Unset, empty or relative, it gives way to
// .config under the home directory, and without a home there is no path. The values are passed as
// arguments, so the test does not touch the real environment.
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
  for (const Case& row : cases) {
    SCOPED_TRACE(row.label);
    // Named variables, so that the c_str() pointers below stay valid through the call. Null is
    // passed on as null and not as "", since unset and empty are separate rows.
    NativeString configHome = row.configHome ? storedOf(row.configHome) : NativeString();
    NativeString home = row.home ? storedOf(row.home) : NativeString();
    StoredPath path;
    bool found = userConfigPathFrom(row.configHome ? configHome.c_str() : nullptr,
                                    row.home ? home.c_str() : nullptr, &path);
    // "(none)" stands for a null expectation, so that a path found or missing against the row
    // shows up in one comparison.
    EXPECT_EQ(found ? path.text : "(none)",
              row.expected != nullptr ? row.expected : "(none)");
    if (found) {
      // The stored form is checked too, as that is the one files are opened by.
      EXPECT_EQ(path.stored, storedOf(path.text));
    }
  }
}

TEST(UserConfigPath, NoneWhereThePlatformKeepsTheFileBesideTheProgram) {
  // GTEST_SKIP leaves the test here, so the expectation below runs just where perUserConfiguration
  // is false.
  if (perUserConfiguration) GTEST_SKIP() << "this platform reads one";
  StoredPath path;
  EXPECT_FALSE(userConfigPath(&path));
}

}  // namespace
