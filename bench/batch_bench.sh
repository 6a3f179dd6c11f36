#!/usr/bin/env bash
# A thousand products from a table printed as one hundred sheet pages in one PDF, as whole
# processes measured side by side with hyperfine:
#   (a) ostrel-print --table with the printing tests' full sheet as the style source, the name
#       and the 8 % tax-inclusive price filled from the table, the other four texts the sheet's;
#   (b) minimal_batch_pdf, a Qt program that writes the same texts at the same places from a
#       ready-made list, and nothing else;
#   (c) glabels-3-batch merging the same table into the 10-up layout of price_sheet.glabels (its
#       name and price texts taken from the table's columns, the price as the table gives it).
# The yardstick runs twice: as it is, and with glibc's heap kept (no trimming, no mmap for
# large blocks). Writing straight to a file, it otherwise hands zlib's quarter-megabyte state
# back to the system after every page and faults it in again for the next, which ostrel-print,
# filling the PDF in memory above it, does not; the second run is the stricter yardstick.
# Every program's PDF is checked for its hundred pages first, and ostrel-print's texts against
# the yardstick's. Prints the mean times and both ratios.
#   bench/batch_bench.sh BUILD_DIR [RUNS]
# Installs Debian's glabels when glabels-3-batch is missing. Runs in a private X server, with a
# private CUPS server and a temporary home folder holding the header picture.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?build folder}" && pwd)
runs=${2:-10}
"$here/install_glabels.sh"
# shellcheck source=bench/private_session.sh
source "$here/private_session.sh" "$0" "$@"
ostrel_print=$build/Ostrel28/ostrel-print
minimal=$build/bench/minimal_batch_pdf
for tool in "$ostrel_print" "$minimal"; do [ -x "$tool" ] || { echo "build $tool first" >&2; exit 1; }; done
library=$HOME/Ostrel_Data/見出し画像_Data
mkdir -p "$library"
convert -size 1200x123 'xc:rgb(0,160,0)' "BMP3:$library/001.bmp"
cp "$library/001.bmp" "$work/header.bmp"
cp "$here/../tests/support/fixtures/price_sheet.tag" "$work/price_sheet.tag"
cd "$work"

# The table (UTF-8, 商品名 and 売価), the yardstick's texts (one tag a line, its six texts
# separated by tabs) and the merge template for glabels-3-batch.
python3 - "$here/price_sheet.csv" "$here/price_sheet.glabels" <<'PY'
import csv, sys
sheet = list(csv.reader(open(sys.argv[1], encoding="utf-8")))  # the style source's texts, tag by tag
areas = ["北海道", "青森", "岩手", "秋田", "山形", "福島", "茨城", "栃木", "群馬", "千葉",
         "長野", "静岡", "愛知", "和歌山", "愛媛", "高知", "福岡", "熊本", "宮崎", "鹿児島"]
goods = ["馬鈴薯", "林檎", "蜜柑", "玉葱", "苺", "菠薐草", "人参", "甘藍", "葡萄", "大根",
         "胡瓜", "茄子", "南瓜", "白菜", "牛蒡", "生姜", "蓮根", "椎茸", "梨", "桃",
         "柿", "栗", "枇杷", "西瓜", "甜瓜"]
packs = ["一袋", "徳用箱"]
with open("products.csv", "w", encoding="utf-8", newline="") as table, \
     open("texts.txt", "w", encoding="utf-8") as texts:
    out = csv.writer(table, lineterminator="\r\n")
    out.writerow(["商品名", "売価"])
    for row in range(1000):
        name = "%s産%s %s" % (areas[row % 20], goods[row // 20 % 25], packs[row // 500])
        price = 98 + (row * 37) % 2900
        out.writerow([name, price])
        tag = sheet[row % 10]
        texts.write("\t".join([tag[0], name, tag[2], tag[3], tag[4], "税込%d円" % (price * 108 // 100)]) + "\n")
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

ostrel_cmd="$ostrel_print --table $work/products.csv --field 2={商品名} --field 6=税込{売価:税込8}円 --pdf $work/ostrel.pdf $work/price_sheet.tag"
minimal_cmd="$minimal $work/texts.txt $work/minimal.pdf"
steady_cmd="env GLIBC_TUNABLES=glibc.malloc.trim_threshold=1000000000:glibc.malloc.mmap_threshold=1000000000 $minimal_cmd"
glabels_cmd="glabels-3-batch -o $work/glabels.pdf $work/products.glabels"

# Each writes its hundred pages before it is timed, ostrel-print the yardstick's texts.
$ostrel_cmd
$minimal_cmd
$glabels_cmd >/dev/null
for pdf in ostrel minimal glabels; do
  pages=$(pdfinfo "$pdf.pdf" | awk '/^Pages:/ { print $2 }')
  [ "$pages" -eq 100 ] || { echo "$pdf.pdf has $pages pages, not 100" >&2; exit 1; }
done
words() { pdftotext "$1" - | tr -s ' \f' '\n' | grep -v '^$' | sort; }
cmp -s <(words ostrel.pdf) <(words minimal.pdf) ||
  { echo "ostrel-print and minimal_batch_pdf wrote different texts" >&2; exit 1; }
[ "$(words ostrel.pdf | wc -l)" -ge 6000 ] || { echo "ostrel.pdf holds fewer than 6000 texts" >&2; exit 1; }

hyperfine -N --warmup 2 --runs "$runs" --export-json "$work/times.json" \
  -n ostrel-print "$ostrel_cmd" -n minimal_batch_pdf "$minimal_cmd" -n "minimal_batch_pdf, heap kept" "$steady_cmd" \
  -n glabels-3-batch "$glabels_cmd"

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
PY
