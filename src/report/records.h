// Records for scripts: what one file argument yields, as one JSON line
// (JSON Lines) or one tab-separated line, every fact at full precision,
// and the pass that writes them in place of the report.
//
// Apart from the pass at the end, these functions only build text: they
// read nothing, print nothing and keep no state.  Every record text is
// UTF-8 and ends with a line feed.
#ifndef PIXDIM_REPORT_RECORDS_H_
#define PIXDIM_REPORT_RECORDS_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "jpeg/check.h"
#include "jpeg/facts.h"
#include "jpeg/jpeg.h"
#include "platform/platform.h"
#include "report/report.h"

// Why a file argument gave no facts; `none` for a reported file.
using RecordError = FileError;

// What one file argument yields.
struct FileRecord {
  // The name as stored, zero-terminated, and read where the record is
  // written: bytes, UTF-8 where they are text, or where `wideName` is set,
  // UTF-16 units in its place (a Windows name), written in UTF-8.  A name
  // that is not valid UTF-8 shows each byte that is no character as U+FFFD
  // and also gets its bytes in hex ("file_bytes").
  const char* name = "";
  const wchar_t* wideName = nullptr;
  int64_t length = -1;  // the file's length in bytes; -1 where none is known
  RecordError error = RecordError::none;
  // The warning text the report shows, in UTF-8 (a constant that outlives
  // the record); null for a reported file.
  const char* message = nullptr;
  // With `none`: what inspectJpeg found, formatName in code page 932 as it
  // stands in the file.  Not read otherwise.
  JpegInfo info = {};
  // With `none` and --check: the outcome of the structure check; unchecked
  // otherwise.
  CheckResult check;
};

// ---- Where record text is appended ---------------------------------------

// The record text appended so far.  A fixed sink writes into the room it
// was given and, where a text does not fit, marks itself full and takes
// nothing more; a growing sink takes its room from malloc and is full only
// where memory ran out.  Neither allocates otherwise or throws, so that a
// thread reading ahead can build a line in a fixed one.
struct RecordSink {
  char* bytes = nullptr;
  size_t length = 0;
  size_t capacity = 0;
  bool grows = false;
  bool full = false;
};

// A sink over `capacity` bytes at `room`, and an empty growing one.
RecordSink fixedRecordSink(char* room, size_t capacity);
RecordSink growingRecordSink();
// Frees a growing sink's room; the sink is empty again.
void releaseRecordSink(RecordSink* sink);

// Empties the sink for the next text; a growing one keeps its room.
inline void clearRecordSink(RecordSink* sink) {
  sink->length = 0;
  sink->full = false;
}

// Makes room for `count` more bytes where the sink grows; false where it
// cannot.
bool growRecordSink(RecordSink* sink, size_t count);

inline void appendToSink(RecordSink* sink, const char* text, size_t count) {
  if (count == 0 || sink->full) return;
  if (count > sink->capacity - sink->length && !growRecordSink(sink, count)) {
    sink->full = true;
    return;
  }
  memcpy(sink->bytes + sink->length, text, count);
  sink->length += count;
}

inline void appendToSink(RecordSink* sink, const char* text) {
  appendToSink(sink, text, strlen(text));
}

inline void appendToSink(RecordSink* sink, char byte) {
  appendToSink(sink, &byte, 1);
}

// ---- Record lines --------------------------------------------------------

// Appends the JSON object of `record` on one line: the keys file, bytes,
// width, height, bits, density ({"x", "y", "unit"} or null), ratio, sof,
// process, format, version, error, message, orientation, display_width,
// display_height, check, check_offset, trailing_bytes in this order, every
// one present, and file_bytes last for a name that is not valid UTF-8.  The
// image keys are null for a record with an error; numbers that are not
// finite are null.  orientation is the Exif one, 1-8, or null without it;
// display_width and display_height are the sides as shown, swapped for
// orientations 5-8.  check is
// "complete", "truncated" or "damaged" where the structure was checked,
// check_offset the first defect's offset and trailing_bytes the count
// after EOI of a complete file; each null where it does not apply.  A
// format name beyond ASCII becomes UTF-8 as utf8FromCodePage932 makes it,
// so that any thread may build a record.
void appendJsonRecord(RecordSink* out, const FileRecord& record);

