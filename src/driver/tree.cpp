// The walk of a directory argument, in two phases.  First the directories
// are listed: threads take them from one shared stack, and each listing is
// read, filtered and sorted by one thread, which then stacks the
// subdirectories it found, until none is stacked or being listed.  Then
// the calling thread hands the files over, depth first.
//
// Workers take memory with treeReallocate alone and never throw: a
// shortage marks the listing, and the walk ends.  A thread that holds no
// listing holds no descriptor, so a listing that met a shortage of them is
// listed again where no other is under way.

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "driver/tree.h"
#include "driver/wildcard.h"
#include "pool/plan.h"
#include "report/progress.h"
#include "text/stored_paths.h"

ListingResult (*treeLister)(const NativeChar* path, EntryTaker take,
                            void* context,
                            DirectoryIdentity* identity) = listDirectory;
void* (*treeReallocate)(void* block, size_t size) = realloc;

namespace {

bool isDotEntry(const NativeChar* name, size_t length) {
  return (length == 1 && name[0] == '.') ||
         (length == 2 && name[0] == '.' && name[1] == '.');
}

// ---- One directory's listing ------------------------------------------

struct TreeNode;

struct KeptEntry {
  size_t nameOffset;  // into the node's names
  bool directory;
  TreeNode* child;  // a directory's node, once the listing is sorted
};

struct TreeNode {
  NativeChar* path = nullptr;  // zero-terminated
  size_t pathLength = 0;
  NativeChar* names = nullptr;  // the kept names end to end, each ended by 0
  size_t namesUsed = 0, namesCapacity = 0;
  KeptEntry* entries = nullptr;
  size_t count = 0, capacity = 0;
  const TreeNode* parent = nullptr;
  DirectoryIdentity identity;  // set before the node's subdirectories exist
  bool unreadable = false;
  bool shortage = false;  // to be listed again
  bool outOfMemory = false;
  TreeNode* next = nullptr;  // in the walk's stacks, then in the release
};

// Grows *block to hold `needed` items, doubling.
template <typename Item>
bool grow(Item** block, size_t* capacity, size_t needed) {
  if (needed <= *capacity) return true;
  size_t wanted = *capacity == 0 ? 16 : *capacity;
  while (wanted < needed) {
    if (wanted > static_cast<size_t>(-1) / 2 / sizeof(Item)) return false;
    wanted *= 2;
  }
  void* grown = treeReallocate(*block, wanted * sizeof(Item));
  if (grown == nullptr) return false;
  *block = static_cast<Item*>(grown);
  *capacity = wanted;
  return true;
}

bool keepEntry(void* context, const DirectoryEntry& entry) {
  TreeNode* node = static_cast<TreeNode*>(context);
  EntryRole role = roleOf(entry);
  if (role == EntryRole::passedOver) return true;
  if (!grow(&node->names, &node->namesCapacity,
            node->namesUsed + entry.length + 1) ||
      !grow(&node->entries, &node->capacity, node->count + 1)) {
    node->outOfMemory = true;
    return false;
  }
  std::copy(entry.name, entry.name + entry.length, node->names + node->namesUsed);
  node->names[node->namesUsed + entry.length] = 0;
  node->entries[node->count++] = {node->namesUsed,
                                  role == EntryRole::directory, nullptr};
  node->namesUsed += entry.length + 1;
  return true;
}

// A new node for the directory `name` of `parent` (of the root where the
// parent is empty); null when memory ran out.
TreeNode* newNode(const NativeChar* parent, size_t parentLength,
                  const NativeChar* name, size_t nameLength) {
  void* memory = treeReallocate(nullptr, sizeof(TreeNode));
  if (memory == nullptr) return nullptr;
  TreeNode* node = new (memory) TreeNode();
  node->path = static_cast<NativeChar*>(treeReallocate(
      nullptr, (parentLength + nameLength + 2) * sizeof(NativeChar)));
  if (node->path == nullptr) {
    free(memory);
    return nullptr;
  }
  node->pathLength =
      writeJoinedStored(node->path, parent, parentLength, name, nameLength);
  return node;
}

// Every node of the tree below `top` and `top` itself.
void releaseTree(TreeNode* top) {
  top->next = nullptr;
  for (TreeNode* pending = top; pending != nullptr;) {
    TreeNode* node = pending;
    pending = node->next;
    for (size_t index = 0; index < node->count; ++index) {
      TreeNode* child = node->entries[index].child;
      if (child == nullptr) continue;
      child->next = pending;
      pending = child;
    }
    free(node->names);
    free(node->entries);
    free(node->path);
    free(node);
  }
}

// Whether the node is a directory met again below itself, by its
// identity, which its listing has just set.
bool repeatsAnAncestor(const TreeNode* node) {
  for (const TreeNode* above = node->parent; above != nullptr; above = above->parent)
    if (sameDirectory(above->identity, node->identity)) return true;
  return false;
}

// Reads, filters and sorts one directory and makes the nodes of its
// subdirectories.  A directory that could not be read, or repeats an
// ancestor, keeps no entry; a shortage is unreadable on the last try.
void listNode(TreeNode* node, bool lastTry) {
  node->count = node->namesUsed = 0;
  ListingResult result = treeLister(node->path, keepEntry, node, &node->identity);
  node->shortage = result == ListingResult::shortage && !lastTry;
  node->unreadable = result == ListingResult::unreadable ||
                     (result == ListingResult::shortage && lastTry);
  // Stopped by the taker, or by the lister itself: memory ran out.
  if (result == ListingResult::stopped) node->outOfMemory = true;
  if (result != ListingResult::listed || repeatsAnAncestor(node)) {
    node->count = 0;
    return;
  }
  const NativeChar* names = node->names;
  std::sort(node->entries, node->entries + node->count,
            [names](const KeptEntry& a, const KeptEntry& b) {
              return storedNameBefore(names + a.nameOffset,
                                      names + b.nameOffset);
            });
  for (size_t index = 0; index < node->count; ++index) {
    KeptEntry& entry = node->entries[index];
    if (!entry.directory) continue;
    const NativeChar* name = node->names + entry.nameOffset;
    entry.child = newNode(node->path, node->pathLength, name,
                          std::char_traits<NativeChar>::length(name));
    if (entry.child == nullptr) {
      node->outOfMemory = true;
      return;
    }
    entry.child->parent = node;
  }
}

// ---- The listing phase ----------------------------------------------------

struct Walk {
  std::mutex lock;
  std::condition_variable changed;
  // Under the lock:
  TreeNode* stacked = nullptr;   // to be listed, through next
  TreeNode* deferred = nullptr;  // met a shortage: the calling thread's
  int listing = 0;               // nodes being listed
  int64_t filesFound = 0;        // in the nodes listed, for progress
  int sleepers = 0;
  bool outOfMemory = false;
  // The calling thread's:
  std::unique_ptr<std::thread[]> workers;
  int workerCount = 0;
  int workersWanted = 0;
};

// Under the lock: the node that the thread lists next, or null when the
// phase is over (or memory ran out).  Only the calling thread lists a
// deferred node, and only while no other listing is under way; that is the
// node's last try.
TreeNode* nextToList(Walk* walk, std::unique_lock<std::mutex>* held,
                     bool caller, bool* lastTry) {
  for (;;) {
    if (walk->outOfMemory) return nullptr;
    TreeNode** from = nullptr;
    if (walk->stacked != nullptr)
      from = &walk->stacked;
    else if (caller && walk->listing == 0 && walk->deferred != nullptr)
      from = &walk->deferred;
    if (from != nullptr) {
      TreeNode* node = *from;
      *from = node->next;
      *lastTry = from == &walk->deferred;
      ++walk->listing;
      return node;
    }
    if (walk->listing == 0 && walk->deferred == nullptr) return nullptr;
    ++walk->sleepers;
    walk->changed.wait(*held);
    --walk->sleepers;
  }
}

// Under the lock: the node's subdirectories go on the stack, the first on
// top; a shortage defers the node.  Wakes as many sleepers as there is new
// work for, and every one where the phase may be over.
void publishListed(Walk* walk, TreeNode* node) {
  --walk->listing;
  if (node->outOfMemory) walk->outOfMemory = true;
  if (node->shortage) {
    node->next = walk->deferred;
    walk->deferred = node;
  }
  int added = 0;
  for (size_t index = node->count; index-- > 0;) {
    if (!node->entries[index].directory) ++walk->filesFound;
    TreeNode* child = node->entries[index].child;
    if (child == nullptr) continue;
    child->next = walk->stacked;
    walk->stacked = child;
    ++added;
  }
  if (walk->sleepers == 0) return;
  if (walk->outOfMemory || walk->listing == 0) {
    walk->changed.notify_all();
    return;
  }
  for (int woken = 0; woken < added && woken < walk->sleepers; ++woken)
    walk->changed.notify_one();
}

void listDirectories(Walk* walk, bool caller);

// Starts the workers the walk wants, once.  A thread the system does not
// start (or memory for it) ends the starting: the listing is left to those
// that started, or to the calling thread alone.
void startWorkers(Walk* walk) {
  // Each worker holds one descriptor at most, its listing's.
  int wanted = std::min(walk->workersWanted, descriptorsForThreads());
  walk->workersWanted = 0;
  if (wanted <= 0) return;
  walk->workers.reset(new (std::nothrow) std::thread[wanted]);
  if (!walk->workers) return;
  for (; walk->workerCount < wanted; ++walk->workerCount) {
    try {
      walk->workers[walk->workerCount] = std::thread(listDirectories, walk, false);
    } catch (...) {
      return;
    }
  }
}

// The work of every thread, the calling one's included, which starts the
// workers once two directories wait, so that a small tree needs none.
void listDirectories(Walk* walk, bool caller) {
  std::unique_lock<std::mutex> held(walk->lock);
  bool lastTry = false;
  while (TreeNode* node = nextToList(walk, &held, caller, &lastTry)) {
    held.unlock();
    listNode(node, lastTry);
    held.lock();
    publishListed(walk, node);
    // Only the calling thread shows progress; a draw is rare and short.
    if (caller) showFoundProgress(ProgressStage::walking, walk->filesFound);
    if (caller && walk->workersWanted > 0 && walk->stacked != nullptr &&
        walk->stacked->next != nullptr) {
      held.unlock();
      startWorkers(walk);
      held.lock();
    }
  }
}

// ---- The hand-over phase ----------------------------------------------------

// On the calling thread: the node's entries in the order of their texts,
// which is the listing's order unless names beyond ASCII sort otherwise in
// code page 932.
void orderByText(TreeNode* node, NameText textOf) {
  if (textOf == nullptr || node->count < 2) return;
  struct Named {
    std::string text;
    KeptEntry entry;
  };
  const NativeChar* names = node->names;
  std::vector<Named> named;
  named.reserve(node->count);
  for (size_t index = 0; index < node->count; ++index) {
    const KeptEntry& entry = node->entries[index];
    const NativeChar* name = names + entry.nameOffset;
    named.push_back({textOf(name, std::char_traits<NativeChar>::length(name)), entry});
  }
  auto before = [names](const Named& a, const Named& b) {
    return nameBefore(a.text.c_str(), names + a.entry.nameOffset, b.text.c_str(),
                      names + b.entry.nameOffset);
  };
  if (std::is_sorted(named.begin(), named.end(), before)) return;
  std::sort(named.begin(), named.end(), before);
  for (size_t index = 0; index < node->count; ++index)
    node->entries[index] = named[index].entry;
}

struct Frame {
  TreeNode* node;
  size_t next;  // the entry handed over next
};

void joinPathInto(NativeString* joined, const NativeChar* path,
                  size_t pathLength, const NativeChar* name) {
  size_t nameLength = std::char_traits<NativeChar>::length(name);
  joined->resize(pathLength + nameLength + 1);
  joined->resize(
      writeJoinedStored(&(*joined)[0], path, pathLength, name, nameLength));
}

// Hands the files below `top` over, depth first.
WalkResult handOver(TreeNode* top, NameText textOf, FoundTaker take,
                    void* context) {
  std::vector<Frame> stack = {{top, 0}};
  NativeString path;  // one room for every file's path
  while (!stack.empty()) {
    Frame& frame = stack.back();
    TreeNode* node = frame.node;
    if (frame.next == 0) {
      if (node->unreadable &&
          !take(context, node->path, node->pathLength,
                FoundKind::unreadableDirectory))
        return WalkResult::stopped;
      orderByText(node, textOf);
    }
    if (frame.next == node->count) {
      stack.pop_back();
      continue;
    }
    const KeptEntry& entry = node->entries[frame.next++];
    if (entry.directory) {
      stack.push_back({entry.child, 0});
      continue;
    }
    joinPathInto(&path, node->path, node->pathLength,
                 node->names + entry.nameOffset);
    if (!take(context, path.c_str(), path.size(), FoundKind::file))
      return WalkResult::stopped;
  }
  return WalkResult::walked;
}

}  // namespace

