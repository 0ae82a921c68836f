// A list of names separated by NUL bytes (--files0-from), read through the
// byte reader.
#ifndef PIXDIM_DRIVER_NAMES0_H_
#define PIXDIM_DRIVER_NAMES0_H_

#include <cstddef>

#include "io/reader.h"

// Takes one name of the list: `length` bytes at `bytes`, zero-terminated,
// valid during the call only; length 0 for an empty name.  False stops.
using ListedNameTaker = bool (*)(void* context, const char* bytes,
                                 size_t length);

enum class NameListResult {
  read,        // to the end of the input
  readFailed,  // a read failed; the names before it were handed over
  stopped,     // the taker said stop
};

// Hands every name of `reader` to `take`, in order.  A NUL ends each name;
// the bytes after the last NUL are a name too where there are any, so
// that "a\0b" and "a\0b\0" both hold a and b, and an empty input none.
// Two NUL bytes in a row stand on either side of an empty name.
NameListResult readNameList(ByteReader* reader, ListedNameTaker take,
                            void* context);

#endif  // PIXDIM_DRIVER_NAMES0_H_
