// Records for scripts: one JSON line or one tab-separated line per file.

#include "report/records.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "platform/platform.h"
#include "report/columns.h"
#include "report/report.h"
#include "text/unicode.h"

namespace {

// Room for the longest text put here: a negative real just above 1e-7 takes a sign, "0.", six
// zeros and up to 17 digits, 26 characters, and a 64-bit integer at most 20.
constexpr size_t realTextCapacity = 64;

// Writes the text of appendShortestReal into `text`; returns its length.
size_t spellShortestReal(char* text, double value) {
  // Plain notation from 1e-7 up to 2^53, where a double holds every
  // integer, so that plain digits are the shortest that read back.  Above
  // it, plain digits would spell the binary value's whole expansion (2^64
  // as 18446744073709551616, 17 digits being enough), and below 1e-7 the
  // zeros after the point outgrow the exponent.
  constexpr double largestPlain = 9007199254740992.0;  // 2^53
  double magnitude = std::fabs(value);
  std::chars_format notation =
      magnitude == 0 || (magnitude >= 1e-7 && magnitude <= largestPlain)
          ? std::chars_format::fixed
          : std::chars_format::scientific;
  std::to_chars_result written =
      std::to_chars(text, text + realTextCapacity, value, notation);
  return static_cast<size_t>(written.ptr - text);
}

}  // namespace

void appendShortestReal(std::string* out, double value) {
  char text[realTextCapacity];
  out->append(text, spellShortestReal(text, value));
}

RecordSink fixedRecordSink(char* room, size_t capacity) {
  RecordSink sink;
  sink.bytes = room;
  sink.capacity = capacity;
  return sink;
}

RecordSink growingRecordSink() {
  RecordSink sink;
  sink.grows = true;
  return sink;
}

void releaseRecordSink(RecordSink* sink) {
  if (sink->grows) free(sink->bytes);
  *sink = sink->grows ? growingRecordSink() : RecordSink();
}

bool growRecordSink(RecordSink* sink, size_t count) {
  if (!sink->grows || count > SIZE_MAX / 2 - sink->length) return false;
  size_t needed = sink->length + count;
  size_t capacity = sink->capacity < 256 ? 256 : sink->capacity;
  while (capacity < needed) capacity *= 2;
  char* bytes = static_cast<char*>(realloc(sink->bytes, capacity));
  if (bytes == nullptr) return false;
  sink->bytes = bytes;
  sink->capacity = capacity;
  return true;
}

