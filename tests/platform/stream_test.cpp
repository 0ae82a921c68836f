// The streams that files are read through: each file reads its own bytes,
// whatever the file before it left behind.

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "support/temp_files.h"

namespace {

// Bytes 0, 1, 2, ... 255, 0, 1, ... plus `offset`, `length` of them.
std::string countingBytes(size_t length, int offset) {
  std::string bytes(length, '\0');
  for (size_t index = 0; index < length; ++index)
    bytes[index] = static_cast<char>((index + static_cast<size_t>(offset)) & 0xFF);
  return bytes;
}

class FileStreams : public testing::Test {
 protected:
  TempDir directory;
  // Longer than a stream's buffer, so reads and seeks leave it.
  std::string longPath = directory.write("long.bin", countingBytes(20000, 0));
  std::string shortPath = directory.write("short.bin", countingBytes(300, 100));
};

TEST_F(FileStreams, SeeksAndTellsInsideAndBeyondTheFirstRead) {
  FILE* stream = openFileForReading(longPath.c_str());
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(streamByte(stream), 0);
  EXPECT_EQ(streamTell(stream), 1);
  ASSERT_EQ(streamSeek(stream, 250, SEEK_CUR), 0);
  EXPECT_EQ(streamByte(stream), 251);
  ASSERT_EQ(streamSeek(stream, 15000, SEEK_SET), 0);
  EXPECT_EQ(streamByte(stream), 15000 & 0xFF);
  ASSERT_EQ(streamSeek(stream, 10, SEEK_SET), 0);  // back inside
  EXPECT_EQ(streamByte(stream), 10);
  ASSERT_EQ(streamSeek(stream, 0, SEEK_END), 0);
  EXPECT_EQ(streamTell(stream), 20000);
  EXPECT_EQ(streamByte(stream), EOF);
  EXPECT_TRUE(streamAtEnd(stream));
  ASSERT_EQ(streamSeek(stream, 30000, SEEK_SET), 0);  // past the end is allowed
  EXPECT_FALSE(streamAtEnd(stream));
  EXPECT_EQ(streamByte(stream), EOF);
  EXPECT_EQ(closeFile(stream), 0);
}

TEST_F(FileStreams, NextFileStartsFreshAfterOneLeftAtItsEnd) {
  FILE* first = openFileForReading(longPath.c_str());
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(streamSeek(first, 5000, SEEK_SET), 0);
  EXPECT_EQ(streamByte(first), 5000 & 0xFF);
  ASSERT_EQ(streamSeek(first, 0, SEEK_END), 0);
  EXPECT_EQ(streamByte(first), EOF);
  closeFile(first);

  FILE* second = openFileForReading(shortPath.c_str());
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(streamAtEnd(second));
  EXPECT_FALSE(streamInError(second));
  EXPECT_EQ(streamTell(second), 0);
  EXPECT_EQ(streamByte(second), 100);
  // An offset that the first file's bytes covered, past this one's end.
  ASSERT_EQ(streamSeek(second, 5000, SEEK_SET), 0);
  EXPECT_EQ(streamByte(second), EOF);
  ASSERT_EQ(streamSeek(second, 0, SEEK_END), 0);
  EXPECT_EQ(streamTell(second), 300);
  ASSERT_EQ(streamSeek(second, 299, SEEK_SET), 0);
  EXPECT_EQ(streamByte(second), (299 + 100) & 0xFF);
  rewind(second);  // the C library's own seek, as tests use it
  EXPECT_EQ(streamByte(second), 100);
  closeFile(second);
}

// Offsets that the last file's stream had reached are no part of the next
// file's stream: a seek there in a shorter file finds its end.
TEST_F(FileStreams, NextFileDoesNotInheritTheLastFilesOffsets) {
  FILE* first = openFileForReading(longPath.c_str());
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(streamSeek(first, 15000, SEEK_SET), 0);
  EXPECT_EQ(streamByte(first), 15000 & 0xFF);  // bytes 15000 to 20000 read
  closeFile(first);

  FILE* second = openFileForReading(shortPath.c_str());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(streamByte(second), 100);  // all 300 bytes read
  ASSERT_EQ(streamSeek(second, 20100, SEEK_SET), 0);
  EXPECT_EQ(streamByte(second), EOF);
  EXPECT_EQ(streamTell(second), 20100);
  closeFile(second);
}

TEST_F(FileStreams, PushedBackBytesDoNotReachTheNextFile) {
  FILE* first = openFileForReading(shortPath.c_str());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(streamByte(first), 100);
  // Not the byte read: the C library keeps it apart from the buffer.
  ASSERT_EQ(ungetc('x', first), 'x');
  closeFile(first);

  for (const std::string& path : {longPath, shortPath}) {
    FILE* next = openFileForReading(path.c_str());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(streamByte(next), path == longPath ? 0 : 100) << path;
    EXPECT_EQ(streamTell(next), 1) << path;
    closeFile(next);
  }
}

TEST_F(FileStreams, TwoFilesOpenAtOnceReadTheirOwnBytes) {
  FILE* first = openFileForReading(longPath.c_str());
  FILE* second = openFileForReading(shortPath.c_str());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(streamByte(second), 100);
  EXPECT_EQ(streamByte(first), 0);
  closeFile(first);
  ASSERT_EQ(streamSeek(second, 10, SEEK_SET), 0);
  EXPECT_EQ(streamByte(second), 110);
  FILE* third = openFileForReading(longPath.c_str());
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(streamByte(third), 0);
  EXPECT_EQ(streamByte(second), 111);
  closeFile(second);
  closeFile(third);
}

TEST_F(FileStreams, QueryThenOpenReadsThePathOpened) {
  EXPECT_EQ(queryFileAttributes(longPath.c_str()) & 0x10, 0);
  FILE* other = openFileForReading(shortPath.c_str());  // not the one queried
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(streamByte(other), 100);
  closeFile(other);

  EXPECT_EQ(queryFileAttributes(shortPath.c_str()) & 0x10, 0);
  FILE* same = openFileForReading(shortPath.c_str());
  ASSERT_NE(same, nullptr);
  EXPECT_EQ(streamByte(same), 100);
  ASSERT_EQ(streamSeek(same, 0, SEEK_END), 0);
  EXPECT_EQ(streamTell(same), 300);
  fclose(same);  // fclose closes such a stream as well

  FILE* after = openFileForReading(longPath.c_str());
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(streamByte(after), 0);
  closeFile(after);
}

}  // namespace
