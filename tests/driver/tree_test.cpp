// The walk of a directory argument over a listing that the tests lay out:
// which entries count, their order, the joined paths, unreadable
// directories, and the same result on one thread and on many.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "driver/tree.h"
#include "driver/wildcard.h"

namespace {

// A stored name from UTF-8 text, as a list of names would give it.  Texts
// beyond ASCII are written u8"..." so that the compiler keeps their bytes.
NativeString stored(const std::string& utf8) {
  return storedNameOfListed(utf8.data(), utf8.size());
}

NativeString joined(const NativeString& path, const std::string& name) {
  return joinedPath(path.c_str(), path.size(), stored(name).c_str());
}

// The path from UTF-8 parts joined by the platform's separator.
NativeString pathOf(const std::vector<std::string>& parts) {
  NativeString path;
  for (const std::string& part : parts)
    path = path.empty() ? stored(part) : joined(path, part);
  return path;
}

struct FakeEntry {
  std::string name;
  EntryKind kind;
  bool hidden;
};

// Directories by path; a path absent from the map cannot be read.
struct FakeTree {
  std::map<NativeString, std::vector<FakeEntry>> directories;
  // Paths that are another directory met again under their name.
  std::map<NativeString, NativeString> sameAs;
  // Listings that fail after handing their entries over: for a shortage,
  // the number of tries that do (-1: every one); unreadable, every one.
  std::map<NativeString, int> shortages;
  std::set<NativeString> failingPartway;
  std::mutex lock;
  std::vector<NativeString> listed;  // the paths asked for
  // Each listing of a path listed before in the same walk (walk() starts
  // anew): the other listings under way as it began, and whether the
  // walk's calling thread made it.
  std::set<NativeString> seen;
  struct Retry {
    int othersListing;
    bool byCaller;
  };
  std::vector<Retry> retries;
  int listing = 0;
  std::thread::id caller = std::this_thread::get_id();
};
FakeTree* fakeTree = nullptr;

ListingResult listFake(const NativeChar* path, EntryTaker take, void* context,
                       DirectoryIdentity* identity) {
  std::vector<FakeEntry>* entries = nullptr;
  ListingResult failure = ListingResult::listed;
  {
    std::lock_guard<std::mutex> held(fakeTree->lock);
    if (!fakeTree->seen.insert(path).second)
      fakeTree->retries.push_back(
          {fakeTree->listing, std::this_thread::get_id() == fakeTree->caller});
    fakeTree->listed.push_back(path);
    auto same = fakeTree->sameAs.find(path);
    NativeString known = same == fakeTree->sameAs.end() ? path : same->second;
    *identity = {1, std::hash<NativeString>()(known)};
    auto found = fakeTree->directories.find(path);
    if (found == fakeTree->directories.end()) return ListingResult::unreadable;
    entries = &found->second;
    auto shortage = fakeTree->shortages.find(path);
    if (shortage != fakeTree->shortages.end() && shortage->second != 0) {
      failure = ListingResult::shortage;
      if (shortage->second > 0) --shortage->second;
    }
    if (fakeTree->failingPartway.count(path) > 0) failure = ListingResult::unreadable;
    ++fakeTree->listing;
  }
  ListingResult result = ListingResult::listed;
  for (const FakeEntry& entry : *entries) {
    NativeString name = stored(entry.name);
    if (!take(context, {name.c_str(), name.size(), entry.kind, entry.hidden})) {
      result = ListingResult::stopped;
      break;
    }
  }
  // A listing that fails stays under way a while, so that others overlap it.
  if (result == ListingResult::listed && failure != ListingResult::listed) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    result = failure;
  }
  std::lock_guard<std::mutex> held(fakeTree->lock);
  --fakeTree->listing;
  return result;
}

struct Found {
  NativeString path;
  FoundKind kind;
  bool operator==(const Found& other) const {
    return path == other.path && kind == other.kind;
  }
};

bool collect(void* context, const NativeChar* path, size_t length,
             FoundKind kind) {
  EXPECT_EQ(std::char_traits<NativeChar>::length(path), length);
  static_cast<std::vector<Found>*>(context)->push_back({path, kind});
  return true;
}

