// The help screen: the usage text of the command, written page by page.

#include "help/help.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "help/version.h"
#include "platform/platform.h"
#include "report/report.h"
#include "settings/settings.h"
#include "text/text.h"

// Builds the help screen and the version line, writes them to standard output and then ends the
// process. The screen's wording lies in constant row tables, which writeRows walks, writing each
// row plain, with the program's base name put in, or as a pause of the help pager. showHelp and
// showLongHelp both run through showHelpWith, which starts the pager, settles the name, writes the
// tables in a fixed order with the banner, exit codes and configuration listing between them, and
// exits. The build date is formatted into one shared buffer, and the base name is a heap block
// that showHelpWith frees after the last row.
const char* const programVersion = PIXDIM_VERSION;

namespace {

// The banner and the version line show this name even when the program file has been renamed. The
// rows that take a name show the file's own base name, and fall back to this one when none can be
// made.
const char* const productName = "pixdim";
// Three letters for each month without separators, so month m starts at offset 3 * (m - 1): "Mar"
// is at 6 and "Dec" at 33. An entry of another length would shift all those after it.
const char* const monthNames = "JanFebMarAprMayJunJulAugSepOctNovDec";
// One past December: it bounds the month search and is also the number printed when no name
// matched.
constexpr int unknownMonth = 13;

// Static, so that formatBuildDate can return a pointer to it. The next call overwrites the text an
// earlier call returned.
char buildDateText[64];

// A text row is written with a line end after it; a named row is a format
// that takes the program's base name and holds its own line end; a page
// break lets the help pager prompt.
enum class RowKind { text, named, pageBreak };

// The kind decides how the text is read: a text row is written byte for byte, so a "%" in it is
// literal, while a named row is a format string. A page break has a null text, which must not be
// read.
struct HelpRow {
  RowKind kind;
  const char* text;
};

const HelpRow usageRows[] = {
    {RowKind::text, ""},
    {RowKind::named, "%s ［△ オプション群］□ ファイル名…\n"},
    {RowKind::text, ""},
};

// These rows end without a page break, since writeExitCodes follows on the same page and pauses
// after its own lines.
const HelpRow optionRows[] = {
    {RowKind::text, "/V[<m>][<E>...][<m>[<E>...]...] ;エラー表示設定  Verbose"},
    {RowKind::text, "/v[<m>][<e>...][<m>[<e>...]...] ;データ表示設定  Verbose"},
    {RowKind::text, " <m>=+ ;付加      plus"},
    {RowKind::text, "     - ;削除      minus （省略時）"},
    {RowKind::text, "     = ;強制設定  equal"},
    {RowKind::text, " <E>=a ;すべて            All"},
    {RowKind::text, "     d ;異種ファイル警告  Different"},
    {RowKind::text, "     z ;空ファイル警告    Zero"},
    {RowKind::text, "     x ;不在ファイル警告  not eXist"},
    {RowKind::text, "     e ;エラー警告        Error"},
    {RowKind::text, " <e>=a ;すべて        All"},
    {RowKind::text, "     n ;ファイル名    file Name"},
    {RowKind::text, "     s ;画像サイズ    Size"},
    {RowKind::text, "     b ;色ビット数    Bit"},
    {RowKind::text, "     c ;色数          Color"},
    {RowKind::text, "     r ;解像度        Resolution"},
    {RowKind::pageBreak, nullptr},
    {RowKind::text, "     f ;分数圧縮率    Fraction"},
    {RowKind::text, "     p ;百分率圧縮率  Percent"},
    {RowKind::text, "     t ;画像形式      Type"},
    {RowKind::text, "     v ;ファイル形式  Version"},
    {RowKind::text, "/V ;[エラー表示標準](既定) （/V=xe   と同じ）"},
    {RowKind::text, "/v ;[データ表示標準](既定) （/v+a-cp と同じ）"},
    {RowKind::pageBreak, nullptr},
    {RowKind::text, ""},
    {RowKind::text,
         "/rate  ;[百分率]      （/v-f+p と同じ）  圧縮率モード  RATE"},
    {RowKind::text, "/rate- ;[分数  ](既定)（/v+f-p と同じ）"},
    {RowKind::text, ""},
    {RowKind::text, "/ag  ;[OFF]  桁揃モード  AliGnment"},
    {RowKind::text, "/ag- ;[ON ](既定)"},
    {RowKind::text, ""},
    {RowKind::text, "/p  ;[OFF]  画面一時停止モード  Pause"},
    {RowKind::text, "/p- ;[ON ](既定)"},
    {RowKind::text, ""},
    {RowKind::text, "/?, /help ;使用方法説明（設定ファイルに登録不可） HELP"},
    {RowKind::text, ""},
};

// This table, like the next two, ends in a page break and then an empty row, so the following
// section opens with a blank line after the prompt. The row on the compression ratio holds a bare
// "%" and therefore has to stay a text row.
const HelpRow explanationRows[] = {
    {RowKind::text, "【解説】"},
    {RowKind::text,
         "・JPEGファイル（JFIF, Exif形式）の画像サイズ, 色ビット数, 解像度, "
         "圧縮率などの情報を表示するコマンドです。"},
    {RowKind::text, "・実行すると、各ファイルを次の形式で表示します。"},
    {RowKind::text, ""},
    {RowKind::text,
         "<ファイル名> <Xサイズ>x<Yサイズ> <bit数> <色数> <解像度> <圧縮率> "
         "<形式> <版>"},
    {RowKind::text, ""},
    {RowKind::text, "  <Xサイズ>  …… 画像の横方向のドット数（画素数）"},
    {RowKind::text, "  <Yサイズ>  …… 画像の縦方向のドット数（画素数）"},
    {RowKind::text, "  <bit数>    …… 1画素のビット数"},
    {RowKind::text, "  <色数>     …… 既定では表示せず、/v+cオプションで表示"},
    {RowKind::text,
         "  <解像度>   …… dpi 又は dpc の形式、解像度データがある場合に表示"},
    {RowKind::text, "  <圧縮率>   …… 分数(1/XX.X) 又は 百分率(-XX.X%)"},
    {RowKind::text,
         "  <形式>     …… 画像形式（B,S,P,L,dS,dP,dL,Sa,Pa,La,dSa,dPa,dLa）"},
    {RowKind::text,
         "  <版>       …… ファイル形式（JFIF, JFXX, Exif など）とバージョン"},
    {RowKind::text, "                  拡張JFIF は JFXX と表示"},
    {RowKind::pageBreak, nullptr},
    {RowKind::text,
         "・ファイル名は複数指定可能で、ワイルドカード(?, *)も使用できます。"},
    {RowKind::text,
         "・相反するオプションが指定された場合は、"
         "設定ファイルよりもコマンドラインが優先され、"
         "最後に指定されたものが有効になります。"
         "最後とは設定ファイルでは下方（↓）、コマンドラインでは最も右側（→）"
         "です（例えば、/p /p- では /p- が有効）。"},
    {RowKind::text,
         "・/p-オプションを指定すると実行結果の表示がページ毎されます。"},
    {RowKind::text,
         "  ページの最後の(Continue,/All/Quit)プロンプトに対し、"
         "[C]キー（または[Enter]キー）で継続実行, "
         "[A]キーで一時停止を解除し全実行, [Q]キー（または[Esc]キー）"
         "で実行停止されます。"},
    {RowKind::pageBreak, nullptr},
    {RowKind::text, ""},
};

const HelpRow jpegRows[] = {
    {RowKind::text, "【JPEGについて】"},
    {RowKind::text,
         "  JPEG（ジェーペグ）は、8bit単色, "
         "24bit1670万色の非可逆性圧縮ファイル形式です。"
         "国際電信電話諮問委員会（CCITT）と国際標準化機構（ISO）"
         "の合同によるカラー静止画伝送・蓄積のための画像圧縮方法の国際標準化作"
         "業を行う委員会 Joint Photographic Experts "
         "Group（合同写真専門化グループ）により 1990年に発表され、"
         "その委員会の略称から JPEG と命名されました。"},
    {RowKind::text,
         "  JPEG 自体は圧縮形式であり、ファイル形式には JFIF（Jpeg File "
         "Interchange Format;JPEGファイル交換形式）や "
         "Exif（エグジフ;EXchageable Image File Format for digital still "
         "cameras;デジタル静止画カメラ用交換可能画像ファイル形式）"
         "などがあります。"},
    {RowKind::text,
         "  JFIF は 1992年に米国C-Cube Microsystems社、Exif は "
         "1995年に(社)日本電子工業振興協会（JEIDA）が開発しました。"},
    {RowKind::pageBreak, nullptr},
    {RowKind::text, ""},
};

// Rows such as "-30%" are plain text. Turned into named rows they would have their "%" taken for a
// conversion, and it would have to be doubled.
const HelpRow noteRows[] = {
    {RowKind::text, "【注意】"},
    {RowKind::text, "・JPEGファイルの拡張子には次のものがあります。"},
    {RowKind::text, "  jpeg:Joint Photographic Experts Group"},
    {RowKind::text, "  jpg"},
    {RowKind::text, "  jpe"},
    {RowKind::text, "  jfif:Jpeg File Interchange Format"},
    {RowKind::text, "  jfi"},
    {RowKind::text, "  jif"},
    {RowKind::text, "  jff"},
    {RowKind::text, "・解像度の単位には次のものがあります。"},
    {RowKind::text, "  dpi:Dot Per Inch（ドット／インチ）"},
    {RowKind::text, "  dpc:Dot Per Centi meter（ドット／センチメートル）"},
    {RowKind::text,
         "・圧縮率は画像サイズと、ファイル・サイズの比較によるものです。"},
    {RowKind::text, "  /rateオプションでは圧縮により減った率を示します。"},
    {RowKind::text, "  負値の場合、データが減ったことを示します。"},
    {RowKind::text, "    -30%の場合、3割減ったことになります。"},
    {RowKind::text, "  正値の場合、データが増えたことを示します。"},
    {RowKind::text, "    +30%の場合、3割増えたことになります。"},
    {RowKind::pageBreak, nullptr},
    {RowKind::text, "・画像形式には次のものがあります。"},
    {RowKind::text, "  B  :Baseline"},
    {RowKind::text, "  Sh :extended Sequential, Huffman"},
    {RowKind::text, "  Ph :Progressive, Huffman"},
    {RowKind::text, "  Lh :Lossless, Huffman"},
    {RowKind::text, "  dSh:Differential Sequential, Huffman"},
    {RowKind::text, "  dPh:Differential Progressive, Huffman"},
    {RowKind::text, "  dLh:Differential Lossless, Huffman"},
    {RowKind::text, "  Sa :extended Sequential, Arithmetic"},
    {RowKind::text, "  Pa :Progressive, Arithmetic"},
    {RowKind::text, "  La :Lossless, Arithmetic"},
    {RowKind::text, "  dSa:Differential Sequential, Arithmetic"},
    {RowKind::text, "  dPa:Differential Progressive, Arithmetic"},
    {RowKind::text, "  dLa:Differential Lossless, Arithmetic"},
    {RowKind::pageBreak, nullptr},
    {RowKind::text, "・ファイル名にディレクトリを指定しても処理しません。"},
    {RowKind::text,
         "・Windows ではファイルの指定に大文字と小文字の区別がありません。"},
    {RowKind::text,
         "  TEST1.jpg, test2.JpG, TEST3.JPG という "
         "3つのファイルがあった場合に、"},
    {RowKind::named, "  「%s *.JPG」を実行すると、3つとも処理されます。\n"},
    {RowKind::pageBreak, nullptr},
    {RowKind::text, ""},
};

// The named row here has no line end of its own. The empty row after it supplies one, and without
// it the first line of the configuration listing would continue the paragraph.
const HelpRow configurationHeadRows[] = {
    {RowKind::text, "【設定ファイル】"},
    {RowKind::named,
         "　設定ファイル（%s.cfg）は、コマンドのオプションなど各種設定を行うテ"
         "キスト・ファイルです。内容はテキスト・エディタによって、"
         "書き換えることが出来ます。設定ファイルはコマンド起動時にコマンド格納"
         "ディレクトリから読み込まれます。"},
    {RowKind::text, ""},
};

// Each named row needs exactly one "%s", as writeRows passes a single argument, and its own "\n",
// as nothing is added after it.
const HelpRow exampleRows[] = {
    {RowKind::text, "【使用例】"},
    {RowKind::named, "%s test.jpg  …… ファイル test.jpg のサイズ表示\n"},
    {RowKind::named, "%s test.jpeg …… ファイル test.jpeg のサイズ表示\n"},
    {RowKind::named, "%s *.jpg     …… 拡張子jpg のファイルのサイズ表示\n"},
    {RowKind::named, "%s *.jpeg    …… 拡張子jpeg のファイルのサイズ表示\n"},
    {RowKind::named, "%s *.jp*     …… 拡張子jp* のファイルのサイズ表示\n"},
    {RowKind::named, "%s /V+d *    …… 異種ファイル警告\n"},
    {RowKind::named, "%s /V-x *.jpg *.jif …… 不在ファイル警告表示なし\n"},
    {RowKind::named, "%s /V= *            …… 警告表示なし\n"},
    {RowKind::named, "%s /V=a /v=a *.jpg  …… エラーもデータもすべて表示\n"},
    {RowKind::named, "%s /v=ns *.jpg …… ファイル名とサイズのみ表示\n"},
    {RowKind::named,
         "%s /v   *.jpg  …… 百分率圧縮率を除いて表示（/v+a-cp と同じ）"
         "《既定》\n"},
    {RowKind::named, "%s /v+p *.jpg  …… 百分率圧縮率も表示\n"},
    {RowKind::named, "%s /vc  *.jpg  …… 色数を除く\n"},
    {RowKind::named, "%s /v-c *.jpg  …… 色数を除く（/vc と同じ）\n"},
    {RowKind::named, "%s /v=a-c *.jpg …… 色数を除いて表示\n"},
    {RowKind::named,
         "%s /rate  *.jpg …… 圧縮率を百分率で表示（/v-f+p と同じ）\n"},
    {RowKind::named,
         "%s /rate- *.jpg …… 圧縮率を分数で表示（/v+f-p と同じ）《既定》\n"},
    {RowKind::named, "%s /ag  *.jpg …… 桁揃なし\n"},
    {RowKind::named, "%s /ag- *.jpg …… 桁揃あり《既定》\n"},
    {RowKind::named, "%s /p  *.jpg …… 画面一時停止なし\n"},
    {RowKind::named, "%s /p- *.jpg …… 画面一時停止あり《既定》\n"},
    {RowKind::named, "%s /? …… 使用方法説明\n"},
};
// After the screen, for "--help" alone: the screen stays as "/?" shows it.
const HelpRow longOptionRows[] = {
    {RowKind::text, ""},
    {RowKind::text, "【スクリプト向けの出力】"},
    {RowKind::named,
         "%s --json *.jpg …… ファイルごとに JSON の1行（JSON Lines, UTF-8）\n"},
    {RowKind::named,
         "%s --tsv  *.jpg …… 見出し行とファイルごとのタブ区切りの1行（UTF-8）\n"},
    {RowKind::text, ""},
    {RowKind::text, "【ファイル全体の検査】"},
    {RowKind::named,
         "%s --check *.jpg …… 最後まで読んで構造を検査（末尾欠落・構造異常）\n"},
    {RowKind::text, ""},
    {RowKind::text, "【フォルダとファイル名の一覧】"},
    {RowKind::named,
         "%s --recursive DIR …… フォルダの下の JPEG ファイルをすべて表示\n"},
    {RowKind::named,
         "%s --files0-from=FILE …… FILE（- は標準入力）の NUL 区切りの名前も表示\n"},
    {RowKind::text, ""},
    {RowKind::text, "【進捗の表示】"},
    {RowKind::text,
         "・標準エラー出力が端末のとき、0.5秒を過ぎた実行では処理したファイル数、総数と速さを1行に表示し、結果の表示の前に消します。"},
    {RowKind::named,
         "%s --progress *.jpg    …… 端末でなくても進捗を表示（1秒に1行）\n"},
    {RowKind::named, "%s --no-progress *.jpg …… 進捗を表示しない\n"},
};

void writeText(const char* text) {
  // The bytes go out without passing through a format, so text holding "%" needs no escaping. The
  // terminating zero is not written.
  writeBytes(OutputStream::standardOutput, text, strlen(text));
}

void writeLine(const char* text) {
  writeText(text);
  writeText("\n");
}

// The row count is deduced from the array, so a table can grow or shrink without a length to keep
// in step. Passing a pointer instead of the array does not compile.
template <size_t count>
void writeRows(const HelpRow (&rows)[count], const char* baseName) {
  for (const HelpRow& row : rows) {
    switch (row.kind) {
      case RowKind::text:
        writeLine(row.text);
        break;
      case RowKind::named:
        // The row itself is the format, so a named row must come from the constant tables and not
        // from outside text.
        writeFormatted(OutputStream::standardOutput, row.text, baseName);
        break;
      case RowKind::pageBreak:
        helpPagerPause(pagerPrompt);
        break;
    }
  }
}

void writeBanner() {
  writeLine("JPEG画像サイズコマンド");
  // buildDate returns the shared buffer, which is used here before anything can format another
  // date.
  writeFormatted(OutputStream::standardOutput, "%s Version %s  %s\n",
                 productName, programVersion, buildDate());
}

void writeExitCodes() {
  writeLine("【終了コード】");
  writeFormatted(OutputStream::standardOutput, "%d:エラーなし、実行成功\n", 0);
  writeFormatted(OutputStream::standardOutput, "%d:エラー発生、実行中断\n", 1);
  writeFormatted(OutputStream::standardOutput, "%d:エラー発生、実行継続\n", 2);
  // The pause belongs to this function because these lines come from code and not from a table
  // with a page break row. The empty line after it opens the next page.
  helpPagerPause(pagerPrompt);
  writeLine("");
}

void writeConfigListing(const StoredPath& configPath,
                        const ConfigurationAccess& configuration) {
  writeFormatted(OutputStream::standardOutput, "・設定ファイル=%s\n",
                 configPath.text.c_str());
  // Written without a line end, so that what listOptions writes follows the label on the same
  // line.
  writeText("・現在設定=");
  configuration.listOptions(configPath, settings.switchChar);
}

// The configuration files as loadConfigFile reads them, in the order it
// applies them: every one that is there, or the file beside the program
// when none is; then the switch characters in force.
void writeConfiguration(const StoredPath& programPath,
                        const ConfigurationAccess& configuration) {
  StoredPath configPath = configPathBeside(programPath);
  StoredPath userPath;
  // userPath fills in the path and comes first; when it reports false, the test for opening is
  // skipped and userPath stays empty.
  bool userFileOpens =
      configuration.userPath(&userPath) && configuration.fileOpens(userPath);
  // The file beside the program is left out in one case: it does not open and the user's file
  // does. With neither there it is still listed, so the reader sees where such a file would be
  // looked for; with both there it comes before the user's.
  if (!userFileOpens || configuration.fileOpens(configPath))
    writeConfigListing(configPath, configuration);
  if (userFileOpens) writeConfigListing(userPath, configuration);
  // When the configured switch character is "/" itself there is no second one to explain, and the
  // lines below would compare "/p" with "/p". With "-", for instance, they read "/p" and "-p".
  char alternative = settings.switchChar;
  if (alternative == '/') {
    writeLine("・スイッチ文字= / のみが使用可能。");
    return;
  }
  writeFormatted(OutputStream::standardOutput,
                 "・スイッチ文字= / 及び %c が使用可能。\n", alternative);
  writeFormatted(OutputStream::standardOutput,
                 "  /p と %cp は意味が同じになります。\n", alternative);
  writeFormatted(OutputStream::standardOutput,
                 "  /v/p と %cv %cp は意味が同じになります。\n", alternative,
                 alternative);
  writeFormatted(OutputStream::standardOutput,
                 "  %cスイッチではオプションの区切に空白が必須です。\n",
                 alternative);
}

// Windows: the path without its last four bytes (a dot and a three-letter
// extension), after its last "\" that is a whole character; a "\" at the
// first byte does not count.  A path shorter than five bytes is taken
// whole.
char* windowsBaseName(const char* path) {
  // The path must not be empty, which programBaseName ensures: with a length of 0, kept - 1 below
  // would wrap to a huge index.
  size_t length = strlen(path);
  // The four bytes are cut by count, without looking for a dot. "C:\bin\pixdim.exe" has 17 bytes,
  // so 13 are kept; the last "\" is at 6, start becomes 7 and the result is the 6 bytes "pixdim".
  size_t kept = length >= 5 ? length - 4 : length;
  size_t start = 0;
  // The index is unsigned, so the loop has to stop at 1: a test for >= 0 would always hold and the
  // index would wrap.
  for (size_t index = kept - 1; index >= 1; --index) {
    // In code page 932 the second byte of a two-byte character can have the value of "\". Without
    // the trail test such a character would split the name in its middle.
    if (path[index] == '\\' && byteKindAt(path, index) != ByteKind::trail) {
      start = index + 1;
      break;
    }
  }
  // A new block that the caller releases with free. Both base name functions return one, so that
  // programBaseName's callers need not know the style.
  return duplicateBytes(path + start, kept - start);
}

// POSIX: the last component, without its extension when it has one.
char* posixBaseName(const char* path) {
  const char* start = baseNameOf(path, PathStyle::posix);
  const char* end = start + strlen(start);
  const char* extension = extensionOf(start, PathStyle::posix);
  // extension - 1 is the place of the dot. A dot at the very start does not count, so ".pixdim"
  // stays whole instead of becoming an empty name, while "pixdim.bin" ends at offset 6 and gives
  // "pixdim".
  if (extension != nullptr && extension - 1 > start) end = extension - 1;
  return duplicateBytes(start, static_cast<size_t>(end - start));
}

}  // namespace