bool hasJpegExtension(const NativeChar* name, size_t length) {
  static const char* const extensions[] = {"jpg", "jpeg", "jpe", "jfif", "jfi",
                                           "jif", "jff",  "jps", "mpo"};
  constexpr size_t longest = 4;
  size_t dot = length;
  while (dot > 0 && name[dot - 1] != '.') --dot;
  if (dot == 0 || length - dot > longest) return false;
  NativeChar found[longest + 1] = {};
  std::copy(name + dot, name + length, found);
  for (const char* extension : extensions) {
    NativeChar wanted[longest + 1] = {};
    std::copy(extension, extension + std::char_traits<char>::length(extension),
              wanted);
    if (compareStoredNoCase(found, wanted) == 0) return true;
  }
  return false;
}

EntryRole roleOf(const DirectoryEntry& entry) {
  if (entry.hidden || isDotEntry(entry.name, entry.length))
    return EntryRole::passedOver;
  switch (entry.kind) {
    case EntryKind::file:
    case EntryKind::fileLink:
      return hasJpegExtension(entry.name, entry.length) ? EntryRole::file
                                                        : EntryRole::passedOver;
    case EntryKind::directory:
      return EntryRole::directory;
    default:
      return EntryRole::passedOver;
  }
}

NativeString joinedPath(const NativeChar* path, size_t pathLength,
                        const NativeChar* name) {
  NativeString joined;
  joinPathInto(&joined, path, pathLength, name);
  return joined;
}

WalkResult walkTree(const NativeChar* root, int threads, NameText textOf,
                    FoundTaker take, void* context) {
  TreeNode* top =
      newNode(root, 0, root, std::char_traits<NativeChar>::length(root));
  if (top == nullptr) return WalkResult::outOfMemory;
  Walk walk;
  walk.stacked = top;
  walk.workersWanted = threads - 1;
  listDirectories(&walk, true);
  for (int k = 0; k < walk.workerCount; ++k) walk.workers[k].join();
  WalkResult result = walk.outOfMemory ? WalkResult::outOfMemory
                                       : handOver(top, textOf, take, context);
  releaseTree(top);
  return result;
}
