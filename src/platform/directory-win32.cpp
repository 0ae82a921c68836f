// Directory listings and standard input on Windows: FindFirstFileExW and
// FindNextFileW, whose attributes tell every entry's kind.

#include <windows.h>

#include <cstdlib>
#include <cwchar>

#include "platform/api_path-win32.h"
#include "platform/directory.h"
#include "io/reader.h"
#include "text/stored_paths.h"

namespace {

// The search pattern of every entry of `path`: "*" joined to it.  Null
// when memory ran out (a worker thread asks for it, and must not meet an
// exception).
wchar_t* allEntriesPattern(const wchar_t* path) {
  size_t length = wcslen(path);
  // The 3 extra units hold a separator, the star and the terminating zero: "src" gets 6, just
  // enough for "src\*". The caller frees the result.
  wchar_t* pattern = static_cast<wchar_t*>(malloc((length + 3) * sizeof(wchar_t)));
  if (pattern != nullptr) writeJoinedStored(pattern, path, length, L"*", 1);
  return pattern;
}

// listDirectory passes the search's raw attributes and tag to entryKindOfWindowsAttributes, so a
// differing constant must stop the build rather than misjudge kinds.
static_assert(windowsAttributeDirectory == FILE_ATTRIBUTE_DIRECTORY &&
                  windowsAttributeDevice == FILE_ATTRIBUTE_DEVICE &&
                  windowsAttributeReparsePoint == FILE_ATTRIBUTE_REPARSE_POINT &&
                  windowsReparseTagSymlink == IO_REPARSE_TAG_SYMLINK &&
                  windowsReparseTagMountPoint == IO_REPARSE_TAG_MOUNT_POINT,
              "the entry kind rule reads the system's own values");

// Judges by the calling thread's last error, so it must run before another system call replaces
// that.
ListingResult failedListing() {
  return isShortageError(static_cast<int>(GetLastError()))
             ? ListingResult::shortage
             : ListingResult::unreadable;
}

// The identity of the directory at `path` ({0, 0} where it does not open);
// false where it did not open for want of handles or memory.
bool readIdentity(const wchar_t* path, DirectoryIdentity* identity) {
  *identity = {};
  // CreateFileW opens a directory only with FILE_FLAG_BACKUP_SEMANTICS. Links are followed, so a
  // link yields its target's identity.
  HANDLE directory = CreateFileW(
      ApiPath(path).path, FILE_LIST_DIRECTORY,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  // Other failures, such as a missing directory, still return true with {0, 0}: the search that
  // follows then reports its own error.
  if (directory == INVALID_HANDLE_VALUE)
    return !isShortageError(static_cast<int>(GetLastError()));
  BY_HANDLE_FILE_INFORMATION information;
  // The two 32-bit halves make one file number: high 1 and low 2 give 4294967298. If the query
  // fails, the identity stays {0, 0}.
  if (GetFileInformationByHandle(directory, &information))
    *identity = identityOf(information.dwVolumeSerialNumber,
                           (static_cast<uint64_t>(information.nFileIndexHigh) << 32) |
                               information.nFileIndexLow);
  CloseHandle(directory);
  return true;
}

}  // namespace

ListingResult listDirectory(const wchar_t* path, EntryTaker take,
                            void* context, DirectoryIdentity* identity) {
  if (!readIdentity(path, identity)) return ListingResult::shortage;
  wchar_t* pattern = allEntriesPattern(path);
  if (pattern == nullptr) return ListingResult::stopped;
  WIN32_FIND_DATAW found;
  // Opening the search already fills in the first entry, hence the do-while below. FindExInfoBasic
  // skips the short names, which nothing here reads.
  HANDLE search = FindFirstFileExW(ApiPath(pattern).path, FindExInfoBasic, &found,
                                   FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH);
  free(pattern);
  if (search == INVALID_HANDLE_VALUE) return failedListing();
  ListingResult result = ListingResult::listed;
  do {
    // The name points into `found`, which the next FindNextFileW overwrites, so a taker must copy
    // what it keeps. dwReserved0 holds a reparse tag only for entries with the reparse point
    // attribute.
    DirectoryEntry entry = {found.cFileName, wcslen(found.cFileName),
                            entryKindOfWindowsAttributes(found.dwFileAttributes,
                                                         found.dwReserved0),
                            (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0};
    if (!take(context, entry)) {
      result = ListingResult::stopped;
      break;
    }
  } while (FindNextFileW(search, &found));
  // FindNextFileW returns false both at the end and on a failure; only the last error tells them
  // apart, so it is read before FindClose can change it. After a stop by the taker it says nothing
  // about the listing.
  if (result == ListingResult::listed && GetLastError() != ERROR_NO_MORE_FILES)
    result = failedListing();
  FindClose(search);
  return result;
}

bool openStandardInputReader(ByteReader* reader) {
  *reader = ByteReader{};
  HANDLE process = GetCurrentProcess();
  HANDLE copy = nullptr;
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  // A process without standard input may have a null handle here. The duplicate shares the
  // original's file position, so bytes read through it are consumed for both.
  if (input == nullptr || input == INVALID_HANDLE_VALUE ||
      !DuplicateHandle(process, input, process, &copy, 0, FALSE,
                       DUPLICATE_SAME_ACCESS))
    return false;
  return startFileReader(reader, reinterpret_cast<intptr_t>(copy), true);
}

NativeString storedNameOfListed(const char* bytes, size_t length) {
  if (length == 0) return NativeString();
  // The first call only counts UTF-16 units, the second fills them in: a 4-byte UTF-8 character
  // takes 2. Length 0 returned earlier because the call rejects it as an error.
  int count = MultiByteToWideChar(CP_UTF8, 0, bytes, static_cast<int>(length),
                                  nullptr, 0);
  NativeString name(static_cast<size_t>(count), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes, static_cast<int>(length), &name[0],
                      count);
  return name;
}
