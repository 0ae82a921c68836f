#!/usr/bin/env bash
# Builds the packages (tools/package.sh) and checks what they install:
# - the Debian package, installed into a scratch root, runs on the samples
#   through bin/pixdim, finds its configuration file through the links, and
#   its example configuration file changes nothing until a line is
#   uncommented; an upgrade keeps the user's edits; lintian finds no error
#   and no warning in it;
# - the manual page renders without warnings and lists the options of the
#   help screen, with its wording;
# - the Windows zip holds pixdim.exe, pixdim.cfg and a README in code page
#   932 with CR LF line ends; the Debian package's pixdim.cfg is UTF-8;
# - the zip's C library (pixdim.dll, its import library and the header)
#   exports the interface alone and builds a C client that runs under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
# dpkg looks for ldconfig and start-stop-daemon on PATH, and they live in
# /usr/sbin, which a user's PATH may lack (apt-get adds it for itself).
case ":$PATH:" in
  *:/usr/sbin:*) ;;
  *) export PATH=$PATH:/usr/sbin:/sbin ;;
esac
source tools/packages.sh
source tools/windows.sh
# shellcheck disable=SC2086
need_packages man-db groff-base lintian $windows_test_packages
prepare_wine

source_dir=$PWD
scratch=$(cd "$(mktemp -d "${TMPDIR:-/tmp}/pixdim-package.XXXXXX")" && pwd -P)
# KEEP=1 leaves the scratch folder behind for a look.
trap '[ -n "${KEEP:-}" ] || rm -rf "$scratch"' EXIT
if ! bash tools/package.sh >"$scratch/package.log" 2>&1; then
  cat "$scratch/package.log"
  echo "FAIL building the packages"
  exit 1
fi
passed=0 failed=0

pass() { passed=$((passed + 1)); echo "ok   $1"; }
fail() {
  failed=$((failed + 1))
  echo "FAIL $1"
  [ $# -lt 2 ] || printf '%s\n' "$2" | sed 's/^/     /'
}
# expect NAME EXPECTED ACTUAL: passes when the two texts are equal.
expect() {
  if [ "$2" = "$3" ]; then pass "$1"; else
    fail "$1" "$(diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") || true)"
  fi
}
# expect_ok NAME COMMAND...: passes when the command succeeds.
expect_ok() {
  local name=$1 output
  shift
  if output=$("$@" 2>&1); then pass "$name"; else fail "$name" "$output"; fi
}

# program_text FILE: the program's output in UTF-8, whether it was written
# in UTF-8 or in code page 932 (the program's own encoding).
program_text() {
  if iconv -f UTF-8 -t UTF-8 "$1" >/dev/null 2>&1; then cat "$1"
  else iconv -f CP932 -t UTF-8 "$1"; fi
}

version=$(sed -n 's/^project(pixdim VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
architecture=$(dpkg --print-architecture)
deb_version=$version-1
deb=build-package/pixdim_${deb_version}_${architecture}.deb
zip=build-package-windows/pixdim-${version}-win64.zip
samples=(arithmetic_12bit_gray.jpg exif-200dpcm.jpg hopper.jpg lossless_rgb.jpg
         progressive_cmyk.jpg testorig.jpg)
export LC_ALL=C.UTF-8
# The per-user configuration file of whoever runs this stays out of it.
export XDG_CONFIG_HOME=$scratch/config-home

echo "== Debian package"
expect deb_fields "pixdim $deb_version utils $architecture pixdim developers <pixdim@example.org>" \
  "$(dpkg-deb -f "$deb" Package Version Section Architecture Maintainer |
     sed 's/^[^:]*: //' | tr '\n' ' ' | sed 's/ $//')"
depends=$(dpkg-deb -f "$deb" Depends)
# The C++ runtime is linked into the program: the C library is all it needs.
case $depends in
  *libstdc++*) fail deb_depends "Depends: $depends" ;;
  *libc6*) pass deb_depends ;;
  *) fail deb_depends "Depends: $depends" ;;
esac
expect deb_conffiles /etc/pixdim/pixdim.cfg \
  "$(dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles)"
expect deb_contents "$(cat <<'EOF'
./etc/pixdim/pixdim.cfg
./usr/bin/pixdim -> ../lib/pixdim/pixdim
./usr/lib/pixdim/pixdim
./usr/lib/pixdim/pixdim.cfg -> /etc/pixdim/pixdim.cfg
./usr/share/doc/pixdim/LICENSE
./usr/share/doc/pixdim/README.md
./usr/share/doc/pixdim/changelog.Debian.gz
./usr/share/doc/pixdim/copyright
./usr/share/lintian/overrides/pixdim
./usr/share/man/man1/pixdim.1.gz
EOF
)" "$(dpkg-deb -c "$deb" | grep -v '/$' | awk '{ $1 = $2 = $3 = $4 = $5 = ""; print }' |
      sed 's/^ *//' | sort)"

