#!/usr/bin/env bash
# The print panel of the real program in a virtual X server, driven as a clerk would: a sheet is
# opened and saved again through the file panel, margins and frames are set in the settings
# panel, the printer is chosen in the panel's list, and the print buttons print to the private
# CUPS queues. The card button and its red hint follow the chosen printer at once, and what the
# buttons print is the very page ostrel-print writes for the saved sheet with the same settings.
#   print_panel_window.sh OSTREL OSTREL_PRINT CUPS_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${OSTREL_IN_XVFB:-}" ]; then
  OSTREL_IN_XVFB=1 exec xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1280x1024x24 -dpi 96 -noreset" "$0" "$@"
fi
program=$1
print_tool=$2
cups_dir=$(cd "$3" && pwd)
export CUPS_SERVER=$cups_dir/cups.sock

work=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill -TERM "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
export HOME=$work/home
unset XDG_CONFIG_HOME
# No printer choice of the runner's or the machine's: the new home has no .cups/lpoptions, and
# CUPS's configuration folder (/etc/cups) is an empty one.
export CUPS_SERVERROOT=$work/cups-client
mkdir -p "$CUPS_SERVERROOT"
unset LPDEST PRINTER
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
data=$HOME/Ostrel_Data
mkdir -p "$data/見出し画像_Data"
convert -size 1200x123 'xc:rgb(0,160,0)' "BMP3:$data/見出し画像_Data/001.bmp"
cp "$here/../support/fixtures/price_sheet.tag" "$data/price"

failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }
check_page() {  # check_page PDF WIDTH HEIGHT: one page of that size, to 0.5 mm
  local pages width height
  read -r pages width height < <(python3 "$here/../support/printed_page.py" page "$1")
  python3 -c "import sys; sys.exit(not ($pages == 1 and abs($width - $2) <= 0.5 and abs($height - $3) <= 0.5))" ||
    fail "$1: $pages page(s) of $width x $height mm, not one of $2 x $3"
}