class TreeWalk : public testing::Test {
 protected:
  void SetUp() override {
    fakeTree = &tree;
    treeLister = listFake;
  }
  void TearDown() override {
    treeLister = listDirectory;
    treeReallocate = realloc;
    fakeTree = nullptr;
  }
  void lay(const std::vector<std::string>& path, std::vector<FakeEntry> entries) {
    tree.directories[pathOf(path)] = std::move(entries);
  }
  std::vector<Found> walk(const std::vector<std::string>& root, int threads,
                          WalkResult expected = WalkResult::walked) {
    std::vector<Found> found;
    tree.seen.clear();
    tree.retries.clear();
    EXPECT_EQ(walkTree(pathOf(root).c_str(), threads, nullptr, collect, &found), expected);
    return found;
  }
  static Found file(const std::vector<std::string>& path) {
    return {pathOf(path), FoundKind::file};
  }
  static Found unreadable(const std::vector<std::string>& path) {
    return {pathOf(path), FoundKind::unreadableDirectory};
  }
  void layLibrary();
  std::vector<Found> libraryFound();
  void layBigTree();

  FakeTree tree;
};

constexpr EntryKind fileKind = EntryKind::file;
constexpr EntryKind directoryKind = EntryKind::directory;

// A library as a camera and a person leave it, listed in no useful order.
void TreeWalk::layLibrary() {
  lay({"lib"}, {{"b.JPG", fileKind, false},
                {"A", directoryKind, false},
                {u8"写真", directoryKind, false},
                {"a.jpg", fileKind, false},
                {".", directoryKind, false},
                {"..", directoryKind, false},
                {".cache", directoryKind, true},
                {".h.jpg", fileKind, true},
                {"notes.txt", fileKind, false},
                {"link.jpg", EntryKind::fileLink, false},
                {"up", EntryKind::directoryLink, false},
                {"fifo.jpg", EntryKind::other, false},
                {"locked", directoryKind, false},
                {"_first.jpeg", fileKind, false}});
  lay({"lib", "A"}, {{"2.jpg", fileKind, false},
                     {"sub", directoryKind, false},
                     {"10.jpg", fileKind, false},
                     {"empty", directoryKind, false}});
  lay({"lib", "A", "sub"}, {{"x.JFIF", fileKind, false}});
  lay({"lib", "A", "empty"}, {});
  lay({"lib", u8"写真"}, {{u8"😀.jpg", fileKind, false}, {u8"旅.MPO", fileKind, false}});
}

// What the walk of the library gives.
std::vector<Found> TreeWalk::libraryFound() {
  return {
      file({"lib", "_first.jpeg"}),  // "_" (0x5F) before the letters
      file({"lib", "A", "10.jpg"}),  // "A" as "a", before "a.jpg"
      file({"lib", "A", "2.jpg"}),
      file({"lib", "A", "sub", "x.JFIF"}),
      file({"lib", "a.jpg"}),
      file({"lib", "b.JPG"}),
      file({"lib", "link.jpg"}),
      unreadable({"lib", "locked"}),
      // Names beyond ASCII follow it, by their stored units: 旅 (UTF-8
      // E6..., UTF-16 65C5) before 😀 (F0..., D83D).
      file({"lib", u8"写真", u8"旅.MPO"}),
      file({"lib", u8"写真", u8"😀.jpg"}),
  };
}

TEST_F(TreeWalk, ListsJpegFilesDepthFirstInSortedOrder) {
  layLibrary();
  for (int threads : {1, 2, 8}) {
    SCOPED_TRACE(threads);
    EXPECT_EQ(walk({"lib"}, threads), libraryFound());
  }
  // Neither a hidden folder nor a link to one is read.
  for (const NativeString& listed : tree.listed) {
    EXPECT_NE(listed, pathOf({"lib", ".cache"}));
    EXPECT_NE(listed, pathOf({"lib", "up"}));
  }
}

// A folder whose read fails after some of its entries came is one warning
// at its place: none of those entries is handed over or read.
TEST_F(TreeWalk, AFolderWhoseReadFailsPartwayIsOneWarning) {
  layLibrary();
  tree.failingPartway.insert(pathOf({"lib", "A"}));
  std::vector<Found> expected = libraryFound();
  expected.erase(expected.begin() + 1, expected.begin() + 4);
  expected.insert(expected.begin() + 1, unreadable({"lib", "A"}));
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    EXPECT_EQ(walk({"lib"}, threads), expected);
    EXPECT_EQ(tree.seen.count(pathOf({"lib", "A", "sub"})), 0u);
  }
}

