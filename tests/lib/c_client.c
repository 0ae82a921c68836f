/* A client of libpixdim written in plain C, as a user of the installed
 * library writes one: it inspects the files named on its command line by
 * path and from memory, and checks what the interface promises.
 *
 *   c_client VERSION FILE...
 *
 * VERSION is the version the library must report.  hopper.jpg and
 * exif-200dpcm.jpg (of samples/) must be among the files, and
 * "\xe5\x86\x99\xe7\x9c\x9f.jpg" (UTF-8 for the name of a photograph in
 * Japanese) a copy of hopper.jpg in the current folder.  Prints one line
 * for every failed check and exits with 1 if there was one. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <pixdim/pixdim.h>

static int failures = 0;

static void check(int holds, const char *what, const char *file) {
  if (!holds) {
    printf("FAIL %s: %s\n", file, what);
    ++failures;
  }
}

static unsigned char *read_whole(const char *path, size_t *length) {
  FILE *file = fopen(path, "rb");
  unsigned char *bytes;
  long size;
  if (file == NULL) return NULL;
  fseek(file, 0, SEEK_END);
  size = ftell(file);
  fseek(file, 0, SEEK_SET);
  bytes = (unsigned char *)malloc(size > 0 ? (size_t)size : 1);
  if (bytes != NULL && fread(bytes, 1, (size_t)size, file) != (size_t)size) {
    free(bytes);
    bytes = NULL;
  }
  fclose(file);
  *length = (size_t)size;
  return bytes;
}

/* Whether two records hold the same facts, the length aside. */
static int same_image(const pixdim_facts *a, const pixdim_facts *b) {
  return a->error == b->error && a->width == b->width &&
         a->height == b->height && a->bits == b->bits &&
         a->has_density == b->has_density &&
         a->density_x == b->density_x && a->density_y == b->density_y &&
         a->density_unit == b->density_unit && a->sof == b->sof &&
         strcmp(a->process, b->process) == 0 &&
         strcmp(a->format, b->format) == 0 &&
         strcmp(a->version, b->version) == 0;
}

static int same_facts(const pixdim_facts *a, const pixdim_facts *b) {
  return same_image(a, b) && a->bytes == b->bytes &&
         a->has_ratio == b->has_ratio && a->ratio == b->ratio;
}

/* From no bytes at all, given what it asks for each time, as a reader of
 * ranged requests calls it. */
static int inspect_by_requests(const unsigned char *bytes, size_t length,
                               pixdim_facts *facts, int *calls) {
  size_t given = 0;
  size_t needed = 0;
  int result;
  *calls = 0;
  for (;;) {
    ++*calls;
    result = pixdim_inspect(bytes, given, (long long)length, facts, &needed);
    if (result != PIXDIM_NEED_MORE) return result;
    if (needed <= given || needed > length) return -100;
    given = needed;
  }
}

static void check_file(const char *path) {
  pixdim_facts by_path, from_memory, by_requests, unknown_size;
  size_t length = 0, needed = 0;
  int calls = 0;
  unsigned char *bytes = read_whole(path, &length);
  check(bytes != NULL, "readable by the C library", path);
  if (bytes == NULL) return;

  check(pixdim_inspect_file(path, &by_path) == PIXDIM_OK, "inspected by path",
        path);
  check(by_path.bytes == (long long)length, "bytes is the file's length",
        path);
  check(by_path.message == NULL && pixdim_error_key(by_path.error) == NULL,
        "no error text", path);

  check(pixdim_inspect(bytes, length, (long long)length, &from_memory,
                       &needed) == PIXDIM_OK,
        "inspected from memory", path);
  check(same_facts(&by_path, &from_memory), "memory gives the path's facts",
        path);

  check(inspect_by_requests(bytes, length, &by_requests, &calls) == PIXDIM_OK,
        "bytes_needed leads to the facts", path);
  check(same_facts(&by_path, &by_requests),
        "the requested bytes give the path's facts", path);

  check(pixdim_inspect(bytes, length, -1, &unknown_size, NULL) == PIXDIM_OK,
        "whole header with its size unknown", path);
  check(same_image(&by_path, &unknown_size) && unknown_size.bytes == -1 &&
            !unknown_size.has_ratio,
        "an unknown size gives no bytes and no ratio", path);
  free(bytes);
}

