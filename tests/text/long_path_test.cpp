/*
 * Checks how full Windows paths are rewritten in the extended-length form, and which paths have no
 * such form. Windows takes a path after "\\?\" literally, so slashes, doubled separators, "." and
 * ".." must be resolved while rewriting. Each path goes through formOf, and both sides are
 * narrowed by shown before they are compared and printed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/long_path.h"

namespace {

std::wstring formOf(const std::wstring& path) {
  // The form can be longer than the path, by its prefix, so extendedLengthRoom is added to the
  // path's size. The "#" filling shows whether a terminator was really written.
  std::vector<wchar_t> out(path.size() + extendedLengthRoom, L'#');
  size_t length = extendedLengthPath(path.data(), path.size(), out.data());
  // A length of zero means that the path has no form, so the terminator is not looked at.
  if (length == 0) return L"(none)";
  EXPECT_EQ(out[length], L'\0');
  return std::wstring(out.data(), length);
}

// Each unit outside ASCII becomes one "?", which keeps the length and lets a failure message print
// in any locale.
std::string shown(const std::wstring& wide) {
  std::string text;
  for (wchar_t unit : wide)
    text += unit < 0x80 ? static_cast<char>(unit) : '?';
  return text;
}

// A final separator is dropped except after a bare drive: "C:\photos\" loses it, "C:\" keeps it.
// Paths already in a device form come back unchanged, even with ".." inside.
TEST(ExtendedLengthPath, FormsOfFullPaths) {
  struct Case {
    std::wstring path;
    std::wstring form;
  };
  const Case cases[] = {
      // Drive paths.
      {L"C:\\photos\\a.jpg", L"\\\\?\\C:\\photos\\a.jpg"},
      {L"d:\\a.jpg", L"\\\\?\\d:\\a.jpg"},
      {L"C:\\", L"\\\\?\\C:\\"},
      {L"C:\\photos\\", L"\\\\?\\C:\\photos"},
      // Shares.
      {L"\\\\server\\share\\dir\\a.jpg", L"\\\\?\\UNC\\server\\share\\dir\\a.jpg"},
      {L"\\\\server\\share", L"\\\\?\\UNC\\server\\share"},
      {L"//server/share/dir/a.jpg", L"\\\\?\\UNC\\server\\share\\dir\\a.jpg"},
      // Forward slashes and runs of separators.
      {L"C:/photos/2024/a.jpg", L"\\\\?\\C:\\photos\\2024\\a.jpg"},
      {L"C:\\photos//2024\\\\\\a.jpg", L"\\\\?\\C:\\photos\\2024\\a.jpg"},
      // "." and "..": never above the drive or the share.
      {L"C:\\photos\\.\\2024\\..\\a.jpg", L"\\\\?\\C:\\photos\\a.jpg"},
      {L"C:\\..\\..\\a.jpg", L"\\\\?\\C:\\a.jpg"},
      {L"C:\\photos\\..", L"\\\\?\\C:\\"},
      {L"\\\\server\\share\\..\\..\\a.jpg", L"\\\\?\\UNC\\server\\share\\a.jpg"},
      {L"C:\\...\\a.jpg", L"\\\\?\\C:\\...\\a.jpg"},
      {L"C:\\.x\\..y\\a.jpg", L"\\\\?\\C:\\.x\\..y\\a.jpg"},
      // Already in a device form: as it is.
      {L"\\\\?\\C:\\photos\\..\\a.jpg", L"\\\\?\\C:\\photos\\..\\a.jpg"},
      {L"\\\\?\\UNC\\server\\share\\a.jpg", L"\\\\?\\UNC\\server\\share\\a.jpg"},
      {L"\\\\.\\PhysicalDrive0", L"\\\\.\\PhysicalDrive0"},
      {L"\\??\\C:\\a.jpg", L"\\??\\C:\\a.jpg"},
      // Names as they are, other scripts included.
      {L"C:\\\u5199\u771f\\\u732b.jpg", L"\\\\?\\C:\\\u5199\u771f\\\u732b.jpg"},
      // Not full: no form.
      {L"a.jpg", L"(none)"},
      {L"photos\\a.jpg", L"(none)"},
      {L".\\a.jpg", L"(none)"},
      {L"..\\a.jpg", L"(none)"},
      {L"\\photos\\a.jpg", L"(none)"},
      {L"C:a.jpg", L"(none)"},
      {L"C:", L"(none)"},
      {L"1:\\a.jpg", L"(none)"},
      {L"\\\\server", L"(none)"},
      {L"\\\\server\\", L"(none)"},
      {L"", L"(none)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(shown(formOf(c.path)), shown(c.form)) << shown(c.path);
}

// Every level adds "\folder_N\." to the path but only "\folder_N" to the form, so removal of "."
// is tested at each depth. The size check keeps the path well past the classic limit of 260
// characters.
TEST(ExtendedLengthPath, LongPathsKeepEveryComponent) {
  std::wstring path = L"C:";
  std::wstring form = L"\\\\?\\C:";
  for (int level = 0; level < 40; ++level) {
    std::wstring part = L"\\folder_" + std::to_wstring(level);
    path += part + L"\\.";
    form += part;
  }
  path += L"\\a.jpg";
  form += L"\\a.jpg";
  EXPECT_GT(path.size(), 300u);
  EXPECT_EQ(shown(formOf(path)), shown(form));
}

// The prefix counts only when spelled with backslashes and complete with its closing one:
// "//?/C:/a" and a bare "\\?" have none.
TEST(ExtendedLengthPath, DevicePrefixes) {
  struct Case {
    std::wstring path;
    bool prefixed;
  };
  const Case cases[] = {
      {L"\\\\?\\C:\\a", true},  {L"\\\\.\\COM1", true},  {L"\\??\\C:\\a", true},
      {L"\\\\server\\s", false}, {L"//?/C:/a", false},   {L"\\\\?", false},
      {L"C:\\a", false},        {L"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(hasDevicePrefix(c.path.data(), c.path.size()), c.prefixed)
        << shown(c.path);
}

}  // namespace
