#!/usr/bin/env bash
# Peak memory (resident set, as /usr/bin/time gives it) of ostrel-print --table writing 1,000
# products as a 100-page PDF against 10 of them as one page, the median of several
# runs each, and their ratio: rows are checked and pages drawn and written one after the other,
# not held. Each price takes its tax rate from the row's rate column, reduced-rate rows marked.
#   bench/batch_memory_bench.sh BUILD_DIR [RUNS]
# Runs in a private X server, with a private CUPS server and a temporary home folder holding
# the header picture.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?build folder}" && pwd)
runs=${2:-5}
ostrel_print=$build/Ostrel28/ostrel-print
[ -x "$ostrel_print" ] || { echo "build $ostrel_print first" >&2; exit 1; }

# shellcheck source=bench/private_session.sh
source "$here/private_session.sh" "$0" "$@"
library=$HOME/Ostrel_Data/見出し画像_Data
mkdir -p "$library"
convert -size 1200x123 'xc:rgb(0,160,0)' "BMP3:$library/001.bmp"
cd "$work"

# A thousand products in code page 932, as Excel saves them, and the first ten of them.
python3 - <<'PY'
areas = ["北海道", "青森", "愛知", "愛媛", "鹿児島"]
goods = ["馬鈴薯", "林檎", "蜜柑", "玉葱", "苺", "人参", "甘藍", "葡萄"]
rates = ["8", "10", "軽減", "標準"]
rows = ["%s産%s%d,%d,%s\r\n" % (areas[row % 5], goods[row // 5 % 8], row, 98 + (row * 37) % 2900, rates[row % 4])
        for row in range(1000)]
for name, count in (("1000.csv", 1000), ("10.csv", 10)):
    with open(name, "w", encoding="cp932", newline="") as table:
        table.write("商品名,売価,税率\r\n" + "".join(rows[:count]))
PY

# Median peak resident memory in KiB of writing a table of products as a PDF of the pages
# expected.
peak() {
  local products=$1 pages=$2 run
  for ((run = 0; run < runs; ++run)); do
    /usr/bin/time -f %M -o "$work/kb" "$ostrel_print" --table "$products.csv" \
      --field '2={商品名}' --field '5={税率:軽減=※}' --field '6=税込{売価:税込=税率,切捨て,桁区切り}円' \
      --pdf "$work/out.pdf" "$here/../tests/support/fixtures/price_sheet.tag"
    [ "$(pdfinfo "$work/out.pdf" | awk '/^Pages:/ { print $2 }')" -eq "$pages" ] ||
      { echo "ostrel-print wrote no $pages-page PDF" >&2; exit 1; }
    tail -1 "$work/kb"
  done | median
}
one=$(peak 10 1)
hundred=$(peak 1000 100)
awk -v one="$one" -v hundred="$hundred" -v runs="$runs" 'BEGIN {
  printf "ostrel-print --table to PDF, peak resident memory, median of %d runs: 1 page %.1f MiB, 100 pages %.1f MiB\n",
         runs, one / 1024, hundred / 1024
  printf "ratio 100 pages / 1 page: %.3f (goal at most 1.2)\n", hundred / one
}'
