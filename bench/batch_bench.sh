#!/usr/bin/env bash
# A thousand products from a table printed as one hundred sheet pages in one PDF, as whole
# processes measured side by side with hyperfine:
#   (a) ostrel-print --table with the printing tests' full sheet as the style source: the name
#       from the table; the price with tax at each row's rate from the table's rate column
#       ({売価:税込=税率,切捨て,桁区切り}), every row checked for bad cells first as always;
#       the rate's name from the same column ({税率:軽減=…,標準=…}); fields 1, 3 and 4 fixed
#       texts (tag 0's of the sheet, whose own texts a batch does not print);
#   (b) minimal_batch_pdf, a Qt program that writes the same texts at the same places from a
#       ready-made list, and nothing else;
#   (c) glabels-3-batch merging the same table into the 10-up layout of price_sheet.glabels (its
#       name and price texts taken from the table's columns, the price as the table gives it).
# The yardstick runs twice: as it is, and with glibc's heap kept (no trimming, no mmap for
# large blocks). Writing straight to a file, it otherwise hands zlib's quarter-megabyte state
# back to the system after every page and faults it in again for the next, which ostrel-print,
# keeping that work area in its heap, does not; the second run is the stricter yardstick.
# Given a previous build's ostrel-print, that one runs too, with the command this benchmark
# gave it before rate columns were read: the 8 % price alone, fields 1, 3, 4 and 5 the sheet's
# texts; the goal is that the run with the rate column takes at most 1.1 times as long.
# Every program's PDF is checked for its hundred pages first, and ostrel-print's texts against
# the yardstick's. Prints the mean times and the ratios.
#   bench/batch_bench.sh BUILD_DIR [RUNS [PREVIOUS_OSTREL_PRINT]]
# Installs Debian's glabels when glabels-3-batch is missing. Runs in a private X server, with a
# private CUPS server and a temporary home folder holding the header picture.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?build folder}" && pwd)
runs=${2:-10}
previous=${3:-}
[ -z "$previous" ] || previous=$(realpath "$previous")
"$here/install_glabels.sh"
# shellcheck source=bench/private_session.sh
source "$here/private_session.sh" "$0" "$@"
ostrel_print=$build/Ostrel28/ostrel-print
minimal=$build/bench/minimal_batch_pdf
for tool in "$ostrel_print" "$minimal" $previous; do [ -x "$tool" ] || { echo "build $tool first" >&2; exit 1; }; done
library=$HOME/Ostrel_Data/見出し画像_Data
mkdir -p "$library"
convert -size 1200x123 'xc:rgb(0,160,0)' "BMP3:$library/001.bmp"
cp "$library/001.bmp" "$work/header.bmp"
cp "$here/../tests/support/fixtures/price_sheet.tag" "$work/price_sheet.tag"
cd "$work"

# The table (UTF-8: 商品名, 売価 and 税率, the rate written in the ways a shop writes it), the
# yardstick's texts (one tag a line, its six texts separated by tabs) and the merge template for
# glabels-3-batch.
python3 - "$here/price_sheet.csv" "$here/price_sheet.glabels" <<'PY'
import csv, sys
sheet = list(csv.reader(open(sys.argv[1], encoding="utf-8")))  # the style source's texts, tag by tag
areas = ["北海道", "青森", "岩手", "秋田", "山形", "福島", "茨城", "栃木", "群馬", "千葉",
         "長野", "静岡", "愛知", "和歌山", "愛媛", "高知", "福岡", "熊本", "宮崎", "鹿児島"]
goods = ["馬鈴薯", "林檎", "蜜柑", "玉葱", "苺", "菠薐草", "人参", "甘藍", "葡萄", "大根",
         "胡瓜", "茄子", "南瓜", "白菜", "牛蒡", "生姜", "蓮根", "椎茸", "梨", "桃",
         "柿", "栗", "枇杷", "西瓜", "甜瓜"]
