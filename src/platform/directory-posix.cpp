// Directory listings and standard input on POSIX: opendir and readdir, with
// fstatat only where the entry's type does not say enough.

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/directory.h"
#include "io/reader.h"

// Lists a folder by handing each entry, with its kind, to a callback, and opens standard input as
// a reader. A listing keeps one descriptor throughout: it gives the folder's identity, feeds
// readdir, and anchors the fstatat calls, so names are looked up in the opened folder even if its
// path changes meanwhile. Failures are sorted by errno into shortage or unreadable.
bool listingReadsEntryKinds = true;

namespace {

EntryKind kindOfMode(mode_t mode, bool link) {
  EntryTarget target = S_ISREG(mode)   ? EntryTarget::file
                       : S_ISDIR(mode) ? EntryTarget::directory
                                       : EntryTarget::other;
  return entryKindOf(target, link);
}

// What a link points at; a link to nothing is no file.
EntryKind kindOfLink(int directory, const char* name) {
  struct stat target;
  if (fstatat(directory, name, &target, 0) != 0) return EntryKind::other;
  return kindOfMode(target.st_mode, true);
}

EntryKind kindOfEntry(int directory, const struct dirent* entry) {
  // When the switch is false, each entry takes the DT_UNKNOWN route, as on file systems that
  // report no type.
  int type = listingReadsEntryKinds ? entry->d_type : static_cast<int>(DT_UNKNOWN);
  switch (type) {
    case DT_REG: return EntryKind::file;
    case DT_DIR: return EntryKind::directory;
    case DT_LNK: return kindOfLink(directory, entry->d_name);
    case DT_UNKNOWN: break;
    default: return EntryKind::other;
  }
  struct stat status;
  // Not following links here lets S_ISLNK see the link itself; otherwise its target would be
  // reported as no link.
  if (fstatat(directory, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
    return EntryKind::other;
  if (S_ISLNK(status.st_mode)) return kindOfLink(directory, entry->d_name);
  return kindOfMode(status.st_mode, false);
}

// Reads errno, so call it before anything that may change it.
ListingResult failedListing() {
  return isShortageError(errno) ? ListingResult::shortage
                                : ListingResult::unreadable;
}

}  // namespace

ListingResult listDirectory(const char* path, EntryTaker take, void* context,
                            DirectoryIdentity* identity) {
  *identity = {};
  int descriptor = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return failedListing();
  struct stat status;
  // If fstat fails, the identity stays empty and the listing goes on.
  if (fstat(descriptor, &status) == 0)
    *identity = identityOf(static_cast<uint64_t>(status.st_dev),
                           static_cast<uint64_t>(status.st_ino));
  DIR* directory = fdopendir(descriptor);
  if (directory == nullptr) {
    // Taken before close, which may overwrite errno.
    ListingResult failed = failedListing();
    close(descriptor);
    return failed;
  }
  ListingResult result = ListingResult::listed;
  for (;;) {
    // readdir returns null both at the end and on an error; only errno, cleared each round, tells
    // them apart.
    errno = 0;
    struct dirent* entry = readdir(directory);
    if (entry == nullptr) {
      if (errno != 0) result = failedListing();
      break;
    }
    // The name points into readdir's entry, which the next readdir may overwrite. "." and ".." are
    // passed on too.
    DirectoryEntry found = {entry->d_name, strlen(entry->d_name),
                            kindOfEntry(descriptor, entry),
                            entry->d_name[0] == '.'};
    if (!take(context, found)) {
      result = ListingResult::stopped;
      break;
    }
  }
  // Also closes the descriptor, which fdopendir took over.
  closedir(directory);
  return result;
}

bool openStandardInputReader(ByteReader* reader) {
  *reader = ByteReader{};
  // A duplicate shares the read position, but closing it leaves descriptor 0 open.
  int descriptor = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
  if (descriptor < 0) return false;
  return startFileReader(reader, descriptor, true);
}

NativeString storedNameOfListed(const char* bytes, size_t length) {
  return NativeString(bytes, length);
}
