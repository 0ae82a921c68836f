// The walk of a directory argument.  Worker threads read directories: each
// listing is read, filtered and sorted by one thread, which then queues the
// subdirectories it found, the first of them on top, so that the readers
// stay ahead of the calling thread.  The calling thread puts the results
// together depth first, reading a directory itself where it would wait.
//
// Workers take memory with treeReallocate alone and never throw: a
// shortage marks the listing, and the calling thread ends the walk.

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <numeric>
#include <string>
#include <new>
#include <thread>
#include <type_traits>
#include <vector>

#include "driver/tree.h"
#include "driver/wildcard.h"

ListingResult (*treeLister)(const NativeChar* path, EntryTaker take,
                            void* context,
                            DirectoryIdentity* identity) = listDirectory;
void* (*treeReallocate)(void* block, size_t size) = realloc;

namespace {

using Unit = std::make_unsigned_t<NativeChar>;

Unit foldedUnit(NativeChar unit) {
  Unit value = static_cast<Unit>(unit);
  return value >= 'A' && value <= 'Z' ? static_cast<Unit>(value + ('a' - 'A'))
                                      : value;
}

int compareFolded(const NativeChar* a, const NativeChar* b) {
  for (;; ++a, ++b) {
    Unit left = foldedUnit(*a), right = foldedUnit(*b);
    if (left != right) return left < right ? -1 : 1;
    if (*a == 0) return 0;
  }
}

int compareUnits(const NativeChar* a, const NativeChar* b) {
  for (;; ++a, ++b) {
    Unit left = static_cast<Unit>(*a), right = static_cast<Unit>(*b);
    if (left != right) return left < right ? -1 : 1;
    if (*a == 0) return 0;
  }
}

bool isDotEntry(const NativeChar* name, size_t length) {
  return (length == 1 && name[0] == '.') ||
         (length == 2 && name[0] == '.' && name[1] == '.');
}

bool isSeparatorUnit(NativeChar unit) {
  if (nativePathStyle == PathStyle::posix) return unit == '/';
  return unit == '/' || unit == '\\' || unit == ':';
}

bool separatorNeeded(const NativeChar* path, size_t length) {
  return length > 0 && !isSeparatorUnit(path[length - 1]);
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
  TreeNode* parent = nullptr;
  DirectoryIdentity identity;  // set before the node's subdirectories exist
  bool listed = false;  // under the walk's lock once workers run
  bool unreadable = false;
  bool outOfMemory = false;
  TreeNode* nextQueued = nullptr;
  TreeNode* nextAllocated = nullptr;
};

// Grows *block to hold `needed` items of `size` bytes, doubling.
bool grow(void** block, size_t* capacity, size_t needed, size_t size) {
  if (needed <= *capacity) return true;
  size_t wanted = *capacity == 0 ? 16 : *capacity;
  while (wanted < needed) {
    if (wanted > static_cast<size_t>(-1) / 2 / size) return false;
    wanted *= 2;
  }
  void* grown = treeReallocate(*block, wanted * size);
  if (grown == nullptr) return false;
  *block = grown;
  *capacity = wanted;
  return true;
}

bool keepEntry(void* context, const DirectoryEntry& entry) {
  TreeNode* node = static_cast<TreeNode*>(context);
  EntryRole role = roleOf(entry);
  if (role == EntryRole::passedOver) return true;
  void* names = node->names;
  void* entries = node->entries;
  bool room =
      grow(&names, &node->namesCapacity, node->namesUsed + entry.length + 1,
           sizeof(NativeChar));
  node->names = static_cast<NativeChar*>(names);
  room = room && grow(&entries, &node->capacity, node->count + 1,
                      sizeof(KeptEntry));
  node->entries = static_cast<KeptEntry*>(entries);
  if (!room) {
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

// A new node for the directory `name` of `parent`, or for `parent` itself
// where the name is empty; null when memory ran out.
TreeNode* newNode(const NativeChar* parent, size_t parentLength,
                  const NativeChar* name, size_t nameLength) {
  bool separator = nameLength > 0 && separatorNeeded(parent, parentLength);
  size_t length = parentLength + (separator ? 1 : 0) + nameLength;
  void* memory = treeReallocate(nullptr, sizeof(TreeNode));
  if (memory == nullptr) return nullptr;
  TreeNode* node = new (memory) TreeNode();
  node->path = static_cast<NativeChar*>(
      treeReallocate(nullptr, (length + 1) * sizeof(NativeChar)));
  if (node->path == nullptr) {
    free(memory);
    return nullptr;
  }
  NativeChar* end = std::copy(parent, parent + parentLength, node->path);
  if (separator) *end++ = nativePathStyle == PathStyle::posix ? '/' : '\\';
  *std::copy(name, name + nameLength, end) = 0;
  node->pathLength = length;
  return node;
}

void releaseListing(TreeNode* node) {
  free(node->names);
  free(node->entries);
  free(node->path);
  node->names = nullptr;
  node->entries = nullptr;
  node->path = nullptr;
  node->count = 0;
}

// Reads, filters and sorts one directory and makes the nodes of its
// subdirectories, linked through nextQueued, first one first.
bool repeatsAnAncestor(const TreeNode* node) {
  for (const TreeNode* above = node->parent; above != nullptr; above = above->parent)
    if (sameDirectory(above->identity, node->identity)) return true;
  return false;
}

TreeNode* listNode(TreeNode* node) {
  ListingResult result = treeLister(node->path, keepEntry, node, &node->identity);
  if (result == ListingResult::unreadable) node->unreadable = true;
  if (result == ListingResult::stopped && !node->outOfMemory)
    node->outOfMemory = true;  // the lister itself ran out
  if (node->unreadable || node->outOfMemory || repeatsAnAncestor(node)) {
    node->count = 0;
    return nullptr;
  }
  const NativeChar* names = node->names;
  std::sort(node->entries, node->entries + node->count,
            [names](const KeptEntry& a, const KeptEntry& b) {
              return storedNameBefore(names + a.nameOffset,
                                      names + b.nameOffset);
            });
  TreeNode* first = nullptr;
  TreeNode** link = &first;
  for (size_t index = 0; index < node->count; ++index) {
    KeptEntry& entry = node->entries[index];
    if (!entry.directory) continue;
    const NativeChar* name = node->names + entry.nameOffset;
    entry.child = newNode(node->path, node->pathLength, name,
                          std::char_traits<NativeChar>::length(name));
    if (entry.child == nullptr) {
      node->outOfMemory = true;
      break;
    }
    entry.child->parent = node;
    *link = entry.child;
    link = &entry.child->nextQueued;
  }
  return first;
}

// ---- The walk -------------------------------------------------------------

struct Walk {
  std::mutex lock;
  std::condition_variable workQueued;
  std::condition_variable nodeListed;
  TreeNode* queued = nullptr;  // a stack through nextQueued
  size_t queuedCount = 0;
  TreeNode* allocated = nullptr;  // every node, through nextAllocated
  bool finishing = false;
  int workersWaiting = 0;
  bool callerWaits = false;
  std::vector<std::thread> workers;
};

// Under the lock: marks the node listed and puts its subdirectories on top
// of the stack, the first of them topmost.
void publishListed(Walk* walk, TreeNode* node, TreeNode* children) {
  TreeNode* reversed = nullptr;
  while (children != nullptr) {
    TreeNode* next = children->nextQueued;
    children->nextAllocated = walk->allocated;
    walk->allocated = children;
    children->nextQueued = reversed;
    reversed = children;
    children = next;
  }
  size_t added = 0;
  while (reversed != nullptr) {
    TreeNode* next = reversed->nextQueued;
    reversed->nextQueued = walk->queued;
    walk->queued = reversed;
    reversed = next;
    ++added;
  }
  walk->queuedCount += added;
  node->listed = true;
  if (added > 0 && walk->workersWaiting > 0) walk->workQueued.notify_all();
  if (walk->callerWaits) walk->nodeListed.notify_all();
}

// Under the held lock: takes the topmost queued node, lists it without the
// lock, and publishes it.
void listQueued(Walk* walk, std::unique_lock<std::mutex>* held) {
  TreeNode* node = walk->queued;
  walk->queued = node->nextQueued;
  --walk->queuedCount;
  held->unlock();
  TreeNode* children = listNode(node);
  held->lock();
  publishListed(walk, node, children);
}

void readDirectories(Walk* walk) {
  std::unique_lock<std::mutex> held(walk->lock);
  for (;;) {
    ++walk->workersWaiting;
    walk->workQueued.wait(held, [walk] {
      return walk->finishing || walk->queued != nullptr;
    });
    --walk->workersWaiting;
    if (walk->finishing) return;
    listQueued(walk, &held);
  }
}

void startWorkers(Walk* walk, int threads) {
  if (!walk->workers.empty() || threads <= 1) return;
  for (int k = 1; k < threads; ++k) walk->workers.emplace_back(readDirectories, walk);
}

// Until `node` is listed, the calling thread lists queued nodes itself
// and waits only when none is left to list.
void awaitListed(Walk* walk, TreeNode* node, int threads) {
  std::unique_lock<std::mutex> held(walk->lock);
  while (!node->listed) {
    if (walk->queuedCount > 1 && walk->workers.empty() && threads > 1) {
      held.unlock();
      startWorkers(walk, threads);
      held.lock();
      continue;  // a worker may have listed the node meanwhile
    }
    if (walk->queued != nullptr) {
      listQueued(walk, &held);
      continue;
    }
    walk->callerWaits = true;
    walk->nodeListed.wait(held);
    walk->callerWaits = false;
  }
}

void finishWalk(Walk* walk) {
  {
    std::lock_guard<std::mutex> held(walk->lock);
    walk->finishing = true;
  }
  walk->workQueued.notify_all();
  for (std::thread& worker : walk->workers) worker.join();
  for (TreeNode* node = walk->allocated; node != nullptr;) {
    TreeNode* next = node->nextAllocated;
    releaseListing(node);
    free(node);
    node = next;
  }
}

// On the calling thread: the node's entries in the order of their texts,
// which is the readers' order unless names beyond ASCII sort otherwise in
// code page 932.
void orderByText(TreeNode* node, NameText textOf) {
  if (textOf == nullptr || node->count < 2) return;
  const NativeChar* names = node->names;
  const KeptEntry* entries = node->entries;
  std::vector<std::string> texts(node->count);
  for (size_t index = 0; index < node->count; ++index) {
    const NativeChar* name = names + entries[index].nameOffset;
    texts[index] = textOf(name, std::char_traits<NativeChar>::length(name));
  }
  auto before = [&](size_t a, size_t b) {
    int order = compareNoCase(texts[a].c_str(), texts[b].c_str());
    if (order == 0) order = strcmp(texts[a].c_str(), texts[b].c_str());
    if (order != 0) return order < 0;
    return compareUnits(names + entries[a].nameOffset,
                        names + entries[b].nameOffset) < 0;
  };
  std::vector<size_t> order(node->count);
  std::iota(order.begin(), order.end(), size_t{0});
  if (std::is_sorted(order.begin(), order.end(), before)) return;
  std::sort(order.begin(), order.end(), before);
  std::vector<KeptEntry> sorted(node->count);
  for (size_t index = 0; index < node->count; ++index)
    sorted[index] = entries[order[index]];
  std::copy(sorted.begin(), sorted.end(), node->entries);
}

struct Frame {
  TreeNode* node;
  size_t next;  // the entry handed over next
};

// Hands the entries of the nodes on `stack` over, depth first.
WalkResult putTogether(Walk* walk, std::vector<Frame>* stack, int threads,
                       NameText textOf, FoundTaker take, void* context) {
  NativeString path;
  while (!stack->empty()) {
    Frame& frame = stack->back();
    TreeNode* node = frame.node;
    if (frame.next == 0) {
      awaitListed(walk, node, threads);
      if (node->outOfMemory) return WalkResult::outOfMemory;
      orderByText(node, textOf);
    }
    if (node->unreadable) {
      if (!take(context, node->path, node->pathLength,
                FoundKind::unreadableDirectory))
        return WalkResult::stopped;
    }
    if (frame.next == node->count) {
      releaseListing(node);
      stack->pop_back();
      continue;
    }
    const KeptEntry& entry = node->entries[frame.next++];
    if (entry.directory) {
      stack->push_back({entry.child, 0});
      continue;
    }
    path.assign(node->path, node->pathLength);
    if (separatorNeeded(path.data(), path.size()))
      path.push_back(nativePathStyle == PathStyle::posix ? '/' : '\\');
    path.append(node->names + entry.nameOffset);
    if (!take(context, path.c_str(), path.size(), FoundKind::file))
      return WalkResult::stopped;
  }
  return WalkResult::walked;
}

}  // namespace

bool hasJpegExtension(const NativeChar* name, size_t length) {
  static const char* const extensions[] = {"jpg", "jpeg", "jpe", "jfif",
                                           "jfi", "jif",  "jps", "mpo"};
  size_t dot = length;
  while (dot > 0 && name[dot - 1] != '.') --dot;
  if (dot == 0) return false;
  size_t extensionLength = length - dot;
  for (const char* extension : extensions) {
    if (strlen(extension) != extensionLength) continue;
    size_t index = 0;
    while (index < extensionLength &&
           foldedUnit(name[dot + index]) ==
               static_cast<Unit>(static_cast<unsigned char>(extension[index])))
      ++index;
    if (index == extensionLength) return true;
  }
  return false;
}

bool storedNameBefore(const NativeChar* a, const NativeChar* b) {
  int order = compareFolded(a, b);
  if (order != 0) return order < 0;
  return compareUnits(a, b) < 0;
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

NativeString joinedPath(const NativeString& path, const NativeChar* name) {
  NativeString joined = path;
  if (separatorNeeded(path.data(), path.size()))
    joined.push_back(nativePathStyle == PathStyle::posix ? '/' : '\\');
  joined.append(name);
  return joined;
}

WalkResult walkTree(const NativeChar* root, int threads, NameText textOf,
                    FoundTaker take, void* context) {
  Walk walk;
  TreeNode* top =
      newNode(root, std::char_traits<NativeChar>::length(root), root, 0);
  if (top == nullptr) return WalkResult::outOfMemory;
  walk.allocated = top;
  walk.queued = top;
  walk.queuedCount = 1;

  std::vector<Frame> stack;
  stack.push_back({top, 0});
  WalkResult result =
      putTogether(&walk, &stack, threads, textOf, take, context);
  finishWalk(&walk);
  return result;
}