// Appends the tab-separated header line: the keys of the JSON object, the
// density as x_density, y_density and density_unit, without file_bytes.
void appendTsvHeader(RecordSink* out);

// Appends the tab-separated line of `record`, its fields as the JSON
// values are with null as the empty field, and in every field "\", tab,
// line feed and carriage return written as "\\", "\t", "\n" and "\r", so
// that a line is always one record.
void appendTsvRecord(RecordSink* out, const FileRecord& record);

// Appends the shortest decimal digits that read back as the same finite
// double, in plain notation from 1e-7 up to 2^53 in magnitude ("72",
// "72.5", "0.3333333333333333", "100000", "9007199254740992") and in
// exponent notation beyond ("1.8446744073709552e+19", "1e+21", "5e-324").
void appendShortestReal(std::string* out, double value);

// ---- From an argument to its record -----------------------------------

// Sets the record's name to a stored name, which must outlive the record.
// POSIX names are bytes and stay as they are, UTF-8 or not.
void setRecordName(FileRecord* record, const char* stored);
void setRecordName(FileRecord* record, const wchar_t* stored);

// Sets `utf8` to the UTF-8 form of a record's name, as its file key spells
// it before escaping.  Of a Windows name (UTF-16), a surrogate without its
// pair, which no UTF-8 spells, becomes the three bytes its code would take,
// so that the record shows the name's bytes.
void utf8OfRecordName(const FileRecord& record, std::string* utf8);

// The record of an argument that inspectForRecord read and did not pass
// over: missing where no path was found, inaccessible where the file did
// not open, else the error kind of its status; the length where the file
// has one.  An argument with a note has the report's words for it:
// inaccessible, "アクセス不能", for a folder a walk could not read; missing,
// "空のファイル名", for an empty name of a list.
void fillRecord(const Argument& argument, const InspectedArgument& file,
                FileRecord* record);

// ---- The record pass ----------------------------------------------------

// What the run writes: the report, or records in one of their formats.
enum class RecordFormat : uint8_t { none, json, tsv };

// Reads one argument for its record, as inspectForReport reads it for its
// line, the format name and the file's length always included; an
// argument with a note is not read.  Read ahead, it leaves what
// inspectForReport leaves to the calling thread.
void inspectForRecord(const Argument& argument, InspectedArgument* file,
                      Reading reading = Reading::inOrder);

// Whether a record holds a format name beyond ASCII, which the appending
// functions convert from code page 932: on POSIX a converter that is
// opened, from the heap and the system's tables, for each character.
bool recordNeedsConversion(const FileRecord& record);

// Sets `line` to the record line, in `format`, of an argument that
// inspectForRecord read; the empty text for an option or a directory.
// With `anyThread` (a thread reading ahead, which takes nothing from the
// heap or the system but its file) a line that needs conversion is left
// out: `line` is marked full, for writeRecord to build it on the thread
// that writes the records.  A fixed sink too small for the line is full
// likewise.
void buildRecordLine(const Argument& argument, RecordFormat format,
                     const InspectedArgument& file, bool anyThread,
                     RecordSink* line);

// Writes the record of an argument that inspectForRecord read to standard
// output: the line in `built`, where a thread reading ahead built it
// whole (not empty, not full), else the line built here in `line`, a
// growing sink; then empties both.  Returns argumentSkipped for an option
// or a directory (no record), 1 for a file with an error, 0 otherwise;
// where memory for the line ran out it stops the process.  Only the
// thread that writes all records calls it; `built` may be null.
int writeRecord(const Argument& argument, RecordFormat format,
                const InspectedArgument& file, RecordSink* built,
                RecordSink* line);

// The header line of `format` (TSV only) to standard output.
void writeRecordHeader(RecordFormat format);

// The run of a program asked for records: the header, then the record of
// every argument from index 1 on, in argument order, written as the files
// are read, on several threads where there are many, as runPrintingPass
// reads them.  Returns whether a file failed.
bool runRecordPass(int argumentCount, const Argument* arguments,
                   RecordFormat format);

#endif  // PIXDIM_REPORT_RECORDS_H_
