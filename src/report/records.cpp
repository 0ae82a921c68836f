// Records for scripts: one JSON line or one tab-separated line per file.

#include "report/records.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/platform.h"
#include "report/columns.h"
#include "report/report.h"
#include "text/unicode.h"

namespace {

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

namespace {

// ---- Texts ------------------------------------------------------------

enum class Escaping { json, tsv };

// Appends one single-byte character escaped as `escaping` asks: the four
// of TSV, and for JSON the quote and every control character too.
void appendEscapedAscii(std::string* out, unsigned char byte,
                        Escaping escaping) {
  bool json = escaping == Escaping::json;
  switch (byte) {
    case '\\': out->append("\\\\"); return;
    case '\t': out->append("\\t"); return;
    case '\n': out->append("\\n"); return;
    case '\r': out->append("\\r"); return;
    case '"':
      if (json) {
        out->append("\\\"");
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
    out->append(code, sizeof code);
  } else {
    out->push_back(static_cast<char>(byte));
  }
}

// Appends UTF-8 text escaped as `escaping` asks; each byte that begins no
// character becomes U+FFFD, so the result is UTF-8 whatever the bytes.
void appendEscapedUtf8(std::string* out, const char* text, size_t count,
                       Escaping escaping) {
  const unsigned char* at = reinterpret_cast<const unsigned char*>(text);
  const unsigned char* end = at + count;
  while (at < end) {
    char32_t point;
    size_t length = decodeUtf8(at, static_cast<size_t>(end - at), &point);
    if (length == 1) {
      appendEscapedAscii(out, *at, escaping);
      ++at;
    } else if (length == 0) {
      out->append("\xEF\xBF\xBD");
      ++at;
    } else {
      out->append(reinterpret_cast<const char*>(at), length);
      at += length;
    }
  }
}

bool isAsciiText(const char* text) { return isAscii(text, strlen(text)); }

void appendHex(std::string* out, const std::string& bytes) {
  static const char hexDigits[] = "0123456789abcdef";
  for (char byte : bytes) {
    unsigned char value = static_cast<unsigned char>(byte);
    out->push_back(hexDigits[value >> 4]);
    out->push_back(hexDigits[value & 15]);
  }
}

// ---- The values of a record -------------------------------------------

// One value of a record: null, a number's text, a UTF-8 text or a code
// page 932 text.
struct Value {
  enum Kind : uint8_t { null, number, utf8, programText };
  Kind kind = null;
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

void setValues(Value* values, const FileRecord& record) {
  setText(&values[fileColumn], Value::utf8, record.name.data(),
          record.name.size());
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
void appendTextOf(std::string* out, const Value& value, Escaping escaping) {
  if (value.kind == Value::programText && !isAsciiText(value.text)) {
    char utf8[formatNameUtf8Capacity];
    size_t length = utf8FromCodePage932(value.text, utf8, sizeof utf8);
    appendEscapedUtf8(out, utf8, length, escaping);
    return;
  }
  appendEscapedUtf8(out, value.text, value.length, escaping);
}

void appendJsonValue(std::string* out, const Value& value) {
  if (value.kind == Value::null) {
    out->append("null");
  } else if (value.kind == Value::number) {
    out->append(value.text, value.length);
  } else {
    out->push_back('"');
    appendTextOf(out, value, Escaping::json);
    out->push_back('"');
  }
}

void appendJsonKey(std::string* out, const char* key) {
  out->push_back('"');
  out->append(key);
  out->append("\":");
}

}  // namespace

bool recordNeedsConversion(const FileRecord& record) {
  if (record.message != nullptr && !isAsciiText(record.message)) return true;
  return record.error == RecordError::none && !isAsciiText(record.info.formatName);
}

void appendJsonRecord(std::string* out, const FileRecord& record) {
  Value values[columnCount];
  setValues(values, record);
  out->push_back('{');
  for (int column = 0; column < columnCount; ++column) {
    if (column != 0) out->push_back(',');
    if (column == xDensityColumn) {
      appendJsonKey(out, "density");
      if (values[xDensityColumn].kind == Value::null) {
        out->append("null");
      } else {
        out->append("{\"x\":");
        appendJsonValue(out, values[xDensityColumn]);
        out->append(",\"y\":");
        appendJsonValue(out, values[yDensityColumn]);
        out->append(",\"unit\":");
        appendJsonValue(out, values[densityUnitColumn]);
        out->push_back('}');
      }
      column = densityUnitColumn;
      continue;
    }
    appendJsonKey(out, columnKeys[column]);
    appendJsonValue(out, values[column]);
  }
  if (!isUtf8(record.name.data(), record.name.size())) {
    out->append(",\"file_bytes\":\"");
    appendHex(out, record.name);
    out->push_back('"');
  }
  out->append("}\n");
}

void appendTsvHeader(std::string* out) {
  for (int column = 0; column < columnCount; ++column) {
    if (column != 0) out->push_back('\t');
    out->append(columnKeys[column]);
  }
  out->push_back('\n');
}

void appendTsvRecord(std::string* out, const FileRecord& record) {
  Value values[columnCount];
  setValues(values, record);
  for (int column = 0; column < columnCount; ++column) {
    if (column != 0) out->push_back('\t');
    const Value& value = values[column];
    if (value.kind == Value::number)
      out->append(value.text, value.length);
    else if (value.kind != Value::null)
      appendTextOf(out, value, Escaping::tsv);
  }
  out->push_back('\n');
}

void utf8OfStoredName(const char* stored, std::string* utf8) {
  utf8->assign(stored);
}

void utf8OfStoredName(const wchar_t* stored, std::string* utf8) {
  utf8->clear();
  appendUtf8OfUtf16(utf8, stored);
}

void fillRecord(const Argument& argument, const InspectedArgument& file,
                FileRecord* record) {
  utf8OfStoredName(argument.stored, &record->name);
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