// A shortage of descriptors or memory is a fault of the moment, not of the
// folder: the listing is made again by the calling thread while no other
// is under way (when no worker holds a descriptor), and the walk gives
// what it gives without one.
TEST_F(TreeWalk, AListingThatMeetsAShortageIsListedAgain) {
  layLibrary();
  for (int threads : {1, 2, 8}) {
    SCOPED_TRACE(threads);
    for (const auto& directory : tree.directories) tree.shortages[directory.first] = 1;
    EXPECT_EQ(walk({"lib"}, threads), libraryFound());
    EXPECT_EQ(tree.retries.size(), tree.directories.size());
    for (const FakeTree::Retry& retry : tree.retries) {
      EXPECT_EQ(retry.othersListing, 0);
      EXPECT_TRUE(retry.byCaller);
    }
  }
}

// Where even that listing meets a shortage, the folder is reported as one
// job reports it: unreadable, at its place.
TEST_F(TreeWalk, AShortageOnTheLastTryIsAnUnreadableFolder) {
  layLibrary();
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    tree.shortages[pathOf({"lib", "A", "sub"})] = -1;
    std::vector<Found> expected = libraryFound();
    expected[3] = unreadable({"lib", "A", "sub"});
    EXPECT_EQ(walk({"lib"}, threads), expected);
    EXPECT_EQ(tree.retries.size(), 1u);
  }
}

TEST_F(TreeWalk, PathsBeginWithTheRootAsSpelled) {
  NativeString root = stored(nativePathStyle == PathStyle::posix ? "lib/" : "lib\\");
  tree.directories[root] = {{"a.jpg", fileKind, false}, {"d", directoryKind, false}};
  tree.directories[joined(root, "d")] = {{"b.jpg", fileKind, false}};
  std::vector<Found> found;
  ASSERT_EQ(walkTree(root.c_str(), 1, nullptr, collect, &found), WalkResult::walked);
  std::vector<Found> expected = {{root + stored("a.jpg"), FoundKind::file},
                                 {root + joined(stored("d"), "b.jpg"),
                                  FoundKind::file}};
  EXPECT_EQ(found, expected);
}

// A link to a folder above that the system shows as a folder (Wine does)
// is that folder met again: passed over, and no loop forms.  A folder met
// again beside itself is no loop and is walked.
TEST_F(TreeWalk, AFolderThatIsItsOwnAncestorIsPassedOver) {
  lay({"r"}, {{"a.jpg", fileKind, false}, {"d", directoryKind, false}});
  lay({"r", "d"}, {{"up", directoryKind, false}, {"b.jpg", fileKind, false}});
  lay({"r", "d", "up"}, {{"a.jpg", fileKind, false}, {"d", directoryKind, false}});
  tree.sameAs[pathOf({"r", "d", "up"})] = pathOf({"r"});
  lay({"s"}, {{"d", directoryKind, false}, {"e", directoryKind, false}});
  lay({"s", "d"}, {{"a.jpg", fileKind, false}});
  lay({"s", "e"}, {{"a.jpg", fileKind, false}});
  tree.sameAs[pathOf({"s", "e"})] = pathOf({"s", "d"});
  for (int threads : {1, 4}) {
    EXPECT_EQ(walk({"r"}, threads),
              (std::vector<Found>{file({"r", "a.jpg"}), file({"r", "d", "b.jpg"})}));
    EXPECT_EQ(walk({"s"}, threads),
              (std::vector<Found>{file({"s", "d", "a.jpg"}), file({"s", "e", "a.jpg"})}));
  }
}

// Where the texts sort otherwise than the stored names (names beyond
// ASCII in code page 932), the texts' order wins, as in the wildcard
// expansion: compareNoCase, then the text's bytes, then the stored units.
TEST_F(TreeWalk, EntriesComeInTheOrderOfTheirTexts) {
  lay({"r"}, {{"s1.jpg", fileKind, false}, {"s2", directoryKind, false},
              {"s3.jpg", fileKind, false}, {"s4.jpg", fileKind, false},
              {"s5.jpg", fileKind, false}});
  lay({"r", "s2"}, {{"in.jpg", fileKind, false}});
  NameText textOf = [](const NativeChar* name, size_t length) -> std::string {
    static const std::map<NativeString, std::string> texts = {
        {stored("s1.jpg"), "c"}, {stored("s2"), "B"}, {stored("s3.jpg"), "a"},
        {stored("s4.jpg"), "b"}, {stored("s5.jpg"), "a"}};
    auto found = texts.find(NativeString(name, length));
    return found == texts.end() ? "?" : found->second;
  };
  std::vector<Found> found;
  ASSERT_EQ(walkTree(stored("r").c_str(), 2, textOf, collect, &found),
            WalkResult::walked);
  EXPECT_EQ(found, (std::vector<Found>{file({"r", "s3.jpg"}), file({"r", "s5.jpg"}),
                                       file({"r", "s2", "in.jpg"}),
                                       file({"r", "s4.jpg"}), file({"r", "s1.jpg"})}));
}

