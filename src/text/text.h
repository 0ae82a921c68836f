// Shift-JIS aware string operations and path operations.
//
// Every text is a zero-terminated byte string in Shift-JIS (code page 932):
// a character is one byte, or a lead byte followed by a trail byte.  The
// trail byte may have the value of an ASCII character, "\" (0x5C) among
// them, so searches that care about characters walk from the start.
// Lengths and widths count bytes; a double-byte character counts two, which
// is also its width on the console.
#ifndef PIXDIM_TEXT_TEXT_H_
#define PIXDIM_TEXT_TEXT_H_

#include <cstddef>
#include <cstdint>

#include <string>

#include "text/names.h"
#include "text/shift_jis.h"

// ---- Byte classes -----------------------------------------------------

enum class ByteKind { single = 0, lead = 1, trail = 2 };

// The kind of the byte at `index`, found by walking from the start: a lead
// byte is `lead`, and the byte after it is `trail` when it is a trail byte,
// else a `single` character from which the walk goes on.  Every position
// at or after the terminator is `single`.
ByteKind byteKindAt(const char* text, size_t index);

// The first character boundary whose byte equals `value`, or null.  The
// terminator is a boundary, so searching for 0 finds it; a trail byte never
// matches.  A lead byte directly before the terminator ends the search.
const char* findCharDbcs(const char* text, unsigned char value);
char* findCharDbcs(char* text, unsigned char value);

// The last character boundary whose byte equals `value`, or null; null too
// when the text ends in a lone lead byte.
const char* findLastCharDbcs(const char* text, unsigned char value);
char* findLastCharDbcs(char* text, unsigned char value);

// The first character boundary at which `pattern` begins (the text's start
// for an empty pattern), or null.
const char* findTextDbcs(const char* text, const char* pattern);
char* findTextDbcs(char* text, const char* pattern);

// ---- Byte operations --------------------------------------------------

// Copies at most `count` bytes of `source` and terminates the copy;
// `destination` must hold count + 1 bytes.  May cut a character in half.
char* copyBounded(char* destination, const char* source, size_t count);

// A new heap copy (release with free), or null for a null input or when
// memory is short.
char* duplicateString(const char* text);

// Removes leading ASCII white space (0x20, 0x09-0x0D) in place.
char* trimLeadingSpace(char* text);

// True when `text` begins with a non-empty `prefix` byte for byte, and
// when both are empty.  The NoCase form folds ASCII letters.
bool startsWith(const char* text, const char* prefix);
bool startsWithNoCase(const char* text, const char* prefix);

// Equality byte for byte; the NoCase form folds ASCII letters byte by byte
// (trail bytes included).
bool equalText(const char* a, const char* b);
bool equalNoCase(const char* a, const char* b);

// ---- Numbers ----------------------------------------------------------

// Decimal digits of an unsigned 32-bit value, at least 1.
int countDigits(uint32_t value);
int32_t maxOf(int32_t a, int32_t b);

// ---- Paths ------------------------------------------------------------
//
// Every path operation follows `style`: the Windows rules exactly as the
// program's documentation gives them, or the POSIX rules ("/" alone
// separates, no drives, no shares).  Callers in the program use the native
// style; tests exercise both on every host.

// The position after the last "." of the path, or null when there is none
// or a separator comes after it.
const char* extensionOf(const char* path, PathStyle style = nativePathStyle);

// Replaces the extension in place, or appends "." and `extension`; the
// buffer must have room.  Returns `path`.
char* replaceExtension(char* path, const char* extension,
                       PathStyle style = nativePathStyle);

// Cuts the path in place after its last separator (Windows: or after a
// drive "X:").  With neither, makes it empty and returns null.
char* directoryPart(char* path, PathStyle style = nativePathStyle);

// Writes `directory` and `name` into `destination` with one separator
// between them where the directory does not end in one.  `destination`
// holds at least strlen(directory) + strlen(name) + 2 bytes.
char* joinPath(char* destination, const char* directory, const char* name,
               PathStyle style = nativePathStyle);

// Where the last path component begins (the terminator for a Windows share
// root "\\server" or "\\server\share").
const char* baseNameOf(const char* path, PathStyle style = nativePathStyle);

// The last component of a path as the file system spells it, as text
// (the platform's storedSpelling); false for no such file.
using StoredSpelling = bool (*)(const char* path, std::string* name);

// The path with its last component spelled as `spelling` finds it, as a
// new heap string; null for an empty path, no such file, or no memory.
char* realCaseName(const char* path, StoredSpelling spelling,
                   PathStyle style = nativePathStyle);

// Writes into `destination` (strlen(path) + 1 bytes) the longest tail of
// the path that starts after a separator and fits in `width` bytes, the
// whole path when it fits, or else its last component: whole when
// `cutBaseName` is false (so it may exceed `width`), else its first
// `width` bytes.
void fitNameToWidth(char* destination, const char* path, int32_t width,
                    bool cutBaseName, PathStyle style = nativePathStyle);

// The longest tail of a shown name that starts after a separator and takes
// at most `width` columns, the whole name when it fits, or else its last
// component, whole: fitNameToWidth without cutting the last component,
// with widths in the columns that `columns` counts.  The tail points into
// `name`.
ShownName fitShownName(const ShownName& name, int32_t width,
                       NameColumns columns, PathStyle style = nativePathStyle);

// Whether a Windows path is a share root written with a final ""
// ("\\server\share\"), which the file system answers only without it.
bool endsAsShareRoot(const char* path);

// What the query of a share root without its final "" reads as: a volume
// as a directory.
int32_t shareRootReading(int32_t attributes);

// Attribute bits of a path (0x10 directory), or -1 when it cannot be
// queried, as `query` answers for the path's text.  A 0 from the file
// system reads as 0x80.  Windows style: a share root written with a final
// "\" that the file system does not answer is queried again without it,
// and a volume answer reads as a directory.
using AttributeQuery = int32_t (*)(const char* path);
int32_t fileAttributesWith(const char* path, PathStyle style,
                           AttributeQuery query);

// A POSIX directory search pattern split where its last component begins:
// the folder to list, "/" ended ("./" where there is none), and the last
// component.  True when that component holds "*" or "?"; without them it
// names one entry, itself.
bool splitSearchPattern(const char* pattern, std::string* directory,
                        std::string* namePattern);

// ---- Commands and arguments (POSIX) -------------------------------------

// The next directory of a command search path (PATH's ":"-separated list;
// an empty entry is the current directory, "."), moving `*list` past it;
// false at the end or for a null list.
bool nextSearchDirectory(const char** list, std::string* directory);

// Whether an argument that begins with "/" names a path rather than
// options such as /p or /v+c: when its first component is an existing
// directory of the root (so that a missing /tmp/a.jpg is still a file),
// or when the whole path exists.  The component is asked first: its
// answer can be kept for the run, where the whole path costs a query per
// argument.
using RootDirectoryQuery = bool (*)(const std::string& firstComponent);
using ExistenceQuery = bool (*)(const char* path);
bool absoluteArgumentNamesPath(const char* argument,
                               RootDirectoryQuery isRootDirectory,
                               ExistenceQuery exists);

// The value of `name` among environment entries ("NAME=value", the list
// ending in null): an entry of exactly that name first, else the first
// whose name differs from it in ASCII letter case alone; null for none.
const char* environmentEntryValue(const char* const* entries, const char* name);

#endif  // PIXDIM_TEXT_TEXT_H_
