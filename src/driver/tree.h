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
// jpeg, jpe, jfif, jfi, jif, jps or mpo, in any letter case.
bool hasJpegExtension(const NativeChar* name, size_t length);

// The order the readers sort a directory's entries in: compareNoCase over
// the stored code units ("A"-"Z" folded onto "a"-"z", then unsigned units),
// and names that differ only in letter case by their units.  Where the
// names are ASCII it is the wildcard expansion's order (sortNewArguments);
// the calling thread settles the rest by the names' texts.
bool storedNameBefore(const NativeChar* a, const NativeChar* b);

// The code page 932 text of a stored name (textOfStoredName); called on
// the walk's calling thread only.
using NameText = std::string (*)(const NativeChar* stored, size_t length);

// Whether an entry takes part in the walk: files and links to files with a
// JPEG extension, and directories that are no links; never a hidden
// entry, nor "." and "..".
enum class EntryRole { passedOver, file, directory };
EntryRole roleOf(const DirectoryEntry& entry);

// `name` joined to the directory `path` (both stored names): the
// platform's separator ("/" on POSIX, "\" on Windows) stands between them
// unless the path is empty or already ends in one (or, on Windows, in the
// ":" of a drive).
NativeString joinedPath(const NativeString& path, const NativeChar* name);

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
// mount of a folder above) is passed over, so that no loop forms.  Directories are read by up to
// `threads` threads, the calling one among them; each directory is read
// and sorted by one thread, and the order is the same for any count.
// Each directory's entries come in the wildcard expansion's order of their
// texts by `textOf` (compareNoCase, then the text's bytes, then the stored
// units); without it (null), in storedNameBefore's.  Memory running out on
// any thread ends the walk with outOfMemory, on the calling thread.
WalkResult walkTree(const NativeChar* root, int threads, NameText textOf,
                    FoundTaker take, void* context);

// The listing the walk reads directories with (listDirectory); tests
// replace it.
extern ListingResult (*treeLister)(const NativeChar* path, EntryTaker take,
                                   void* context, DirectoryIdentity* identity);
// The walk's memory on every thread (realloc); tests replace it to run out.
extern void* (*treeReallocate)(void* block, size_t size);

#endif  // PIXDIM_DRIVER_TREE_H_