TEST_F(TreeWalk, AnUnreadableRootIsOneWarning) {
  EXPECT_EQ(walk({"gone"}, 4), std::vector<Found>{unreadable({"gone"})});
}

TEST_F(TreeWalk, ATakerThatStopsEndsTheWalk) {
  lay({"r"}, {{"a.jpg", fileKind, false}, {"b.jpg", fileKind, false},
              {"c.jpg", fileKind, false}});
  std::vector<Found> found;
  auto takeTwo = [](void* context, const NativeChar* path, size_t,
                    FoundKind kind) {
    auto* list = static_cast<std::vector<Found>*>(context);
    list->push_back({path, kind});
    return list->size() < 2;
  };
  EXPECT_EQ(walkTree(stored("r").c_str(), 4, nullptr, takeTwo, &found), WalkResult::stopped);
  EXPECT_EQ(found.size(), 2u);
}

// A wide and deep tree with names in no order.
void TreeWalk::layBigTree() {
  std::mt19937 random(22);
  std::vector<std::vector<std::string>> pending = {{"big"}};
  int directories = 0;
  while (!pending.empty()) {
    std::vector<std::string> path = pending.back();
    pending.pop_back();
    std::vector<FakeEntry> entries;
    int files = 2 + static_cast<int>(random() % 12);
    for (int k = 0; k < files; ++k)
      entries.push_back({"F" + std::to_string(random() % 1000) + "_" +
                             std::to_string(k) + (k % 3 ? ".jpg" : ".JPEG"),
                         fileKind, false});
    int subdirectories =
        path.size() < 5 && directories < 300 ? 2 + static_cast<int>(random() % 3) : 0;
    for (int k = 0; k < subdirectories; ++k) {
      std::string name = "d" + std::to_string(random() % 100) + "_" + std::to_string(k);
      entries.push_back({name, directoryKind, false});
      std::vector<std::string> child = path;
      child.push_back(name);
      pending.push_back(child);
      ++directories;
    }
    std::shuffle(entries.begin(), entries.end(), random);
    lay(path, entries);
  }
}

// Many threads give what one gives, on every run.
TEST_F(TreeWalk, ManyThreadsGiveWhatOneGives) {
  layBigTree();
  std::vector<Found> alone = walk({"big"}, 1);
  EXPECT_GT(alone.size(), 500u);
  for (int run = 0; run < 20; ++run) EXPECT_EQ(walk({"big"}, 8), alone);
}

// So too where every third listing meets a shortage once, while others
// are under way.
TEST_F(TreeWalk, ShortagesOnManyThreadsChangeNothing) {
  layBigTree();
  std::vector<Found> alone = walk({"big"}, 1);
  for (int run = 0; run < 5; ++run) {
    int index = 0;
    for (const auto& directory : tree.directories)
      tree.shortages[directory.first] = index++ % 3 == 0 ? 1 : 0;
    EXPECT_EQ(walk({"big"}, 8), alone);
    EXPECT_EQ(tree.retries.size(), (tree.directories.size() + 2) / 3);
    for (const FakeTree::Retry& retry : tree.retries) {
      EXPECT_EQ(retry.othersListing, 0);
      EXPECT_TRUE(retry.byCaller);
    }
  }
}

// Memory that runs out at any allocation of the walk, on any thread, ends
// it with outOfMemory, and what it took goes back (the sanitizer build
// checks).
TEST_F(TreeWalk, MemoryRunningOutAnywhereEndsTheWalk) {
  layLibrary();
  static std::atomic<int> allowed;
  treeReallocate = [](void* block, size_t size) -> void* {
    return allowed.fetch_sub(1) > 0 ? realloc(block, size) : nullptr;
  };
  for (int threads : {1, 4}) {
    int limit = 0;
    for (;; ++limit) {
      allowed = limit;
      std::vector<Found> found;
      WalkResult result = walkTree(pathOf({"lib"}).c_str(), threads, nullptr, collect, &found);
      if (result == WalkResult::walked) break;
      ASSERT_EQ(result, WalkResult::outOfMemory) << limit;
    }
    EXPECT_GT(limit, 5);
  }
}

