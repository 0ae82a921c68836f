// The file-system calls of a walk through folders and of a list of names:
// one directory's entries as the system stores their names, standard input
// as a byte reader, and a listed name as the system stores it.
//
// These are calls alone; what an entry's kind is follows text/entry_kinds.h,
// which entries count and their order are the rules of driver/tree.h, how
// paths are joined those of text/stored_paths.h, and the list's separators
// those of driver/names0.h.
#ifndef PIXDIM_PLATFORM_DIRECTORY_H_
#define PIXDIM_PLATFORM_DIRECTORY_H_

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"
#include "text/entry_kinds.h"

struct ByteReader;

struct DirectoryEntry {
  const NativeChar* name;  // zero-terminated; valid during the call only
  size_t length;           // in NativeChar units
  EntryKind kind;
  bool hidden;  // POSIX: the name begins with "."; Windows: the attribute
};

// Takes one entry of a listing; false stops the listing there.
using EntryTaker = bool (*)(void* context, const DirectoryEntry& entry);

enum class ListingResult {
  listed,      // every entry was handed over
  unreadable,  // the directory did not open, or a read of it failed
               // (entries handed over before the failure stand)
  shortage,    // as unreadable, for want of descriptors or of the system's
               // memory (isShortageError): a fault of the moment, not of
               // the directory
  stopped,     // the taker said stop
};

// Which directory a listing read, as the file system tells it (a device
// or volume and a file number), so that a walk knows a directory it meets
// again under another name: {0, 0} where it is not known.  Windows under
// Wine, for one, shows a link to a directory as a directory.
struct DirectoryIdentity {
  uint64_t volume = 0;
  uint64_t file = 0;
};

// The identity of a directory on volume (or device) `volume`, which may
// be 0, with file number `file`: the volume is counted from 1, so that
// every identity the system tells differs from {0, 0}.
inline DirectoryIdentity identityOf(uint64_t volume, uint64_t file) {
  return {volume + 1, file};
}

inline bool sameDirectory(const DirectoryIdentity& a, const DirectoryIdentity& b) {
  return (a.volume != 0 || a.file != 0) && a.volume == b.volume &&
         a.file == b.file;
}

// Hands every entry of the directory at `path` (a stored name; relative to
// the current directory unless absolute) to `take`, in the order the
// system gives them, "." and ".." included where the system gives them.
// POSIX reads the kind from the entry and asks the file system
// (fstatat) only where the entry does not tell it or is a link; Windows
// takes it from the attributes the search returns.  *identity is set where
// the directory opened (or left {0, 0}).  Safe on any thread, with several
// listings at once.
ListingResult listDirectory(const NativeChar* path, EntryTaker take,
                            void* context, DirectoryIdentity* identity);

// POSIX only: whether a listing takes an entry's kind from the entry where
// it tells it (d_type).  Tests turn it off, to list as on a file system
// that tells no kinds, where every entry's kind is asked of it.
extern bool listingReadsEntryKinds;

// Opens standard input into `reader`, read in turn; closing the reader
// leaves the process's standard input open.  False where there is none.
bool openStandardInputReader(ByteReader* reader);

// A name from a list of names (--files0-from) as the system stores it:
// POSIX takes the bytes as they are; Windows reads them as UTF-8 (a byte
// that is no UTF-8 becomes U+FFFD) and stores UTF-16.
NativeString storedNameOfListed(const char* bytes, size_t length);

#endif  // PIXDIM_PLATFORM_DIRECTORY_H_