namespace {

// ---- Texts ------------------------------------------------------------

enum class Escaping { json, tsv };

// Whether a byte of UTF-8 text is written as it is in both formats: ASCII
// that is no control character, quote or backslash.
bool isPlainByte(unsigned char byte) {
  return byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\';
}

// Appends one single-byte character escaped as `escaping` asks: the four
// of TSV, and for JSON the quote and every control character too.
void appendEscapedAscii(RecordSink* out, unsigned char byte,
                        Escaping escaping) {
  bool json = escaping == Escaping::json;
  switch (byte) {
    case '\\': appendToSink(out, "\\\\", 2); return;
    case '\t': appendToSink(out, "\\t", 2); return;
    case '\n': appendToSink(out, "\\n", 2); return;
    case '\r': appendToSink(out, "\\r", 2); return;
    case '"':
      if (json) {
        appendToSink(out, "\\\"", 2);
        return;
      }
      break;
    default:
      break;
  }
  if (json && byte < 0x20) {
    static const char hexDigits[] = "0123456789abcdef";
    char code[] = {'\\', 'u', '0', '0', hexDigits[byte >> 4],
                   hexDigits[byte & 15]};
    appendToSink(out, code, sizeof code);
  } else {
    appendToSink(out, static_cast<char>(byte));
  }
}

// Appends UTF-8 text escaped as `escaping` asks; each byte that begins no
// character becomes U+FFFD, so the result is UTF-8 whatever the bytes.
void appendEscapedUtf8(RecordSink* out, const char* text, size_t count,
                       Escaping escaping) {
  const unsigned char* at = reinterpret_cast<const unsigned char*>(text);
  const unsigned char* end = at + count;
  while (at < end) {
    const unsigned char* plain = at;
    while (at < end && isPlainByte(*at)) ++at;
    appendToSink(out, reinterpret_cast<const char*>(plain),
                 static_cast<size_t>(at - plain));
    if (at == end) break;
    char32_t point;
    size_t length = decodeUtf8(at, static_cast<size_t>(end - at), &point);
    if (length == 1) {
      appendEscapedAscii(out, *at, escaping);
      ++at;
    } else if (length == 0) {
      appendToSink(out, "\xEF\xBF\xBD", 3);
      ++at;
    } else {
      appendToSink(out, reinterpret_cast<const char*>(at), length);
      at += length;
    }
  }
}

bool isAsciiText(const char* text) { return isAscii(text, strlen(text)); }

void appendHex(RecordSink* out, const char* bytes, size_t count) {
  static const char hexDigits[] = "0123456789abcdef";
  for (size_t index = 0; index < count; ++index) {
    unsigned char value = static_cast<unsigned char>(bytes[index]);
    char digits[] = {hexDigits[value >> 4], hexDigits[value & 15]};
    appendToSink(out, digits, sizeof digits);
  }
}

// ---- The name -------------------------------------------------------------

// Calls use(bytes, count) for the UTF-8 bytes of a record's name in
// pieces: a name of bytes whole, a UTF-16 name one character at a time.
template <typename Use>
void forEachPieceOfName(const FileRecord& record, Use use) {
  if (record.wideName == nullptr) {
    use(record.name, strlen(record.name));
    return;
  }
  const wchar_t* units = record.wideName;
  for (size_t left = wcslen(units); left > 0;) {
    char piece[4];
    size_t length;
    size_t taken = utf8OfUtf16Character(units, left, piece, &length);
    use(piece, length);
    units += taken;
    left -= taken;
  }
}

// Each piece is a whole character or bytes that begin none, so that the
// pieces escape as the whole name would.
void appendEscapedName(RecordSink* out, const FileRecord& record,
                       Escaping escaping) {
  forEachPieceOfName(record, [&](const char* bytes, size_t count) {
    appendEscapedUtf8(out, bytes, count, escaping);
  });
}

bool nameIsUtf8(const FileRecord& record) {
  bool valid = true;
  forEachPieceOfName(record, [&](const char* bytes, size_t count) {
    valid = valid && isUtf8(bytes, count);
  });
  return valid;
}

void appendNameInHex(RecordSink* out, const FileRecord& record) {
  forEachPieceOfName(record, [&](const char* bytes, size_t count) {
    appendHex(out, bytes, count);
  });
}

// ---- The values of a record -------------------------------------------

// One value of a record: null, a number's text, a UTF-8 text or a code
// page 932 text.
struct Value {
  enum Kind : uint8_t { null, number, utf8, programText };
  Kind kind = null;
  // Borrowed, never freed here: it points into the record, at a constant, or at this value's own
  // `spelled`. A copied Value would still point into the original's buffer.
  const char* text = nullptr;
  size_t length = 0;
  char spelled[realTextCapacity];  // a number's own text
};

// The values in the order of the tab-separated columns.
enum Column {
  fileColumn,
  bytesColumn,
  widthColumn,
  heightColumn,
  bitsColumn,
  xDensityColumn,
  yDensityColumn,
  densityUnitColumn,
  ratioColumn,
  sofColumn,
  processColumn,
  formatColumn,
  versionColumn,
  errorColumn,
  messageColumn,
  orientationColumn,
  displayWidthColumn,
  displayHeightColumn,
  checkColumn,
  checkOffsetColumn,
  trailingBytesColumn,
  columnCount
};

const char* const columnKeys[columnCount] = {
    "file",      "bytes",     "width",        "height", "bits",
    "x_density", "y_density", "density_unit", "ratio",  "sof",
    "process",   "format",    "version",      "error",  "message",
    "orientation", "display_width", "display_height",
    "check",     "check_offset", "trailing_bytes"};

void setText(Value* value, Value::Kind kind, const char* text, size_t length) {
  value->kind = kind;
  value->text = text;
  value->length = length;
}

void setText(Value* value, Value::Kind kind, const char* text) {
  setText(value, kind, text, strlen(text));
}

void setInteger(Value* value, int64_t number) {
  char* end = value->spelled + sizeof value->spelled;
  std::to_chars_result written = std::to_chars(value->spelled, end, number);
  setText(value, Value::number, value->spelled,
          static_cast<size_t>(written.ptr - value->spelled));
}

// Leaves a value that is not finite null.
void setReal(Value* value, double number) {
  // JSON has no number for NaN or infinity. The value stays null, which is "null" in JSON and an
  // empty field in TSV.
  if (!std::isfinite(number)) return;
  setText(value, Value::number, value->spelled,
          spellShortestReal(value->spelled, number));
}

void setDensity(Value* values, const JpegInfo& info) {
  ShownDensity density;
  if (!shownDensityOf(info, &density)) return;
  setReal(&values[xDensityColumn], density.x);
  setReal(&values[yDensityColumn], density.y);
  const char* unit = densityUnitKey(density.unit);
  if (unit != nullptr) setText(&values[densityUnitColumn], Value::utf8, unit);
}

void setOrientationValues(Value* values, const JpegInfo& info) {
  ShownSides sides = shownSidesOf(info);
  if (sides.orientation != 0)
    setInteger(&values[orientationColumn], sides.orientation);
  setInteger(&values[displayWidthColumn], sides.width);
  setInteger(&values[displayHeightColumn], sides.height);
}

void setImageValues(Value* values, const FileRecord& record) {
  const JpegInfo& info = record.info;
  setInteger(&values[widthColumn], info.width);
  setInteger(&values[heightColumn], info.height);
  setOrientationValues(values, info);
  setInteger(&values[bitsColumn], info.bitsPerPixel);
  setDensity(values, info);
  double ratio;
  if (compressionRatioOf(info, record.length, &ratio))
    setReal(&values[ratioColumn], ratio);
  setInteger(&values[sofColumn], info.processType);
  const char* process = processName(info.processType);
  if (process != nullptr) setText(&values[processColumn], Value::utf8, process);
  if (info.formatName[0] != '\0')
    setText(&values[formatColumn], Value::programText, info.formatName);
  if (info.versionMajor != 0) {
    Value* version = &values[versionColumn];
    formatVersionText(version->spelled, sizeof version->spelled,
                      info.versionMajor, info.versionMinor);
    setText(version, Value::utf8, version->spelled);
  }
}

// The outcome of --check and where it found what; null without it.
void setCheckValues(Value* values, const CheckResult& check) {
  const char* key = checkOutcomeKey(check.outcome);
  if (key == nullptr) return;
  setText(&values[checkColumn], Value::utf8, key);
  if (check.offset >= 0) setInteger(&values[checkOffsetColumn], check.offset);
  if (check.trailingBytes >= 0)
    setInteger(&values[trailingBytesColumn], check.trailingBytes);
}

// Every value but the name's, which is written from the record.
void setValues(Value* values, const FileRecord& record) {
  if (record.length >= 0) setInteger(&values[bytesColumn], record.length);
  if (record.error == RecordError::none) {
    setImageValues(values, record);
    setCheckValues(values, record.check);
    return;
  }
  setText(&values[errorColumn], Value::utf8, fileErrorKey(record.error));
  if (record.message != nullptr)
    setText(&values[messageColumn], Value::utf8, record.message);
}

// Appends a text value escaped, a code page 932 one (a format name) in
// UTF-8.
void appendTextOf(RecordSink* out, const Value& value, Escaping escaping) {
  if (value.kind == Value::programText && !isAsciiText(value.text)) {
    char utf8[formatNameUtf8Capacity];
    size_t length = utf8FromCodePage932(value.text, utf8, sizeof utf8);
    appendEscapedUtf8(out, utf8, length, escaping);
    return;
  }
  appendEscapedUtf8(out, value.text, value.length, escaping);
}

void appendJsonValue(RecordSink* out, const Value& value) {
  if (value.kind == Value::null) {
    appendToSink(out, "null", 4);
  } else if (value.kind == Value::number) {
    appendToSink(out, value.text, value.length);
  } else {
    appendToSink(out, '"');
    appendTextOf(out, value, Escaping::json);
    appendToSink(out, '"');
  }
}

void appendJsonKey(RecordSink* out, const char* key) {
  appendToSink(out, '"');
  appendToSink(out, key);
  appendToSink(out, "\":", 2);
}

void appendJsonDensity(RecordSink* out, const Value* values) {
  appendJsonKey(out, "density");
  if (values[xDensityColumn].kind == Value::null) {
    appendToSink(out, "null", 4);
    return;
  }
  appendToSink(out, "{\"x\":");
  appendJsonValue(out, values[xDensityColumn]);
  appendToSink(out, ",\"y\":");
  appendJsonValue(out, values[yDensityColumn]);
  appendToSink(out, ",\"unit\":");
  appendJsonValue(out, values[densityUnitColumn]);
  appendToSink(out, '}');
}

}  // namespace

