// The structure check over built files: every outcome, every kind of place
// a file can be cut or broken, fed whole and in pieces.

#include "jpeg/check.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <thread>
#include <string>
#include <vector>

#include "jpeg/jpeg.h"
#include "support/jpeg_builder.h"

#ifndef _WIN32
#include <signal.h>
#include <unistd.h>
#endif

namespace {

// Entropy-coded data with a stuffed zero and fill bytes before its end.
const std::string kScanData("\x12\x34\xFF\x00\x56\x78\x9A", 7);

// Joins copies of the seven scan bytes with one two-byte restart marker between neighbours, so n
// numbers give 9 * n + 7 bytes. The marker at index i starts at 9 * i + 7: for {0, 1, 3} the third
// lies at 2 * 9 + 7 = 25. Numbers must stay within 0 to 7, since D8 is already SOI.
std::string restarts(const std::vector<int>& numbers) {
  std::string data = kScanData;
  for (int number : numbers) {
    data += '\xFF';
    data += static_cast<char>(0xD0 + number);
    data += kScanData;
  }
  return data;
}

// Writes everything a baseline file needs before its first scan, and returns the same builder so
// that a case can go on chaining. Cases that need a defect this early, such as a scan before the
// frame, build their own start instead.
JpegBuilder& header(JpegBuilder& jpeg) {
  return jpeg.soi().jfif().dqt().dht().sof(0, 8, 16, 16, 3);
}

// DD defines the restart interval as two bytes, so the interval must fit 16 bits. The tests set 1,
// 2 or 4 over the same seven-byte stretches of data: what counts for the check is that an interval
// is set, not how much data lies between two markers.
JpegBuilder& restartInterval(JpegBuilder& jpeg, int interval) {
  return jpeg.segment(0xDD, be16(static_cast<uint32_t>(interval)));
}

// The smallest whole file the tests use, with one scan. The cut, trailing and reader tests all
// derive their input from it.
std::string baseline() {
  JpegBuilder jpeg;
  header(jpeg).sos().raw(kScanData).eoi();
  return jpeg.bytes();
}

// A progressive file: a scan for every band, with tables between scans.
std::string progressive(int scans) {
  JpegBuilder jpeg;
  jpeg.soi().jfif().dqt().sof(2, 8, 16, 16, 3);
  // Each DHT also ends the data of the scan before it, so the check has to leave scan data and
  // enter it again for every scan.
  for (int scan = 0; scan < scans; ++scan) jpeg.dht().sos().raw(kScanData);
  jpeg.eoi();
  return jpeg.bytes();
}

// Feeds the bytes in order through one check, whose state must carry over whatever a piece
// boundary splits. A piece of 0 would never advance, so callers pass at least 1. Empty input feeds
// nothing at all and goes straight to the finish.
CheckResult checkInPieces(const std::string& bytes, size_t piece) {
  StructureCheck check;
  startCheck(&check);
  const unsigned char* data =
      reinterpret_cast<const unsigned char*>(bytes.data());
  for (size_t at = 0; at < bytes.size(); at += piece) {
    // The last piece is only what is left: 10 bytes in pieces of 7 are fed as 7 and 3.
    size_t count = bytes.size() - at < piece ? bytes.size() - at : piece;
    feedCheck(&check, data + at, count);
  }
  return finishCheck(check);
}

// The result, the same whether the bytes come whole, one by one or in
// pieces of a few.
CheckResult checked(const std::string& bytes) {
  // One more than the size gives a single feed, and keeps the piece above 0 for an empty file.
  CheckResult whole = checkInPieces(bytes, bytes.size() + 1);
  // Pieces of one byte part every 0xFF from its code and the two bytes of every length field; the
  // others move the boundaries to different places.
  for (size_t piece : {1, 2, 3, 7}) {
    CheckResult pieces = checkInPieces(bytes, piece);
    EXPECT_EQ(pieces.outcome, whole.outcome) << "in pieces of " << piece;
    EXPECT_EQ(pieces.offset, whole.offset) << "in pieces of " << piece;
    EXPECT_EQ(pieces.trailingBytes, whole.trailingBytes);
    // This compares the pointers, not the text, so both runs must hand back the same constant
    // string, or null.
    EXPECT_EQ(pieces.reason, whole.reason);
  }
  return whole;
}

// A complete file has no place and no reason to report, hence -1 and null. Its trailing count is a
// real number, 0 where the file stops at EOI.
void expectComplete(const std::string& bytes, int64_t trailing = 0) {
  CheckResult result = checked(bytes);
  EXPECT_EQ(result.outcome, CheckOutcome::complete) << result.reason;
  EXPECT_EQ(result.offset, -1);
  EXPECT_EQ(result.trailingBytes, trailing);
  EXPECT_EQ(result.reason, nullptr);
}

// The offset of a truncated file is its length, the place where the next byte was missing, not the
// start of the segment or scan that was cut. Without an EOI nothing can trail, so that count is
// -1.
void expectTruncated(const std::string& bytes) {
  CheckResult result = checked(bytes);
  EXPECT_EQ(result.outcome, CheckOutcome::truncated) << result.reason;
  EXPECT_EQ(result.offset, static_cast<int64_t>(bytes.size()));
  EXPECT_EQ(result.trailingBytes, -1);
}

void expectDamaged(const std::string& bytes, int64_t offset,
                   const std::string& reason) {
  CheckResult result = checked(bytes);
  // The assertions leave this helper at the first mismatch, so that a null reason never reaches
  // the string built from it below. The caller's loop goes on with its next case.
  ASSERT_EQ(result.outcome, CheckOutcome::damaged);
  EXPECT_EQ(result.offset, offset);
  ASSERT_NE(result.reason, nullptr);
  EXPECT_EQ(std::string(result.reason), reason);
  EXPECT_EQ(result.trailingBytes, -1);
}

// ---- Complete -------------------------------------------------------------

TEST(StructureCheck, WellFormedFilesAreComplete) {
  expectComplete(baseline());
  expectComplete(progressive(10));
  JpegBuilder comments;
  header(comments).com("before").sos().raw(kScanData).com("after").eoi();
  expectComplete(comments.bytes());
  // A scan without data, fill bytes before markers, an empty comment.
  JpegBuilder sparse;
  // Fill bytes are extra 0xFF bytes before a marker's code. Those after SOS come while the check
  // is already in scan data, so they must not count as data or as a marker of their own.
  header(sparse).fill(3).segment(0xFE, "").sos().fill(2).eoi();
  expectComplete(sparse.bytes());
}

TEST(StructureCheck, BytesAfterEndOfImageAreCountedNotFaulted) {
  // A multi-picture file stores its further images behind the first EOI,
  // and those are not checked: a second image cut short is no defect.
  std::string second = baseline();
  // The 20 bytes begin with an SOI, which inside the image would be damage. After the first EOI it
  // is merely two of the trailing bytes.
  expectComplete(baseline() + second.substr(0, 20), 20);
  expectComplete(baseline() + std::string(5, '\0'), 5);
}

TEST(StructureCheck, TrailingBytesCountTheFileLengthWhereGiven) {
  std::string bytes = baseline();
  StructureCheck check;
  startCheck(&check);
  EXPECT_TRUE(feedCheck(&check,
                        reinterpret_cast<const unsigned char*>(bytes.data()),
                        bytes.size()));
  // Only the image itself was fed. The length given here is 1000 more, and the trailing count
  // comes from that difference, so a caller need not read the rest of a file to count it.
  CheckResult result = finishCheck(check, bytes.size() + 1000);
  EXPECT_EQ(result.outcome, CheckOutcome::complete);
  EXPECT_EQ(result.trailingBytes, 1000);
}

TEST(StructureCheck, RestartMarkersInSequenceAreComplete) {
  // Sixteen intervals: the numbers wrap from 7 to 0.
  std::vector<int> numbers;
  // Gives 0 to 7 twice, so that RST0 has to be accepted right after RST7.
  for (int index = 0; index < 16; ++index) numbers.push_back(index % 8);
  JpegBuilder jpeg;
  restartInterval(header(jpeg), 4).sos().raw(restarts(numbers)).eoi();
  expectComplete(jpeg.bytes());
  // Every scan counts from RST0 again.
  JpegBuilder scans;
  // This file has no quantisation or Huffman tables and is still expected to be complete: the
  // check looks at the structure, not at whether the image could be decoded.
  restartInterval(scans.soi().sof(2, 8, 16, 16, 3), 1);
  // The second scan starts at RST0 although the first stopped after RST2. A count carried over
  // would expect RST3 here and report damage.
  scans.sos().raw(restarts({0, 1, 2})).sos().raw(restarts({0, 1})).eoi();
  expectComplete(scans.bytes());
}

TEST(StructureCheck, HierarchicalFramesFollowOneAnother) {
  JpegBuilder jpeg;
  // DE announces a hierarchical image, in which several frames are allowed. Without it the second
  // frame header would be the defect that damageCases lists as "second frame header". DF, the
  // segment between the frames, is passed over like any other.
  jpeg.soi().segment(0xDE, std::string(7, '\x01')).sof(5, 8, 8, 8, 1);
  jpeg.sos().raw(kScanData).segment(0xDF, "\x11").sof(5, 8, 16, 16, 1);
  jpeg.sos().raw(kScanData).eoi();
  expectComplete(jpeg.bytes());
}

// ---- Truncated ------------------------------------------------------------

TEST(StructureCheck, AFileCutAnywhereBeforeItsEndIsTruncated) {
  std::string bytes = baseline();
  // Every cut: inside SOI, inside a marker, a length field, a segment's
  // payload, the scan header, the scan data (after a 0xFF too) and just
  // before EOI, or between its two bytes.
  for (size_t length = 0; length < bytes.size(); ++length) {
    SCOPED_TRACE("cut at " + std::to_string(length));
    expectTruncated(bytes.substr(0, length));
  }
}

TEST(StructureCheck, AProgressiveFileCutInALaterScanIsTruncated) {
  std::string bytes = progressive(12);
  // EOI and the last scan's data take 2 + 7 = 9 bytes, so this cut falls 11 bytes before that
  // data. Eleven whole scans in front do not make the file complete.
  expectTruncated(bytes.substr(0, bytes.size() - 20));
  // Takes away just the EOI: every scan is whole, and the file is still truncated.
  expectTruncated(bytes.substr(0, bytes.size() - 2));
}

// ---- Damaged --------------------------------------------------------------

struct DamageCase {
  // The name and the reason point to string literals, which outlive the builders and the list. The
  // bytes are a copy of what the builder made.
  const char* name;
  std::string bytes;
  // Counted from the start of the file to the first byte of the defect, which for a marker is its
  // 0xFF and not its code.
  int64_t offset;
  const char* reason;
};

// Each block notes the builder's size just before it writes the defect, so the expected offset
// follows the helpers if their segments change length. Nearly every file ends with EOI, because a
// missing end could turn the outcome into truncated.
std::vector<DamageCase> damageCases() {
  std::vector<DamageCase> cases;
  {
    JpegBuilder jpeg;
    restartInterval(header(jpeg), 2).sos();
    // The data starts here, right after the scan header. The two good stretches with their markers
    // take 2 * 9 bytes and the third stretch 7, so RST3, found where RST2 is due, stands 25 bytes
    // further on.
    size_t scan = jpeg.size();
    jpeg.raw(restarts({0, 1, 3})).eoi();
    cases.push_back({"restart markers out of order", jpeg.bytes(),
                     static_cast<int64_t>(scan + 2 * (7 + 2) + 7),
                     "restart marker out of sequence"});
  }
  {
    JpegBuilder jpeg;
    restartInterval(header(jpeg), 2).sos();
    size_t scan = jpeg.size();
    jpeg.raw(restarts({1})).eoi();
    cases.push_back({"a scan's first restart marker not RST0", jpeg.bytes(),
                     static_cast<int64_t>(scan + 7),
                     "restart marker out of sequence"});
  }
  {
    JpegBuilder jpeg;
    header(jpeg).sos();
    size_t scan = jpeg.size();
    // The number is right for a first marker. Only the absence of a DD segment makes it a defect,
    // hence a reason of its own.
    jpeg.raw(restarts({0})).eoi();
    cases.push_back({"restart markers without an interval", jpeg.bytes(),
                     static_cast<int64_t>(scan + 7),
                     "restart marker without a restart interval"});
  }
  {
    JpegBuilder jpeg;
    header(jpeg).sos().raw(kScanData);
    size_t stray = jpeg.size();
    jpeg.raw("\xFF\xD8").raw(kScanData).eoi();
    cases.push_back({"a stray SOI in scan data", jpeg.bytes(),
                     static_cast<int64_t>(stray),
                     "start of image inside the image"});
  }
  {
    // Another marker ends the scan; what follows it is no segment.
    JpegBuilder jpeg;
    // C4 is a table marker, so it ends the scan and is read as a segment. Its length of 4 covers
    // the two length bytes and two more, which puts the next marker at 4 bytes past the code. The
    // first scan byte, 0x12, stands there instead.
    header(jpeg).sos().raw(kScanData).raw("\xFF\xC4");
    size_t after = jpeg.size();
    jpeg.raw(std::string("\x00\x04\x00\x00", 4)).raw(kScanData).eoi();
    cases.push_back({"a stray marker in scan data", jpeg.bytes(),
                     static_cast<int64_t>(after + 4),
                     "stray byte between segments"});
  }
  {
    JpegBuilder jpeg;
    // The table segment closes the first scan, so the RST1 after it is outside scan data. Inside a
    // scan it would be reported as out of sequence, since RST0 is due first.
    restartInterval(header(jpeg), 1).sos().raw(kScanData).dht();
    size_t stray = jpeg.size();
    jpeg.raw("\xFF\xD1").sos().raw(kScanData).eoi();
    cases.push_back({"a restart marker between scans", jpeg.bytes(),
                     static_cast<int64_t>(stray),
                     "restart marker outside scan data"});
  }
  {
    // A second scan header whose length runs past the end of a file that
    // still ends with EOI.
    JpegBuilder jpeg;
    jpeg.soi().dqt().sof(2, 8, 16, 16, 3).dht().sos().raw(kScanData);
    size_t second = jpeg.size();
    // The length claims 0x4000 = 16384 bytes where only a few follow. Because the file still ends
    // with EOI, the length is taken to be wrong and the damage is placed at this segment, not at
    // the end of the file.
    jpeg.segmentWithLength(0xDA, 0x4000, std::string("\x01\x01\x00\x00\x3F\x00", 6))
        .raw(kScanData).eoi();
    cases.push_back({"a second scan whose segment runs past the end",
                     jpeg.bytes(), static_cast<int64_t>(second),
                     "segment runs past the end of the file"});
  }
  {
    JpegBuilder jpeg;
    header(jpeg);
    size_t at = jpeg.size();
    // The length field counts its own two bytes, so 2 is the least it can hold, for an empty
    // segment.
    jpeg.segmentWithLength(0xFE, 1, "").sos().raw(kScanData).eoi();
    cases.push_back({"a segment length below 2", jpeg.bytes(),
                     static_cast<int64_t>(at), "segment length below 2"});
  }
  {
    JpegBuilder jpeg;
    header(jpeg).sos().raw(kScanData);
    size_t second = jpeg.size();
    // The frame header comes after a finished scan and without a DE segment before it, so it
    // starts a second image and not a further hierarchical frame.
    jpeg.sof(0, 8, 16, 16, 3).sos().raw(kScanData).eoi();
    cases.push_back({"a second frame", jpeg.bytes(),
                     static_cast<int64_t>(second), "second frame header"});
  }
  {
    JpegBuilder jpeg;
    jpeg.soi().jfif().dqt();
    // The offset is that of the scan header, the first marker out of place. The missing frame
    // itself has no position to report.
    size_t scan = jpeg.size();
    jpeg.sos().raw(kScanData).eoi();
    cases.push_back({"a scan before the frame", jpeg.bytes(),
                     static_cast<int64_t>(scan),
                     "scan header before the frame header"});
  }
  {
    JpegBuilder jpeg;
    header(jpeg);
    size_t end = jpeg.size();
    jpeg.eoi();
    cases.push_back({"EOI before any scan", jpeg.bytes(),
                     static_cast<int64_t>(end), "end of image before any scan"});
  }
  {
    JpegBuilder jpeg;
    header(jpeg);
    size_t at = jpeg.size();
    jpeg.segment(0xDD, "\x00").sos().raw(kScanData).eoi();
    cases.push_back({"a restart interval segment of 3 bytes", jpeg.bytes(),
                     static_cast<int64_t>(at),
                     "restart interval segment of a wrong length"});
  }
  {
    JpegBuilder jpeg;
    header(jpeg);
    size_t at = jpeg.size();
    // The payload names two components but describes one. Two would need 1 + 2 * 2 + 3 = 8 bytes,
    // and there are 6.
    jpeg.segment(0xDA, std::string("\x02\x01\x00\x00\x3F\x00", 6))
        .raw(kScanData).eoi();
    cases.push_back({"a scan header shorter than its components",
                     jpeg.bytes(), static_cast<int64_t>(at),
                     "scan header of a wrong length"});
  }
  {
    JpegBuilder jpeg;
    header(jpeg);
    size_t at = jpeg.size();
    jpeg.segment(0x30, "xy").sos().raw(kScanData).eoi();
    cases.push_back({"a reserved marker", jpeg.bytes(),
                     static_cast<int64_t>(at), "reserved marker"});
  }
  // The reserved range's ends: 02 (01 is TEM, which stands alone) and BF
  // (C0 is a frame header).
  for (uint8_t code : {0x02, 0xBF}) {
    JpegBuilder jpeg;
    header(jpeg);
    size_t at = jpeg.size();
    jpeg.segment(code, "xy").sos().raw(kScanData).eoi();
    cases.push_back({code == 0x02 ? "the first reserved marker"
                                  : "the last reserved marker",
                     jpeg.bytes(), static_cast<int64_t>(at), "reserved marker"});
  }
  {
    // Five components, and a length that fits them: a scan takes four.
    JpegBuilder jpeg;
    header(jpeg);
    size_t at = jpeg.size();
    std::string components;
    for (int component = 1; component <= 5; ++component)
      components += std::string{static_cast<char>(component), '\x00'};
    // The payload is 1 + 5 * 2 + 3 = 14 bytes, just what five components need, so the length
    // agrees and only the limit of four can reject it.
    jpeg.segment(0xDA, "\x05" + components + std::string("\x00\x3F\x00", 3))
        .raw(kScanData).eoi();
    cases.push_back({"a scan header of five components", jpeg.bytes(),
                     static_cast<int64_t>(at), "scan header of a wrong length"});
  }
  {
    JpegBuilder jpeg;
    header(jpeg);
    size_t at = jpeg.size();
    // In scan data FF 00 stands for a plain 0xFF byte. Between segments a marker is due, so the
    // same pair is a defect there.
    jpeg.raw(std::string("\xFF\x00", 2)).sos().raw(kScanData).eoi();
    cases.push_back({"a stuffed zero between segments", jpeg.bytes(),
                     static_cast<int64_t>(at), "stuffed zero outside scan data"});
  }
  // A lone EOI is a valid marker, but a file must open with SOI. The fault is at offset 0, and the
  // file is not called truncated although it is only two bytes long.
  cases.push_back({"no SOI", "\xFF\xD9", 0, "no start of image"});
  return cases;
}

TEST(StructureCheck, DefectsAreDamagedAtTheOffendingMarker) {
  for (const DamageCase& damage : damageCases()) {
    SCOPED_TRACE(damage.name);
    expectDamaged(damage.bytes, damage.offset, damage.reason);
  }
}

TEST(StructureCheck, TheFirstDefectCountsAndTheRestIsNotRead) {
  JpegBuilder jpeg;
  restartInterval(header(jpeg), 1).sos();
  size_t scan = jpeg.size();
  // RST2 after RST0 is the first fault and RST5 the second. The offset is that of RST2, at 7 + 2 +
  // 7 = 16 bytes into the data. The missing EOI would mean truncated by itself, but damage already
  // found stands.
  jpeg.raw(restarts({0, 2, 5}));  // no EOI either
  expectDamaged(jpeg.bytes(), static_cast<int64_t>(scan + 7 + 2 + 7),
                "restart marker out of sequence");
}

TEST(StructureCheck, ASegmentCutShortInAFileWithoutEndIsTruncated) {
  // The same long scan header, in a file that does not end with EOI: the
  // missing bytes may be the segment's own.
  JpegBuilder jpeg;
  jpeg.soi().dqt().sof(2, 8, 16, 16, 3).sos().raw(kScanData);
  // The bytes after the short header may belong to the 16384 it promises, and no EOI says
  // otherwise. The offset is therefore the file's length and not this segment's start, as it is in
  // the matching case of damageCases.
  jpeg.segmentWithLength(0xDA, 0x4000, std::string("\x01\x01\x00\x00\x3F\x00", 6))
      .raw(kScanData);
  expectTruncated(jpeg.bytes());
}

TEST(StructureCheck, OutcomeKeys) {
  EXPECT_STREQ(checkOutcomeKey(CheckOutcome::complete), "complete");
  EXPECT_STREQ(checkOutcomeKey(CheckOutcome::truncated), "truncated");
  EXPECT_STREQ(checkOutcomeKey(CheckOutcome::damaged), "damaged");
  // An unchecked file has no key. Code that prints the outcome has to allow for null.
  EXPECT_EQ(checkOutcomeKey(CheckOutcome::unchecked), nullptr);
}

// ---- From a reader --------------------------------------------------------

TEST(CheckReaderToEnd, ChecksMemoryFromItsStartWhereverTheWalkStopped) {
  std::string bytes = baseline() + "tail";
  ReaderOf reader(bytes);
  // Leaves the reader away from the start, as a header walk would. A check that went on from here
  // would miss the SOI.
  readerSkip(reader, 30);
  // Far smaller than the file, so the check has to refill it several times and carry its state
  // across the refills.
  unsigned char buffer[16];
  CheckResult result;
  ASSERT_TRUE(checkReaderToEnd(reader, buffer, sizeof buffer, &result));
  EXPECT_EQ(result.outcome, CheckOutcome::complete);
  EXPECT_EQ(result.trailingBytes, 4);

  // The second reader has 40 bytes of the same image, and the offset has to be 40 whatever the
  // buffer size.
  ReaderOf cut(bytes.substr(0, 40));
  ASSERT_TRUE(checkReaderToEnd(cut, buffer, sizeof buffer, &result));
  EXPECT_EQ(result.outcome, CheckOutcome::truncated);
  EXPECT_EQ(result.offset, 40);
}

TEST(CheckReaderToEnd, KeptBytesOfInputThatWentOnAreNotTheWholeFile) {
  std::string bytes = baseline();
  ByteReader reader;
  // The last argument says that the input did not end with these 20 bytes. Calling them truncated
  // would blame the file for what was simply not kept, so the check declines and leaves the result
  // unchecked.
  openKeptReader(&reader, bytes.data(), 20, false);
  unsigned char buffer[16];
  CheckResult result;
  EXPECT_FALSE(checkReaderToEnd(&reader, buffer, sizeof buffer, &result));
  EXPECT_EQ(result.outcome, CheckOutcome::unchecked);
}

#ifndef _WIN32
// Input read in turn: its head is kept, as far as the header walk reads,
// and the rest is checked as it comes, never held.
class CheckPipe : public testing::Test {
 protected:
  void open(const std::string& bytes) {
    // The reader may close its end while the writer still has bytes. The signal would end the
    // whole test process; ignored, it lets write fail, and the loop stops on that.
    signal(SIGPIPE, SIG_IGN);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // The writer needs a thread of its own, since a pipe holds only so much and write waits once
    // it is full. It takes a copy of the bytes because the test's own string is gone by the time
    // TearDown joins the thread.
    writer = std::thread([bytes, end = ends[1]] {
      for (size_t at = 0; at < bytes.size();) {
        ssize_t count = write(end, bytes.data() + at, bytes.size() - at);
        if (count <= 0) break;
        at += static_cast<size_t>(count);
      }
      // The reader meets the end of the input only when the write end is closed. Left open, its
      // last read would wait for ever.
      close(end);
    });
    ASSERT_TRUE(startFileReader(&reader, ends[0], true));
  }
  void TearDown() override {
    // The kept head belongs to the fixture, and a reader opened over it only borrows the bytes. It
    // is therefore freed here, after the test has closed such a reader.
    free(head.bytes);
    // Closing comes before the join: a writer blocked on a full pipe is released only when the
    // read end goes away.
    closeReader(&reader);
    if (writer.joinable()) writer.join();
  }
  // Checks the piped input from its first byte to its last, in two steps that share one check. The
  // head has to come first, and the call works once per test, because a pipe cannot go back.
  CheckResult checkedInTurn() {
    StructureCheck check;
    startCheck(&check);
    EXPECT_TRUE(keepInputHead(&reader, &head, &check));
    std::vector<unsigned char> buffer(4096);
    CheckResult result;
    EXPECT_TRUE(checkRestOfInput(&reader, head, &check, buffer.data(),
                                 buffer.size(), &result));
    return result;
  }
  ByteReader reader;
  KeptBytes head;
  std::thread writer;
};

std::string longScan(size_t dataBytes) {
  JpegBuilder jpeg;
  // 0x55 is never mistaken for the start of a marker, so the scan can be made as long as a test
  // needs without stuffed zeros.
  header(jpeg).sos().raw(std::string(dataBytes, '\x55')).eoi();
  return jpeg.bytes();
}

TEST_F(CheckPipe, KeepsTheHeadAndChecksTheRestAsItComes) {
  std::string bytes = longScan(8 * checkReadSize) + "more";
  open(bytes);
  CheckResult result = checkedInTurn();
  EXPECT_EQ(result.outcome, CheckOutcome::complete);
  EXPECT_EQ(result.trailingBytes, 4);
  // The input holds more than eight reads' worth, the head less than two. This bound shows that
  // the rest was checked without being held in memory.
  EXPECT_LT(head.count, 2 * checkReadSize);
  EXPECT_EQ(head.bytes[0], 0xFF);
  // The header walk finds what it reads in the head.
  ByteReader kept;
  // Passes on whether the input ended within the head, so the kept reader can tell the end of the
  // file from the end of what was kept.
  openKeptReader(&kept, head.bytes, head.count, head.inputEnded);
  JpegInfo info;
  EXPECT_EQ(inspectJpeg(&kept, &info, true), success);
  EXPECT_EQ(info.width, 16);
  closeReader(&kept);
}

TEST_F(CheckPipe, InputThatEndsEarlyIsTruncatedAtItsLength) {
  std::string bytes = longScan(3 * checkReadSize);
  // Drops the two bytes of EOI and the last 98 of the scan data.
  bytes.resize(bytes.size() - 100);
  open(bytes);
  CheckResult result = checkedInTurn();
  EXPECT_EQ(result.outcome, CheckOutcome::truncated);
  // The offset counts from the start of the input, with the head included, although the rest was
  // checked by a separate call.
  EXPECT_EQ(result.offset, static_cast<int64_t>(bytes.size()));
}
#endif

// ---- Real files -----------------------------------------------------------

std::string corpusFolder() {
  // An unset or empty variable, or a folder whose facts.tsv cannot be opened, counts as no corpus.
  // The test is then skipped and does not fail.
  const char* folder = std::getenv("PIXDIM_CORPUS");
  if (folder == nullptr || *folder == '\0') return "";
  std::ifstream facts(std::string(folder) + "/facts.tsv");
  return facts ? folder : "";
}

struct CorpusRow {
  std::string path, walkerStatus;
};

// Takes the first and third of the tab-separated columns. From "a.jpg", "120" and "ok" it keeps
// "a.jpg" and "ok". The paths are relative to the corpus folder.
std::vector<CorpusRow> corpusRows(const std::string& folder) {
  std::ifstream facts(folder + "/facts.tsv");
  std::string line;
  std::getline(facts, line);  // the header: path, size, walker_status, ...
  std::vector<CorpusRow> rows;
  while (std::getline(facts, line)) {
    size_t first = line.find('\t');
    size_t second = line.find('\t', first + 1);
    // If the third column is the last one, no tab is found. The count computed from that is huge,
    // and substr stops at the end of the line.
    size_t third = line.find('\t', second + 1);
    rows.push_back({line.substr(0, first),
                    line.substr(second + 1, third - second - 1)});
  }
  return rows;
}

std::string fileBytes(const std::string& path) {
  // Binary mode keeps line-end bytes as they are on platforms that translate them in text, which
  // would shift every offset. A file that cannot be opened gives no bytes, and the check calls
  // that truncated.
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file),
                     std::istreambuf_iterator<char>());
}

