// The program's warning texts: the messages of the status codes and the
// record's own texts for a path.  Each is spelled here once.  Built as the
// program's other sources are, they are code page 932; messages_utf8.cpp
// compiles this same file again, as it is written, for the UTF-8 set.

#include "jpeg/facts.h"
#include "jpeg/jpeg.h"

#ifdef PIXDIM_UTF8_MESSAGES
namespace utf8 {
#endif

namespace {

const char* const kFileMessages[] = {
    "成功",                  // 0 success
    "読込失敗",              // 1 readFailure
    "書出失敗",              // 2 writeFailure
    "オープン失敗",          // 3 openFailure
    "クローズ失敗",          // 4 closeFailure
    "空のファイル",          // 5 emptyFile
    "異種ファイル",          // 6 foreignFile
    "圧縮ファイル変換不能",  // 7 compressedUnconvertible
    "データ異常",            // 8 badData
    "画像サイズ異常",        // 9 badImageSize
    "色数異常",              // 10 badColorCount
    "メモリ不足",            // 11 outOfMemory (no long-vowel mark)
};

const char* const kStateMessages[] = {
    "状態1", "状態2", "状態3", "状態4", "状態5",
    "状態6", "状態7", "状態8", "状態9", "状態10",
};

constexpr int kFileMessageCount =
    static_cast<int>(sizeof kFileMessages / sizeof kFileMessages[0]);

}  // namespace

const char* statusMessage(ScanStatus code) {
  if (code >= success && code < kFileMessageCount) return kFileMessages[code];
  if (code >= state1 && code <= state10) return kStateMessages[code - state1];
  return "未定義状態";
}

const char* fileErrorMessage(FileError error, ScanStatus status) {
  switch (error) {
    case FileError::none:
      return nullptr;
    case FileError::missing:
      return "存在せず";
    case FileError::inaccessible:
      return "アクセス不能";
    default:
      return statusMessage(status);
  }
}

const char* emptyNameMessage() { return "空のファイル名"; }

#ifdef PIXDIM_UTF8_MESSAGES
}  // namespace utf8
#endif
