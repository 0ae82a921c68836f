// The byte reader over input that cannot seek (a pipe), and over a file
// at an offset beyond the largest.

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "io/reader.h"
#include "support/temp_files.h"

namespace {

std::string countingBytes(size_t length) {
  std::string bytes(length, '\0');
  for (size_t index = 0; index < length; ++index)
    bytes[index] = static_cast<char>(index & 0xFF);
  return bytes;
}

// A pipe whose writer sends `bytes` in small writes, then closes.
class PipeReader : public testing::Test {
 protected:
  void open(const std::string& bytes) {
    signal(SIGPIPE, SIG_IGN);  // the reader may close before the writer ends
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    writer = std::thread([bytes, end = ends[1]] {
      for (size_t at = 0; at < bytes.size();) {
        ssize_t count = write(end, bytes.data() + at,
                              bytes.size() - at < 3000 ? bytes.size() - at : 3000);
        if (count <= 0) break;
        at += static_cast<size_t>(count);
      }
      close(end);
    });
    ASSERT_TRUE(startFileReader(&reader, ends[0], true));
  }
  void TearDown() override {
    closeReader(&reader);
    if (writer.joinable()) writer.join();
  }
  ByteReader reader;
  std::thread writer;
};

TEST_F(PipeReader, SkipsForwardByReadingAndSeeksBackWithinWhatItKeeps) {
  open(countingBytes(300000));
  EXPECT_EQ(readerByte(&reader), 0);
  ASSERT_EQ(readerSkip(&reader, 99999), 0);
  EXPECT_EQ(readerTell(&reader), 100000);
  EXPECT_EQ(readerByte(&reader), 100000 & 0xFF);
  ASSERT_EQ(seekReaderTo(&reader, 100001 - 60000), 0);  // an Exif value away
  EXPECT_EQ(readerByte(&reader), (100001 - 60000) & 0xFF);
  ASSERT_EQ(seekReaderTo(&reader, 150000), 0);
  EXPECT_EQ(readerByte(&reader), 150000 & 0xFF);
  EXPECT_EQ(readerLength(&reader), -1);
}

TEST_F(PipeReader, ASeekBeyondWhatItKeepsFailsAndStopsTheReads) {
  open(countingBytes(300000));
  ASSERT_EQ(seekReaderTo(&reader, 200000), 0);
  EXPECT_EQ(readerByte(&reader), 200000 & 0xFF);
  EXPECT_EQ(seekReaderTo(&reader, 200000 - readerTurnWindowSize - 1), -1);
  EXPECT_TRUE(readerInError(&reader));
  EXPECT_EQ(readerByte(&reader), endOfInput);
  ASSERT_EQ(seekReaderTo(&reader, 200001), 0);  // where it stood: kept
  EXPECT_EQ(readerByte(&reader), 200001 & 0xFF);
}

TEST_F(PipeReader, KeepsAtLeastItsLastBytesBackWhereverItSkipped) {
  open(countingBytes(300000));
  ASSERT_EQ(seekReaderTo(&reader, 200000), 0);
  EXPECT_EQ(readerByte(&reader), 200000 & 0xFF);
  // A seek ahead leaves no bytes in the window; coming back, the refill
  // finds the kept ones.
  ASSERT_EQ(seekReaderTo(&reader, 250000), 0);
  EXPECT_EQ(readerByte(&reader), 250000 & 0xFF);
  int64_t oldest = 250001 - static_cast<int64_t>(readerKeptBack);
  ASSERT_EQ(seekReaderTo(&reader, oldest), 0);
  EXPECT_EQ(readerByte(&reader), oldest & 0xFF);
  EXPECT_EQ(seekReaderTo(&reader, 250001 - static_cast<int64_t>(readerTurnWindowSize) - 1), -1);
}

// Step by step back from where it stands: each byte still held reads as
// it was, and the first seek past them fails rather than reading on.
TEST_F(PipeReader, EveryHeldByteReadsBackAndTheOneBeforeThemFails) {
  open(countingBytes(300000));
  ASSERT_EQ(seekReaderTo(&reader, 250000), 0);
  ASSERT_EQ(readerByte(&reader), 250000 & 0xFF);
  int64_t oldest = 250000;
  while (seekReaderTo(&reader, oldest - 1) == 0) {
    --oldest;
    ASSERT_EQ(readerByte(&reader), oldest & 0xFF) << "at " << oldest;
  }
  EXPECT_TRUE(readerInError(&reader));
  EXPECT_EQ(reader.lastError, ESPIPE);
  EXPECT_GE(250001 - oldest, static_cast<int64_t>(readerKeptBack));
  EXPECT_LE(250001 - oldest, static_cast<int64_t>(readerTurnWindowSize));
}

TEST_F(PipeReader, ASeekPastTheEndMeetsTheEndAndCanComeBack) {
  open(countingBytes(1000));
  ASSERT_EQ(seekReaderTo(&reader, 5000), 0);
  EXPECT_EQ(readerByte(&reader), endOfInput);
  EXPECT_TRUE(readerAtEnd(&reader));
  EXPECT_FALSE(readerInError(&reader));
  ASSERT_EQ(seekReaderTo(&reader, 999), 0);
  EXPECT_EQ(readerByte(&reader), 999 & 0xFF);
  EXPECT_EQ(readerByte(&reader), endOfInput);
}

}  // namespace

