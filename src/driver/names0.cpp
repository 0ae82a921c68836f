// A NUL-separated list of names, read a byte at a time from the reader's
// own buffer.

#include <string>

#include "driver/names0.h"

NameListResult readNameList(ByteReader* reader, ListedNameTaker take,
                            void* context) {
  std::string name;
  bool pending = false;  // bytes since the last NUL
  for (;;) {
    int byte = readerByte(reader);
    if (byte == endOfInput) break;
    if (byte != '\0') {
      name.push_back(static_cast<char>(byte));
      pending = true;
      continue;
    }
    if (!take(context, name.c_str(), name.size())) return NameListResult::stopped;
    name.clear();
    pending = false;
  }
  if (readerInError(reader)) return NameListResult::readFailed;
  if (pending && !take(context, name.c_str(), name.size()))
    return NameListResult::stopped;
  return NameListResult::read;
}
