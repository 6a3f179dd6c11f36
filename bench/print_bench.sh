#!/usr/bin/env bash
# A full sheet printed to PDF as a whole process: ostrel-print writing the sheet layout of the
# printing tests' full sheet (ten tags, all six fields filled, a header picture), against
#   (a) minimal_pdf, a Qt program that writes a one-page PDF with one line of text, and
#   (b) glabels-3-batch writing the same sheet as ten 91 x 55 mm labels (price_sheet.glabels,
#       its texts merged from price_sheet.csv),
# each measured with hyperfine; prints both ratios of the mean times.
#   bench/print_bench.sh BUILD_DIR [RUNS]
# Installs Debian's glabels when glabels-3-batch is missing. Runs in a temporary home folder
# holding the header picture, with a private CUPS server as a machine with printers has one.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?build folder}" && pwd)
runs=${2:-30}
ostrel_print=$build/Ostrel28/ostrel-print
minimal_pdf=$build/bench/minimal_pdf
for tool in "$ostrel_print" "$minimal_pdf"; do
  [ -x "$tool" ] || { echo "build $tool first" >&2; exit 1; }
done

"$here/install_glabels.sh"

work=$(mktemp -d)
trap '"$here/../tests/cups/cups-sandbox" stop "$work/cups" >/dev/null; rm -rf "$work"' EXIT
export CUPS_SERVER=$("$here/../tests/cups/cups-sandbox" start "$work/cups")
export HOME=$work/home
unset XDG_CONFIG_HOME
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
library=$HOME/Ostrel_Data/見出し画像_Data
mkdir -p "$library"
convert -size 1200x123 'xc:rgb(0,160,0)' "BMP3:$library/001.bmp"
cp "$here/../tests/support/fixtures/price_sheet.tag" "$work/price_sheet.tag"
cp "$here/price_sheet.glabels" "$here/price_sheet.csv" "$work/"
cp "$library/001.bmp" "$work/header.bmp"
cd "$work"

ostrel_cmd="$ostrel_print --pdf $work/ostrel.pdf $work/price_sheet.tag"
minimal_cmd="$minimal_pdf $work/minimal.pdf"
glabels_cmd="glabels-3-batch -o $work/glabels.pdf $work/price_sheet.glabels"

# Each writes what it should before it is timed: sixty texts for the two sheets, one line for
# the minimal program.
words() { pdftotext "$1" - | wc -w; }
$ostrel_cmd
$minimal_cmd
$glabels_cmd >/dev/null
[ "$(words ostrel.pdf)" -eq 60 ] || { echo "ostrel-print wrote $(words ostrel.pdf) texts, not 60" >&2; exit 1; }
[ "$(words glabels.pdf)" -eq 60 ] || { echo "glabels-3-batch wrote $(words glabels.pdf) texts, not 60" >&2; exit 1; }
[ "$(words minimal.pdf)" -eq 2 ] || { echo "minimal_pdf wrote no line" >&2; exit 1; }

hyperfine -N --warmup 3 --runs "$runs" --export-json "$work/times.json" \
  -n ostrel-print "$ostrel_cmd" -n minimal_pdf "$minimal_cmd" -n glabels-3-batch "$glabels_cmd"

python3 - "$work/times.json" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
o, m, g = (results[name]["mean"] * 1000 for name in ("ostrel-print", "minimal_pdf", "glabels-3-batch"))
print("full sheet to PDF, mean of %d runs: ostrel-print %.1f ms, minimal Qt PDF %.1f ms, glabels-3-batch %.1f ms"
      % (len(results["ostrel-print"]["times"]), o, m, g))
print("ratio ostrel-print / minimal Qt PDF: %.2f" % (o / m))
print("ratio ostrel-print / glabels-3-batch: %.2f" % (o / g))
PY
