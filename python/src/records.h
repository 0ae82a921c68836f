// The JSON Lines record of one file's facts, byte for byte as the
// program's --json writes it, and the texts that the module's dicts share
// with it.  Pure functions over the library's record: no Python here, safe
// on any thread.
#ifndef PIXDIM_PYTHON_RECORDS_H_
#define PIXDIM_PYTHON_RECORDS_H_

#include <cstddef>
#include <string>

#include <pixdim/pixdim.h>

// A name's bytes as a record shows them: UTF-8 where they are, each byte
// that begins no character (a stray continuation byte, an overlong form,
// a surrogate, a code point past U+10FFFF, a character cut short) as one
// U+FFFD.
std::string recordText(const char* bytes, size_t length);

// True where every byte of `bytes` belongs to a UTF-8 character.
bool isUtf8(const char* bytes, size_t length);

// The bytes in lowercase hex, two digits each (the record's "file_bytes").
std::string hexOf(const char* bytes, size_t length);

// The shortest decimal text that reads back as the same finite double:
// plain notation from 1e-7 up to below 1e21 in magnitude, exponent
// notation beyond ("72", "0.3333333333333333", "1e+21", "5e-324").
std::string shortestReal(double value);

// The density unit's text, "dpi" or "dpc"; null for none.
const char* unitText(int unit);

// Appends the record line of `facts`, ended by a line feed: the keys file
// (the name, when `name` is not null), bytes, width, height, bits, density
// ({"x","y","unit"} or null), ratio, sof, process, format, version, error,
// message, orientation, display_width, display_height, check, check_offset
// and trailing_bytes in this order, then
// file_bytes for a name that is not UTF-8.
void appendRecordLine(std::string* out, const char* name, size_t nameLength,
                      const pixdim_facts& facts);

// A record with an error kind and no facts: every image field null, the
// length unknown, the error's text as the program writes it.
pixdim_facts errorFacts(int error);

#endif  // PIXDIM_PYTHON_RECORDS_H_
