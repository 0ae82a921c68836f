// The option language: every option argument applied to the settings.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/options.h"
#include "settings/settings.h"

namespace {

// The flags as one readable text: alignment and pausing as 1 or 0, then
// the letters of the warnings and of the fields that are on.
std::string flagsOf(const Settings& state) {
  std::string text = "ag=";
  text += state.alignColumns ? "1" : "0";
  text += " p=";
  text += state.pauseOutput ? "1" : "0";
  text += " V=";
  if (state.warnNotExist) text += "x";
  if (state.warnError) text += "e";
  if (state.warnEmpty) text += "z";
  if (state.warnDifferent) text += "d";
  text += " v=";
  if (state.showName) text += "n";
  if (state.showSize) text += "s";
  if (state.showBits) text += "b";
  if (state.showColors) text += "c";
  if (state.showResolution) text += "r";
  if (state.showFraction) text += "f";
  if (state.showPercent) text += "p";
  if (state.showType) text += "t";
  if (state.showVersion) text += "v";
  return text;
}

const char* const defaults = "ag=1 p=1 V=xe v=nsbrftv";

struct OptionCase {
  std::vector<std::string> arguments;  // applied in order from the defaults
  char switchChar;
  const char* expected;
};

const OptionCase optionCases[] = {
    {{}, '/', defaults},
    // Warnings: "=" sets exactly the letters that follow it.
    {{"/V=xe"}, '/', defaults},
    {{"/V="}, '/', "ag=1 p=1 V= v=nsbrftv"},
    {{"/V=a"}, '/', "ag=1 p=1 V=xezd v=nsbrftv"},
    {{"/V=XE"}, '/', defaults},
    {{"/V=A"}, '/', "ag=1 p=1 V=xezd v=nsbrftv"},
    // A letter without a sign means off; a sign holds until the next one.
    {{"/V=a", "/Vd"}, '/', "ag=1 p=1 V=xez v=nsbrftv"},
    {{"/V+d"}, '/', "ag=1 p=1 V=xed v=nsbrftv"},
    {{"/V+dz-x"}, '/', "ag=1 p=1 V=ezd v=nsbrftv"},
    {{"/V+Z"}, '/', "ag=1 p=1 V=xez v=nsbrftv"},  // Z is z, the last letter
    {{"/Va"}, '/', "ag=1 p=1 V= v=nsbrftv"},
    {{"/V+a-z"}, '/', "ag=1 p=1 V=xed v=nsbrftv"},
    {{"/V=x?e"}, '/', defaults},
    // Neither a bare /V nor a letter: nothing changes.
    {{"/V+"}, '/', defaults},
    {{"/V=a", "/V+"}, '/', "ag=1 p=1 V=xezd v=nsbrftv"},
    // A bare /V or /v restores the standard state.
    {{"/V=a", "/V"}, '/', defaults},
    {{"/V=a", "/V/p"}, '/', "ag=1 p=0 V=xe v=nsbrftv"},
    // Fields.
    {{"/v=ns"}, '/', "ag=1 p=1 V=xe v=ns"},
    {{"/v=NS"}, '/', "ag=1 p=1 V=xe v=ns"},
    {{"/v=A-C"}, '/', "ag=1 p=1 V=xe v=nsbrfptv"},
    {{"/v=a-c"}, '/', "ag=1 p=1 V=xe v=nsbrfptv"},
    {{"/v=a", "/v+a-cp"}, '/', defaults},
    {{"/v=a", "/v"}, '/', defaults},
    {{"/v=a", "/vc"}, '/', "ag=1 p=1 V=xe v=nsbrfptv"},
    {{"/v=a", "/v-c"}, '/', "ag=1 p=1 V=xe v=nsbrfptv"},
    {{"/v+p"}, '/', "ag=1 p=1 V=xe v=nsbrfptv"},
    // Inside the modifiers v counts in either case; as a word, V and v differ.
    {{"/vV"}, '/', "ag=1 p=1 V=xe v=nsbrft"},
    {{"/v=v"}, '/', "ag=1 p=1 V=xe v=v"},
    {{"/V=a", "/vV"}, '/', "ag=1 p=1 V=xezd v=nsbrft"},
    {{"/v=a", "/Vv"}, '/', "ag=1 p=1 V=xe v=nsbcrfptv"},
    // Modifier bytes are taken one at a time: a trail byte "s" counts.
    {{"/v=n\x83s"}, '/', "ag=1 p=1 V=xe v=ns"},
    // Compression mode.
    {{"/rate"}, '/', "ag=1 p=1 V=xe v=nsbrptv"},
    {{"/v-f+p"}, '/', "ag=1 p=1 V=xe v=nsbrptv"},
    {{"/r"}, '/', "ag=1 p=1 V=xe v=nsbrptv"},
    {{"/r-"}, '/', "ag=1 p=1 V=xe v=nsbrptv"},
    {{"/Ratio"}, '/', "ag=1 p=1 V=xe v=nsbrptv"},
    {{"/rate", "/rate-"}, '/', defaults},
    {{"/rate", "/v+f-p"}, '/', defaults},
    {{"/rate", "/RATE-"}, '/', defaults},
    {{"/rate", "/rate-x"}, '/', defaults},
    {{"/v=a", "/rate-"}, '/', "ag=1 p=1 V=xe v=nsbcrftv"},
    // Alignment.
    {{"/ag"}, '/', "ag=0 p=1 V=xe v=nsbrftv"},
    {{"/ag", "/ag-"}, '/', defaults},
    {{"/ag", "/AG-"}, '/', defaults},
    {{"/a"}, '/', "ag=0 p=1 V=xe v=nsbrftv"},
    {{"/ax"}, '/', "ag=0 p=1 V=xe v=nsbrftv"},
    {{"/align"}, '/', "ag=0 p=1 V=xe v=nsbrftv"},
    {{"/a-"}, '/', "ag=0 p=1 V=xe v=nsbrftv"},
    // Pausing.
    {{"/p"}, '/', "ag=1 p=0 V=xe v=nsbrftv"},
    {{"/p", "/p-"}, '/', defaults},
    {{"/p", "/P-"}, '/', defaults},
    {{"/px"}, '/', "ag=1 p=0 V=xe v=nsbrftv"},
    {{"/pause"}, '/', "ag=1 p=0 V=xe v=nsbrftv"},
    {{"/p-", "/p"}, '/', "ag=1 p=0 V=xe v=nsbrftv"},
    // Several words in one argument.
    {{"/ag/p/rate"}, '/', "ag=0 p=0 V=xe v=nsbrptv"},
    {{"/V=a/v=ns", "/V/v"}, '/', defaults},
    {{"/V=x/p"}, '/', "ag=1 p=0 V=x v=nsbrftv"},
    {{"//p"}, '/', "ag=1 p=0 V=xe v=nsbrftv"},
    {{"/x/p"}, '/', "ag=1 p=0 V=xe v=nsbrftv"},
    // With the switch character "-" only "/" still separates words.
    {{"-V+d"}, '-', "ag=1 p=1 V=xed v=nsbrftv"},
    {{"/p", "/v=ns", "-p-v"}, '-', "ag=1 p=1 V=xe v=ns"},
    {{"-ag-/rate"}, '-', "ag=1 p=1 V=xe v=nsbrptv"},
    // Unknown words change nothing.
    {{"/x"}, '/', defaults},
    {{"/1"}, '/', defaults},
    {{"/?"}, '/', defaults},
    {{"/help"}, '/', defaults},
    {{"/"}, '/', defaults},
    {{""}, '/', defaults},
};

TEST(OptionsTest, AppliesEveryOptionArgument) {
  for (const OptionCase& row : optionCases) {
    std::string label;
    for (const std::string& argument : row.arguments) label += argument + " ";
    SCOPED_TRACE(label);
    settings = Settings{};
    settings.switchChar = row.switchChar;
    for (const std::string& argument : row.arguments)
      parseOption(argument.c_str());
    EXPECT_EQ(flagsOf(settings), row.expected);
    EXPECT_EQ(settings.switchChar, row.switchChar);
    EXPECT_FALSE(settings.sizeOnly);
  }
  settings = Settings{};
}

TEST(OptionsTest, DefaultsAreTheStandardStates) {
  settings = Settings{};
  settings.alignColumns = false;
  settings.pauseOutput = false;
  settings.showFraction = false;
  settings.showPercent = true;
  parseOption("/V=a");
  parseOption("/v=a");
  for (const char* argument : {"/V", "/v", "/rate-", "/ag-", "/p-"})
    parseOption(argument);
  EXPECT_EQ(flagsOf(settings), flagsOf(Settings{}));
  settings = Settings{};
}

}  // namespace
