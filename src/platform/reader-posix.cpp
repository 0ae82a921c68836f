// The byte reader's system calls on POSIX: pread for a file that can be
// read at an offset, read for anything else.

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "platform/boundary-posix.h"
#include "platform/platform.h"
#include "io/read_retry.h"
#include "io/reader.h"

namespace {

ReadTry tryOf(ssize_t count) {
  if (count >= 0) return {ReadAnswer::read, static_cast<int64_t>(count), 0};
  int error = errno;
  if (error == EINTR) return {ReadAnswer::interrupted, 0, error};
  if (error == EAGAIN || error == EWOULDBLOCK)
    return {ReadAnswer::notReady, 0, error};
  return {ReadAnswer::failed, 0, error};
}

// A read by io/read_retry.h's rule, which waits for data with poll.
template <typename Read>
int64_t retried(int descriptor, int* error, Read read) {
  return readRetried([&] { return tryOf(read()); },
                     [&] {
                       struct pollfd ready = {descriptor, POLLIN, 0};
                       poll(&ready, 1, -1);
                     },
                     error);
}

int32_t attributesOf(const struct stat& status) {
  if (S_ISDIR(status.st_mode)) return 0x10;
  if (S_ISREG(status.st_mode)) return 0x20;
  return 0;  // a device, a FIFO, a socket: neither directory nor archive
}

// Input read in turn waits for its data: the descriptor was opened without
// waiting only so that the open itself could not hang (a FIFO without a
// writer), on a thread that must not wait.
void waitForData(int descriptor) {
  int flags = fcntl(descriptor, F_GETFL);
  if (flags >= 0 && (flags & O_NONBLOCK) != 0)
    fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
}

// Reads the first bytes of a newly opened file, which the walk needs
// first anyway; the answer also tells what the path names.
int32_t readFirstBytes(int descriptor, ByteReader* reader) {
  if (refillReader(reader) != endOfInput) {
    readerUnread(reader);
    return 0x20;
  }
  if (!readerInError(reader)) {  // an empty file
    reader->atEnd = false;
    return 0x20;
  }
  switch (reader->lastError) {
    case EISDIR:
      closeReader(reader);
      return 0x10;
    case ESPIPE:
      readInTurnInstead(reader);
      waitForData(descriptor);
      return 0;
    default: {
      // The failure stays with the reader, and the walk reports it.
      struct stat status;
      return fstat(descriptor, &status) == 0 ? attributesOf(status) : 0;
    }
  }
}

}  // namespace

// The query beside the open, which answers it too, so that both read the
// status alike.
int32_t queryFileAttributes(const char* path) {
  struct stat status;
  if (path == nullptr || stat(path, &status) != 0) return -1;
  return attributesOf(status);
}

int32_t openFileReader(const char* path, ByteReader* reader) {
  closeReader(reader);
  if (path == nullptr) return -1;
  const char* native = path;
  // O_NONBLOCK keeps a FIFO without a writer, or a terminal, from holding
  // the open; it changes nothing for an ordinary file.
  int descriptor = open(native, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    reader->lastError = errno;
    // A path that does not open may still exist (without the right to read
    // it, a socket): the status says, unless the open found no such path.
    if (errno == ENOENT || errno == ENOTDIR) return -1;
    struct stat status;
    return stat(native, &status) == 0 ? attributesOf(status) : -1;
  }
  if (!startFileReader(reader, descriptor, false)) return 0x20;
  return readFirstBytes(descriptor, reader);
}

int64_t readSourceAt(intptr_t handle, unsigned char* destination, size_t size,
                     int64_t offset, int* error) {
  int descriptor = static_cast<int>(handle);
  if (offset > static_cast<int64_t>(INT64_MAX - size)) {
    *error = EOVERFLOW;
    return -1;
  }
  return retried(descriptor, error, [&] {
    return pread(descriptor, destination, size, static_cast<off_t>(offset));
  });
}

int64_t readSourceInTurn(intptr_t handle, unsigned char* destination,
                         size_t size, int* error) {
  int descriptor = static_cast<int>(handle);
  // A FIFO opened before its writer came reads as ended: poll waits for
  // the writer's data or its end, as an open that waits would have.
  struct pollfd ready = {descriptor, POLLIN, 0};
  while (poll(&ready, 1, -1) < 0 && errno == EINTR) {
  }
  return retried(descriptor, error,
                 [&] { return read(descriptor, destination, size); });
}

int64_t querySourceLength(intptr_t handle) {
  off_t end = lseek(static_cast<int>(handle), 0, SEEK_END);
  return end < 0 ? -1 : static_cast<int64_t>(end);
}

int closeSource(intptr_t handle) { return close(static_cast<int>(handle)); }

bool isShortageError(int error) {
  return error == EMFILE || error == ENFILE || error == ENOMEM ||
         error == ENOBUFS;
}

int freeDescriptorCount() {
  // Counting the open descriptors asks about every one below the limit,
  // in one call; above this many the limit is no concern.
  constexpr rlim_t countedLimit = 4096;
  struct rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 ||
      limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > countedLimit)
    return INT_MAX;
  struct pollfd descriptors[countedLimit];
  nfds_t count = static_cast<nfds_t>(limit.rlim_cur);
  for (nfds_t index = 0; index < count; ++index)
    descriptors[index] = {static_cast<int>(index), 0, 0};
  if (poll(descriptors, count, 0) < 0) return 0;
  int free = 0;
  for (nfds_t index = 0; index < count; ++index)
    if ((descriptors[index].revents & POLLNVAL) != 0) ++free;
  return free;
}
