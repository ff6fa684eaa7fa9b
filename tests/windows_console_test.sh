#!/usr/bin/env bash
# Drives the Windows build at a console, as a person would: under Wine, on a
# pseudo-terminal that tmux shows as UTF-8. Each prompt must be on the screen
# as the dialogue's Chinese before keys are typed, and a single key, unechoed,
# must end the program.
#
# Usage: windows_console_test.sh EMULATOR... PROGRAM
set -euo pipefail
# shellcheck source=test_support/shell_test.sh
source "$(dirname "$0")/../test_support/shell_test.sh"
# shellcheck source=tests/test_texts.sh
source "$(dirname "$0")/test_texts.sh"

# Each run gets a tmux server of its own: a server told to stop may still
# hold its socket for a moment, and a new session there would be lost with it.
# The sockets live in the work directory, and go with it.
socket=
tmux_() { LC_ALL=C.UTF-8 tmux -u -S "$socket" "$@"; }
stop_server() { [[ -z $socket ]] || tmux_ kill-server 2>/dev/null || true; }
trap 'stop_server; rm -rf "$work"' EXIT

# Waits until the screen shows `$2` (GBK in printf's %b escapes), which tmux
# shows as UTF-8.
screen_shows() {
  local name=$1 text=$2
  printf '%b' "$text" | iconv -f GBK -t UTF-8 > "$work/expected"
  for _ in $(seq 300); do
    # Without the empty lines below the text, as the last line shows it.
    printf '%s' "$(tmux_ capture-pane -p)" > "$work/screen"
    cmp -s "$work/expected" "$work/screen" && break
    sleep 0.1
  done
  check "$name" "$work/expected" "$work/screen"
}

# Types keys once Wine's console has the terminal in its own mode, without
# line editing: keys typed before it takes the terminal over may be lost.
type_keys() {
  local terminal
  terminal=$(tmux_ display-message -p '#{pane_tty}')
  for _ in $(seq 300); do
    [[ $(stty -a < "$terminal") == *-icanon* ]] && break
    sleep 0.1
  done
  tmux_ send-keys "$@"
}

# The typical use, ended by the key `$1` (tmux's name for it). The program's
# status follows what it wrote, with nothing between.
printf -v command '%q ' "$@"
typical_use_ended_by() {
  local key=$1
  stop_server
  socket=$work/tmux-$key
  tmux_ new-session -d -x 160 -y 50 \
    "env WINEDEBUG=-all $command; printf 'status %d' \$?; sleep 600"
  local shown="${banner}${prompt}"
  screen_shows "the opening prompt, before the wait" "$shown"
  type_keys '12 34 00' Enter
  shown+="12 34 00\nk=12\nk=26\n${result}26\n${menu}"
  screen_shows "the results and the menu, before the wait" "$shown"
  type_keys 1 Enter
  shown+="1\n${farewell}${goodbye}"
  screen_shows "the exit prompt, before the wait" "$shown"
  type_keys "$key"
  screen_shows "a single $key, unechoed, ends the program and its line, with status 0" \
    "${shown}\nstatus 0"
}

# Enter as well as q: a single CR, which must not wait for an LF. Keys that
# type no character count too. (Wine's console ends the program with status
# 0 on Ctrl-C whether or not the program takes it as a key, so Ctrl-C is not
# tried here.)
for key in q Enter Up F5 PageDown; do
  typical_use_ended_by "$key"
done

finish
