#!/usr/bin/env bash
# The whole print path through a real (private) CUPS queue: from the click on "シート印刷" in
# the real window to the job's PDF complete in the queue's output, for the printing tests' full
# sheet; beside it, the same sheet written as a PDF file by ostrel-print. Medians of RUNS.
#   bench/print_path_bench.sh BUILD_DIR [RUNS]
# Runs in a private X server at 96 dpi, with a private CUPS server and a temporary home folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?build folder}" && pwd)
runs=${2:-10}
# shellcheck source=bench/private_session.sh
source "$here/private_session.sh" "$0" "$@"
pid=
on_exit='if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi'
out=$work/cups/out
mkdir -p "$HOME/Ostrel_Data/見出し画像_Data"
convert -size 1200x123 'xc:rgb(0,160,0)' "BMP3:$HOME/Ostrel_Data/見出し画像_Data/001.bmp"
cp "$here/../tests/support/fixtures/price_sheet.tag" "$HOME/Ostrel_Data/price"
cd "$HOME"

now() { date +%s%N; }
# Waits until the queue has written a whole PDF.
wait_pdf() {
  for _ in $(seq 3000); do
    if [ -s "$1" ] && pdfinfo "$1" >/dev/null 2>&1; then return 0; fi
    sleep 0.01
  done
  echo "no PDF from the queue in 30 s" >&2
  exit 1
}

"$build/Ostrel28/ostrel" >/dev/null 2>&1 &
pid=$!
wid=
for _ in $(seq 300); do
  wid=$(xdotool search --onlyvisible --name '^Ostrel\[' 2>/dev/null | head -1) && [ -n "$wid" ] && break
  sleep 0.05
done
[ -n "$wid" ] || { echo "the window did not show" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$wid")"
px() { echo $(( ($1 + 7) / 15 )); }
click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; sleep 0.3; }
# Open the sheet through the file panel, then show the print panel (centred in the window).
click $(( $(px 720) + 24 )) 40
xdotool type price
xdotool key Return
sleep 0.3
click $(( $(px 2160) + 24 )) 40
prt_x=$(( (WIDTH - $(px 8415)) / 2 )) prt_y=$(( (HEIGHT - $(px 5655)) / 2 ))

window=()
for _ in $(seq "$runs"); do
  rm -f "$out/a4.pdf"
  start=$(now)
  xdotool mousemove --window "$wid" $((prt_x + $(px 1147))) $((prt_y + $(px 3547))) click 1
  wait_pdf "$out/a4.pdf"
  window+=($(( ($(now) - start) / 1000000 )))
  sleep 0.2
done

pdf_only=()
for _ in $(seq "$runs"); do
  start=$(now)
  "$build/Ostrel28/ostrel-print" --pdf "$work/sheet.pdf" "$HOME/Ostrel_Data/price"
  pdf_only+=($(( ($(now) - start) / 1000000 )))
done

echo "full sheet, median of $runs: print button to the job's PDF in the CUPS queue $(printf '%s\n' "${window[@]}" | median) ms;" \
     "ostrel-print to a PDF file $(printf '%s\n' "${pdf_only[@]}" | median) ms"