// Files of the corpus that are not whole: files cut short on purpose,
// files with junk between segments, and decoders' crash inputs.
struct KnownDefect {
  const char* path;
  CheckOutcome outcome;
};
// The paths must match the first column of facts.tsv exactly. A corpus file that is not listed is
// expected to be complete, so a new file that is not whole needs a row here.
const std::vector<KnownDefect> kKnownDefects = {
    {"exiv2/issue_1833_poc.jpg", CheckOutcome::damaged},
    {"jpeg-decoder/138d3b9e0d9fbf641b8135981e597c3a.jpg", CheckOutcome::damaged},
    {"jpeg-decoder/21a84b8472f6d18f5bb5c0026e97cfaa.jpg", CheckOutcome::damaged},
    {"jpeg-decoder/21ad703b38e2c350215bb92a849486f3.jpg", CheckOutcome::damaged},
    {"jpeg-decoder/3cc4a7fc6481ea3681138da4643f3d16.jpg", CheckOutcome::damaged},
    {"jpeg-decoder/4838ece0d3900220d33528ee027289bc.jpg", CheckOutcome::damaged},
    {"jpeg-decoder/5482a54657765056f1a94116a8dbffe7.jpg", CheckOutcome::damaged},
    {"jpeg-decoder/56d4a1bb53241f7c5ed6ab531320a542.jpg", CheckOutcome::damaged},
    {"jpeg-decoder/5baad44ca4702949724234e35c5bb341.jpg", CheckOutcome::damaged},
    {"jpeg-decoder/8e5e74dbf9b68a322fbb9512db837329.jpg", CheckOutcome::damaged},
    {"jpeg-decoder/90e46387f562ca8fa106b51dfcda1dc6.jpg", CheckOutcome::damaged},
    {"jpeg-decoder/9efd60f04cd971daa83d3131e6d6f389.jpg", CheckOutcome::damaged},
    {"jpeg-decoder/ba60305ac83fe3d8ef01da1d9a0ecc79.jpg", CheckOutcome::damaged},
    {"jpeg-decoder/c3018ebe53d0046eecb58858ca869a99.jpg", CheckOutcome::damaged},
    {"jpeg-decoder/c8bc97335529d069a753c67475b8c82c.jpg", CheckOutcome::damaged},
    {"jpeg-decoder/cc4ee796d16c9fe68978166c7cd1ae1b.jpg", CheckOutcome::damaged},
    {"jpeg-decoder/derive-huffman-codes-overflow.jpg", CheckOutcome::damaged},
    {"jpeg-decoder/eddea4ef9629be031f750a8ff0b7497c.jpg", CheckOutcome::damaged},
    {"jpeg-decoder/ef1f8a057bb6056674fad92f6b8c0acd.jpg", CheckOutcome::damaged},
    {"jpeg-decoder/f006e96f3b27fdfaa075322d759ea2e8.jpg", CheckOutcome::damaged},
    {"jpeg-decoder/fd44dc63fa7bdd12ee34fc602231ef02.jpg", CheckOutcome::damaged},
    {"jpeg-decoder/id_001505,src_000633,op_flip1,pos_2,+cov.jpg", CheckOutcome::damaged},
    {"jpeg-decoder/id_003131,src_003114,op_havoc,rep_128,+cov.jpg", CheckOutcome::damaged},
    {"jpeg-decoder/id_004141,src_004138,op_int8,pos_44,val_+1,+cov.jpg", CheckOutcome::damaged},
    {"jpeg-decoder/id_005745,src_005744,op_flip1,pos_97.jpg", CheckOutcome::damaged},
    {"jpeg-decoder/id_005761,src_005759,op_flip1,pos_52.jpg", CheckOutcome::damaged},
    {"jpeg-decoder/invalid-dimensions.jpg", CheckOutcome::damaged},
    {"jpeg-decoder/missing-sos.jpg", CheckOutcome::damaged},
    {"jpeg-decoder/partial_progressive.jpg", CheckOutcome::damaged},
    {"pillow/jpeg_ff00_header.jpg", CheckOutcome::damaged},
    {"pillow/junk_jpeg_header.jpg", CheckOutcome::damaged},
    {"pillow/truncated_app14.jpg", CheckOutcome::damaged},
    {"pillow/truncated_jpeg.jpg", CheckOutcome::truncated},
    {"pillow/ultrahdr.jpg", CheckOutcome::truncated},
};

