// pixdim_inspect over any bytes: the input is a whole file, of which the
// call is given a prefix (in a heap block of exactly that size, so that a
// read past it shows) and told a size: the input's, none, the prefix's,
// or one the bytes do not match.  Besides the sanitizers' checks: the
// result is one the interface names, PIXDIM_NEED_MORE asks for more than
// it was given and no more than the file, a record holds values the
// header can give, and following the requests from nothing ends with the
// facts of the whole input.

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "fuzz_support.h"
#include "lib/pixdim/pixdim.h"

namespace {

bool isFrameType(int32_t type) {
  return type >= 0 && type <= 15 && type != 4 && type != 8 && type != 12;
}

bool terminatedWithin(const char* text, size_t capacity) {
  return memchr(text, 0, capacity) != nullptr;
}

// Valid UTF-8 throughout (overlong forms and surrogates included as
// faults), which is what a caller's JSON or Python string needs.
bool isUtf8(const char* text) {
  const unsigned char* at = reinterpret_cast<const unsigned char*>(text);
  while (*at != 0) {
    unsigned char lead = *at;
    size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2
                    : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0) return false;
    for (size_t k = 1; k < length; ++k)
      if ((at[k] & 0xC0) != 0x80) return false;
    if (lead == 0xE0 && at[1] < 0xA0) return false;
    if (lead == 0xED && at[1] > 0x9F) return false;
    if (lead == 0xF0 && at[1] < 0x90) return false;
    if (lead == 0xF4 && at[1] > 0x8F) return false;
    at += length;
  }
  return true;
}

void checkRecord(int result, const pixdim_facts& f, long long fileSize) {
  require(result == PIXDIM_OK || result == PIXDIM_UNREADABLE ||
              result == PIXDIM_EMPTY || result == PIXDIM_NOT_JPEG,
          "pixdim_inspect: a result the interface does not name");
  require(f.error == result, "facts.error is not the result");
  require(f.bytes == (fileSize >= 0 ? fileSize : -1), "bytes is not the size told");
  require(f.check == PIXDIM_CHECK_NONE && f.check_offset == -1 &&
              f.trailing_bytes == -1 && f.check_reason == nullptr,
          "a check from a header inspection");
  if (result != PIXDIM_OK) {
    require(f.message != nullptr && isUtf8(f.message),
            "an error without its UTF-8 message");
    require(pixdim_error_key(f.error) != nullptr, "an error without a key");
    require(f.width == -1 && f.height == -1 && f.bits == -1 && f.sof == -1 &&
                !f.has_density && !f.has_ratio && f.orientation == 0 &&
                f.display_width == -1 && f.display_height == -1 &&
                f.format[0] == '\0' &&
                f.process[0] == '\0' && f.version[0] == '\0',
            "image fields with an error");
    return;
  }
  require(f.message == nullptr, "a message without an error");
  require(f.width >= 0 && f.width <= 65535, "width out of 0-65535");
  require(f.height >= 0 && f.height <= 65535, "height out of 0-65535");
  require(f.bits >= 0 && f.bits <= 255 * 255, "bits beyond precision x components");
  require(isFrameType(f.sof), "sof of no frame marker");
  require(f.process[0] != '\0' && terminatedWithin(f.process, sizeof f.process),
          "no process label");
  require(terminatedWithin(f.format, sizeof f.format) && isUtf8(f.format),
          "format not UTF-8 within its buffer");
  require(terminatedWithin(f.version, sizeof f.version), "version unterminated");
  require(!f.has_density ||
              (std::isfinite(f.density_x) && std::isfinite(f.density_y)),
          "a density that is not finite");
  require(f.density_unit >= PIXDIM_UNIT_NONE && f.density_unit <= PIXDIM_UNIT_DPC,
          "a density unit the interface does not name");
  require(!f.has_ratio || (fileSize > 0 && std::isfinite(f.ratio) && f.ratio >= 0),
          "a ratio without a size, or not finite");
  require(f.has_ratio || fileSize <= 0, "a size and no ratio");
  require(f.orientation >= 0 && f.orientation <= 8, "an orientation beyond 1-8");
  bool turned = f.orientation >= 5;
  require(f.display_width == (turned ? f.height : f.width) &&
              f.display_height == (turned ? f.width : f.height),
          "displayed sides that are not the frame's");
}

bool sameFacts(const pixdim_facts& a, const pixdim_facts& b) {
  return a.error == b.error && a.bytes == b.bytes && a.width == b.width &&
         a.height == b.height && a.bits == b.bits &&
         a.has_density == b.has_density &&
         (!a.has_density ||
          (a.density_x == b.density_x && a.density_y == b.density_y)) &&
         a.density_unit == b.density_unit && a.has_ratio == b.has_ratio &&
         (!a.has_ratio || a.ratio == b.ratio) && a.sof == b.sof &&
         strcmp(a.process, b.process) == 0 && strcmp(a.format, b.format) == 0 &&
         strcmp(a.version, b.version) == 0 && a.message == b.message &&
         a.orientation == b.orientation &&
         a.display_width == b.display_width &&
         a.display_height == b.display_height;
}

// The call over the first `length` bytes, from a block of that size.
int inspectPrefix(const uint8_t* data, size_t length, long long fileSize,
                  pixdim_facts* facts, size_t* needed) {
  void* block = malloc(length > 0 ? length : 1);
  if (length > 0) memcpy(block, data, length);
  *needed = 0;
  int result = pixdim_inspect(length > 0 ? block : nullptr, length, fileSize,
                              facts, needed);
  free(block);
  if (result == PIXDIM_NEED_MORE) {
    require(*needed > length, "NEED_MORE asks for no more than it had");
    require(fileSize < 0 || *needed <= static_cast<size_t>(fileSize),
            "NEED_MORE asks for more than the file");
    require(fileSize < 0 || static_cast<size_t>(fileSize) > length,
            "NEED_MORE when the file ends in the buffer");
  } else {
    checkRecord(result, *facts, fileSize);
  }
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  long long whole = static_cast<long long>(size);
  pixdim_facts full, facts;
  size_t needed;
  int result = inspectPrefix(data, size, whole, &full, &needed);
  require(result != PIXDIM_NEED_MORE, "NEED_MORE over the whole file");

  // A prefix, and a size chosen by the input's last byte.
  size_t length = size > 0 ? (data[0] * 257u + data[size - 1]) % (size + 1) : 0;
  long long told[] = {whole, -1, static_cast<long long>(length),
                      whole / 2, whole + 1000};
  long long fileSize = size > 0 ? told[data[size - 1] % 5] : whole;
  inspectPrefix(data, length, fileSize, &facts, &needed);

  // From nothing, given what it asks for each time, then (as a reader of
  // blocks does, where a search for a marker asks byte by byte) half as
  // much again: the whole file's facts.
  constexpr int exactCalls = 64;
  size_t given = 0;
  for (int calls = 0; calls <= static_cast<int>(size) + 1; ++calls) {
    if (inspectPrefix(data, given, whole, &facts, &needed) != PIXDIM_NEED_MORE) {
      require(sameFacts(facts, full), "the requested bytes give other facts");
      return 0;
    }
    given = needed;
    if (calls >= exactCalls && given + given / 2 > given)
      given = given + given / 2 < size ? given + given / 2 : size;
  }
  require(false, "the requests never end");
  return 0;
}
