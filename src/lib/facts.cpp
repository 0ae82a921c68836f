// From what the inspection found to the facts of a --json record.

#include <cstdio>
#include <cstring>

#include "lib/library.h"

// Builds the C record in layers: fillFacts turns the scan status into an error kind, then either
// hands over to fillError or lets fillImageFacts write the image fields. Both routes run
// clearFacts first, so a field that is not written afterwards reads as null. Error kinds and
// density units cross into the record by plain casts, which are right only while these assertions
// hold.
static_assert(static_cast<int>(FileError::missing) == PIXDIM_MISSING &&
                  static_cast<int>(FileError::inaccessible) ==
                      PIXDIM_INACCESSIBLE &&
                  static_cast<int>(FileError::unreadable) ==
                      PIXDIM_UNREADABLE &&
                  static_cast<int>(FileError::empty) == PIXDIM_EMPTY &&
                  static_cast<int>(FileError::notJpeg) == PIXDIM_NOT_JPEG,
              "the error kinds are the library's codes");
static_assert(static_cast<int>(DensityUnit::dotsPerInch) == PIXDIM_UNIT_DPI &&
                  static_cast<int>(DensityUnit::dotsPerCentimetre) ==
                      PIXDIM_UNIT_DPC,
              "the density units are the library's codes");
static_assert(sizeof(pixdim_facts{}.format) >= formatNameUtf8Capacity,
              "every format name fits");

void clearFacts(pixdim_facts* facts) {
  // Zero bytes already are the null value of the flags, the texts and orientation. The numbers set
  // to -1 below need it because 0 can be a real value there, such as a frame height of 0.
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

int fillError(FileError error, ScanStatus status, int64_t length,
              pixdim_facts* facts) {
  clearFacts(facts);
  facts->bytes = length >= 0 ? length : -1;
  facts->error = static_cast<int>(error);
  // The missing and inaccessible kinds have texts of their own and ignore status; for the other
  // error kinds status picks the text.
  facts->message = utf8::fileErrorMessage(error, status);
  return facts->error;
}

namespace {

void fillImageFacts(const JpegInfo& info, int64_t length,
                    pixdim_facts* facts) {
  facts->width = info.width;
  facts->height = info.height;
  facts->bits = info.bitsPerPixel;
  ShownDensity density;
  // Without a density to show, has_density 0 and PIXDIM_UNIT_NONE stay as clearFacts left them.
  if (shownDensityOf(info, &density)) {
    facts->has_density = 1;
    facts->density_x = density.x;
    facts->density_y = density.y;
    facts->density_unit = static_cast<int32_t>(density.unit);
  }
  facts->has_ratio = compressionRatioOf(info, length, &facts->ratio) ? 1 : 0;
  ShownSides sides = shownSidesOf(info);
  facts->orientation = sides.orientation;
  facts->display_width = sides.width;
  facts->display_height = sides.height;
  facts->sof = info.processType;
  const char* process = processName(info.processType);
  // A null name must not reach %s; process then keeps its empty text.
  if (process != nullptr)
    snprintf(facts->process, sizeof facts->process, "%s", process);
  utf8FromCodePage932(info.formatName, facts->format, sizeof facts->format);
  // Major 1 and minor 2 give "1.02"; a major of 0 leaves version empty, whatever the minor is.
  if (info.versionMajor != 0)
    formatVersionText(facts->version, sizeof facts->version,
                      info.versionMajor, info.versionMinor);
}

}  // namespace

int fillFacts(ScanStatus status, const JpegInfo& info, int64_t length,
              pixdim_facts* facts) {
  FileError error = fileErrorOf(status);
  if (error != FileError::none) return fillError(error, status, length, facts);
  clearFacts(facts);
  facts->bytes = length >= 0 ? length : -1;
  fillImageFacts(info, length, facts);
  return PIXDIM_OK;
}
