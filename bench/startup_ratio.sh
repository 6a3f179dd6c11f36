#!/usr/bin/env bash
# Start-up to the first shown window, for the program against a minimal Qt window, in the same
# X server: prints the median of each over RUNS starts and their ratio, twice: as seen by
# asking xdotool every 5 ms (the first figure, which the speed goals were set by), and as told
# by the X server's map event (build/bench/window_map_time), which costs nothing while the
# programs start and so is the finer measure.
#   bench/startup_ratio.sh BUILD_DIR [RUNS]
# Runs the program in a private X server and with a private CUPS server (three queues), in a
# temporary home folder that the first start fills, so the measured starts are ordinary ones.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?build folder}" && pwd)
runs=${2:-15}
# shellcheck source=bench/private_session.sh
source "$here/private_session.sh" "$0" "$@"

# Milliseconds from launch until a visible window with the title shows.
time_to_window() {
  local title=$1; shift
  local start end pid
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 &
  pid=$!
  until xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; do
    if ! kill -0 "$pid" 2>/dev/null || [ $(( $(date +%s%N) - start )) -gt 20000000000 ]; then
      if kill -0 "$pid" 2>/dev/null; then echo "no window from $1 within 20 s" >&2; else echo "$1 ended before its window showed" >&2; fi
      exit 1
    fi
    sleep 0.005
  done
  end=$(date +%s%N)
  kill -TERM "$pid"; wait "$pid" 2>/dev/null || true
  echo $(( (end - start) / 1000000 ))
}

time_to_window 'Ostrel\[' "$build/Ostrel28/ostrel" >/dev/null  # first start fills the home folder
ostrel=(); minimal=(); ostrel_mapped=(); minimal_mapped=(); ostrel_faults=(); minimal_faults=()
for _ in $(seq "$runs"); do
  ostrel+=("$(time_to_window 'Ostrel\[' "$build/Ostrel28/ostrel")")
  minimal+=("$(time_to_window 'Minimal Window' "$build/bench/minimal_window")")
  read -r time faults < <("$build/bench/window_map_time" --faults 'Ostrel[' "$build/Ostrel28/ostrel")
  ostrel_mapped+=("$time"); ostrel_faults+=("$faults")
  read -r time faults < <("$build/bench/window_map_time" --faults 'Minimal Window' "$build/bench/minimal_window")
  minimal_mapped+=("$time"); minimal_faults+=("$faults")
done
report() {
  local o m
  o=$(printf '%s\n' "${@:3:$runs}" | median)
  m=$(printf '%s\n' "${@:3+$runs}" | median)
  echo "$1, median of $runs: ostrel ${o} ms, minimal Qt window ${m} ms, ratio $(awk -v o="$o" -v m="$m" 'BEGIN { printf "%.2f", o / m }')$2"
}
report "start-up to first window" "" "${ostrel[@]}" "${minimal[@]}"
report "start-up to the window's map event" " (finer)" "${ostrel_mapped[@]}" "${minimal_mapped[@]}"
echo "page faults by the map event, median of $runs: ostrel $(printf '%s\n' "${ostrel_faults[@]}" | median)," \
  "minimal Qt window $(printf '%s\n' "${minimal_faults[@]}" | median); a first touch of a page costs" \
  "$("$build/bench/page_touch_cost") µs on this machine"