# lintian's checks of Debian's policy: no error and no warning (its notes
# of information pass).  It warns on stderr when run as root.
lintian_status=0
lintian_output=$(lintian --fail-on error,warning "$deb" 2>&1) || lintian_status=$?
expect lintian_clean "exit code 0" "$(printf 'exit code %s\n%s' "$lintian_status" \
  "$(grep -v 'root privileges' <<<"$lintian_output" || true)" | sed '/^$/d')"
expect deb_changelog_version "pixdim ($deb_version) unstable; urgency=medium" \
  "$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/pixdim/changelog.Debian.gz |
     zcat | head -n 1)"

# The scratch root: dpkg itself when it may act as root, else the files
# alone.  Every path is included, whatever the host's dpkg excludes.
root=$scratch/root
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
touch "$root/var/lib/dpkg/status"
with_dpkg=
if [ "$(id -u)" -eq 0 ]; then
  with_dpkg=1
  install_deb() {
    dpkg --root="$root" --force-depends --force-confold --path-include='*' \
      -i "$deb" >"$scratch/dpkg.log" 2>&1
  }
else
  install_deb() { dpkg-deb -x "$deb" "$root"; }
fi
expect_ok deb_installs install_deb
if [ -n "$with_dpkg" ]; then
  expect_ok deb_registers_conffile \
    grep -qx ' /etc/pixdim/pixdim.cfg [0-9a-f]*' \
    <(dpkg --root="$root" -s pixdim)
fi

# run NAME ARGS...: the installed program, through bin/pixdim, in samples/;
# leaves $scratch/NAME.out (UTF-8) and $scratch/NAME.code.
run() {
  local name=$1 code=0
  shift
  (cd samples && "$root/usr/bin/pixdim" "$@") >"$scratch/$name.raw" \
    2>"$scratch/$name.err" </dev/null || code=$?
  program_text "$scratch/$name.raw" >"$scratch/$name.out"
  echo "$code" >"$scratch/$name.code"
}
# expect_run NAME CODE EXPECTED_FILE: the run's exit code and whole output.
expect_run() {
  local actual
  actual="$(cat "$scratch/$1.code") $(cat "$scratch/$1.out")"
  expect "$1" "$2 $(cat "$3")" "$actual"
}
golden=tests/e2e/golden/report_samples.out

# As installed, the link beside the program names /etc/pixdim/pixdim.cfg of
# this machine, not of the scratch root.
run installed_samples /p "${samples[@]}"
expect_run installed_samples 0 "$golden"
run installed_help /?
expect installed_config_path_resolves_links \
  "・設定ファイル=$root/usr/lib/pixdim/pixdim.cfg" \
  "$(grep '^・設定ファイル=' "$scratch/installed_help.out")"

# From here on the link leads to the scratch root's /etc, as it would if the
# scratch root were the machine's root.
point_link() { ln -sfn "$root/etc/pixdim/pixdim.cfg" "$root/usr/lib/pixdim/pixdim.cfg"; }
point_link
config=$root/etc/pixdim/pixdim.cfg
expect_ok example_config_is_utf8 cmp packaging/pixdim.cfg "$config"
expect example_config_all_comments "" "$(grep -av -e '^#' -e '^$' "$config" || true)"
run example_config_samples /p "${samples[@]}"
expect_run example_config_samples 0 "$golden"
run example_config_help /?
expect example_config_lists_nothing "・現在設定=" \
  "$(grep '^・現在設定=' "$scratch/example_config_help.out")"

