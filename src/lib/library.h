// The library's own part between the inspection and its C interface:
// from what inspectJpeg found to the record that pixdim_facts holds, by
// the record rules of jpeg/facts.h.
//
// Nothing here keeps state between calls.
#ifndef PIXDIM_LIB_LIBRARY_H_
#define PIXDIM_LIB_LIBRARY_H_

#include <cstdint>

#include "jpeg/facts.h"
#include "jpeg/jpeg.h"
#include "lib/pixdim/pixdim.h"

// Sets every field of `facts` to its null value, error PIXDIM_OK.
void clearFacts(pixdim_facts* facts);

// Fills `facts` from an inspection that ended with `status` over a file
// of `length` bytes (-1: unknown), as a --json record shows it.  Returns
// facts->error.
int fillFacts(ScanStatus status, const JpegInfo& info, int64_t length,
              pixdim_facts* facts);

// Fills `facts` with an error kind alone (no image fields), the message
// that of `status` where the kind is one an inspection ends with.
int fillError(FileError error, ScanStatus status, int64_t length,
              pixdim_facts* facts);

#endif  // PIXDIM_LIB_LIBRARY_H_
