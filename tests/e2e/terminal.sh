# A real terminal for the end-to-end tests: the program runs in a tmux
# window of its own, keys are sent to it and the screen is read back.
# Every wait is for a state of the screen or of the terminal, never for a
# fixed time, so a loaded machine makes a test slower, not wrong.
#
# Source it after lib.sh.  terminal_dir is the folder the program starts in
# (default: a new one in the scratch folder) and terminal_runner the command
# that runs it (default: PIXDIM_RUNNER).

unset TMUX
: "${terminal_dir:=$e2e_scratch/terminal}"
: "${terminal_runner=$PIXDIM_RUNNER}"
mkdir -p "$terminal_dir"
terminal_socket=pixdim-terminal-$$
printf 'set -g status off\nset -g history-limit 5000\n' >"$e2e_scratch/tmux.conf"
tm() { tmux -L "$terminal_socket" -f "$e2e_scratch/tmux.conf" "$@"; }
trap 'tm kill-server >/dev/null 2>&1; rm -rf "$e2e_scratch"' EXIT

# start NAME ROWS REDIRECTIONS ARGS...: runs the program with ARGS in a new
# window of 80 x ROWS; its exit code goes to $run/code.  The shell stays
# afterwards, so that the screen and the terminal's settings can still be
# read, and it survives a program ended by Ctrl-C.
start() {
  session=$1
  run=$e2e_scratch/$1
  local rows=$2 redirections=$3
  shift 3
  mkdir -p "$run"
  {
    echo "trap true INT"
    printf 'cd %q || exit\n' "$terminal_dir"
    # shellcheck disable=SC2086
    printf '%q ' $terminal_runner "$PIXDIM" "$@"
    echo "$redirections"
    printf 'echo $? >%q\n' "$run/code"
    # Insert mode, switched on after the program's last byte: once tmux
    # shows it, the screen holds everything the program wrote.
    echo "printf '\\033[4h'"
    echo "exec sleep 600"
  } >"$run/run.sh"
  tm new-session -d -s "$session" -x 80 -y "$rows" "bash $run/run.sh"
  pane_tty=$(tm display -p -t "$session" '#{pane_tty}')
}

stop() { tm kill-session -t "$session" >/dev/null 2>&1; }

# The visible screen, and every row since the start with wrapped rows
# joined into their line.
screen() { tm capture-pane -p -t "$session"; }
all_rows() { tm capture-pane -p -J -S - -t "$session"; }

# The program reads a key: the terminal is out of line mode.  (It switches
# the mode and empties the input in one step, so a key sent from now on
# is the prompt's.)
waiting_for_key() {
  stty -F "$pane_tty" -a 2>/dev/null | grep -q -- '-icanon'
}

# The program has ended and the screen shows all it wrote.
program_ended() {
  [ -s "$run/code" ] && [ "$(tm display -p -t "$session" '#{insert_flag}')" = 1 ]
}

# until_true COMMAND...: polls until COMMAND succeeds, for at most two
# minutes; only a fault waits that long.
until_true() {
  local deadline=$((SECONDS + 120))
  until "$@"; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.05
  done
}

# send_key KEY: answers a waiting prompt with KEY and waits until the
# program has taken it: the screen changed (the prompt is erased at least)
# or the program ended.  So an old prompt is never taken for the next one.
send_key() {
  local before
  before=$(screen)
  tm send-keys -t "$session" "$1"
  until_true screen_changed_from "$before"
}
screen_changed_from() { program_ended || [ "$(screen)" != "$1" ]; }
