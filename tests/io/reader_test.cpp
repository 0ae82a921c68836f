// The byte reader: the indicator rules the header walk relies on, seeks
// inside and beyond the buffered bytes, and each file reading its own
// bytes, over memory and over real files.

#include <string>

#include <gtest/gtest.h>

#include "io/reader.h"
#include "jpeg/jpeg.h"
#include "support/arguments.h"
#include "support/jpeg_builder.h"
#include "support/temp_files.h"

namespace {

// Bytes 0, 1, 2, ... 255, 0, 1, ... plus `offset`, `length` of them.
std::string countingBytes(size_t length, int offset = 0) {
  std::string bytes(length, '\0');
  for (size_t index = 0; index < length; ++index)
    bytes[index] = static_cast<char>((index + static_cast<size_t>(offset)) & 0xFF);
  return bytes;
}

// The rules every source keeps, run over memory and over a file.
void expectIndicatorRules(ByteReader* reader, int64_t length) {
  EXPECT_EQ(readerByte(reader), 0);
  EXPECT_EQ(readerTell(reader), 1);
  ASSERT_EQ(readerSkip(reader, 250), 0);
  EXPECT_EQ(readerByte(reader), 251);
  ASSERT_EQ(seekReaderTo(reader, 15000), 0);  // beyond the first read
  EXPECT_EQ(readerByte(reader), 15000 & 0xFF);
  ASSERT_EQ(seekReaderTo(reader, 10), 0);  // back inside
  EXPECT_EQ(readerByte(reader), 10);
  EXPECT_TRUE(readerUnread(reader));
  EXPECT_EQ(readerByte(reader), 10);

  ASSERT_EQ(seekReaderTo(reader, length - 1), 0);
  EXPECT_EQ(readerByte(reader), (length - 1) & 0xFF);
  EXPECT_FALSE(readerAtEnd(reader));
  EXPECT_EQ(readerByte(reader), endOfInput);  // a read past the end
  EXPECT_TRUE(readerAtEnd(reader));
  EXPECT_FALSE(readerInError(reader));
  EXPECT_FALSE(readerUnread(reader));
  EXPECT_EQ(readerByte(reader), endOfInput);  // the end holds

  ASSERT_EQ(seekReaderTo(reader, length + 5000), 0);  // past the end: allowed
  EXPECT_FALSE(readerAtEnd(reader));
  EXPECT_EQ(readerTell(reader), length + 5000);
  EXPECT_EQ(readerByte(reader), endOfInput);
  EXPECT_TRUE(readerFailed(reader));

  EXPECT_EQ(seekReaderTo(reader, -1), -1);
  ASSERT_EQ(seekReaderTo(reader, 3), 0);
  EXPECT_FALSE(readerFailed(reader));
  EXPECT_EQ(readerByte(reader), 3);
  EXPECT_EQ(readerLength(reader), length);
}

TEST(MemoryReader, KeepsTheIndicatorRules) {
  ReaderOf reader(countingBytes(20000));
  expectIndicatorRules(reader, 20000);
}

TEST(MemoryReader, AFailingReadIsAnErrorThatHoldsUntilASeek) {
  ReaderOf reader(countingBytes(100), 40);
  ASSERT_EQ(seekReaderTo(reader, 39), 0);
  EXPECT_EQ(readerByte(reader), 39);
  EXPECT_EQ(readerByte(reader), endOfInput);
  EXPECT_TRUE(readerInError(reader));
  EXPECT_FALSE(readerAtEnd(reader));
  ASSERT_EQ(seekReaderTo(reader, 60), 0);  // the seek succeeds ...
  EXPECT_FALSE(readerInError(reader));
  EXPECT_EQ(readerByte(reader), endOfInput);  // ... and the read fails again
  EXPECT_TRUE(readerInError(reader));
  ASSERT_EQ(seekReaderTo(reader, 5), 0);
  EXPECT_EQ(readerByte(reader), 5);
}

TEST(MemoryReader, AFailureOutlastsTheSeekThatClearsIt) {
  ReaderOf reader(countingBytes(100), 40);
  ASSERT_EQ(seekReaderTo(reader, 39), 0);
  EXPECT_FALSE(readerEverFailed(reader));
  EXPECT_EQ(readerByte(reader), 39);
  EXPECT_EQ(readerByte(reader), endOfInput);
  ASSERT_EQ(seekReaderTo(reader, 0), 0);
  EXPECT_FALSE(readerInError(reader));
  EXPECT_TRUE(readerEverFailed(reader));  // the walk passed over a failure
  EXPECT_EQ(readerByte(reader), 0);
  EXPECT_TRUE(readerEverFailed(reader));
}

TEST(MemoryReader, AnEmptyInputEndsAtOnce) {
  ReaderOf reader("");
  EXPECT_EQ(readerByte(reader), endOfInput);
  EXPECT_TRUE(readerAtEnd(reader));
  EXPECT_EQ(readerLength(reader), 0);
}

TEST(ClosedReader, MeetsTheEndAndClosesTwice) {
  ByteReader reader;
  openMemoryReader(&reader, "", 0);
  EXPECT_EQ(closeReader(&reader), 0);
  EXPECT_FALSE(readerIsOpen(&reader));
  EXPECT_EQ(readerByte(&reader), endOfInput);
  EXPECT_EQ(closeReader(&reader), 0);
}

class FileReaders : public testing::Test {
 protected:
  TempDir directory;
  // Longer than one read, so reads and seeks leave the buffer.
  std::string longPath = directory.write("long.bin", countingBytes(20000));
  std::string shortPath = directory.write("short.bin", countingBytes(300, 100));
};

TEST_F(FileReaders, KeepTheIndicatorRules) {
  ByteReader reader;
  EXPECT_EQ(openFileReader(storedOf(longPath).c_str(), &reader) & 0x10, 0);
  ASSERT_TRUE(readerIsOpen(&reader));
  expectIndicatorRules(&reader, 20000);
  EXPECT_EQ(closeReader(&reader), 0);
}

TEST_F(FileReaders, AReaderIsAWindowAndAFewFieldsWhateverItsSource) {
  // The file source holds its block; a reader over memory holds no more
  // than the window over it.
  EXPECT_LT(sizeof(ByteReader), 160u);
  ByteReader reader;
  openFileReader(storedOf(longPath).c_str(), &reader);
  EXPECT_EQ(readerByte(&reader), 0);
  ASSERT_NE(reader.file, nullptr);
  closeReader(&reader);
  EXPECT_EQ(reader.file, nullptr);
  std::string bytes = countingBytes(100);
  openMemoryReader(&reader, bytes.data(), bytes.size());
  EXPECT_EQ(reader.file, nullptr);
  closeReader(&reader);
}

TEST_F(FileReaders, EachFileReadsItsOwnBytesWithTwoOpenAtOnce) {
  ByteReader first, second;
  openFileReader(storedOf(longPath).c_str(), &first);
  ASSERT_EQ(seekReaderTo(&first, 5000), 0);
  EXPECT_EQ(readerByte(&first), 5000 & 0xFF);
  openFileReader(storedOf(shortPath).c_str(), &second);
  EXPECT_EQ(readerByte(&second), 100);
  EXPECT_EQ(readerByte(&first), 5001 & 0xFF);
  ASSERT_EQ(seekReaderTo(&second, 299), 0);
  EXPECT_EQ(readerByte(&second), (299 + 100) & 0xFF);
  EXPECT_EQ(readerByte(&second), endOfInput);
  EXPECT_EQ(readerLength(&second), 300);
  EXPECT_EQ(readerLength(&first), 20000);
  closeReader(&first);
  closeReader(&second);
}

TEST_F(FileReaders, TellWhatThePathNames) {
  ByteReader reader;
  EXPECT_EQ(openFileReader(storedOf(directory.path()).c_str(), &reader) & 0x10, 0x10);
  EXPECT_FALSE(readerIsOpen(&reader));
  EXPECT_EQ(openFileReader(storedOf(directory.file("missing")).c_str(), &reader), -1);
  EXPECT_FALSE(readerIsOpen(&reader));
  std::string empty = directory.write("empty.bin", "");
  EXPECT_NE(openFileReader(storedOf(empty).c_str(), &reader), -1);
  ASSERT_TRUE(readerIsOpen(&reader));
  EXPECT_FALSE(readerFailed(&reader));  // opening reads nothing yet for the walk
  EXPECT_EQ(readerByte(&reader), endOfInput);
  EXPECT_TRUE(readerAtEnd(&reader));
  EXPECT_FALSE(readerInError(&reader));
  closeReader(&reader);
}

// How far a walk wanted its input: one past the furthest byte that a read,
// a skip or a seek followed by a read reached, whether the bytes were
// there or not, and wherever the walk went afterwards.
TEST(WantedEnd, IsOnePastTheFurthestByteAskedFor) {
  std::string bytes = countingBytes(100);
  ByteReader reader;
  openMemoryReader(&reader, bytes.data(), bytes.size());
  EXPECT_EQ(readerWantedEnd(&reader), 0);
  readerByte(&reader);
  readerByte(&reader);
  EXPECT_EQ(readerWantedEnd(&reader), 2);
  ASSERT_EQ(seekReaderTo(&reader, 60), 0);
  readerByte(&reader);
  ASSERT_EQ(seekReaderTo(&reader, 10), 0);  // an Exif value, and back
  EXPECT_EQ(readerWantedEnd(&reader), 61);
  ASSERT_EQ(seekReaderTo(&reader, 500), 0);  // past the end, then a read
  EXPECT_EQ(readerByte(&reader), endOfInput);
  ASSERT_EQ(seekReaderTo(&reader, 20), 0);
  EXPECT_EQ(readerByte(&reader), 20);
  EXPECT_EQ(readerWantedEnd(&reader), 501);
  EXPECT_EQ(readerMissedOffset(&reader), 500);
  ASSERT_EQ(readerSkip(&reader, 79), 0);  // to the end, within the window
  EXPECT_EQ(readerByte(&reader), endOfInput);
  EXPECT_EQ(readerWantedEnd(&reader), 501);
}

TEST(WantedEnd, AWalkThatEndsInsideTheBytesWantedNoMore) {
  JpegBuilder jpeg;
  jpeg.soi().jfif().sof(0, 8, 16, 16, 3).sos().padTo(4000);
  ReaderOf reader(jpeg.bytes());
  JpegInfo info;
  ASSERT_EQ(inspectJpeg(reader, &info, true), success);
  int64_t header = static_cast<int64_t>(jpeg.bytes().find("\xff\xc0")) + 10;
  EXPECT_EQ(readerWantedEnd(reader), header);
  // Cut anywhere before that, the walk asks for more than it was given.
  for (int64_t cut : {int64_t{1}, int64_t{20}, header - 1}) {
    ReaderOf shorter(jpeg.prefix(static_cast<size_t>(cut)));
    inspectJpeg(shorter, &info, true);
    EXPECT_GT(readerWantedEnd(shorter), cut) << cut;
  }
}

}  // namespace