static void check_known_values(void) {
  pixdim_facts facts;
  pixdim_inspect_file("hopper.jpg", &facts);
  check(facts.width == 128 && facts.height == 128 && facts.bits == 24,
        "128x128, 24 bits", "hopper.jpg");
  check(facts.has_density && facts.density_x == 96 &&
            facts.density_unit == PIXDIM_UNIT_DPI,
        "96 dpi", "hopper.jpg");
  check(strcmp(facts.format, "JFIF") == 0 &&
            strcmp(facts.version, "1.01") == 0 &&
            strcmp(facts.process, "B") == 0 && facts.sof == 0,
        "baseline JFIF 1.01", "hopper.jpg");
  check(facts.has_ratio && facts.ratio > 7.6656 && facts.ratio < 7.6657,
        "ratio 49152 / 6412", "hopper.jpg");

  pixdim_inspect_file("exif-200dpcm.jpg", &facts);
  check(strcmp(facts.format, "Exif") == 0 && facts.version[0] == '\0' &&
            facts.density_x == 200 && facts.density_unit == PIXDIM_UNIT_DPC,
        "Exif at 200 dots per centimetre", "exif-200dpcm.jpg");
}

static void check_errors(void) {
  pixdim_facts facts;
  size_t needed = 0;
  static const unsigned char png[] = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
  static const unsigned char start[] = {0xFF, 0xD8, 0xFF};

  check(pixdim_inspect_file("no such file.jpg", &facts) == PIXDIM_MISSING &&
            facts.error == PIXDIM_MISSING && facts.bytes == -1,
        "missing", "no such file.jpg");
  check(strcmp(pixdim_error_key(facts.error), "missing") == 0,
        "the key of missing", "no such file.jpg");
  /* "存在せず" in UTF-8. */
  check(facts.message != NULL &&
            strcmp(facts.message, "\xe5\xad\x98\xe5\x9c\xa8\xe3\x81\x9b\xe3"
                                  "\x81\x9a") == 0,
        "the report's message in UTF-8", "no such file.jpg");
  check(pixdim_inspect_file(".", &facts) == PIXDIM_INACCESSIBLE,
        "a folder is inaccessible", ".");

  check(pixdim_inspect(png, sizeof png, sizeof png, &facts, &needed) ==
            PIXDIM_NOT_JPEG &&
            strcmp(pixdim_error_key(facts.error), "not-jpeg") == 0,
        "a PNG signature is no JPEG file", "(memory)");
  check(pixdim_inspect(NULL, 0, 0, &facts, &needed) == PIXDIM_EMPTY,
        "nothing is empty", "(memory)");
  check(pixdim_inspect(start, sizeof start, sizeof start, &facts, &needed) ==
            PIXDIM_UNREADABLE && facts.width == -1 && facts.bytes == 3,
        "a header cut short is unreadable", "(memory)");
  needed = 0;
  check(pixdim_inspect(start, sizeof start, 1000, &facts, &needed) ==
            PIXDIM_NEED_MORE && needed == 4,
        "a header that goes on needs the next byte", "(memory)");
  check(pixdim_inspect(start, sizeof start, 1000, NULL, &needed) ==
            PIXDIM_INVALID_ARGUMENT,
        "no record", "(memory)");
}

int main(int argc, char **argv) {
  int index;
  pixdim_facts japanese, hopper;
  if (argc < 3) {
    fprintf(stderr, "usage: c_client VERSION FILE...\n");
    return 2;
  }
  check(strcmp(pixdim_version(), argv[1]) == 0, "the version", argv[1]);
  for (index = 2; index < argc; ++index) check_file(argv[index]);
  check_known_values();
  check_errors();
  /* A UTF-8 path, whatever the system's own code page. */
  check(pixdim_inspect_file("\xe5\x86\x99\xe7\x9c\x9f.jpg", &japanese) ==
            PIXDIM_OK,
        "a UTF-8 name", "\xe5\x86\x99\xe7\x9c\x9f.jpg");
  pixdim_inspect_file("hopper.jpg", &hopper);
  check(same_facts(&japanese, &hopper), "a UTF-8 name reads its file",
        "\xe5\x86\x99\xe7\x9c\x9f.jpg");
  printf("%d checks failed\n", failures);
  return failures == 0 ? 0 : 1;
}
