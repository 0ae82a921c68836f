/*
 * Gives tests a directory of their own on the real disk, and a way to collect program output in a
 * string. Both follow object lifetime: the constructor creates the directory or starts the
 * capture, and the destructor undoes it.
 */
#include "support/temp_files.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/platform.h"

namespace fs = std::filesystem;

TempDir::TempDir() {
  // Shared by all TempDir objects in the process, so two made within one clock tick still get
  // different names.
  static std::atomic<unsigned> serial{0};
  auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  // The clock alone may repeat between test processes started together.
  std::random_device entropy;
  fs::path base = fs::temp_directory_path() /
                  ("pixdim-test-" + std::to_string(stamp) + "-" +
                   std::to_string(entropy()) + "-" + std::to_string(serial++));
  fs::create_directories(base);
  path_ = base.string();
}

TempDir::~TempDir() {
  // With an error_code, remove_all reports a failed removal there instead of throwing out of the
  // destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string TempDir::file(const std::string& name) const {
  return (fs::path(path_) / name).string();  // the platform's separator
}

std::string TempDir::write(const std::string& name,
                           const std::string& bytes) const {
  std::string target = file(name);
  // Binary mode keeps a 0x0A byte from being written as CR LF on Windows.
  std::ofstream out(target, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return target;
}

std::string TempDir::makeDirectory(const std::string& name) const {
  std::string target = file(name);
  fs::create_directories(target);
  return target;
}

CapturedOutput::CapturedOutput(bool standardError)
    : standardError_(standardError) {
  captureOutput(standardError_ ? OutputStream::standardError
                               : OutputStream::standardOutput,
                &text_);
}

CapturedOutput::~CapturedOutput() {
  captureOutput(standardError_ ? OutputStream::standardError
                               : OutputStream::standardOutput,
                nullptr);
}