// Reaching the end of either string within count bytes is a mismatch, even when both end together:
// "ab" and "ab" with a count of 3 give false. This keeps the comparison from reading past a short
// string. A null pointer gives false, and a count of 0 with two strings gives true.
bool equalBytes(const char* a, const char* b, size_t count) {
  if (a == nullptr || b == nullptr) return false;
  for (size_t index = 0; index < count; ++index) {
    if (a[index] == '\0' || b[index] == '\0' || a[index] != b[index])
      return false;
  }
  return true;
}

// Takes a date laid out as the compiler's __DATE__, "Mmm dd yyyy", and returns it as
// year-month-day. "Mar  7 2024" matches at offset 6 for month 3, reads day 7 from offset 4 and the
// year from offset 7, and gives "2024-03-07".
const char* formatBuildDate(const char* compilerDate) {
  // Null is treated as an empty date, which matches no month and has neither day nor year, so the
  // result is "-13-00".
  if (compilerDate == nullptr) compilerDate = "";
  size_t length = strlen(compilerDate);
  int month = 1;
  // The bound is tested first, so the search ends at 13 without reading a name beyond December.
  while (month < unknownMonth &&
         !equalBytes(monthNames + 3 * (month - 1), compilerDate, 3))
    ++month;
  // The length tests here and below keep the offsets inside a short string. A day under ten is
  // padded with a space, which atoi skips, and atoi stops at the space before the year.
  int day = length > 4 ? atoi(compilerDate + 4) : 0;
  const char* year = length > 7 ? compilerDate + 7 : "";
  // The size limit cuts an overlong year off instead of writing past the buffer, and the text is
  // zero-terminated either way.
  snprintf(buildDateText, sizeof buildDateText, "%s-%02d-%02d", year, month,
           day);
  return buildDateText;
}

