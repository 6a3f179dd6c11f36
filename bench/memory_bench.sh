#!/usr/bin/env bash
# Peak memory (resident set, VmHWM) of the window once it shows, against a minimal Qt window,
# and of ostrel-print writing a full sheet as a PDF, against a minimal Qt PDF writer.
#   bench/memory_bench.sh BUILD_DIR
# Runs in a private X server, with a private CUPS server and a temporary home folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?build folder}" && pwd)
# shellcheck source=bench/private_session.sh
source "$here/private_session.sh" "$0" "$@"
mkdir -p "$HOME/Ostrel_Data/見出し画像_Data"
convert -size 1200x123 'xc:rgb(0,160,0)' "BMP3:$HOME/Ostrel_Data/見出し画像_Data/001.bmp"
cd "$HOME"

# Peak resident memory in MiB of a window program once its window shows (and has painted).
window_peak() {
  "$2" >/dev/null 2>&1 &
  local pid=$! kb
  until xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; do sleep 0.01; done
  sleep 0.5
  kb=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status")
  kill -TERM "$pid"; wait "$pid" 2>/dev/null || true
  awk -v kb="$kb" 'BEGIN { printf "%.1f", kb / 1024 }'
}
# Peak resident memory in MiB of a whole command.
command_peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1 | awk '{ printf "%.1f", $1 / 1024 }'; }

window_peak 'Ostrel\[' "$build/Ostrel28/ostrel" >/dev/null  # the first start fills the home folder
echo "window after start-up: ostrel $(window_peak 'Ostrel\[' "$build/Ostrel28/ostrel") MiB," \
     "minimal Qt window $(window_peak 'Minimal Window' "$build/bench/minimal_window") MiB"
echo "full sheet to PDF: ostrel-print $(command_peak "$build/Ostrel28/ostrel-print" --pdf "$work/s.pdf" \
     "$here/../tests/support/fixtures/price_sheet.tag") MiB," \
     "minimal Qt PDF writer $(command_peak "$build/bench/minimal_pdf" "$work/m.pdf") MiB"