TEST_F(TreeWalk, AListerThatStopsOnItsOwnRanOutOfMemory) {
  treeLister = [](const NativeChar*, EntryTaker, void*, DirectoryIdentity*) {
    return ListingResult::stopped;
  };
  walk({"r"}, 1, WalkResult::outOfMemory);
}

TEST(TreeRules, JpegExtensionsInAnyLetterCase) {
  struct Case {
    const char* name;
    bool jpeg;
  } cases[] = {
      {"a.jpg", true},    {"A.JPG", true},     {"b.JpEg", true},
      {"c.jpe", true},    {"d.jfif", true},    {"e.JFI", true},
      {"f.jif", true},    {"g.jps", true},     {"h.mpo", true},
      {"i.jff", true},    {"I.JFF", true},     {"a.jf", false},
      {"x.tar.jpg", true}, {u8"写真.JPG", true},   {".jpg", true},
      {"jpg", false},     {"a.jpgx", false},   {"a.jp", false},
      {"a.png", false},   {"a.jpg.txt", false}, {"a.", false},
      {"", false},        {"a.jpeg ", false},  {u8"a.ｊｐｇ", false},
  };
  for (const Case& test : cases) {
    NativeString name = stored(test.name);
    EXPECT_EQ(hasJpegExtension(name.c_str(), name.size()), test.jpeg) << test.name;
  }
}

TEST(TreeRules, NamesSortAsTheWildcardExpansionSortsThem) {
  // "[" (0x5B) lies below "_" (0x5F), and both below the folded letters.
  std::vector<std::string> order = {"", "[", "_x.jpg", "a", "A.jpg", "a.jpg",
                                    "B.jpg", "b.jpg", "Z", "z1", u8"写真"};
  for (size_t i = 0; i < order.size(); ++i)
    for (size_t j = 0; j < order.size(); ++j) {
      NativeString a = stored(order[i]), b = stored(order[j]);
      EXPECT_EQ(storedNameBefore(a.c_str(), b.c_str()), i < j)
          << order[i] << " / " << order[j];
    }
}

TEST(TreeRules, WhichEntriesTakePart) {
  struct Case {
    const char* name;
    EntryKind kind;
    bool hidden;
    EntryRole role;
  } cases[] = {
      {"a.jpg", EntryKind::file, false, EntryRole::file},
      {"a.txt", EntryKind::file, false, EntryRole::passedOver},
      {"l.JPG", EntryKind::fileLink, false, EntryRole::file},
      {"d", EntryKind::directory, false, EntryRole::directory},
      {"d.jpg", EntryKind::directory, false, EntryRole::directory},
      {"up", EntryKind::directoryLink, false, EntryRole::passedOver},
      {"p.jpg", EntryKind::other, false, EntryRole::passedOver},
      {"h.jpg", EntryKind::file, true, EntryRole::passedOver},
      {"h", EntryKind::directory, true, EntryRole::passedOver},
      {".", EntryKind::directory, false, EntryRole::passedOver},
      {"..", EntryKind::directory, false, EntryRole::passedOver},
      {"...", EntryKind::directory, false, EntryRole::directory},
  };
  for (const Case& test : cases) {
    NativeString name = stored(test.name);
    EXPECT_EQ(roleOf({name.c_str(), name.size(), test.kind, test.hidden}), test.role)
        << test.name;
  }
}

TEST(TreeRules, JoinedPathsHaveOneSeparator) {
  bool posix = nativePathStyle == PathStyle::posix;
  struct Case {
    const char* path;
    const char* posixJoined;
    const char* windowsJoined;
  } cases[] = {
      {"photos", "photos/a", "photos\\a"},
      {"photos/", "photos/a", "photos/a"},
      {"photos\\", "photos\\/a", "photos\\a"},
      {"C:", "C:/a", "C:a"},
      {"", "a", "a"},
      {"/", "/a", "/a"},
  };
  for (const Case& test : cases)
    EXPECT_EQ(joined(stored(test.path), "a"),
              stored(posix ? test.posixJoined : test.windowsJoined))
        << test.path;
}

}  // namespace
