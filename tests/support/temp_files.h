// A scratch directory for tests that need real files, removed at the end.
#ifndef PIXDIM_TESTS_SUPPORT_TEMP_FILES_H_
#define PIXDIM_TESTS_SUPPORT_TEMP_FILES_H_

#include <string>

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The directory's path, ending without a separator.
  const std::string& path() const { return path_; }
  // Writes `bytes` to the file `name` inside the directory; returns its path.
  std::string write(const std::string& name, const std::string& bytes) const;
  // Makes the subdirectory `name`; returns its path.
  std::string makeDirectory(const std::string& name) const;
  // The path of `name` inside the directory (nothing is created).
  std::string file(const std::string& name) const;

 private:
  std::string path_;
};

// Everything written to standard output (or error) while it lives.
class CapturedOutput {
 public:
  explicit CapturedOutput(bool standardError = false);
  ~CapturedOutput();
  const std::string& text() const { return text_; }
  void clear() { text_.clear(); }

 private:
  bool standardError_;
  std::string text_;
};

#endif  // PIXDIM_TESTS_SUPPORT_TEMP_FILES_H_