"$program" &
pid=$!
wid=""
for _ in $(seq 300); do
  wid=$(xdotool search --onlyvisible --name 'Ostrel\[' 2>/dev/null | head -1) && [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || { echo "FAIL: the window did not show" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$wid")"
# No window manager gives the window the keyboard: given here, and waited for.
for _ in $(seq 100); do
  xdotool windowfocus "$wid" 2>/dev/null || true
  [ "$(xdotool getwindowfocus -f)" = "$wid" ] && break
  sleep 0.1
done
[ "$(xdotool getwindowfocus -f)" = "$wid" ] || { echo "FAIL: the window did not take the keyboard" >&2; exit 1; }

# Places in window pixels: twips at 96 dpi, from the panels' corners. Events reach the program in
# the order they are sent: a click needs no pause before what follows it.
px() { echo $(( ($1 + 7) / 15 )); }
click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; }
toolbar() { click $(( $(px "$1") + 24 )) 40; }  # the toolbar button whose left edge is at $1 twips
shot() { import -window "$wid" "$work/shot.png"; }
count() { python3 "$here/../support/printed_page.py" count "$work/shot.png" "$@"; }
. "$here/../support/type_and_check.sh"

# Open the sheet, then save it under a new name: the file panel writes it ("ｗｉｎｄｏｗ").
toolbar 720
type_and_check price "the open panel's name box" || exit 1
xdotool key Return
toolbar 1440
type_and_check window "the save panel's name box" || exit 1
xdotool key Return
saved=$data/ｗｉｎｄｏｗ
for _ in $(seq 50); do [ -f "$saved" ] && break; sleep 0.1; done
[ -f "$saved" ] || { echo "FAIL: the sheet was not saved" >&2; exit 1; }

# Settings panel (at 65, 17 mm): left margin "1,5", top margin "2", frames on.
set_x=246 set_y=64
toolbar 14040
click $((set_x + $(px 1560) + 20)) $((set_y + $(px 2160) + 9))
xdotool key ctrl+a
type_and_check '1,5' "the left margin" || exit 1
click $((set_x + $(px 3000) + 20)) $((set_y + $(px 1200) + 9))
xdotool key ctrl+a
type_and_check '2' "the top margin" || exit 1
click $((set_x + $(px 4200) + 7)) $((set_y + $(px 4440) + 8))
toolbar 14040

# The print panel, centred in the window.
toolbar 2160
prt_x=$(( (WIDTH - $(px 8415)) / 2 )) prt_y=$(( (HEIGHT - $(px 5655)) / 2 ))
at() { echo $((prt_x + $(px "$1"))) $((prt_y + $(px "$2"))); }
card_button() { count $(at 2160 2160) $(px 2055) $(px 2775) "$1"; }
sheet_button() { count $(at 120 2160) $(px 2055) $(px 2775) dark; }
card_hint() { count $(at 2040 5040) $(px 2295) $(px 495) red; }
# Open the printer list and take its first or last entry ("Ostrel-A4", "Ostrel-Card"), and
# wait until the program remembers that printer.
choose() {
  click $(at 4600 1160)
  xdotool key "$1" Return
  for _ in $(seq 50); do [ "$(remembered)" = "$2" ] && return 0; sleep 0.1; done
  fail "choosing the printer list's entry by $1 remembered '$(remembered)', not $2"
}
remembered() { head -1 "$HOME/.config/Ostrel28/qvprtostrel" | tr -d '\r'; }
# The card button shows black letters and its red card only while enabled, and the hint its
# red letters only while shown; the sheet button, always enabled, shows that the panel is there.
card_state() {
  shot
  local sheet dark red hint
  sheet=$(sheet_button) dark=$(card_button dark) red=$(card_button red) hint=$(card_hint)
  if [ "$sheet" -le 200 ]; then
    echo "no print panel"
  elif [ "$dark" -gt 200 ] && [ "$red" -gt 100 ] && [ "$hint" -gt 100 ]; then
    echo yes
  elif [ "$dark" -eq 0 ] && [ "$red" -eq 0 ] && [ "$hint" -eq 0 ]; then
    echo no
  else
    echo "a card button of $dark dark and $red red pixels, a hint of $hint red pixels"
  fi
}
# card_offered yes|no WHEN: the panel shows it without any further step (given time to paint).
card_offered() {
  local state
  for _ in $(seq 20); do
    state=$(card_state)
    [ "$state" = "$1" ] && return 0
    sleep 0.25
  done
  fail "$2: card print offered: $1 expected, the panel shows $state"
}

card_offered no "at start with Ostrel-A4"
choose End Ostrel-Card
card_offered yes "Ostrel-Card chosen"
choose Home Ostrel-A4
card_offered no "Ostrel-A4 chosen after Ostrel-Card"

# Sheet print on the A4 queue, and the same sheet through ostrel-print.
rm -f "$cups_dir/out/a4.pdf" "$cups_dir/out/card.pdf"
click $(at 1147 3547)
python3 "$here/../support/printed_page.py" wait "$cups_dir/out/a4.pdf" || fail "no sheet printed on Ostrel-A4"
if [ -f "$cups_dir/out/a4.pdf" ]; then
  check_page "$cups_dir/out/a4.pdf" 210 297
  "$print_tool" --pdf "$work/sheet.pdf" --left 1.5 --top 2 --frame "$saved"
  python3 "$here/../support/printed_page.py" same-page "$cups_dir/out/a4.pdf" "$work/sheet.pdf" ||
    fail "the sheet button's page is not ostrel-print's"
fi

# Card print on the card queue: the tag of field 1 selected after the sheet print, tag 0.
choose End Ostrel-Card
card_offered yes "Ostrel-Card chosen again"
click $(at 3187 3547)
python3 "$here/../support/printed_page.py" wait "$cups_dir/out/card.pdf" || fail "no card printed on Ostrel-Card"
if [ -f "$cups_dir/out/card.pdf" ]; then
  check_page "$cups_dir/out/card.pdf" 91 55
  "$print_tool" --pdf "$work/card.pdf" --layout card --tag 0 --left 1.5 --top 2 --frame "$saved"
  python3 "$here/../support/printed_page.py" same-page "$cups_dir/out/card.pdf" "$work/card.pdf" ||
    fail "the card button's page is not ostrel-print's"
fi

kill -TERM "$pid"
wait "$pid" || fail "the program did not end cleanly"
pid=""
[ "$failed" -eq 0 ] || exit 1
echo "print panel: ok"
