// How a read of the system's goes on after an answer that brings no bytes
// yet: the rule over the answers, which the platform's reads pass in.
#ifndef PIXDIM_IO_READ_RETRY_H_
#define PIXDIM_IO_READ_RETRY_H_

#include <cstdint>

// The answer of one read call.
enum class ReadAnswer : uint8_t {
  read,         // `count` bytes, 0 at the end
  interrupted,  // a signal came first
  notReady,     // the descriptor does not wait and has no data yet
  failed,       // any other failure
};
struct ReadTry {
  ReadAnswer answer;
  int64_t count;
  int error;  // the system's error, for every answer but `read`
};

// A read that finds no data on a descriptor that does not wait waits for
// it this many times before it counts as failed.
constexpr int readinessWaits = 3;

// The count of a read: `read()` answers a ReadTry; an interrupted read is
// tried again at once, and one that found no data is tried again after
// `wait()`, at most readinessWaits times in all.  Otherwise -1, with
// *error the error of the answer that ended it.
template <typename Read, typename Wait>
int64_t readRetried(Read read, Wait wait, int* error) {
  int waits = 0;
  for (;;) {
    ReadTry tried = read();
    if (tried.answer == ReadAnswer::read) return tried.count;
    if (tried.answer == ReadAnswer::interrupted) continue;
    if (tried.answer == ReadAnswer::notReady && waits++ < readinessWaits) {
      wait();
      continue;
    }
    *error = tried.error;
    return -1;
  }
}

#endif  // PIXDIM_IO_READ_RETRY_H_
