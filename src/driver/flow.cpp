// The program flow: settings, the arguments walked once, up to two passes
// over the file arguments, and the exit code.

#include <cstdlib>

#include "driver/config.h"
#include "driver/file_list.h"
#include "driver/flow.h"
#include "driver/options.h"
#include "help/help.h"
#include "platform/platform.h"
#include "report/progress.h"
#include "report/records.h"
#include "report/report.h"
#include "settings/settings.h"
#include "text/text.h"

namespace {

constexpr int32_t nameWidthCap = 70;

// The help screen's view of the configuration files.
ConfigurationAccess configurationAccess() {
  return {listConfigOptions, configUserPath, configFileOpens};
}

bool asksForHelp(const char* argument) {
  return argument[1] == '?' || equalNoCase(argument + 1, "help");
}

// True for the long option `word`, spelled exactly, where no file of that
// name exists.
bool isLongOption(const Argument& argument, const char* word) {
  const char* text = argument.text;
  return text[0] == '-' && text[1] == '-' && equalText(text, word) &&
         queryFileAttributes(argument.stored) == -1;
}

// "--help" and "--version", on every platform where no file of that name
// exists, end the process with the help screen (and the long options after
// it) or the version.
void answerLongOption(const Argument& argument, const StoredPath& programPath) {
  if (isLongOption(argument, "--help"))
    showLongHelp(programPath, configurationAccess());
  if (isLongOption(argument, "--version")) showVersionLine();
}

// "--json" and "--tsv", on every platform where no file of that name
// exists, ask for records in place of the report: the format they ask for,
// or none.
RecordFormat recordFormatAskedBy(const Argument& argument) {
  if (isLongOption(argument, "--json")) return RecordFormat::json;
  if (isLongOption(argument, "--tsv")) return RecordFormat::tsv;
  return RecordFormat::none;
}

// "--progress" and "--no-progress", as "--json" is taken: true, with
// *request set, for either.
bool takeProgressOption(const Argument& argument, ProgressRequest* request) {
  if (isLongOption(argument, "--progress")) {
    *request = ProgressRequest::forced;
    return true;
  }
  if (isLongOption(argument, "--no-progress")) {
    *request = ProgressRequest::off;
    return true;
  }
  return false;
}

// "--check", on every platform where no file of that name exists, asks for
// every file to be read to its end and its structure checked.
bool asksForCheck(const Argument& argument) {
  return isLongOption(argument, "--check");
}

// Walks the arguments once: marks the options and applies them (a help
// request ends the process there), records the options of the file list,
// the last record format asked for and --check, and counts the file
// arguments.
int applyOptionsAndCountFiles(int argumentCount, Argument* arguments,
                              const StoredPath& programPath,
                              FileListing* listing, RecordFormat* records,
                              ProgressRequest* progress) {
  int fileCount = 0;
  for (int index = 1; index < argumentCount; ++index) {
    Argument& argument = arguments[index];
    // Before the test for options: with the switch character "-" they
    // would be options that mean nothing.
    answerLongOption(argument, programPath);
    RecordFormat asked = recordFormatAskedBy(argument);
    if (asked != RecordFormat::none) *records = asked;
    bool check = asksForCheck(argument);
    if (check) settings.checkStructure = true;
    if (asked != RecordFormat::none || check ||
        takeProgressOption(argument, progress) ||
        takeFileListOption(argument, listing)) {
      argument.option = true;
      continue;
    }
    argument.option = isOptionArgument(argument);
    if (!argument.option) {
      ++fileCount;
    } else if (asksForHelp(argument.text)) {
      showHelp(programPath, configurationAccess());
    } else {
      parseOption(argument.text);
    }
  }
  return fileCount;
}

int countFiles(int argumentCount, const Argument* arguments) {
  int fileCount = 0;
  for (int index = 1; index < argumentCount; ++index)
    if (!arguments[index].option) ++fileCount;
  return fileCount;
}

bool onlySizeShown() {
  return settings.showSize && !settings.showBits && !settings.showColors &&
         !settings.showResolution && !settings.showFraction &&
         !settings.showPercent && !settings.showType && !settings.showVersion;
}

// The program path lives as long as the process.  Not a local static: its
// guard would set the thread library up on Windows at every start.
StoredPath programPath;

}  // namespace

int runProgram(int argumentCount, Argument* arguments) {
  if (!locateProgramPath(arguments[0], &programPath) &&
      !runningProgramFile(&programPath))
    programPath = {arguments[0].stored, arguments[0].text};
  loadConfigFile(programPath, &settings.switchChar);

  FileListing listing;
  RecordFormat records = RecordFormat::none;
  ProgressRequest progress = ProgressRequest::automatic;
  int fileCount = applyOptionsAndCountFiles(
      argumentCount, arguments, programPath, &listing, &records, &progress);
  // A list of names may hold none, and a folder no file: only a command
  // line without a name asks for the help screen.
  if (fileCount == 0 && listing.namesFrom == nullptr)
    showHelp(programPath, configurationAccess());
  startProgress(progress);
  buildFileList(listing, &argumentCount, &arguments);
  fileCount = countFiles(argumentCount, arguments);
  // Records are for scripts: one pass, no pages, no aligned columns.
  if (records != RecordFormat::none) {
    bool failed = runRecordPass(argumentCount, arguments, records);
    clearProgress();
    return failed ? 2 : 0;
  }

  resultPagerStart(settings.pauseOutput, 1);
  if (settings.pauseOutput) pagerAfterOutput(80, pagerPrompt);

  settings.sizeOnly = onlySizeShown();
  int32_t nameWidth = 0;
  if (fileCount == 1) settings.alignColumns = false;
  if (fileCount > 1 && settings.sizeOnly && settings.alignColumns) {
    nameWidth = maxOf(0, maxArgumentNameWidth(argumentCount, arguments, false));
    if (nameWidth > nameWidthCap) nameWidth = nameWidthCap;
  }

  bool failed = false;
  if (!settings.sizeOnly && settings.alignColumns)
    failed = runMeasuringPass(argumentCount, arguments, &nameWidth);
  if (nameWidth > nameWidthCap) nameWidth = nameWidthCap;
  finishColumnWidths();

  if (runPrintingPass(argumentCount, arguments, nameWidth)) failed = true;
  clearProgress();
  return failed ? 2 : 0;
}
