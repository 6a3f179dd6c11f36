#!/usr/bin/env bash
# First start with an empty home folder: the folders and the picture library appear, the window
# shows, and a termination request closes it so that the settings file is written.
#   first_start.sh PROGRAM CUPS_SOCKET   (run inside an X server)
set -euo pipefail
program=$1
export CUPS_SERVER=$2
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home
unset XDG_CONFIG_HOME
cd "$home"

fail() { echo "FAIL: $*" >&2; exit 1; }
bytes() { od -An -tx1 | tr -s ' \n' ' '; }
# The file holds exactly these bytes (printf format).
holds() { [ "$(bytes < "$1")" = "$(printf "$2" | bytes)" ]; }

# Starts the program, waits for its window and ends it with the signal given (TERM by default):
# it must close as the window's close button would.
start_and_close() {
  "$program" &
  local pid=$!
  xdotool search --sync --onlyvisible --name 'Ostrel\[Quenvarアプリ\]' >/dev/null &
  local search=$!
  for _ in $(seq 300); do kill -0 "$search" 2>/dev/null || break; sleep 0.1; done
  kill "$search" 2>/dev/null && fail "the window did not appear"
  kill "-${1:-TERM}" "$pid"
  wait "$pid" || fail "the program did not end cleanly on SIG${1:-TERM}"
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
start_and_close INT
[ -f "$settings" ] || fail "Ctrl+C (SIGINT) did not write the settings file"

# A printer chosen earlier comes back on the next start; margins typed earlier are kept.
printf 'Ostrel-Card\r\n\r\n\r\n\r\n\r\n' > "$printers"
printf '\r\n003.bmp\r\n 1.5 \r\n-.5 \r\n\r\n\r\n\r\n\r\n\r\n' > "$settings"
start_and_close
holds "$printers" 'Ostrel-Card\r\n\r\n\r\n\r\n\r\n' || fail "remembered printer lost"
holds "$settings" '\r\n003.bmp\r\n 1.5 \r\n-.5 \r\n\r\n\r\n\r\n\r\n\r\n' || fail "settings not kept: $(bytes < "$settings")"
echo "first start: ok"
