// Records as the program writes them: the same keys, order, numbers and
// escaping, so that a scan put together from these lines is byte for byte
// a run of `pixdim --recursive --json`.

#include "records.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// The length of the UTF-8 character that begins at `at`, or 0 where the
// byte there begins none.
size_t characterLength(const unsigned char* at, const unsigned char* end) {
  // Reads the lead byte without checking the range, so a caller must make sure that `at` lies
  // before `end`. The three loops that use this function test that first.
  unsigned char lead = at[0];
  if (lead < 0x80) return 1;
  size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the bounds of the second byte
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII. They fall
  // through to 0, as stray continuation bytes do.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // The four narrowed bounds settle by the second byte what the lead alone can't: below E0 A0 or
    // F0 90 the form is overlong, ED A0 to ED BF would be surrogates, and past F4 8F lies beyond
    // U+10FFFF. E3 81 82 keeps the full range and gives 3.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // Must come before the reads of at[1] and later bytes, which would otherwise run past `end` when
  // a character is cut short.
  if (static_cast<size_t>(end - at) < length) return 0;
  if (at[1] < low || at[1] > high) return 0;
  for (size_t index = 2; index < length; ++index)
    if (at[index] < 0x80 || at[index] > 0xBF) return 0;
  return length;
}

const char replacementCharacter[] = "\xEF\xBF\xBD";

// Appends one ASCII byte as a JSON string holds it.
void appendEscapedAscii(std::string* out, unsigned char byte) {
  switch (byte) {
    case '\\': out->append("\\\\"); return;
    case '"': out->append("\\\""); return;
    case '\t': out->append("\\t"); return;
    case '\n': out->append("\\n"); return;
    case '\r': out->append("\\r"); return;
    default: break;
  }
  if (byte < 0x20) {
    static const char hexDigits[] = "0123456789abcdef";
    const char code[] = {'\\', 'u', '0', '0', hexDigits[byte >> 4],
                         hexDigits[byte & 15]};
    // The array has no terminating zero, so its size must be passed.
    out->append(code, sizeof code);
  } else {
    out->push_back(static_cast<char>(byte));
  }
}

// Appends a JSON string of the bytes: UTF-8 as recordText makes it.
void appendJsonString(std::string* out, const char* bytes, size_t length) {
  const unsigned char* at = reinterpret_cast<const unsigned char*>(bytes);
  const unsigned char* end = at + length;
  out->push_back('"');
  while (at < end) {
    size_t size = characterLength(at, end);
    // Size 1 means ASCII, the one case that may need escaping; longer characters are copied whole.
    if (size == 1) {
      appendEscapedAscii(out, *at);
    } else if (size == 0) {
      out->append(replacementCharacter);
      // Steps over one byte only, so that the next byte gets its own test: E3 81 at the end of a
      // name gives two replacement characters.
      size = 1;
    } else {
      out->append(reinterpret_cast<const char*>(at), size);
    }
    at += size;
  }
  out->push_back('"');
}

// The key is written without escaping, so it must be plain text such as the literals used below.
void appendKey(std::string* out, const char* key) {
  out->push_back('"');
  out->append(key);
  out->append("\":");
}

// Puts the comma first, so it fits only where the object already holds a member.
void appendNextKey(std::string* out, const char* key) {
  out->push_back(',');
  appendKey(out, key);
}

void appendInteger(std::string* out, long long value, bool present) {
  if (!present) {
    out->append("null");
    return;
  }
  // The longest value, -9223372036854775808, takes 20 characters, so the conversion can't run out
  // of room. std::to_chars writes no terminator; the length comes from the returned pointer.
  char text[24];
  std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
  out->append(text, static_cast<size_t>(written.ptr - text));
}

void appendReal(std::string* out, double value, bool present) {
  // JSON has no infinity or NaN, so these become null even when the value is present.
  if (present && std::isfinite(value))
    out->append(shortestReal(value));
  else
    out->append("null");
}

void appendText(std::string* out, const char* text) {
  // An empty text and a null pointer both give null, never "".
  if (text == nullptr || *text == '\0')
    out->append("null");
  else
    appendJsonString(out, text, strlen(text));
}

void appendDensity(std::string* out, const pixdim_facts& facts) {
  if (!facts.has_density) {
    out->append("null");
    return;
  }
  // 72 by 72 dpi gives {"x":72,"y":72,"unit":"dpi"}. A unit without a text makes only "unit" null,
  // not the whole object.
  out->append("{\"x\":");
  appendReal(out, facts.density_x, true);
  out->append(",\"y\":");
  appendReal(out, facts.density_y, true);
  out->append(",\"unit\":");
  appendText(out, unitText(facts.density_unit));
  out->push_back('}');
}

}  // namespace

std::string recordText(const char* bytes, size_t length) {
  std::string text;
  // A first guess only: a replaced byte grows to three, and the string then grows by itself.
  text.reserve(length);
  const unsigned char* at = reinterpret_cast<const unsigned char*>(bytes);
  const unsigned char* end = at + length;
  while (at < end) {
    size_t size = characterLength(at, end);
    if (size == 0) {
      text.append(replacementCharacter);
      size = 1;
    } else {
      text.append(reinterpret_cast<const char*>(at), size);
    }
    at += size;
  }
  return text;
}

