/* libpixdim: the facts of a JPEG file read from its header alone, without
 * decoding: size, bits per pixel, density, compression ratio, process type
 * and format identifier, as `pixdim --json` prints them.
 *
 * Plain C, for C, C++ and any foreign-function interface.
 *
 * Every function is thread-safe and keeps no state between calls: the
 * library holds no process-wide state at all.  It never prints, never ends
 * the process, never reads a configuration file, and takes no memory of
 * its own where the caller gives it (pixdim_inspect reads the caller's
 * buffer and fills the caller's record).  Texts it returns are UTF-8.
 */
#ifndef PIXDIM_PIXDIM_H_
#define PIXDIM_PIXDIM_H_

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32) && defined(PIXDIM_SHARED_BUILD)
#define PIXDIM_API __declspec(dllexport)
#elif defined(_WIN32) && !defined(PIXDIM_STATIC)
#define PIXDIM_API __declspec(dllimport)
#elif defined(__GNUC__)
#define PIXDIM_API __attribute__((visibility("default")))
#else
#define PIXDIM_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* What an inspection ends with.  The error kinds are the record's "error"
 * values: facts.error holds one of them, and pixdim_error_key spells it. */
enum {
  PIXDIM_OK = 0,           /* facts read: error null */
  PIXDIM_MISSING = 1,      /* "missing": no such path (path functions) */
  PIXDIM_INACCESSIBLE = 2, /* "inaccessible": it exists, cannot be opened */
  PIXDIM_UNREADABLE = 3,   /* "unreadable": header not readable to its frame */
  PIXDIM_EMPTY = 4,        /* "empty": nothing to read */
  PIXDIM_NOT_JPEG = 5,     /* "not-jpeg": no JPEG start-of-image */
  PIXDIM_NEED_MORE = 100,  /* pixdim_inspect only: the buffer ends before
                              the header does; *bytes_needed says how far */
  PIXDIM_INVALID_ARGUMENT = -1 /* a null pointer where one is required */
};

/* Density units, as the record's density "unit". */
enum {
  PIXDIM_UNIT_NONE = 0, /* null: the densities are an aspect ratio */
  PIXDIM_UNIT_DPI = 1,  /* "dpi" */
  PIXDIM_UNIT_DPC = 2   /* "dpc" */
};

/* The check of a whole file's structure (record "check"). */
enum {
  PIXDIM_CHECK_NONE = 0, /* null: not checked */
  PIXDIM_CHECK_COMPLETE = 1,
  PIXDIM_CHECK_TRUNCATED = 2,
  PIXDIM_CHECK_DAMAGED = 3
};

/* One file's facts: what a --json record holds.  A field that the record
 * shows as null holds the value named after it.  With an error, every
 * image field is null.  The inspect functions read the header alone: they
 * leave check PIXDIM_CHECK_NONE and its offsets -1. */
typedef struct pixdim_facts {
  int64_t bytes;         /* the file's length; -1: null (unknown) */
  int32_t width;         /* -1: null */
  int32_t height;        /* -1: null; 0 where the frame leaves it to DNL */
  int32_t bits;          /* bits per pixel; -1: null */
  int has_density;       /* 0: density null */
  double density_x;      /* finite where has_density */
  double density_y;
  int32_t density_unit;  /* PIXDIM_UNIT_* */
  int has_ratio;         /* 0: ratio null (no length, or not finite) */
  double ratio;          /* raw size / file size */
  int32_t sof;           /* start-of-frame code minus 0xC0; -1: null */
  char process[4];       /* "B", "Sh", ... "dLa"; "": null */
  char format[800];      /* the format identifier as UTF-8; "": null */
  char version[16];      /* "1.02"; "": null */
  int32_t orientation;   /* Exif orientation of IFD0, 1-8; 0: null */
  int32_t display_width; /* width and height as displayed: swapped for */
  int32_t display_height;/* orientations 5-8, else as stored (no orientation
                            included); -1: null (an error) */
  int32_t check;         /* PIXDIM_CHECK_* */
  int64_t check_offset;  /* first defect's offset; -1: null */
  int64_t trailing_bytes;/* bytes after EOI; -1: null */
  const char *check_reason; /* a short English reason for a damaged file,
                               static; NULL otherwise */
  int32_t error;         /* PIXDIM_OK or an error kind */
  const char *message;   /* the report's Japanese warning text for the
                            error, UTF-8, static; NULL with PIXDIM_OK */
} pixdim_facts;

/* The facts of a file whose first `length` bytes are at `data`, as far as
 * they hold its header.  `file_size` is the whole file's length, or -1
 * when it is unknown (then there is no ratio and `bytes` is null, and the
 * buffer may be the start of a longer file); a `file_size` below `length`
 * ends the file there.  Returns facts->error (PIXDIM_OK or an error kind),
 * or PIXDIM_NEED_MORE where the header goes on past `length` bytes and
 * the file (as far as `file_size` tells) goes on too: then *bytes_needed,
 * when bytes_needed is not NULL, is the count of leading bytes it needs at
 * least, always more than `length` and never more than `file_size`, and a
 * call with that many bytes (or more) gets further.  It is one past the
 * first byte the walk missed, so while the walk searches for a marker it
 * grows by one: a caller with ranged reads reads in blocks.  With
 * PIXDIM_NEED_MORE the record holds only `bytes`.  `data` may be NULL when
 * `length` is 0.  Reads nothing beyond the buffer and takes no memory,
 * except what the system's converter (iconv on POSIX) takes for a format
 * identifier beyond ASCII. */
PIXDIM_API int pixdim_inspect(const void *data, size_t length,
                              long long file_size, pixdim_facts *facts,
                              size_t *bytes_needed);

/* The facts of the file at `path` (UTF-8 on Windows, the bytes of the name
 * elsewhere), reading its header only.  Returns facts->error: a missing
 * path is PIXDIM_MISSING and a folder or a file that does not open is
 * PIXDIM_INACCESSIBLE, as --json reports them. */
PIXDIM_API int pixdim_inspect_file(const char *path, pixdim_facts *facts);

/* The key of an error kind: "missing", "inaccessible", "unreadable",
 * "empty", "not-jpeg"; NULL for PIXDIM_OK and values that are none. */
PIXDIM_API const char *pixdim_error_key(int error);

/* The label of a PIXDIM_CHECK_* value: "complete", "truncated",
 * "damaged"; NULL for PIXDIM_CHECK_NONE and values that are none. */
PIXDIM_API const char *pixdim_check_key(int check);

/* The library's version, "MAJOR.MINOR", the same as the program's. */
PIXDIM_API const char *pixdim_version(void);

#ifdef __cplusplus
}
#endif

#endif /* PIXDIM_PIXDIM_H_ */
