// Replays kept inputs through one fuzz target's entry function without
// libFuzzer, so that the unit-test build (GCC, and under the sanitizers in
// tools/sanitize.sh) runs them too.
//
//   replay FOLDER...
//
// Every file of every folder is one input, in name order.  A folder
// without a file fails: the inputs it should hold were lost.  A broken
// contract ends the process (see require in fuzz_support.h).

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::filesystem::path> inputsIn(const char* folder) {
  std::vector<std::filesystem::path> inputs;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    if (entry.is_regular_file()) inputs.push_back(entry.path());
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

std::string contentsOf(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file),
                     std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  for (int index = 1; index < argc; ++index) {
    std::vector<std::filesystem::path> inputs = inputsIn(argv[index]);
    if (inputs.empty()) {
      fprintf(stderr, "FAIL %s: no input to replay\n", argv[index]);
      status = 1;
    }
    for (const auto& input : inputs) {
      std::string bytes = contentsOf(input);
      LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()),
                             bytes.size());
      printf("ok   %s\n", input.string().c_str());
    }
  }
  return status;
}