bool isUtf8(const char* bytes, size_t length) {
  const unsigned char* at = reinterpret_cast<const unsigned char*>(bytes);
  const unsigned char* end = at + length;
  // Stops at the first byte that begins no character; an empty name counts as UTF-8.
  while (at < end) {
    size_t size = characterLength(at, end);
    if (size == 0) return false;
    at += size;
  }
  return true;
}

std::string hexOf(const char* bytes, size_t length) {
  static const char hexDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  for (size_t index = 0; index < length; ++index) {
    // Where char is signed, a byte such as 0xE3 would be negative and its shift would give a
    // negative index. As unsigned it gives "e3".
    unsigned char value = static_cast<unsigned char>(bytes[index]);
    hex.push_back(hexDigits[value >> 4]);
    hex.push_back(hexDigits[value & 15]);
  }
  return hex;
}

std::string shortestReal(double value) {
  // Plain notation where JavaScript's number texts use it.
  double magnitude = std::fabs(value);
  // Zero needs its own test, since it lies below 1e-7 and would otherwise get an exponent.
  std::chars_format notation =
      magnitude == 0 || (magnitude >= 1e-7 && magnitude < 1e21)
          ? std::chars_format::fixed
          : std::chars_format::scientific;
  char text[64];
  std::to_chars_result written =
      std::to_chars(text, text + sizeof text, value, notation);
  return std::string(text, static_cast<size_t>(written.ptr - text));
}

const char* unitText(int unit) {
  if (unit == PIXDIM_UNIT_DPI) return "dpi";
  if (unit == PIXDIM_UNIT_DPC) return "dpc";
  return nullptr;
}

void appendRecordLine(std::string* out, const char* name, size_t nameLength,
                      const pixdim_facts& facts) {
  out->push_back('{');
  if (name != nullptr) {
    appendKey(out, "file");
    appendJsonString(out, name, nameLength);
    // "bytes" may be the first member, so it goes through appendKey, and the comma before it is
    // written here only when a name came first.
    out->push_back(',');
  }
  appendKey(out, "bytes");
  // A negative number stands for an unknown value here and in the similar fields below, while 0 is
  // written as a number.
  appendInteger(out, facts.bytes, facts.bytes >= 0);
  appendNextKey(out, "width");
  appendInteger(out, facts.width, facts.width >= 0);
  appendNextKey(out, "height");
  appendInteger(out, facts.height, facts.height >= 0);
  appendNextKey(out, "bits");
  appendInteger(out, facts.bits, facts.bits >= 0);
  appendNextKey(out, "density");
  appendDensity(out, facts);
  appendNextKey(out, "ratio");
  appendReal(out, facts.ratio, facts.has_ratio != 0);
  appendNextKey(out, "sof");
  appendInteger(out, facts.sof, facts.sof >= 0);
  appendNextKey(out, "process");
  appendText(out, facts.process);
  appendNextKey(out, "format");
  appendText(out, facts.format);
  appendNextKey(out, "version");
  appendText(out, facts.version);
  appendNextKey(out, "error");
  appendText(out, pixdim_error_key(facts.error));
  appendNextKey(out, "message");
  appendText(out, facts.message);
  appendNextKey(out, "orientation");
  // Unlike the other integers, 0 also means none here.
  appendInteger(out, facts.orientation, facts.orientation > 0);
  appendNextKey(out, "display_width");
  appendInteger(out, facts.display_width, facts.display_width >= 0);
  appendNextKey(out, "display_height");
  appendInteger(out, facts.display_height, facts.display_height >= 0);
  appendNextKey(out, "check");
  appendText(out, pixdim_check_key(facts.check));
  appendNextKey(out, "check_offset");
  appendInteger(out, facts.check_offset, facts.check_offset >= 0);
  appendNextKey(out, "trailing_bytes");
  appendInteger(out, facts.trailing_bytes, facts.trailing_bytes >= 0);
  // Tests the raw name, because "file" has lost the bytes that were replaced. The name 61 FF shows
  // as "a" and U+FFFD there, and "file_bytes":"61ff" keeps the original.
  if (name != nullptr && !isUtf8(name, nameLength)) {
    out->append(",\"file_bytes\":\"");
    out->append(hexOf(name, nameLength));
    out->push_back('"');
  }
  out->append("}\n");
}

pixdim_facts errorFacts(int error) {
  pixdim_facts facts;
  // Clears the flags, the text pointers and the orientation, which appendRecordLine then writes as
  // null. The fields where 0 would count as a value need the -1 set next.
  memset(&facts, 0, sizeof facts);
  facts.bytes = -1;
  facts.width = facts.height = facts.bits = facts.sof = -1;
  facts.display_width = facts.display_height = -1;
  facts.check_offset = facts.trailing_bytes = -1;
  facts.error = error;
  // The report's words for the kinds that no inspection gives, in UTF-8
  // as the library gives its texts.
  if (error == PIXDIM_MISSING) facts.message = u8"存在せず";
  // The message points to a string literal, so it stays valid in the returned copy and must not be
  // freed. Kinds other than these two keep a null message.
  if (error == PIXDIM_INACCESSIBLE) facts.message = u8"アクセス不能";
  return facts;
}