packs = ["一袋", "徳用箱"]
rates = [("8", 8), ("10", 10), ("8%", 8), ("１０％", 10), ("軽減", 8), ("標準", 10), ("軽減税率", 8)]
with open("products.csv", "w", encoding="utf-8", newline="") as table, \
     open("texts.txt", "w", encoding="utf-8") as texts:
    out = csv.writer(table, lineterminator="\r\n")
    out.writerow(["商品名", "売価", "税率"])
    for row in range(1000):
        name = "%s産%s %s" % (areas[row % 20], goods[row // 20 % 25], packs[row // 500])
        price = 98 + (row * 37) % 2900
        written, rate = rates[row % len(rates)]
        out.writerow([name, price, written])
        texts.write("\t".join([sheet[0][0], name, sheet[0][2], sheet[0][3], "軽減税率" if rate == 8 else "標準税率",
                               "税込{:,}円".format(price * (100 + rate) // 100)]) + "\n")
open("fixed.txt", "w", encoding="utf-8").write("".join(sheet[0][k] + "\n" for k in (0, 2, 3)))
layout = open(sys.argv[2], encoding="utf-8").read()
for field, text in ((1, sheet[0][0]), (3, sheet[0][2]), (4, sheet[0][3]), (5, sheet[0][4])):
    layout = layout.replace('<Field name="%d"/>' % field, text)
layout = layout.replace('<Field name="2"/>', '<Field name="商品名"/>')
layout = layout.replace('<Field name="6"/>', '税込<Field name="売価"/>円')
layout = layout.replace('<Merge type="Text/Comma" src="price_sheet.csv"/>',
                        '<Merge type="Text/Comma/Line1Keys" src="products.csv"/>')
open("products.glabels", "w", encoding="utf-8").write(layout)
PY
grep -q 'products.csv' products.glabels || { echo "price_sheet.glabels no longer has the merge this script rewrites" >&2; exit 1; }

# Fields 1, 3 and 4 as fixed templates: tag 0's texts, which the yardstick writes on every tag.
mapfile -t fixed < fixed.txt
ostrel_cmd="$ostrel_print --table $work/products.csv --field 1=${fixed[0]} --field 2={商品名} --field 3=${fixed[1]}"
ostrel_cmd+=" --field 4=${fixed[2]} --field 5={税率:軽減=軽減税率,標準=標準税率}"
ostrel_cmd+=" --field 6=税込{売価:税込=税率,切捨て,桁区切り}円 --pdf $work/ostrel.pdf $work/price_sheet.tag"
previous_cmd="$previous --table $work/products.csv --field 2={商品名} --field 6=税込{売価:税込8}円 --pdf $work/previous.pdf $work/price_sheet.tag"
minimal_cmd="$minimal $work/texts.txt $work/minimal.pdf"
steady_cmd="env GLIBC_TUNABLES=glibc.malloc.trim_threshold=1000000000:glibc.malloc.mmap_threshold=1000000000 $minimal_cmd"
glabels_cmd="glabels-3-batch -o $work/glabels.pdf $work/products.glabels"

# Each writes its hundred pages before it is timed, ostrel-print the yardstick's texts.
$ostrel_cmd
$minimal_cmd
$glabels_cmd >/dev/null
pdfs="ostrel minimal glabels"
previous_args=()
if [ -n "$previous" ]; then
  $previous_cmd
  pdfs+=" previous"
  previous_args=(-n "previous ostrel-print" "$previous_cmd")
fi
for pdf in $pdfs; do
  pages=$(pdfinfo "$pdf.pdf" | awk '/^Pages:/ { print $2 }')
  [ "$pages" -eq 100 ] || { echo "$pdf.pdf has $pages pages, not 100" >&2; exit 1; }
done
words() { pdftotext "$1" - | tr -s ' \f' '\n' | grep -v '^$' | sort; }
cmp -s <(words ostrel.pdf) <(words minimal.pdf) ||
  { echo "ostrel-print and minimal_batch_pdf wrote different texts" >&2; exit 1; }
[ "$(words ostrel.pdf | wc -l)" -ge 6000 ] || { echo "ostrel.pdf holds fewer than 6000 texts" >&2; exit 1; }

hyperfine -N --warmup 2 --runs "$runs" --export-json "$work/times.json" \
  -n ostrel-print "$ostrel_cmd" -n minimal_batch_pdf "$minimal_cmd" -n "minimal_batch_pdf, heap kept" "$steady_cmd" \
  -n glabels-3-batch "$glabels_cmd" "${previous_args[@]}"

python3 - "$work/times.json" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
o, m, s, g = (results[name]["mean"] * 1000
              for name in ("ostrel-print", "minimal_batch_pdf", "minimal_batch_pdf, heap kept", "glabels-3-batch"))
print("1,000 products to a 100-page PDF, mean of %d runs: ostrel-print %.0f ms, minimal Qt PDF %.0f ms"
      " (%.0f ms with its heap kept), glabels-3-batch %.0f ms" % (len(results["ostrel-print"]["times"]), o, m, s, g))
print("ratio ostrel-print / minimal Qt PDF: %.2f, against it with its heap kept %.2f (goal at most 1.5)"
      % (o / m, o / s))
print("ratio glabels-3-batch / ostrel-print: %.1f (goal at least 20)" % (g / o))
if "previous ostrel-print" in results:
    p = results["previous ostrel-print"]["mean"] * 1000
    print("previous ostrel-print, 8 %% price alone and the sheet's texts: %.0f ms; ratio with the rate column / "
          "previous: %.2f (goal at most 1.1)" % (p, o / p))
PY