TEST(CheckCorpus, WellFormedFilesAreCompleteAndKnownDefectsAsListed) {
  std::string folder = corpusFolder();
  if (folder.empty())
    GTEST_SKIP() << "corpus folder absent (set PIXDIM_CORPUS to the folder "
                    "that holds facts.tsv)";
  int complete = 0, defects = 0;
  for (const CorpusRow& row : corpusRows(folder)) {
    // Only files whose header walk succeeded are checked. A listed defect with another status is
    // passed over without a failure.
    if (row.walkerStatus != "ok") continue;
    SCOPED_TRACE(row.path);
    std::string bytes = fileBytes(folder + "/" + row.path);
    // Runs the check five times on each file, once byte by byte, so real files also show that the
    // result does not depend on the pieces.
    CheckResult result = checked(bytes);
    CheckOutcome expected = CheckOutcome::complete;
    for (const KnownDefect& known : kKnownDefects)
      if (row.path == known.path) expected = known.outcome;
    // Only the outcome is compared, since the list holds no offsets. A mismatch prints the place
    // and the reason, which is null for a complete file and must not be streamed as it is.
    EXPECT_EQ(result.outcome, expected)
        << checkOutcomeKey(result.outcome) << " at " << result.offset << ": "
        << (result.reason ? result.reason : "");
    // The tally follows what the check found and not what the list says.
    if (result.outcome == CheckOutcome::complete) ++complete; else ++defects;
  }
  std::printf("[ corpus   ] %d complete, %d known not whole\n", complete,
              defects);
}

}  // namespace
