// Directory listings on a real POSIX file system: the kind of every entry,
// hidden names, directories that cannot be read, and the walk over a tree
// with links, hidden folders and names beyond ASCII.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "driver/tree.h"
#include "platform/directory.h"
#include "io/reader.h"
#include "support/temp_files.h"

namespace {

// Builds small trees in temporary directories, runs listDirectory and walkTree over them and
// compares what the callbacks gathered with a written-out expectation. The callbacks get their
// container through an untyped context pointer. Entries of one directory go into a map, because a
// file system promises no order, while the walk's paths go into a vector, so that their order is
// tested too. Some tests change state of the whole process, its working directory or its standard
// input, and put it back at their end.
struct Listed {
  EntryKind kind;
  bool hidden;
  bool operator==(const Listed& other) const {
    return kind == other.kind && hidden == other.hidden;
  }
};

bool collectEntry(void* context, const DirectoryEntry& entry) {
  (*static_cast<std::map<std::string, Listed>*>(context))[entry.name] = {
      entry.kind, entry.hidden};
  // True asks for the next entry; false would end the listing early with ListingResult::stopped.
  return true;
}

std::map<std::string, Listed> listingOf(const std::string& path,
                                        ListingResult expected) {
  std::map<std::string, Listed> entries;
  DirectoryIdentity identity;
  // The check does not end the test, so a caller still gets whatever entries arrived before a
  // mismatch.
  EXPECT_EQ(listDirectory(path.c_str(), collectEntry, &entries, &identity),
            expected);
  return entries;
}

bool collectFound(void* context, const char* path, size_t, FoundKind kind) {
  // The " !" marks every kind but a plain file, so such a find can never equal a bare path in an
  // expected list.
  std::string line = kind == FoundKind::file ? path : std::string(path) + " !";
  static_cast<std::vector<std::string>*>(context)->push_back(line);
  return true;
}

// Runs `check` in a child process that has given up root for nobody, so
// that permissions hold; false when the check failed there.
template <typename Check>
bool asNobody(Check check) {
  pid_t child = fork();
  if (child == 0) {
    // The group must go first: once setuid has given up root, setgid would be refused.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    // _exit leaves out the exit handlers and stream flushes the child inherited, which are the
    // parent's to run. The exit status is the only way the result gets back.
    _exit(check() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child that was killed by a signal, or that could not change its user and left with 3, counts
  // as a failed check.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// One entry of every kind that a listing tells apart (everyKind).
void layEveryKind(const TempDir& dir) {
  dir.write("plain.jpg", "x");
  dir.write(".hidden.jpg", "x");
  dir.makeDirectory("sub");
  dir.makeDirectory(".cache");
  ASSERT_EQ(symlink("plain.jpg", dir.file("to-file.jpg").c_str()), 0);
  ASSERT_EQ(symlink("sub", dir.file("to-dir").c_str()), 0);
  ASSERT_EQ(symlink("..", dir.file("up").c_str()), 0);
  ASSERT_EQ(symlink("missing.jpg", dir.file("dangling.jpg").c_str()), 0);
  ASSERT_EQ(mkfifo(dir.file("pipe.jpg").c_str(), 0600), 0);
}

const std::map<std::string, Listed> everyKind = {
    {".", {EntryKind::directory, true}},
    {"..", {EntryKind::directory, true}},
    {"plain.jpg", {EntryKind::file, false}},
    {".hidden.jpg", {EntryKind::file, true}},
    {"sub", {EntryKind::directory, false}},
    {".cache", {EntryKind::directory, true}},
    {"to-file.jpg", {EntryKind::fileLink, false}},
    {"to-dir", {EntryKind::directoryLink, false}},
    {"up", {EntryKind::directoryLink, false}},
    {"dangling.jpg", {EntryKind::other, false}},
    {"pipe.jpg", {EntryKind::other, false}},
};

// As a file system that tells no entry's kind (DT_UNKNOWN) would list the
// same entries, for the duration of a scope.
struct KindsUntold {
  KindsUntold() { listingReadsEntryKinds = false; }
  ~KindsUntold() { listingReadsEntryKinds = true; }
};

TEST(DirectoryListing, TellsEveryKindOfEntry) {
  TempDir dir;
  layEveryKind(dir);
  EXPECT_EQ(listingOf(dir.path(), ListingResult::listed), everyKind);
}

TEST(DirectoryListing, AsksTheKindsThatEntriesDoNotTell) {
  TempDir dir;
  layEveryKind(dir);
  KindsUntold untold;
  EXPECT_EQ(listingOf(dir.path(), ListingResult::listed), everyKind);
}

// A folder reached through a link is the folder itself.
TEST(DirectoryListing, IdentifiesTheDirectoryRead) {
  TempDir dir;
  dir.makeDirectory("sub");
  dir.makeDirectory("other");
  ASSERT_EQ(symlink("sub", dir.file("link").c_str()), 0);
  auto identityOf = [&dir](const char* name) {
    auto ignore = [](void*, const DirectoryEntry&) { return true; };
    DirectoryIdentity identity;
    listDirectory(dir.file(name).c_str(), ignore, nullptr, &identity);
    return identity;
  };
  EXPECT_TRUE(sameDirectory(identityOf("sub"), identityOf("link")));
  EXPECT_FALSE(sameDirectory(identityOf("sub"), identityOf("other")));
  // A listing that fails must leave an identity equal to nothing, not even to another failed one;
  // otherwise two unreadable folders would pass for the same folder.
  EXPECT_FALSE(sameDirectory(identityOf("missing"), identityOf("missing")));
}

TEST(DirectoryListing, WhatIsNoReadableDirectory) {
  TempDir dir;
  std::string file = dir.write("file.jpg", "x");
  listingOf(dir.file("missing"), ListingResult::unreadable);
  listingOf(file, ListingResult::unreadable);
}

// With no descriptor left, a folder that would open is a shortage, not an
// unreadable folder.  In a child process, whose descriptor limit is its
// own.
TEST(DirectoryListing, NoDescriptorLeftIsAShortage) {
  TempDir dir;
  dir.makeDirectory("sub");
  std::string sub = dir.file("sub");
  pid_t child = fork();
  if (child == 0) {
    int lowestFree = dup(STDIN_FILENO);
    if (lowestFree < 0) _exit(3);
    close(lowestFree);
    struct rlimit limit;
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(lowestFree);
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(3);
    auto ignore = [](void*, const DirectoryEntry&) { return true; };
    DirectoryIdentity identity;
    _exit(listDirectory(sub.c_str(), ignore, nullptr, &identity) ==
                  ListingResult::shortage
              ? 0
              : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(DirectoryListing, ATakerThatSaysStopStopsIt) {
  TempDir dir;
  dir.write("a", "x");
  auto stop = [](void*, const DirectoryEntry&) { return false; };
  DirectoryIdentity identity;
  EXPECT_EQ(listDirectory(dir.path().c_str(), stop, nullptr, &identity),
            ListingResult::stopped);
}

TEST(DirectoryListing, AFolderWithoutReadPermission) {
  // Root goes on, since it can hand the check to asNobody. An ordinary user who may write to "/"
  // is skipped, as permissions do not seem to bind there.
  if (geteuid() != 0 && access("/", W_OK) == 0)
    GTEST_SKIP() << "permissions that hold need a user other than root";
  TempDir dir;
  std::string locked = dir.makeDirectory("locked");
  dir.write("locked/a.jpg", "x");
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  auto unreadable = [&locked] {
    auto ignore = [](void*, const DirectoryEntry&) { return true; };
    DirectoryIdentity identity;
    return listDirectory(locked.c_str(), ignore, nullptr, &identity) ==
           ListingResult::unreadable;
  };
  // Root reads a folder whatever its mode, so the mode 0 shows only in a child running as another
  // user.
  EXPECT_TRUE(geteuid() == 0 ? asNobody(unreadable) : unreadable());
  // With its permissions back, the folder can be emptied and removed by an ordinary user as well.
  chmod(locked.c_str(), 0700);
}

// The tree of the end-to-end tests in small: nested folders, letter cases,
// other kinds of files, hidden files and folders, a link to a file and one
// to a parent folder, Japanese names and an emoji; on a file system that
// tells entries' kinds and on one that does not.
TEST(TreeOnDisk, ListsTheTreeAsSortedOnEveryThreadCount) {
  TempDir dir;
  std::string root = dir.makeDirectory("lib");
  for (const char* name :
       {"lib/B.JPG", "lib/a.jpg", "lib/notes.txt", "lib/.hidden.jpg",
        "lib/.cache/x.jpg", "lib/2024/03/IMG_0002.JPG",
        "lib/2024/03/img_0001.jpeg", "lib/2024/raw.cr2", "lib/2024/Z.MPO",
        u8"lib/旅行/😀.jpg", u8"lib/旅行/富士山.JPG"}) {
    dir.makeDirectory(std::string(name).substr(0, std::string(name).rfind('/')));
    dir.write(name, "x");
  }
  ASSERT_EQ(symlink("../a.jpg", dir.file("lib/2024/link.jpg").c_str()), 0);
  ASSERT_EQ(symlink("..", dir.file("lib/2024/parent").c_str()), 0);
  std::vector<std::string> expected = {
      "lib/2024/03/img_0001.jpeg", "lib/2024/03/IMG_0002.JPG",
      "lib/2024/link.jpg",         "lib/2024/Z.MPO",
      "lib/a.jpg",                 "lib/B.JPG",
      u8"lib/旅行/富士山.JPG",     u8"lib/旅行/😀.jpg",
  };
  char* current = getcwd(nullptr, 0);
  std::string previous = current;
  free(current);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  for (bool kindsTold : {true, false}) {
    listingReadsEntryKinds = kindsTold;
    for (int threads : {1, 4}) {
      std::vector<std::string> found;
      EXPECT_EQ(walkTree("lib", threads, nullptr, collectFound, &found), WalkResult::walked);
      EXPECT_EQ(found, expected) << threads << (kindsTold ? "" : ", kinds untold");
    }
  }
  listingReadsEntryKinds = true;
  ASSERT_EQ(chdir(previous.c_str()), 0);
}

TEST(StandardInputList, ReadsTheProcessesStandardInputAndLeavesItOpen) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  int saved = dup(STDIN_FILENO);
  dup2(ends[0], STDIN_FILENO);
  close(ends[0]);
  ASSERT_EQ(write(ends[1], "ab", 2), 2);
  // With the last write end closed, the third read below meets the end of input instead of waiting
  // for more bytes.
  close(ends[1]);
  ByteReader reader;
  ASSERT_TRUE(openStandardInputReader(&reader));
  EXPECT_EQ(readerByte(&reader), 'a');
  EXPECT_EQ(readerByte(&reader), 'b');
  EXPECT_EQ(readerByte(&reader), endOfInput);
  closeReader(&reader);
  // F_GETFD gives -1 for a closed descriptor, so this shows that closeReader left standard input
  // open.
  EXPECT_NE(fcntl(STDIN_FILENO, F_GETFD), -1);
  dup2(saved, STDIN_FILENO);
  close(saved);
}

}  // namespace