bool recordNeedsConversion(const FileRecord& record) {
  return record.error == RecordError::none &&
         !isAsciiText(record.info.formatName);
}

void appendJsonRecord(RecordSink* out, const FileRecord& record) {
  Value values[columnCount];
  setValues(values, record);
  appendToSink(out, "{\"file\":\"");
  appendEscapedName(out, record, Escaping::json);
  appendToSink(out, '"');
  for (int column = fileColumn + 1; column < columnCount; ++column) {
    appendToSink(out, ',');
    if (column == xDensityColumn) {
      appendJsonDensity(out, values);
      column = densityUnitColumn;
      continue;
    }
    appendJsonKey(out, columnKeys[column]);
    appendJsonValue(out, values[column]);
  }
  if (!nameIsUtf8(record)) {
    appendToSink(out, ",\"file_bytes\":\"");
    appendNameInHex(out, record);
    appendToSink(out, '"');
  }
  appendToSink(out, "}\n", 2);
}

void appendTsvHeader(RecordSink* out) {
  for (int column = 0; column < columnCount; ++column) {
    if (column != 0) appendToSink(out, '\t');
    appendToSink(out, columnKeys[column]);
  }
  appendToSink(out, '\n');
}

void appendTsvRecord(RecordSink* out, const FileRecord& record) {
  Value values[columnCount];
  setValues(values, record);
  appendEscapedName(out, record, Escaping::tsv);
  for (int column = fileColumn + 1; column < columnCount; ++column) {
    appendToSink(out, '\t');
    const Value& value = values[column];
    if (value.kind == Value::number)
      appendToSink(out, value.text, value.length);
    else if (value.kind != Value::null)
      appendTextOf(out, value, Escaping::tsv);
  }
  appendToSink(out, '\n');
}

