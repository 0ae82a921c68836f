// The walk of a directory argument (--recursive): the JPEG files beneath
// it, depth first, each directory's entries in the order the wildcard
// expansion sorts names, a subdirectory's files standing at its place.
#ifndef PIXDIM_DRIVER_TREE_H_
#define PIXDIM_DRIVER_TREE_H_

#include <cstddef>
#include <string>

#include "platform/directory.h"
#include "platform/platform.h"

// True where the name's extension (after its last ".") is one of jpg,
// jpeg, jpe, jfif, jfi, jif, jff, jps or mpo, in any letter case.
bool hasJpegExtension(const NativeChar* name, size_t length);

// The code page 932 text of a stored name (textOfStoredName); called on
// the walk's calling thread only.
using NameText = std::string (*)(const NativeChar* stored, size_t length);

// Whether an entry takes part in the walk: files and links to files with a
// JPEG extension, and directories that are no links; never a hidden
// entry, nor "." and "..".
enum class EntryRole { passedOver, file, directory };
EntryRole roleOf(const DirectoryEntry& entry);

// `name` joined to the directory of `pathLength` units at `path` (both
// stored names): the platform's separator ("/" on POSIX, "\" on Windows)
// stands between them unless the path is empty or already ends in one
// (or, on Windows, in the ":" of a drive).
NativeString joinedPath(const NativeChar* path, size_t pathLength,
                        const NativeChar* name);

// What the walk hands over, in order.
enum class FoundKind {
  file,                 // a JPEG file (or a link to one)
  unreadableDirectory,  // a directory whose entries could not be read
};
// Takes one path found (a stored name, zero-terminated, valid during the
// call only); false stops the walk.  Called on the walk's calling thread.
using FoundTaker = bool (*)(void* context, const NativeChar* path,
                            size_t length, FoundKind kind);

enum class WalkResult { walked, stopped, outOfMemory };

// Walks the directory `root` (a stored name, as the argument spells it)
// and hands every file found to `take` in the walk's order, as a path that
// begins with `root`; an unreadable directory stands at its own place (the
// root itself, too) and the walk goes on.  A directory that is one of its
// own ancestors (by its identity: a link the system showed as a folder, a
// mount of a folder above) is passed over, so that no loop forms.
//
// Directories are listed by up to `threads` threads, the calling one among
// them, and no more than the free descriptors allow; a thread the system
// does not start leaves the listing to those that did.  A listing that
// met a shortage of descriptors or of the system's memory is listed again
// by the calling thread while no other listing is under way, and only
// that listing's failure is reported.  Then the calling thread hands the
// files over.  Each directory's entries come in the wildcard expansion's
// order of their texts by `textOf` (nameBefore, driver/wildcard.h);
// without it (null), in storedNameBefore's.  The order is the same for any count of threads.
// Memory running out on any thread ends the walk with outOfMemory.
WalkResult walkTree(const NativeChar* root, int threads, NameText textOf,
                    FoundTaker take, void* context);

// The listing the walk reads directories with (listDirectory); tests
// replace it.
extern ListingResult (*treeLister)(const NativeChar* path, EntryTaker take,
                                   void* context, DirectoryIdentity* identity);
// The walk's memory on every thread (realloc); tests replace it to run out.
extern void* (*treeReallocate)(void* block, size_t size);

#endif  // PIXDIM_DRIVER_TREE_H_
