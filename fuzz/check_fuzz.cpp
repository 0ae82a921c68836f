// The structure check over any bytes: fed whole, fed in pieces of sizes the
// input's first byte chooses, and through a reader, it gives one outcome,
// and every offset and count lies within the bytes.

#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "jpeg/check.h"

namespace {

CheckResult checkInPieces(const uint8_t* data, size_t size, uint32_t seed) {
  StructureCheck check;
  startCheck(&check);
  size_t at = 0;
  while (at < size) {
    // Pieces of 0 to 63 bytes, a byte-wise stretch included.
    seed = seed * 1103515245u + 12345u;
    size_t piece = (seed >> 16) & 63;
    if (piece > size - at) piece = size - at;
    feedCheck(&check, data + at, piece);
    at += piece;
  }
  return finishCheck(check);
}

bool sameResult(const CheckResult& one, const CheckResult& other) {
  return one.outcome == other.outcome && one.offset == other.offset &&
         one.trailingBytes == other.trailingBytes && one.reason == other.reason;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  uint32_t seed = data[0];
  ++data;
  --size;

  StructureCheck whole;
  startCheck(&whole);
  feedCheck(&whole, data, size);
  CheckResult result = finishCheck(whole);
  require(result.outcome != CheckOutcome::unchecked, "a check gave no outcome");
  require(sameResult(result, checkInPieces(data, size, seed)),
          "pieces gave another outcome than the whole");

  int64_t length = static_cast<int64_t>(size);
  switch (result.outcome) {
    case CheckOutcome::complete:
      require(result.trailingBytes >= 0 && result.trailingBytes <= length - 4,
              "trailing bytes beyond the file");
      break;
    case CheckOutcome::truncated:
      require(result.offset == length, "truncated elsewhere than at the end");
      break;
    default:
      require(result.offset >= 0 && result.offset < length,
              "a defect outside the file");
      require(result.reason != nullptr, "a defect without a reason");
      break;
  }

  FuzzReader reader(data, size);
  unsigned char buffer[97];
  CheckResult read;
  require(checkReaderToEnd(reader, buffer, sizeof buffer, &read),
          "memory could not be checked");
  require(sameResult(result, read), "a reader gave another outcome");
  return 0;
}
