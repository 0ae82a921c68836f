// From what the inspection found to the facts of a --json record.

#include <cmath>
#include <cstdio>
#include <cstring>

#include "lib/library.h"

void clearFacts(pixdim_facts* facts) {
  memset(facts, 0, sizeof *facts);
  facts->bytes = -1;
  facts->width = facts->height = facts->bits = -1;
  facts->density_unit = PIXDIM_UNIT_NONE;
  facts->sof = -1;
  facts->display_width = facts->display_height = -1;
  facts->check = PIXDIM_CHECK_NONE;
  facts->check_offset = facts->trailing_bytes = -1;
  facts->check_reason = nullptr;
  facts->message = nullptr;
  facts->error = PIXDIM_OK;
}

int errorOfStatus(ScanStatus status) {
  if (status == success) return PIXDIM_OK;
  if (status == emptyFile) return PIXDIM_EMPTY;
  if (status == foreignFile) return PIXDIM_NOT_JPEG;
  return PIXDIM_UNREADABLE;
}

const char* utf8MessageOf(int error) {
  // The report's warning texts: its own for a path, statusMessage of the
  // one status each other kind comes from.
  switch (error) {
    case PIXDIM_MISSING: return u8"存在せず";
    case PIXDIM_INACCESSIBLE: return u8"アクセス不能";
    case PIXDIM_UNREADABLE: return u8"読込失敗";
    case PIXDIM_EMPTY: return u8"空のファイル";
    case PIXDIM_NOT_JPEG: return u8"異種ファイル";
    default: return nullptr;
  }
}

int fillError(int error, int64_t length, pixdim_facts* facts) {
  clearFacts(facts);
  facts->bytes = length >= 0 ? length : -1;
  facts->error = error;
  facts->message = utf8MessageOf(error);
  return error;
}

namespace {

void fillDensity(const JpegInfo& info, pixdim_facts* facts) {
  double x = info.xResolution, y = info.yResolution;
  if ((x == 0 && y == 0) || !std::isfinite(x) || !std::isfinite(y)) return;
  facts->has_density = 1;
  facts->density_x = x;
  facts->density_y = y;
  if (info.resolutionUnit == 1) facts->density_unit = PIXDIM_UNIT_DPI;
  if (info.resolutionUnit == 2) facts->density_unit = PIXDIM_UNIT_DPC;
}

void fillRatio(const JpegInfo& info, int64_t length, pixdim_facts* facts) {
  if (length <= 0) return;
  double ratio = rawSize(info) / static_cast<double>(length);
  if (!std::isfinite(ratio)) return;
  facts->has_ratio = 1;
  facts->ratio = ratio;
}

// Orientations 5-8 turn the image a quarter: shown, its sides trade.
void fillOrientation(const JpegInfo& info, pixdim_facts* facts) {
  bool quarterTurn = info.orientation >= 5 && info.orientation <= 8;
  facts->orientation =
      info.orientation >= 1 && info.orientation <= 8 ? info.orientation : 0;
  facts->display_width = quarterTurn ? info.height : info.width;
  facts->display_height = quarterTurn ? info.width : info.height;
}

}  // namespace

int fillFacts(ScanStatus status, const JpegInfo& info, int64_t length,
              pixdim_facts* facts) {
  int error = errorOfStatus(status);
  if (error != PIXDIM_OK) return fillError(error, length, facts);
  clearFacts(facts);
  facts->bytes = length >= 0 ? length : -1;
  facts->width = info.width;
  facts->height = info.height;
  facts->bits = info.bitsPerPixel;
  fillDensity(info, facts);
  fillRatio(info, length, facts);
  fillOrientation(info, facts);
  facts->sof = info.processType;
  const char* label = processTypeLabel(info.processType);
  if (*label != '\0') memcpy(facts->process, label + 1, strlen(label));
  if (info.formatName[0] != '\0')
    utf8FromCodePage932(info.formatName, facts->format, sizeof facts->format);
  if (info.versionMajor != 0)
    snprintf(facts->version, sizeof facts->version, "%d.%02d",
             static_cast<int>(info.versionMajor),
             static_cast<int>(info.versionMinor));
  return PIXDIM_OK;
}