const char* buildDate() { return formatBuildDate(PIXDIM_BUILD_DAY); }

char* programBaseName(const char* programPath, PathStyle style) {
  // Null means that there is no name to give; showHelpWith then uses the product name.
  if (programPath == nullptr || *programPath == '\0') return nullptr;
  return style == PathStyle::windows ? windowsBaseName(programPath)
                                     : posixBaseName(programPath);
}

void showVersionLine() {
  // Written without starting the help pager, so the line comes out with no prompt. The process
  // ends with 0 here, whereas the help screen ends it with 1.
  writeFormatted(OutputStream::standardOutput, "%s %s\n", productName,
                 programVersion);
  endProcess(0);
}

namespace {

void writeHelpScreen(const StoredPath& programPath, const char* name,
                     const ConfigurationAccess& configuration) {
  writeBanner();
  writeRows(usageRows, name);
  writeRows(optionRows, name);
  writeExitCodes();
  writeRows(explanationRows, name);
  writeRows(jpegRows, name);
  writeRows(noteRows, name);
  writeRows(configurationHeadRows, name);
  // Stands directly after the configuration heading, whose paragraph it completes with the paths
  // and settings in force. Its length varies with the files found, and the pause after it is made
  // here because no table holds it.
  writeConfiguration(programPath, configuration);
  helpPagerPause(pagerPrompt);
  writeLine("");
  writeRows(exampleRows, name);
}

// The help screen and, where asked, the rows after it; ends the process.
[[noreturn]] void showHelpWith(const StoredPath& programPath,
                               const ConfigurationAccess& configuration,
                               bool longOptions) {
  // Comes before the first row is written, since the page breaks in the tables count on a started
  // pager.
  helpPagerStart(1);
  char* baseName = programBaseName(programPath.text.c_str());
  // name may point into baseName, so the block has to live until the last row is out. It is null
  // for an empty path, and free accepts null.
  const char* name = baseName != nullptr ? baseName : productName;
  writeHelpScreen(programPath, name, configuration);
  if (longOptions) writeRows(longOptionRows, name);
  free(baseName);
  // Does not return, as the noreturn mark on this function promises; showHelp and showLongHelp
  // therefore never come back to their callers either.
  endProcess(1);
}

}  // namespace

void showHelp(const StoredPath& programPath,
              const ConfigurationAccess& configuration) {
  showHelpWith(programPath, configuration, false);
}

void showLongHelp(const StoredPath& programPath,
                  const ConfigurationAccess& configuration) {
  showHelpWith(programPath, configuration, true);
}