void setRecordName(FileRecord* record, const char* stored) {
  record->name = stored;
  record->wideName = nullptr;
}

void setRecordName(FileRecord* record, const wchar_t* stored) {
  record->name = "";
  record->wideName = stored;
}

void utf8OfRecordName(const FileRecord& record, std::string* utf8) {
  utf8->clear();
  forEachPieceOfName(record, [&](const char* bytes, size_t count) {
    utf8->append(bytes, count);
  });
}

void fillRecord(const Argument& argument, const InspectedArgument& file,
                FileRecord* record) {
  setRecordName(record, argument.stored);
  if (argument.note != ArgumentNote::none) {
    // As the report's lines of notes spell them.
    bool folder = argument.note == ArgumentNote::unreadableDirectory;
    record->length = -1;
    record->error = folder ? RecordError::inaccessible : RecordError::missing;
    record->message = folder ? utf8::fileErrorMessage(record->error, success)
                             : utf8::emptyNameMessage();
    return;
  }
  bool hasLength = file.opened && std::isfinite(file.length) &&
                   file.length >= 0;
  record->length = hasLength ? static_cast<int64_t>(file.length) : -1;
  if (file.attributes == -1)
    record->error = RecordError::missing;
  else if (!file.opened)
    record->error = RecordError::inaccessible;
  else
    record->error = fileErrorOf(file.status);
  record->message = utf8::fileErrorMessage(record->error, file.status);
  record->info = file.info;
  record->check = file.check;
}
