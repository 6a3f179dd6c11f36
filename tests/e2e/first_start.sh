#!/usr/bin/env bash
# First start with an empty home folder: the folders and the picture library appear, the window
# shows, and a termination request closes it so that the settings file is written.
#   first_start.sh PROGRAM CUPS_SOCKET   (run inside an X server)
set -euo pipefail
. "$(dirname "$0")/../support/type_and_check.sh"
program=$1
export CUPS_SERVER=$2
home=$(mktemp -d)
# A runtime folder of its own: the program's command socket lies there, and a program started
# elsewhere from a folder of the same name must not answer for this one.
runtime=$(mktemp -d)
trap 'rm -rf "$home" "$runtime"' EXIT
export HOME=$home XDG_RUNTIME_DIR=$runtime
unset XDG_CONFIG_HOME
cd "$home"

fail() { echo "FAIL: $*" >&2; exit 1; }
bytes() { od -An -tx1 | tr -s ' \n' ' '; }
# The file holds exactly these bytes (printf format).
holds() { [ "$(bytes < "$1")" = "$(printf "$2" | bytes)" ]; }

# Waits up to 30 s for a window with the program's caption and prints its id.
wait_for_window() {
  local id
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name 'Ostrel\[Quenvarアプリ\]' 2>/dev/null | head -n 1) && [ -n "$id" ] && break
    sleep 0.1
  done
  [ -n "$id" ] || fail "no window appeared"
  echo "$id"
}

# Starts the program, waits for its window, types the text given (if any) into the editor, where
# the program starts it, and ends it with the signal in $signal (TERM by default): it must close
# without asking anything.
start_and_close() {
  "$program" &
  local pid=$!
  local window
  window=$(wait_for_window)
  if [ $# -gt 0 ]; then
    # No window manager gives the window the keyboard.
    xdotool mousemove --window "$window" 400 300 windowfocus --sync "$window"
    type_and_check "$1" "the editor" 80 || fail "the editor does not hold what was typed"
  fi
  kill "-${signal:-TERM}" "$pid"
  wait "$pid" || fail "the program did not end cleanly on SIG${signal:-TERM}"
}

start_and_close

library="$home/Ostrel_Data/見出し画像_Data"
for n in 001 002 003 004 005; do
  [ -f "$library/$n.bmp" ] || fail "missing $n.bmp"
  [ "$(identify -format '%wx%h' "$library/$n.bmp")" = 1200x123 ] || fail "$n.bmp is not 1200x123"
done

settings="$home/.config/Ostrel28/ostrel.ini"
[ -f "$settings" ] || fail "no settings file"
holds "$settings" '\r\n001.bmp\r\n 0 \r\n 0 \r\n\r\n\r\n\r\n\r\n\r\n' || fail "settings file: $(od -c < "$settings")"
printers="$home/.config/Ostrel28/qvprtostrel"
holds "$printers" 'Ostrel-A4\r\n\r\n\r\n\r\n\r\n' || fail "default printer not remembered"

# Ctrl+C in a terminal ends the program as closing the window does: the settings are written.
rm "$settings"
signal=INT start_and_close
[ -f "$settings" ] || fail "Ctrl+C (SIGINT) did not write the settings file"

# A printer chosen earlier comes back on the next start; margins typed earlier are kept.
printf 'Ostrel-Card\r\n\r\n\r\n\r\n\r\n' > "$printers"
printf '\r\n003.bmp\r\n 1.5 \r\n-.5 \r\n\r\n\r\n\r\n\r\n\r\n' > "$settings"
start_and_close
holds "$printers" 'Ostrel-Card\r\n\r\n\r\n\r\n\r\n' || fail "remembered printer lost"
holds "$settings" '\r\n003.bmp\r\n 1.5 \r\n-.5 \r\n\r\n\r\n\r\n\r\n\r\n' || fail "settings not kept: $(bytes < "$settings")"

# A close by a signal cannot ask: a sheet with unsaved edits is kept as a recovery copy in the
# settings folder, and the next start offers it (Enter: the default, Yes) and opens it; it is
# then still unsaved, so the next signal keeps it again.
recovery="$home/.config/Ostrel28/unsaved_sheet"
start_and_close Kiwi
[ -f "$recovery" ] || fail "SIGTERM kept no recovery copy of the typed tag"
grep -q 'Kiwi' "$recovery" || fail "the recovery copy lacks the typed text: $(od -c < "$recovery" | head)"
kept=$(bytes < "$recovery")
"$program" &
pid=$!
offer=$(wait_for_window)
xdotool mousemove --window "$offer" 10 10 windowfocus --sync "$offer" key Return
window=$(wait_for_window)
for _ in $(seq 100); do [ -f "$recovery" ] || break; sleep 0.1; done
[ -f "$recovery" ] && fail "the recovery copy was not taken up"
kill -TERM "$pid"
wait "$pid" || fail "the program did not end cleanly"
[ "$(bytes < "$recovery")" = "$kept" ] || fail "the recovered sheet was not opened"
echo "first start: ok"
