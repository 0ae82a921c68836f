// parseOption over any option arguments, compared flag by flag with a
// second, deliberately plain reading of the option language written from
// its description: words split at every "/", the first byte choosing the
// option, signs and letters after V and v.  The input is a run of
// arguments separated by zero bytes, applied in order from the defaults.

#include <cstring>
#include <string>

#include "driver/options.h"
#include "fuzz_support.h"
#include "settings/settings.h"

namespace {

// Checks the program's option parser against an independent model by running both over the same
// arguments. The entry function resets the global settings, takes the starting flags from them,
// then feeds each argument to parseOption and to modelParse. After each argument flagsOf turns the
// settings into a Flags value, which sameFlags compares with the model. Both sides keep their
// state from one argument to the next, so order matters within one input.
struct Flags {
  bool align, pause, warn[4], show[9];
};

// A letter's place is its index in warn or show, so these strings, the standard arrays and the
// lists in flagsOf must keep one order.
const char warningLetters[] = "xezd";
const char fieldLetters[] = "nsbcrfptv";
const bool standardWarnings[4] = {true, true, false, false};
const bool standardFields[9] = {true, true, true, false, true,
                                true, false, true, true};

Flags flagsOf(const Settings& s) {
  return {s.alignColumns,
          s.pauseOutput,
          {s.warnNotExist, s.warnError, s.warnEmpty, s.warnDifferent},
          {s.showName, s.showSize, s.showBits, s.showColors, s.showResolution,
           s.showFraction, s.showPercent, s.showType, s.showVersion}};
}

char lower(char byte) { return byte >= 'A' && byte <= 'Z' ? byte + 32 : byte; }

// The prefix must be lower case, since only the text is folded. A text that ends early stops the
// loop, because its zero byte differs from the prefix byte.
bool beginsNoCase(const char* text, const char* prefix) {
  for (; *prefix != '\0'; ++text, ++prefix)
    if (lower(*text) != *prefix) return false;
  return true;
}

// The signs and letters after V or v; returns the byte that ends them.
const char* modifiers(const char* position, bool* group, const char* letters,
                      size_t count) {
  // Letters before any sign clear their flags: "Vx" turns x off, while "V=xe" clears all four and
  // then sets x and e.
  bool value = false;
  for (;; ++position) {
    char byte = *position;
    if (byte == '\0' || byte == '/') return position;
    if (byte == '+') value = true;
    if (byte == '-') value = false;
    if (byte == '=') {
      for (size_t k = 0; k < count; ++k) group[k] = false;
      value = true;
    }
    if (lower(byte) == 'a')
      for (size_t k = 0; k < count; ++k) group[k] = value;
    for (size_t k = 0; k < count; ++k)
      if (lower(byte) == letters[k]) group[k] = value;
  }
}

void modelParse(const char* argument, Flags* flags) {
  if (argument[0] == '\0') return;
  const char* position = argument;
  while (position != nullptr) {
    // The first byte is stepped over whatever it is; later rounds step over the "/" that strchr
    // found.
    const char* word = position + 1;
    position = word;
    char first = word[0];
    if (first == 'A' || first == 'a') {
      // Only a word starting with "ag-" sets the flag; any other word with this first letter
      // clears it.
      flags->align = beginsNoCase(word, "ag-");
    } else if (first == 'P' || first == 'p') {
      flags->pause = word[1] == '-';
    } else if (first == 'R' || first == 'r') {
      bool fraction = beginsNoCase(word, "rate-");
      flags->show[5] = fraction;
      flags->show[6] = !fraction;
    } else if (first == 'V' || first == 'v') {
      bool warnings = first == 'V';
      bool* group = warnings ? flags->warn : flags->show;
      size_t count = warnings ? 4 : 9;
      if (word[1] == '\0' || word[1] == '/') {
        const bool* standard = warnings ? standardWarnings : standardFields;
        for (size_t k = 0; k < count; ++k) group[k] = standard[k];
      } else {
        // The position returned is a "/" or the final zero byte, so the search below finds the
        // next word or ends the loop.
        position = modifiers(word + 1, group,
                             warnings ? warningLetters : fieldLetters, count);
      }
    }
    position = strchr(position, '/');
  }
}

bool sameFlags(const Flags& a, const Flags& b) {
  if (a.align != b.align || a.pause != b.pause) return false;
  for (int k = 0; k < 4; ++k)
    if (a.warn[k] != b.warn[k]) return false;
  for (int k = 0; k < 9; ++k)
    if (a.show[k] != b.show[k]) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The settings are global and would otherwise carry over from the previous input.
  settings = Settings{};
  Flags model = flagsOf(settings);
  std::string input(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  do {
    size_t end = input.find('\0', start);
    if (end == std::string::npos) end = input.size();
    std::string argument = input.substr(start, end - start);
    parseOption(argument.c_str());
    modelParse(argument.c_str(), &model);
    require(sameFlags(flagsOf(settings), model),
            "parseOption differs from the option language");
    require(settings.switchChar == '/' && !settings.sizeOnly,
            "parseOption changed more than the option flags");
    // An empty input still gives one empty argument, and a final zero byte gives one more at the
    // end.
    start = end + 1;
  } while (start <= input.size());
  return 0;
}