namespace {

// A read the system refuses (a folder's descriptor) is an error, not the
// end of the input, whichever way the reader reads.
TEST(FailedRead, IsAnErrorNotTheEnd) {
  TempDir directory;
  for (bool inTurn : {false, true}) {
    int descriptor = ::open(directory.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(descriptor, 0);
    ByteReader reader;
    ASSERT_TRUE(startFileReader(&reader, descriptor, inTurn));
    EXPECT_EQ(readerByte(&reader), endOfInput) << "in turn: " << inTurn;
    EXPECT_TRUE(readerInError(&reader)) << "in turn: " << inTurn;
    EXPECT_FALSE(readerAtEnd(&reader)) << "in turn: " << inTurn;
    EXPECT_EQ(reader.lastError, EISDIR) << "in turn: " << inTurn;
    closeReader(&reader);
  }
}

TEST(PositionedReader, AnOffsetBeyondTheLargestFailsAsAnOverflow) {
  TempDir directory;
  std::string path = directory.write("long.bin", countingBytes(20000));
  ByteReader reader;
  openFileReader(path.c_str(), &reader);
  ASSERT_EQ(seekReaderTo(&reader, INT64_MAX - 10), 0);
  EXPECT_EQ(readerByte(&reader), endOfInput);
  EXPECT_TRUE(readerInError(&reader));
  EXPECT_EQ(reader.lastError, EOVERFLOW);
  closeReader(&reader);
}

}  // namespace

namespace {

// The descriptors below `below` open in this process, counted from the
// system's list.
int openDescriptorCount(int below = INT_MAX) {
  DIR* listing = opendir("/proc/self/fd");
  if (listing == nullptr) return -1;
  int count = 0;
  while (struct dirent* entry = readdir(listing)) {
    if (entry->d_name[0] == '.') continue;
    int descriptor = atoi(entry->d_name);
    if (descriptor != dirfd(listing) && descriptor < below) ++count;
  }
  closedir(listing);
  return count;
}

// A soft limit on descriptors for the length of a test, restored after.
class DescriptorLimit : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    if (openDescriptorCount() < 0) GTEST_SKIP() << "no /proc/self/fd here";
  }
  void TearDown() override {
    for (int descriptor : spent) close(descriptor);
    setrlimit(RLIMIT_NOFILE, &saved);
  }
  bool limitTo(rlim_t count) {
    struct rlimit lower = saved;
    lower.rlim_cur = count;
    return count <= saved.rlim_max && setrlimit(RLIMIT_NOFILE, &lower) == 0;
  }
  struct rlimit saved;
  std::vector<int> spent;
};

// The count is what the limit leaves beside the descriptors open: the
// passes start no thread where it says none are free.
TEST_F(DescriptorLimit, FreeDescriptorsAreTheLimitLessThoseOpen) {
  for (rlim_t limit : {rlim_t{64}, rlim_t{1000}, rlim_t{4096}}) {
    SCOPED_TRACE(limit);
    ASSERT_TRUE(limitTo(limit));
    EXPECT_EQ(freeDescriptorCount(),
              static_cast<int>(limit) - openDescriptorCount(static_cast<int>(limit)));
  }
  ASSERT_TRUE(limitTo(64));
  int before = freeDescriptorCount();
  for (int k = 0; k < 10; ++k) spent.push_back(open("/dev/null", O_RDONLY));
  EXPECT_EQ(freeDescriptorCount(), before - 10);
}

// An open refused for want of descriptors is a shortage, not a file that
// cannot be read: a thread reading ahead leaves such a file to the
// calling thread rather than report it inaccessible.
TEST_F(DescriptorLimit, AnOpenWithoutDescriptorsIsAShortage) {
  TempDir directory;
  std::string path = directory.write("f.jpg", countingBytes(100));
  ASSERT_TRUE(limitTo(static_cast<rlim_t>(openDescriptorCount() + 4)));
  for (;;) {
    int descriptor = open("/dev/null", O_RDONLY);
    if (descriptor < 0) break;
    spent.push_back(descriptor);
  }
  ByteReader reader;
  EXPECT_EQ(openFileReader(path.c_str(), &reader), 0x20);
  EXPECT_FALSE(readerIsOpen(&reader));
  EXPECT_EQ(reader.lastError, EMFILE);
  EXPECT_TRUE(readerShortOfResources(&reader));
}

}  // namespace