# Every option line of the example, uncommented alone, acts as its option
# on the command line does, and is the one option line the help lists.
pristine=$scratch/pixdim.cfg
cp "$config" "$pristine"
export PIXDIM_OPTIONS=/rate
option_lines=$(grep -an -e '^#/' -e '^#%PIXDIM_OPTIONS%' "$pristine" | cut -d: -f1)
[ -n "$option_lines" ] || fail example_config_has_option_lines
for line in $option_lines; do
  LC_ALL=C sed "${line}s/^#//" "$pristine" >"$config"
  option=$(LC_ALL=C sed -n "${line}{s/^#//;s/[;#].*//;s/[[:space:]]*\$//;p}" "$pristine")
  [ "$option" = %PIXDIM_OPTIONS% ] && option=$PIXDIM_OPTIONS
  run "uncommented_$line" /p "${samples[@]}"
  run "uncommented_${line}_help" /?
  cp "$pristine" "$config"
  run "command_line_$line" "$option" /p "${samples[@]}"
  name="uncommented_line_${line}_is_$option"
  if cmp -s "$scratch/uncommented_$line.out" "$scratch/command_line_$line.out" &&
     cmp -s "$scratch/uncommented_$line.code" "$scratch/command_line_$line.code"; then
    expect "$name" "・現在設定=$option" \
      "$(grep '^・現在設定=' "$scratch/uncommented_${line}_help.out")"
  else
    fail "$name" "$(diff "$scratch/command_line_$line.out" "$scratch/uncommented_$line.out")"
  fi
done
unset PIXDIM_OPTIONS

# An upgrade (here the same package again) keeps the user's edits.
if [ -n "$with_dpkg" ]; then
  LC_ALL=C sed 's|^#/rate  |/rate  |' "$pristine" >"$config"
  cp "$config" "$scratch/edited.cfg"
  install_deb
  point_link
  expect_ok upgrade_keeps_edited_config cmp "$scratch/edited.cfg" "$config"
  run upgraded_samples /p "${samples[@]}"
  run upgraded_command_line /rate /p "${samples[@]}"
  expect upgraded_config_applies "$(cat "$scratch/upgraded_command_line.out")" \
    "$(cat "$scratch/upgraded_samples.out")"
fi

echo "== Manual page"
manual=$root/usr/share/man/man1/pixdim.1.gz
manual_page=build-package/doc/pixdim.1  # doc/pixdim.1.in with the version
expect_ok manual_installed cmp <(zcat "$manual") "$manual_page"
expect manual_groff_warnings "" \
  "$(groff -k -Tutf8 -man -ww -z "$manual_page" 2>&1)"
for width in 40 80 132; do
  expect "manual_man_warnings_at_$width" "" \
    "$(MANWIDTH=$width timeout 20 man --warnings=w -l "$manual" 2>&1 >/dev/null ||
       echo "man failed: $?")"
done
expect manual_whatis "$manual: \"pixdim - JPEG画像サイズコマンド\"" \
  "$(lexgrog "$manual" 2>&1)"

# The help screen's option rows and the manual page's option items, one
# line each: the group (an option, or the letters of <m>, <E>, <e>), the
# option or letter, and the help screen's description.
awk -F'\t' '
  /^【終了コード】/ { exit }
  /^\// {
    split($0, parts, " ;"); word = parts[1]; sub(/ +$/, "", word)
    print "option\t" word "\t" substr($0, length(parts[1]) + 3); next
  }
  /^ <[mEe]>=. ;/ { group = substr($0, 3, 1); letter = substr($0, 6, 1) }
  /^     . ;/ { letter = substr($0, 6, 1) }
  /^( <[mEe]>=|     ). ;/ { print group "\t" letter "\t" substr($0, 9) }
