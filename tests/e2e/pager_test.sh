#!/usr/bin/env bash
# Paging on a real terminal: the program runs in a tmux window of 80 x 25,
# keys are sent to it and the screen is read back.  The report lines come
# from missing files, so each is one row "NAME:" and the Shift-JIS text;
# the terminal shows those bytes as they are, so only the ASCII names and
# the prompt are compared, row by row.
source "$(dirname "$0")/lib.sh"

if [ "$PIXDIM_TARGET" != posix ]; then
  skip_all "the Windows console pages through the console API"
fi
if ! command -v tmux >/dev/null 2>&1; then
  skip_all "tmux is not installed, so no terminal to page on"
fi

work=$e2e_scratch/work  # no file of the names below exists here
terminal_dir=$work
source "$(dirname "$0")/terminal.sh"
prompt='(Continue,/All/Quit)'
long_name=long_$(printf 'x%.0s' $(seq 1 76)).jpg  # 85 bytes: a 2-row line

names() { for number in $(seq -f %03g "$1" "$2"); do echo "f$number.jpg"; done; }

# The names on the screen, one per line that holds one (a line wrapped
# over two rows counts once).
screen_names() { tm capture-pane -p -J -t "$session" | grep -o '[a-z0-9_]*\.jpg'; }
last_row() { screen | sed -n 25p; }

# prompt_on_row N: the prompt stands on row N and a key is awaited.
prompt_on_row() {
  [ "$(screen | sed -n "$1p")" = "$prompt" ] && waiting_for_key
}

press() { send_key "$1" || fail "the key $1 was not taken"; }

# prompt_ends_row N: row N ends with the prompt and a key is awaited.
prompt_ends_row() {
  [[ "$(screen | sed -n "$1p")" == *"$prompt" ]] && waiting_for_key
}

fail() {
  echo "FAIL $case_name: $1"
  echo "--- screen:"
  screen | sed 's/[^ -~]/?/g'
  case_ok=0
}

begin() { case_name=$1; case_ok=1; }
end() { stop; record "$case_name" $case_ok; }

expect_equal() {  # WHAT ACTUAL EXPECTED
  [ "$2" = "$3" ] || fail "$1: got [$2], expected [$3]"
}

expect_prompt_row() {  # ROW WHAT
  until_true prompt_on_row "$1" || fail "no prompt on row $1 $2"
}

expect_end() {  # CODE
  if until_true program_ended; then
    expect_equal "exit code" "$(cat "$run/code")" "$1"
  else
    fail "the program did not end"
  fi
}

terminal_restored() {
  local settings
  settings=$(stty -F "$pane_tty" -a 2>/dev/null)
  if grep -qE '(^| )-(icanon|echo)( |;|$)' <<<"$settings"; then
    fail "the terminal was left without line editing or echo"
  fi
}

no_prompt_left() {
  [ "$(all_rows | grep -c 'Quit)')" = 0 ] ||
    fail "a prompt stayed on the screen"
}

# ---- Pages: 23 lines first, then 24; the prompt erased; A ends pausing --

begin pages
start pages 25 "" $(names 1 100)
expect_prompt_row 24 "after the first page"
expect_equal "first page" "$(screen_names | tr '\n' ' ')" "$(names 1 23 | tr '\n' ' ')"
expect_equal "row below the prompt" "$(last_row)" ""
press c
until_true prompt_on_row 25 || fail "no prompt on the last row after the second page"
expect_equal "second page" "$(screen_names | tr '\n' ' ')" "$(names 24 47 | tr '\n' ' ')"
expect_equal "prompts in the whole output" "$(all_rows | grep -c 'Quit)')" 1
press Space
until_true prompt_on_row 25 || fail "no prompt after the third page"
expect_equal "third page" "$(screen_names | tr '\n' ' ')" "$(names 48 71 | tr '\n' ' ')"
press A
expect_end 2
expect_equal "every line once, in order" "$(all_rows | grep -o 'f[0-9]*\.jpg' | tr '\n' ' ')" \
  "$(names 1 100 | tr '\n' ' ')"
no_prompt_left
terminal_restored
end

# ---- Quit keys: the prompt row blanked, exit code 1 --------------------

# ﾀ is what the Q key gives in kana mode; a UTF-8 terminal sends it as
# three bytes, which are one key.
for key in Q q Escape ﾀ; do
  begin "quit key $key"
  start "quit-$key" 25 "" $(names 1 60)
  expect_prompt_row 24 "before the key"
  press "$key"
  expect_end 1
  expect_equal "lines shown" "$(screen_names | tr '\n' ' ')" "$(names 1 23 | tr '\n' ' ')"
  no_prompt_left
  terminal_restored
  end
done

# ---- ﾁ, the A key in kana mode, switches pausing off ---------------------

begin "katakana chi switches pausing off"
start kana-all 25 "" $(names 1 60)
expect_prompt_row 24 "before the key"
press ﾁ
expect_end 2
expect_equal "every line shown" "$(all_rows | grep -c ':')" 60
end

# ---- Japanese names stay aligned on a UTF-8 terminal --------------------

