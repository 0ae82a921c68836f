// The configuration files on POSIX: every file that loading, listing and
// the help screen's test open is closed again, a large one too, which is
// read from the file itself rather than from memory.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "driver/config.h"
#include "settings/settings.h"
#include "support/temp_files.h"
#include "text/text.h"

namespace {

std::string userFile;

bool userFilePath(StoredPath* path) {
  *path = storedPathOfText(userFile.c_str());
  return true;
}

// The lowest free descriptor: one left open below it raises it.
int lowestFreeDescriptor() {
  int descriptor = open("/dev/null", O_RDONLY);
  close(descriptor);
  return descriptor;
}

TEST(ConfigFilesPosix, EveryFileOpenedIsClosedAgain) {
  TempDir directory;
  const std::string small = "/ag\n";
  const std::string large = "/ag\n" + std::string(1024 * 1024, '#') + "\n";
  bool (*savedUserPath)(StoredPath*) = configUserPath;
  configUserPath = userFilePath;
  for (const std::string* bytes : {&small, &large}) {
    SCOPED_TRACE(bytes->size());
    std::string program = directory.file("pixdim");
    std::string config = directory.write("pixdim.cfg", *bytes);
    userFile = directory.write("user.cfg", *bytes);
    int lowest = lowestFreeDescriptor();
    settings = Settings{};
    loadConfigFile(storedPathOfText(program.c_str()), &settings.switchChar);
    EXPECT_FALSE(settings.alignColumns);  // both files were read
    EXPECT_EQ(lowestFreeDescriptor(), lowest) << "after loading";
    {
      CapturedOutput output;
      listConfigOptions(storedPathOfText(config.c_str()), '/');
      EXPECT_EQ(output.text(), "/ag\n");
    }
    EXPECT_EQ(lowestFreeDescriptor(), lowest) << "after listing";
    EXPECT_TRUE(configFileOpens(storedPathOfText(config.c_str())));
    EXPECT_EQ(lowestFreeDescriptor(), lowest) << "after the test for the file";
  }
  configUserPath = savedUserPath;
  settings = Settings{};
}

}  // namespace
