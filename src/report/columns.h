// What the printing pass and the measuring pass compute alike, so that a
// column's measure and its printed text come from one rule.
#ifndef PIXDIM_REPORT_COLUMNS_H_
#define PIXDIM_REPORT_COLUMNS_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "jpeg/jpeg.h"
#include "platform/platform.h"
#include "io/reader.h"

// Whether the warning of a failed inspection is wanted: warnEmpty for an
// empty file, warnDifferent for a file of another kind, warnError else.
bool warningWanted(ScanStatus status);

// True for attribute bits of a directory (and not for -1, no such path).
bool isDirectory(int32_t attributes);

// Opens a file argument into `reader` and returns its attribute bits as
// fileAttributes does; the reader is open for a file that could be opened
// and closed otherwise (a directory, a missing or unreadable path).  "-",
// where no file of that name exists, is standard input.
int32_t openArgument(const Argument& argument, ByteReader* reader);

// The length of the open reader's file; NaN when it has none (a pipe or a
// terminal), so that the compression columns show "nan" rather than a
// made-up ratio.
double fileLength(ByteReader* reader);

// Digits before the decimal point of a real value: of its integer part
// truncated to 64 bits, low 32 bits unsigned; 1 for a value that is not
// finite or does not fit.  The magnitude form takes the low 32 bits as
// signed and counts their absolute value.
int realDigitCount(double value);
int magnitudeDigitCount(double value);

// Formats one real value by a printf conversion for a double ("%g",
// "%.1f", "%+.1f"), spelling values that are not finite the same on every
// platform: "inf", "-inf" ("+inf" where the conversion asks for a sign)
// and "nan".  Returns the length written; `capacity` bounds it.
int formatReal(char* out, size_t capacity, const char* conversion,
               double value);

// The resolution column: which case a pair of densities falls in and the
// text and the measure of each case.
enum class ResolutionCase { none, oneValue, twoValues };
ResolutionCase resolutionCaseOf(const JpegInfo& info);

// Writes the resolution text (possibly empty) into `out`.
void formatResolution(char* out, size_t capacity, const JpegInfo& info);

// The width the measuring pass records for the resolution text; 0 for the
// none case too (the caller does not raise the width then).
int resolutionMeasure(const JpegInfo& info);

// The texts of the columns that printf would otherwise build for every
// line, byte for byte as these conversions make them, each cut to
// `capacity` as snprintf cuts: " %dx%d" of the size, " %dbit" of the bits,
// " 1/%.1f" of the fraction and " %+.1f%%" of the percent (values that are
// not finite as formatReal spells them).
void formatSizeText(char* out, size_t capacity, int32_t width, int32_t height);
void formatBitsText(char* out, size_t capacity, int32_t bitsPerPixel);
void formatFractionText(char* out, size_t capacity, double fraction);
void formatPercentText(char* out, size_t capacity, double percent);

// The fraction and percent values and their own measures.
double fractionValue(double raw, double length);
double percentValue(double raw, double length);
int fractionMeasure(double fraction);
int percentMeasure(double percent);

#endif  // PIXDIM_REPORT_COLUMNS_H_
