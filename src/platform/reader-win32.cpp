// The byte reader's system calls on Windows: ReadFile at an offset for a
// disk file, in turn for a pipe or a console.

#include <windows.h>

#include <climits>
#include <string>

#include "platform/api_path-win32.h"
#include "platform/boundary-win32.h"
#include "io/reader.h"

namespace {

HANDLE handleOf(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// Waits for a read to finish, as a synchronous handle does.  A read that
// begins at or past the end of a file, or of a pipe whose writer is gone,
// reads nothing: the end.
int64_t finishRead(BOOL done, DWORD count, int* error) {
  if (done) return count;
  DWORD failure = GetLastError();
  if (failure == ERROR_HANDLE_EOF || failure == ERROR_BROKEN_PIPE) return 0;
  *error = static_cast<int>(failure);
  return -1;
}

DWORD boundedSize(size_t size) {
  return size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
}

}  // namespace

int32_t openFileReader(const wchar_t* path, ByteReader* reader) {
  closeReader(reader);
  if (path == nullptr) return -1;
  ApiPath api(path);
  DWORD attributes = GetFileAttributesW(api.path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return -1;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return static_cast<int32_t>(attributes);
  HANDLE file = CreateFileW(
      api.path, GENERIC_READ,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    reader->lastError = static_cast<int>(GetLastError());
  } else {
    bool inTurn = GetFileType(file) != FILE_TYPE_DISK;
    startFileReader(reader, reinterpret_cast<intptr_t>(file), inTurn);
  }
  return static_cast<int32_t>(attributes);
}

int64_t readSourceAt(intptr_t handle, unsigned char* destination, size_t size,
                     int64_t offset, int* error) {
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(static_cast<uint64_t>(offset));
  at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
  DWORD count = 0;
  BOOL done = ReadFile(handleOf(handle), destination, boundedSize(size),
                       &count, &at);
  return finishRead(done, count, error);
}

int64_t readSourceInTurn(intptr_t handle, unsigned char* destination,
                         size_t size, int* error) {
  DWORD count = 0;
  BOOL done = ReadFile(handleOf(handle), destination, boundedSize(size),
                       &count, nullptr);
  return finishRead(done, count, error);
}

int64_t querySourceLength(intptr_t handle) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(handleOf(handle), &size)) return -1;
  return static_cast<int64_t>(size.QuadPart);
}

int closeSource(intptr_t handle) {
  return CloseHandle(handleOf(handle)) ? 0 : -1;
}

bool isShortageError(int error) {
  switch (error) {
    case ERROR_TOO_MANY_OPEN_FILES:
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_NO_SYSTEM_RESOURCES:
    case ERROR_NONPAGED_SYSTEM_RESOURCES:
    case ERROR_PAGED_SYSTEM_RESOURCES:
      return true;
    default:
      return false;
  }
}

// Windows sets no small limit on the handles of a process.
int freeDescriptorCount() { return INT_MAX; }