# A double-byte character takes two bytes and two columns, a half-width
# katakana one of each, and a character code page 932 lacks the columns
# the terminal gives it (é and 🏖 one, 🌊 two), so the columns line up on
# the screen.
if command -v python3 >/dev/null 2>&1; then
  begin "japanese names aligned on the screen"
  mkdir -p "$work/jp"
  shown=()
  for name in 表 ｶﾒﾗ photo 表示画像 café 🏖 🌊 x🌊🏖é; do
    cp "$PIXDIM_FIXTURES/photo1.jpg" "$work/jp/$name.jpg"
    shown+=("jp/$name.jpg")
  done
  start aligned 25 "" /p "${shown[@]}"
  expect_end 0
  columns=$(screen | grep 'bit' | python3 -c '
import sys, unicodedata
def width(text):
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in text)
for line in sys.stdin:
    print(width(line[:line.index("bit")]))' | sort -u | tr '\n' ' ')
  expect_equal "lines" "$(screen | grep -c 'bit')" 8
  expect_equal "columns where the bits end" "$columns" "$(screen | grep -m1 bit | python3 -c '
import sys, unicodedata
line = sys.stdin.readline()
print(sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in line[:line.index("bit")]))') "
  end
else
  skip "japanese names aligned on the screen" "python3 is not installed"
fi

# ---- An arrow key is one key that continues ----------------------------

begin "arrow key continues"
start arrow 25 "" $(names 1 60)
expect_prompt_row 24 "before the key"
press Up
until_true prompt_on_row 25 || fail "no second prompt after the arrow key"
expect_equal "second page" "$(screen_names | tr '\n' ' ')" "$(names 24 47 | tr '\n' ' ')"
press q
expect_end 1
end

# ---- Keys typed before a prompt do not answer it ------------------------

# The key is typed while the next page waits out its delay: the terminal,
# back in line mode, echoes it, and the prompt must wait for a key of its
# own.  A key that reaches the terminal only once the prompt waits (on a
# slow machine) is not echoed and rightly answers the prompt: such a run
# shows nothing and is made again.
echoed_key() { all_rows | grep -q q; }
typed_ahead_settled() { program_ended || { prompt_ends_row 25 && echoed_key; }; }
begin "keys typed ahead are dropped"
for attempt in 1 2 3 4 5; do
  start "typeahead-$attempt" 25 "" $(names 1 60)
  expect_prompt_row 24 "before the key"
  press c
  tm send-keys -t "$session" q
  until_true typed_ahead_settled || fail "no second prompt after the typed-ahead key"
  if ! program_ended; then
    press A
    expect_end 2
    break
  elif echoed_key; then
    fail "a key typed before the prompt answered it"
    break
  fi
  stop
  [ $attempt = 5 ] && fail "the typed-ahead key came after the prompt five times"
done
end

# ---- A line of two rows at the page end starts a fresh page ------------

begin "long line starts a page"
start long 25 "" $(names 1 21) "$long_name" $(names 22 60)
expect_prompt_row 22 "before the long line"
expect_equal "first page" "$(screen_names | tr '\n' ' ')" "$(names 1 21 | tr '\n' ' ')"
press c
until_true prompt_on_row 25 || fail "no prompt after the second page"
# The long line's two rows, then 22 one-row lines fill the page.
expect_equal "second page" "$(screen_names | tr '\n' ' ')" \
  "$({ echo "$long_name"; names 22 43; } | tr '\n' ' ')"
expect_equal "rows of the long line" "$(screen | sed -n 1p | cut -c 1-5)" long_
press q
expect_end 1
end

# ---- /p: no prompt at all ----------------------------------------------

begin "no pausing with /p"
start nopause 25 "" /p $(names 1 100)
expect_end 2
expect_equal "every line" "$(all_rows | grep -c 'f[0-9]*\.jpg')" 100
no_prompt_left
end

# ---- Input that is no terminal: one prompt, then no more waiting -------

begin "input not a terminal"
start noinput 25 "</dev/null" $(names 1 100)
expect_end 2
expect_equal "every line" "$(all_rows | grep -c 'f[0-9]*\.jpg')" 100
no_prompt_left
end

# ---- Output to a file: no prompt, although the input is the terminal ---

begin "output to a file"
start tofile 25 ">$e2e_scratch/tofile.out" $(names 1 100)
expect_end 2
expect_equal "lines in the file" "$(grep -c 'f[0-9]*\.jpg' "$e2e_scratch/tofile.out")" 100
expect_equal "prompts in the file" "$(grep -c 'Continue' "$e2e_scratch/tofile.out")" 0
end

# ---- Records for scripts never pause, on a terminal too -----------------

for format in --json --tsv; do
  begin "records $format"
  start "records$format" 25 "" "$format" $(names 1 100)
  expect_end 2
  expect_equal "every record shown" "$(all_rows | grep -c 'missing')" 100
  no_prompt_left
  terminal_restored
  end
done

# ---- A signal while a prompt waits: the terminal is put back -----------

for signal in INT TERM HUP; do
  begin "signal $signal at the prompt"
  start "signal-$signal" 25 "" $(names 1 60)
  expect_prompt_row 24 "before the signal"
  if [ $signal = INT ]; then
    press C-c
  else
    kill -s $signal "$(pgrep -P "$(tm display -p -t "$session" '#{pane_pid}')")"
  fi
  expect_end $((128 + $(kill -l $signal)))
  terminal_restored
  end
done

tm kill-server >/dev/null 2>&1
finish
