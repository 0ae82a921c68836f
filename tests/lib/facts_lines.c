/* Prints the facts that libpixdim finds in each file named, one JSON
 * object a line, with the keys of pixdim --json and the library's own
 * values, so that a script can compare the two.  Plain C, as any client
 * of the library is written. */
#include <stdio.h>
#include <string.h>

#include <pixdim/pixdim.h>

static void put_text(const char *text) {
  const unsigned char *at = (const unsigned char *)text;
  putchar('"');
  for (; *at != '\0'; ++at) {
    if (*at == '"' || *at == '\\')
      printf("\\%c", *at);
    else if (*at < 0x20)
      printf("\\u%04x", *at);
    else
      putchar(*at);
  }
  putchar('"');
}

/* An absent text comes either as a null pointer, as the message does, or as an empty string, as
   the format and version do. Both print as null, so a script sees one form. */
static void put_text_or_null(const char *text) {
  if (text == NULL || *text == '\0')
    fputs("null", stdout);
  else
    put_text(text);
}

static void put_integer(long long value, int is_null) {
  if (is_null)
    fputs("null", stdout);
  else
    printf("%lld", value);
}

static void put_facts(const char *name, const pixdim_facts *facts) {
  /* After an error the sizes are placeholders such as -1, so they print as null. A height of 0 in
     a record without an error is a real value and prints as 0. */
  int failed = facts->error != PIXDIM_OK;
  fputs("{\"file\":", stdout);
  put_text(name);
  fputs(",\"bytes\":", stdout);
  put_integer(facts->bytes, facts->bytes < 0);
  fputs(",\"width\":", stdout);
  put_integer(facts->width, failed);
  fputs(",\"height\":", stdout);
  put_integer(facts->height, failed);
  fputs(",\"bits\":", stdout);
  put_integer(facts->bits, failed);
  fputs(",\"density\":", stdout);
  if (facts->has_density) {
    /* Any other unit leaves the pointer null, and the density is then printed with a null unit
       rather than dropped. */
    const char *unit = facts->density_unit == PIXDIM_UNIT_DPI   ? "dpi"
                       : facts->density_unit == PIXDIM_UNIT_DPC ? "dpc"
                                                                : NULL;
    /* With 17 significant digits a double survives being printed and read back, so values can be
       compared exactly. */
    printf("{\"x\":%.17g,\"y\":%.17g,\"unit\":", facts->density_x,
           facts->density_y);
    put_text_or_null(unit);
    putchar('}');
  } else {
    fputs("null", stdout);
  }
  fputs(",\"ratio\":", stdout);
  if (facts->has_ratio)
    printf("%.17g", facts->ratio);
  else
    fputs("null", stdout);
  fputs(",\"sof\":", stdout);
  put_integer(facts->sof, failed);
  fputs(",\"process\":", stdout);
  put_text_or_null(facts->process);
  fputs(",\"format\":", stdout);
  put_text_or_null(facts->format);
  fputs(",\"version\":", stdout);
  put_text_or_null(facts->version);
  fputs(",\"error\":", stdout);
  put_text_or_null(pixdim_error_key(facts->error));
  fputs(",\"message\":", stdout);
  put_text_or_null(facts->message);
  fputs(",\"orientation\":", stdout);
  put_integer(facts->orientation, facts->orientation == 0);
  fputs(",\"display_width\":", stdout);
  put_integer(facts->display_width, failed);
  fputs(",\"display_height\":", stdout);
  put_integer(facts->display_height, failed);
  fputs(",\"check\":", stdout);
  put_text_or_null(pixdim_check_key(facts->check));
  fputs(",\"check_offset\":", stdout);
  put_integer(facts->check_offset, facts->check_offset < 0);
  fputs(",\"trailing_bytes\":", stdout);
  put_integer(facts->trailing_bytes, facts->trailing_bytes < 0);
  fputs("}\n", stdout);
}

int main(int argc, char **argv) {
  int index;
  for (index = 1; index < argc; ++index) {
    pixdim_facts facts;
    int result = pixdim_inspect_file(argv[index], &facts);
    /* The returned code and the record's error must agree. If they differ, the run stops here with
       1, after the lines of the earlier files have been printed. */
    if (result != facts.error) {
      fprintf(stderr, "%s: returned %d, error %d\n", argv[index], result,
              facts.error);
      return 1;
    }
    put_facts(argv[index], &facts);
  }
  return 0;
}
