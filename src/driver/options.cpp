// The option language: one option argument applied to the settings.

#include <cstring>
#include <iterator>

#include "driver/options.h"
#include "settings/settings.h"
#include "text/text.h"

namespace {

struct FlagLetter {
  char letter;  // lower case; matched in either case
  bool Settings::*flag;
};

struct FlagGroup {
  const FlagLetter* letters;
  size_t count;
};

const FlagLetter warningLetters[] = {
    {'x', &Settings::warnNotExist},
    {'e', &Settings::warnError},
    {'z', &Settings::warnEmpty},
    {'d', &Settings::warnDifferent},
};

const FlagLetter fieldLetters[] = {
    {'n', &Settings::showName},     {'s', &Settings::showSize},
    {'b', &Settings::showBits},     {'c', &Settings::showColors},
    {'r', &Settings::showResolution}, {'f', &Settings::showFraction},
    {'p', &Settings::showPercent},  {'t', &Settings::showType},
    {'v', &Settings::showVersion},
};

const FlagGroup warningGroup = {warningLetters, std::size(warningLetters)};
const FlagGroup fieldGroup = {fieldLetters, std::size(fieldLetters)};

// The defaults are the standard state of every group.
void restoreStandardState(const FlagGroup& group) {
  const Settings defaults;
  for (size_t index = 0; index < group.count; ++index) {
    bool Settings::*flag = group.letters[index].flag;
    settings.*flag = defaults.*flag;
  }
}

void setWholeGroup(const FlagGroup& group, bool value) {
  for (size_t index = 0; index < group.count; ++index)
    settings.*group.letters[index].flag = value;
}

void setLetter(const FlagGroup& group, char letter, bool value) {
  char lower = static_cast<char>(asciiLowerCase(static_cast<unsigned char>(letter)));
  for (size_t index = 0; index < group.count; ++index)
    if (group.letters[index].letter == lower)
      settings.*group.letters[index].flag = value;
}

// Runs the signs and letters that follow V or v; returns the "/" or the
// zero byte that ends them.  A letter without a sign before it means off.
const char* applyModifiers(const FlagGroup& group, const char* position) {
  bool value = false;
  for (;; ++position) {
    char byte = *position;
    if (byte == '\0' || byte == '/') return position;
    if (byte == '+') {
      value = true;
    } else if (byte == '-') {
      value = false;
    } else if (byte == '=') {
      setWholeGroup(group, false);
      value = true;
    } else if (byte == 'a' || byte == 'A') {
      setWholeGroup(group, value);
    } else {
      setLetter(group, byte, value);
    }
  }
}

// Applies one word that starts at `word` (its first byte chooses the
// option); returns where the search for the next "/" begins.
const char* applyWord(const char* word) {
  switch (word[0]) {
    case 'A':
    case 'a':
      settings.alignColumns = startsWithNoCase(word, "ag-");
      break;
    case 'P':
    case 'p':
      settings.pauseOutput = word[1] == '-';
      break;
    case 'R':
    case 'r': {
      bool fraction = startsWithNoCase(word, "rate-");
      settings.showFraction = fraction;
      settings.showPercent = !fraction;
      break;
    }
    case 'V':
    case 'v': {
      const FlagGroup& group = word[0] == 'V' ? warningGroup : fieldGroup;
      const char bare[2] = {word[0], '\0'};
      const char bareThenWord[3] = {word[0], '/', '\0'};
      if (equalText(word, bare) || startsWith(word, bareThenWord)) {
        restoreStandardState(group);
        break;
      }
      return applyModifiers(group, word + 1);
    }
    default:
      break;
  }
  return word;
}

}  // namespace

void parseOption(const char* argument) {
  if (argument == nullptr || argument[0] == '\0') return;
  const char* position = argument;
  while (position != nullptr) {
    position = applyWord(position + 1);
    position = strchr(position, '/');
  }
}
