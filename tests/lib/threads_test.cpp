// The library on many threads at once: every call gives what it gives on
// one thread (run under ThreadSanitizer, any shared state shows).

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "lib/pixdim/pixdim.h"
#include "support/jpeg_builder.h"
#include "support/temp_files.h"

namespace {

// Flattens the facts into one string, so two results compare with a single ==. The texts are
// compared by content, not by pointer, and %.17g prints enough digits that two different finite
// doubles never look alike.
std::string shown(const pixdim_facts& f) {
  char text[1200];
  snprintf(text, sizeof text, "%d %d %d %d %.17g %.17g %d %d %.17g %d %s %s %s",
           f.error, f.width, f.height, f.bits, f.density_x, f.density_y,
           f.density_unit, f.has_ratio, f.ratio, f.sof, f.process, f.format,
           f.version);
  return text;
}

TEST(LibraryThreads, CallsOnManyThreadsGiveTheirOwnFacts) {
  // Both byte orders of Exif, identifiers that need conversion, errors.
  std::vector<std::string> files = {
      JpegBuilder().soi().exif(exifTiff(300, 1, 72, 1, 2, false)).dqt()
          .sof(0, 8, 10, 20, 3).sos().padTo(500).bytes(),
      JpegBuilder().soi().exif(exifTiff(96, 3, 97, 1, 3, true)).dqt()
          .sof(2, 8, 30, 40, 1).sos().padTo(600).bytes(),
      JpegBuilder().soi().app(3, "\x83\x4A\x83\x81\x83\x89").jfif(1, 2, 1, 5, 6)
          .dqt().sof(1, 12, 50, 60, 3).sos().padTo(700).bytes(),
      JpegBuilder().soi().jfif().bytes(),
      "GIF89a",
  };
  // Filled on this thread before any other starts and only read afterwards, so the threads share
  // it without a lock.
  std::vector<std::string> expected;
  for (const std::string& bytes : files) {
    pixdim_facts facts;
    pixdim_inspect(bytes.data(), bytes.size(),
                   static_cast<long long>(bytes.size()), &facts, nullptr);
    expected.push_back(shown(facts));
  }
  TempDir folder;
  std::string path = folder.path() + "/exif.jpg";
  FILE* file = fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  fwrite(files[1].data(), 1, files[1].size(), file);
  // Closing flushes the bytes, so the threads find the whole file on disk.
  fclose(file);

  constexpr int threadCount = 8, rounds = 300;
  // One slot per thread, sized up front: no two threads write the same element, and the vector
  // never reallocates under them.
  std::vector<int> mismatches(threadCount, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < threadCount; ++t) {
    // t is copied because the loop goes on changing it; the rest is borrowed by reference and
    // outlives the threads, which are joined below.
    threads.emplace_back([&, t] {
      for (int round = 0; round < rounds; ++round) {
        // Staggers the inputs: in round 0 thread 1 takes file 1 and thread 7 takes file 7 % 5 = 2.
        size_t index = static_cast<size_t>(t + round) % files.size();
        const std::string& bytes = files[index];
        pixdim_facts facts;
        pixdim_inspect(bytes.data(), bytes.size(),
                       static_cast<long long>(bytes.size()), &facts, nullptr);
        if (shown(facts) != expected[index]) ++mismatches[t];
        if (round % 10 == 0) {
          pixdim_inspect_file(path.c_str(), &facts);
          // The file on disk holds files[1], so reading by path must match the result from memory.
          if (shown(facts) != expected[1]) ++mismatches[t];
        }
      }
    });
  }
  // The counts may be read only after every join.
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < threadCount; ++t) EXPECT_EQ(mismatches[t], 0) << t;
}

}  // namespace