' "$scratch/installed_help.out" >"$scratch/help_options"
# Items of the manual page: a .TP line, its tag line (.B), its text lines.
awk '
  function plain(text) {
    gsub(/\\f[BIRP]/, "", text); gsub(/\\-/, "-", text); gsub(/\\&/, "", text)
    return text
  }
  function flush() { if (tag != "") print group "\t" tag "\t" body; tag = "" }
  /^\.SH / { flush(); inside = ($0 == ".SH オプション"); next }
  !inside { next }
  /^\.SS / { flush(); group = "option"
             if (index($0, "<m>")) group = "m"
             if (index($0, "<E>")) group = "E"
             if (index($0, "<e>")) group = "e"
             next }
  /^\.TP/ { flush(); want_tag = 1; next }
  want_tag { want_tag = 0; tag = $0; sub(/^\.B +/, "", tag); gsub(/"/, "", tag)
             tag = plain(tag); body = ""; next }
  /^\./ { flush(); next }
  tag != "" { body = body " " plain($0) }
  END { flush() }
' group=option "$manual_page" >"$scratch/manual_options"
expect help_option_groups "E e m option " \
  "$(cut -f1 "$scratch/help_options" | LC_ALL=C sort -u | tr '\n' ' ')"
# The options in the help screen's order, the letters of each group in
# theirs; the groups may stand in another order.
by_group() { cut -f1,2 "$1" | sort -s -t$'\t' -k1,1; }
expect manual_lists_help_options "$(by_group "$scratch/help_options")" \
  "$(by_group "$scratch/manual_options")"
# Every word of the help screen's description stands in the item's text.
missing=$(awk -F'\t' '
  NR == FNR { help[$1 "\t" $2] = $3; next }
  { n = split(help[$1 "\t" $2], words, /[ \t]+/)
    for (i = 1; i <= n; i++)
      if (words[i] != "" && !index($3, words[i])) print $2 ": " words[i] }
' "$scratch/help_options" "$scratch/manual_options")
expect manual_uses_help_wording "" "$missing"

echo "== Windows zip"
top=pixdim-${version}-win64
expect zip_contents "$(printf '%s\n' "$top/LICENSE.txt" "$top/README.txt" \
  "$top/include/pixdim/pixdim.h" "$top/libpixdim.dll.a" "$top/pixdim.cfg" \
  "$top/pixdim.dll" "$top/pixdim.exe")" \
  "$(cmake -E tar tf "$zip" | grep -v '/$' | LC_ALL=C sort)"
mkdir "$scratch/zip"
(cd "$scratch/zip" && cmake -E tar xf "$source_dir/$zip")
folder=$scratch/zip/$top
expect zip_program_is_windows_executable MZ "$(head -c 2 "$folder/pixdim.exe")"
# is_cp932_crlf FILE: code page 932 text, not UTF-8, every line ended by CR LF.
is_cp932_crlf() {
  iconv -f CP932 -t UTF-8 "$1" >/dev/null &&
    ! iconv -f UTF-8 -t UTF-8 "$1" >/dev/null 2>&1 &&
    [ "$(tail -c 2 "$1" | od -An -c | tr -d ' ')" = '\r\n' ] &&
    ! LC_ALL=C grep -q $'[^\r]$' "$1" && ! LC_ALL=C grep -q '^$' "$1"
}
expect_ok zip_readme_is_cp932_crlf is_cp932_crlf "$folder/README.txt"
expect zip_readme_text \
  "$(sed "s/@PROJECT_VERSION@/$version/" packaging/README-windows.txt)" \
  "$(iconv -f CP932 -t UTF-8 "$folder/README.txt" | tr -d '\r')"
expect_ok zip_config_is_cp932_crlf is_cp932_crlf "$folder/pixdim.cfg"
expect_ok zip_config_matches_linux_config \
  cmp <(tr -d '\r' <"$folder/pixdim.cfg" | iconv -f CP932 -t UTF-8) "$pristine"

# The library in the zip: the header's functions and no others leave the
# DLL, which needs no MinGW runtime; a C client built from the zip alone,
# as its README says, runs under Wine on the samples.
expect zip_dll_exports "pixdim_check_key pixdim_error_key pixdim_inspect pixdim_inspect_file pixdim_version" \
  "$(x86_64-w64-mingw32-objdump -p "$folder/pixdim.dll" |
     awk '/\[Ordinal\/Name Pointer\] Table/ { table = 1; next }
          table && /^\t\[/ { print $NF; next } table { exit }' | tr '\n' ' ' | sed 's/ $//')"
expect zip_dll_imports "KERNEL32.dll msvcrt.dll" \
  "$(x86_64-w64-mingw32-objdump -p "$folder/pixdim.dll" |
     awk '/DLL Name:/ { print $3 }' | sort | tr '\n' ' ' | sed 's/ $//')"
client=$scratch/zip-client
mkdir -p "$client"
cp samples/*.jpg "$folder/pixdim.dll" "$client/"
cp samples/hopper.jpg "$client/写真.jpg"
if (cd "$folder" && x86_64-w64-mingw32-gcc-posix -std=c99 -pedantic -Wall -Werror \
      "$source_dir/tests/lib/c_client.c" -I include -L . -lpixdim \
      -o "$client/c_client.exe") >"$scratch/zip-client.log" 2>&1; then
  (cd "$client" && PIXDIM_WINEPREFIX=${PIXDIM_WINEPREFIX:-$HOME/.wine-pixdim} \
     "$source_dir/tools/wine-run.sh" ./c_client.exe "$version" \
     arithmetic_12bit_gray.jpg exif-200dpcm.jpg hopper.jpg lossless_rgb.jpg \
     progressive_cmyk.jpg testorig.jpg) >>"$scratch/zip-client.log" 2>&1 &&
    pass zip_library_c_client ||
    fail zip_library_c_client "$(cat "$scratch/zip-client.log")"
else
  fail zip_library_builds_c_client "$(cat "$scratch/zip-client.log")"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
