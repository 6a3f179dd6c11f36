#!/usr/bin/env bash
# A new user fills in one tag, styles its product name and its price, saves the sheet, starts a
# new sheet, opens the saved one again, deletes it and resizes the window: the real program in a
# private X server, driven by real mouse and keyboard events, checked on the screen and in the
# saved file.
#   edit_sheet.sh PROGRAM CUPS_SOCKET
#
# The program runs in the caller's locale (LANG): the desktop's language names the fonts, and
# whatever it is, the file keeps the default font's name in every row.
#
# The X server (Xvfb, 1280 x 1024 at 96 dpi) is started here and waited for at the end. Screen
# positions come from the window's place and the sheet's geometry in millimetres and twips at
# 96 dpi (1 mm = 96 / 25.4 px, 15 twips = 1 px). A failure prints a FAIL line and keeps the
# screenshots of the run in the folder that it names.
#
# Conditions are handed over as text and evaluated while waiting, and a screen point is two words:
# shellcheck disable=SC2016,SC2034,SC2046,SC2154
set -euo pipefail
program=$(realpath "$1")
export CUPS_SERVER=$2
work=$(mktemp -d)
home=$work/home
shots=$work/shots
mkdir -p "$home" "$shots"
export HOME=$home
# A runtime folder of its own: the program's command socket lies there, and a program started
# elsewhere from a folder of the same name must not answer for this one.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset XDG_CONFIG_HOME XAUTHORITY
cd "$home"
app=
xserver=
passed=
finish() {
  if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; fi
  if [ -n "$xserver" ]; then kill "$xserver" 2>/dev/null || true; wait "$xserver" 2>/dev/null || true; fi
  if [ -n "$passed" ]; then rm -rf "$work"; return; fi
  echo "screenshots kept in $shots; the program said:" >&2
  tail -n 20 "$work/program.log" >&2 || true
}
trap finish EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
step() { echo "-- [${SECONDS}s] $*"; }

# --- units and places -------------------------------------------------------------------------

px() { awk -v mm="$1" 'BEGIN { printf "%d", mm * 96 / 25.4 + 0.5 }'; }
tw() { echo $(( ($1 + 7) / 15 )); }

caption='^Ostrel\[Quenvarアプリ\]$'
toolbar_h=$(tw 1815)
scrollbar_w=$(tw 255)
data_root=$home/Ostrel_Data
window_green=224,255,224
toolbar_green=192,255,192
title_grey=64,64,64
editor_yellow=255,255,192
white=255,255,255

# The window's place and inner size (there is no window manager, hence no frame): WX WY WW WH;
# and what follows from them: SL, the sheet area's left in the window, centred in the space
# left of the scroll bar; SHEET, the part of the screen below the toolbar and left of the
# scroll bar.
window_geometry() {
  eval "$(xdotool getwindowgeometry --shell "$win")"
  WX=$X WY=$Y WW=$WIDTH WH=$HEIGHT
  SL=$(px "$(awk -v w="$WW" -v b="$scrollbar_w" 'BEGIN { print ((w - b) * 25.4 / 96 - 182.1) / 2 }')")
  SHEET="$(( WW - scrollbar_w ))x$(( WH - toolbar_h ))+$WX+$(( WY + toolbar_h ))"
}
# The sheet area's top in the window when it is not scrolled: 5 mm below the scroll bar's top.
sheet_top=$(px 36.75)

# Screen point of a point given in millimetres inside tag T (0..9: two across, five down, each
# 91 x 55 mm, 0.1 mm down from the sheet area's top), with the sheet not scrolled.
tag_point() {
  echo "$(( WX + SL + $(px "$(awk -v t="$1" -v x="$2" 'BEGIN { print (t % 2) * 91 + x }')") ))" \
       "$(( WY + sheet_top + $(px "$(awk -v t="$1" -v y="$3" 'BEGIN { print int(t / 2) * 55 + 0.1 + y }')") ))"
}
# Screen rectangle (WxH+X+Y) of the band of tag T from Y0 to Y1 mm, and of the whole tag.
tag_band() {
  local x0 y0 x1 y1
  read -r x0 y0 < <(tag_point "$1" 0 "$2")
  read -r x1 y1 < <(tag_point "$1" 91 "$3")
  echo "$(( x1 - x0 + 1 ))x$(( y1 - y0 + 1 ))+$x0+$y0"
}
tag_rect() { tag_band "$1" 0 55; }
# Screen point of a place given in twips from the window's top-left corner.
window_twips() { echo "$(( WX + $(tw "$1") )) $(( WY + $(tw "$2") ))"; }

click_at() { xdotool mousemove "$1" "$2" click 1; }
click_tag() { click_at $(tag_point "$@"); }
click_twips() { click_at $(window_twips "$@"); }
# The mouse rests on the light green part of the toolbar strip, away from every control.
rest_mouse() { xdotool mousemove $(window_twips 9600 1650); }
# A click on a button with a tooltip; the mouse leaves it at once, before the tooltip shows.
press_twips() { click_twips "$@"; rest_mouse; }

# --- screenshots --------------------------------------------------------------------------------

shot() { import -window root "$shots/$1.ppm"; echo "$shots/$1.ppm"; }

box_re='^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$'
# Bounding box (WxH+X+Y on the screen) of the pixels in which two screenshots differ inside
# rectangle R, or "none".
diff_box() {
  [[ $3 =~ $box_re ]] || fail "bad rectangle $3"
  local rx=${BASH_REMATCH[3]} ry=${BASH_REMATCH[4]} box
  box=$(convert "$1" "$2" -compose difference -composite -crop "$3" +repage -colorspace gray \
        -threshold 0 -bordercolor black -border 1 -format '%@' info: 2>/dev/null)
  [[ $box =~ $box_re ]] || fail "no bounding box: $box"
  if [ "${BASH_REMATCH[1]}" -eq 0 ]; then echo none; return; fi
  echo "${BASH_REMATCH[1]}x${BASH_REMATCH[2]}+$(( BASH_REMATCH[3] - 1 + rx ))+$(( BASH_REMATCH[4] - 1 + ry ))"
}
# Whether box A lies inside rectangle B.
inside() {
  [[ $1 =~ $box_re ]] || return 1
  local aw=${BASH_REMATCH[1]} ah=${BASH_REMATCH[2]} ax=${BASH_REMATCH[3]} ay=${BASH_REMATCH[4]}
  [[ $2 =~ $box_re ]] || return 1
  (( ax >= BASH_REMATCH[3] && ay >= BASH_REMATCH[4] &&
     ax + aw <= BASH_REMATCH[3] + BASH_REMATCH[1] && ay + ah <= BASH_REMATCH[4] + BASH_REMATCH[2] ))
}
# Centre of a box: X Y.
centre() { [[ $1 =~ $box_re ]] && echo "$(( BASH_REMATCH[3] + BASH_REMATCH[1] / 2 )) $(( BASH_REMATCH[4] + BASH_REMATCH[2] / 2 ))"; }

# Colour of one pixel as R,G,B.
pixel() {
  convert "$1" -crop "1x1+$2+$3" +repage -depth 8 \
    -format '%[fx:int(255*r+.5)],%[fx:int(255*g+.5)],%[fx:int(255*b+.5)]' info:
}
pixel_is() { [ "$(pixel "$1" "$2" "$3")" = "$4" ]; }
# Whether rectangle R looks the same in two screenshots, but for the editor's caret: a line
# at most 2 px wide and no taller than an editor, which blinks, and which is not drawn while the
# window is inactive (without a window manager nothing activates it again after a question).
# The changed pixels go to $seen.
same_in() {
  seen=$(diff_box "$1" "$2" "$3")
  [ "$seen" = none ] && return 0
  [[ $seen =~ $box_re ]] && (( BASH_REMATCH[1] <= 2 && BASH_REMATCH[2] <= $(px 12) ))
}

now() { echo "${EPOCHREALTIME/./}"; }
# Takes screenshots until the shell condition COND holds for the latest one, $last; fails with
# WHAT after TIMEOUT seconds.
wait_until() {
  local timeout=$1 what=$2 cond=$3 end
  end=$(( $(now) + timeout * 1000000 ))
  seen=
  while :; do
    last=$(shot poll)
    if eval "$cond"; then return 0; fi
    (( $(now) < end )) || fail "$what${seen:+ (changed pixels within $seen)} (last screenshot $last)"
    sleep 0.1
  done
}
# Waits until rectangle R looks as in REF.
wait_same() { wait_until 3 "$3" "same_in \"$1\" \"\$last\" \"$2\""; }

# Lets the program catch up: the mouse goes onto a button and, once its hover highlight shows,
# back onto the bare surface around it, whose mouse-over hides the highlight again. When the
# highlight has come and gone, every earlier event has been handled and painted. The button is
# the print button on the toolbar strip, or with "panel" the close button of the file panel,
# which covers the print button while it is shown.
settle() {
  local -a button rest
  local before rect
  if [ "${1:-}" = panel ]; then
    button=(5760 0 720 720) rest=(3000 8400)
  else
    button=(2160 240 720 720) rest=(9600 1650)
  fi
  rect="$(tw "${button[2]}")x$(tw "${button[3]}")+$(( WX + $(tw "${button[0]}") ))+$(( WY + $(tw "${button[1]}") ))"
  xdotool mousemove $(window_twips "${rest[@]}")
  sleep 0.05
  before=$(shot settle)
  xdotool mousemove $(window_twips $(( button[0] + button[2] / 2 )) $(( button[1] + button[3] / 2 )))
  wait_until 5 "the button at $rect shows no hover highlight" "! same_in \"$before\" \"\$last\" \"$rect\""
  xdotool mousemove $(window_twips "${rest[@]}")
  wait_same "$before" "$rect" "the hover highlight of the button at $rect stays"
}

visible_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true; }
# Waits up to ten seconds until the shell condition COND holds; fails with WHAT, followed by the
# output of the shell command DETAIL when one is given.
wait_for() {
  local end
  end=$(( $(now) + 10 * 1000000 ))
  until eval "$2"; do (( $(now) < end )) || fail "$1${3:+: $(eval "$3")}"; sleep 0.1; done
}
# Waits for a question titled TITLE (a pattern) and gives it the keyboard, as a window manager
# would: keys sent before the X server has given it would go to the window under the mouse.
focus_question() {
  local title=$1 question=
  wait_for "no question titled $title" 'question=$(visible_window "$title"); [ -n "$question" ]'
  wait_for "the keyboard did not go to the question $1" \
    'xdotool windowfocus "$question" 2>/dev/null; [ "$(xdotool getwindowfocus -f)" = "$question" ]'
}

# --- the editor ---------------------------------------------------------------------------------

# A point inside the editor when it lies on field K of tag T: 2 mm below the field's top, and
# 40 mm from the tag's left (fields 1 to 5, whose texts start at 6.35 mm) or 75.5 mm (the price,
# whose editor covers the right half).
field_top=(0 12.70 19.05 27.52 33.87 42.33 42.33)
probe() { tag_point "$1" "$( [ "$2" -eq 6 ] && echo 75.5 || echo 40 )" "$(awk -v t="${field_top[$2]}" 'BEGIN { print t + 2 }')"; }
editor_on() { local x y; read -r x y < <(probe "$2" "$3"); pixel_is "$1" "$x" "$y" "$editor_yellow"; }
# Waits until the editor lies on field K of tag T and has left field K0 of tag T0.
wait_editor() {
  wait_until 5 "the editor is not on field $2 of tag $1, or still on field $4 of tag $3" \
    "editor_on \"\$last\" $1 $2 && ! editor_on \"\$last\" $3 $4"
}

# A point of the file panel (at the window's top-left corner) beside its list, where the sheet
# shows white when the panel is hidden.
panel_shown() { pixel_is "$1" $(window_twips 6360 4500) "$window_green"; }
panel_hidden() { pixel_is "$1" $(window_twips 6360 4500) "$white"; }

# --- start --------------------------------------------------------------------------------------

step "start with an empty home folder, LANG=${LANG:-} LC_ALL=${LC_ALL:-}"
# Xvfb takes the first display number free and writes it back once it accepts clients. It must
# not reset when its last client leaves (as the dpi query below does), or the program may come
# in the middle of the reset and find no display.
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -dpi 96 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xserver=$!
wait_for "the X server did not start" \
  'kill -0 "$xserver" || fail "the X server ended: $(tail -n 3 "$work/xvfb.log")"; grep -q . "$work/display"'
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY
[ "$(xdpyinfo | awk '/resolution:/ { print $2; exit }')" = 96x96 ] || fail "the X server does not run at 96 dpi"
"$program" >"$work/program.log" 2>&1 &
app=$!
wait_for "the window did not appear" 'kill -0 "$app" || fail "the program ended at start"; win=$(visible_window "$caption"); [ -n "$win" ]'
window_geometry
[ "${WW}x${WH}" = "$(tw 14970)x$(tw 10020)" ] || fail "the window opens at ${WW}x${WH}, not 14970 x 10020 twips"
rest_mouse
wait_editor 0 1 0 2

# The sheet area's top-left corner, in the window: the first pixel below the toolbar and from
# the left that is not the window's green.
sheet_corner() {
  local box
  box=$(convert "$1" -crop "$SHEET" +repage -fill black -opaque "rgb($window_green)" -fill white +opaque black \
        -bordercolor black -border 1 -format '%@' info: 2>/dev/null)
  [[ $box =~ $box_re ]] || fail "no sheet area on the screen"
  echo "$(( BASH_REMATCH[3] - 1 )) $(( BASH_REMATCH[4] - 1 + toolbar_h ))"
}
sheet_at_top() {
  local left top
  read -r left top < <(sheet_corner "$1")
  (( left >= SL - 1 && left <= SL + 1 && top >= sheet_top - 1 && top <= sheet_top + 1 )) ||
    fail "$2: the sheet area's corner is at $left,$top in the window, expected $SL,$sheet_top"
}
settle
start=$(shot start)
sheet_at_top "$start" "at start"

# --- typing into tag 3 --------------------------------------------------------------------------

step "click tag 3 below its header strip, walk its fields with Enter, type a name and a price"
click_tag 3 30 48
wait_editor 3 1 0 1
settle
before_typing=$(shot before-typing)
xdotool key Return
wait_editor 3 2 3 1
xdotool type Apple
for k in 3 4 5 6; do
  xdotool key Return
  wait_editor 3 $k 3 $((k - 1))
done
xdotool type 1,980
xdotool key Return
wait_editor 3 1 3 6
settle
typed=$(shot typed)
box=$(diff_box "$before_typing" "$typed" "$SHEET")
[ "$box" != none ] || fail "nothing appeared on the sheet after typing"
inside "$box" "$(tag_rect 3)" || fail "typing changed pixels within $box, outside tag 3 ($(tag_rect 3))"
# The name is centred across the tag, the price in the tag's right half.
name=$(diff_box "$before_typing" "$typed" "$(tag_band 3 19 27)")
price=$(diff_box "$before_typing" "$typed" "$(tag_band 3 42 52)")
if [ "$name" = none ] || [ "$price" = none ]; then fail "name ($name) or price ($price) not shown on tag 3"; fi
read -r name_x name_y < <(centre "$name")
read -r price_x price_y < <(centre "$price")
read -r mid _ < <(tag_point 3 45.4 0)
read -r right_mid _ < <(tag_point 3 68.1 0)
(( name_x - mid <= $(px 1) && mid - name_x <= $(px 1) )) ||
  fail "the name is not centred on tag 3: it covers $name, the tag's middle is at x=$mid"
(( price_x - right_mid <= $(px 1) && right_mid - price_x <= $(px 1) )) ||
  fail "the price is not centred in the right half of tag 3: it covers $price, expected around x=$right_mid"

# --- styling the product name row ---------------------------------------------------------------

step "click the name, choose 24 points in the size box, click bold"
click_at "$name_x" "$name_y"
wait_editor 3 2 3 1
settle
before_style=$(shot before-style)
click_twips 2800 1470
xdotool key ctrl+a
xdotool type 24
xdotool key Return
click_twips 3907 1507
settle
styled=$(shot styled)
box=$(diff_box "$before_style" "$styled" "$SHEET")
[ "$box" != none ] || fail "the sheet did not change when the name row became 24 points bold"
inside "$box" "$(tag_band 3 18 34)" ||
  fail "the style change touched pixels within $box, outside the name row of tag 3 ($(tag_band 3 18 34))"
# In the toolbar only the size box and the bold toggle change.
controls="$(tw $(( 4095 - 2640 )))x$(tw 375)+$(( WX + $(tw 2640) ))+$(( WY + $(tw 1320) ))"
box=$(diff_box "$before_style" "$styled" "${WW}x${toolbar_h}+$WX+$WY")
inside "$box" "$controls" || fail "the toolbar changed within $box, beyond the size box and the bold toggle ($controls)"
# The name is typed again, which centres the tag's texts for the new size.
xdotool key ctrl+a
xdotool type Apple

step "click the price, click bold"
click_at "$price_x" "$price_y"
wait_editor 3 6 3 2
click_twips 3907 1507
xdotool key ctrl+a
xdotool type 1,980

# --- saving ---------------------------------------------------------------------------------------

step "save as abc"
press_twips 1800 600
wait_until 5 "the save panel did not show" 'panel_shown "$last"'
xdotool type abc
xdotool key Return
saved=$data_root/ａｂｃ
wait_for "no file ａｂｃ in the data root after saving as abc" '[ -f "$saved" ]' 'ls -A "$data_root" | tr "\n" " "'
wait_until 5 "the save panel stays open after saving" 'panel_hidden "$last"'
entries=$(find "$data_root" -mindepth 1 -maxdepth 1 -printf "%f\n" | LC_ALL=C sort | tr '\n' '|')
[ "$entries" = "見出し画像_Data|ａｂｃ|" ] || fail "after saving the data root holds: $entries"

python3 - "$saved" <<'EOF' || fail "$saved is not the expected tag file"
import sys
# field rows 1 to 6: size, bold
rows = [(14, False), (24, True), (11, False), (11, False), (11, False), (20, True)]
texts = {(3, 2): "Apple", (3, 6): "1,980"}
lines = ["qvapp Data File", "001.bmp"]
for size, bold in rows:
    lines += ["ＭＳ Ｐゴシック", f" {size} ", str(bold), "False", "False", " 0 "]
for tag in range(10):
    for field in range(1, 7):
        text = texts.get((tag, field), "")
        lines.append("&%$#" + text.replace(",", "#$%&").replace("，", "##$$%%&&"))
lines += [""] * 10
assert len(lines) == 108
expected = "".join(line + "\r\n" for line in lines).encode("cp932")
actual = open(sys.argv[1], "rb").read()
if actual != expected:
    got = actual.split(b"\r\n")
    for i, line in enumerate(expected.split(b"\r\n")):
        if i >= len(got) or got[i] != line:
            found = got[i] if i < len(got) else "nothing"
            print(f"line {i + 1}: expected {line!r}, found {found!r}", file=sys.stderr)
            break
    print(f"{len(actual)} bytes, expected {len(expected)}", file=sys.stderr)
    sys.exit(1)
EOF

# --- new sheet ----------------------------------------------------------------------------------

step "new sheet: Enter alone keeps the sheet, Yes empties it"
# As after opening a file, the editor goes to field 1 of tag 0.
click_tag 0 30 48
wait_editor 0 1 3 2
settle
filled=$(shot filled)
press_twips 360 600
focus_question "^新規作成$"
xdotool key Return
wait_for "the new-sheet question stays open after Enter" '[ -z "$(visible_window "^新規作成$")" ]'
settle
wait_same "$filled" "$SHEET" "the sheet changed after answering the new-sheet question with Enter"
press_twips 360 600
focus_question "^新規作成$"
xdotool key alt+y
wait_for "the new-sheet question stays open after Alt+Y" '[ -z "$(visible_window "^新規作成$")" ]'
settle
wait_same "$start" "$SHEET" "after answering Yes the sheet is not the empty sheet of the start"

# --- opening --------------------------------------------------------------------------------------

step "open ａｂｃ again"
press_twips 1080 600
wait_until 5 "the open panel did not show" 'panel_shown "$last"'
xdotool key Return
wait_until 5 "the open panel stays open after Enter" 'panel_hidden "$last"'
settle
wait_same "$filled" "$SHEET" "the opened sheet does not look as it did before the new sheet"

# --- deleting -------------------------------------------------------------------------------------

step "delete ａｂｃ"
press_twips 1080 600
wait_until 5 "the open panel did not show" 'panel_shown "$last"'
press_twips $(( 5400 + 427 )) $(( 1080 + 247 ))
focus_question "^削除$"
xdotool key Return
wait_for "the delete question stays open after Enter" '[ -z "$(visible_window "^削除$")" ]'
wait_for "ａｂｃ is still there after answering the delete question with Enter" '[ ! -e "$saved" ]'
settle panel
panel_shown "$(shot deleted)" || fail "the file panel closed after deleting"
press_twips $(( 5760 + 360 )) 360
wait_until 5 "the file panel's close button did not hide it" 'panel_hidden "$last"'

# --- resizing -------------------------------------------------------------------------------------

# The top of tag 2's red header strip, in window pixels, seen in a column 3 mm inside the sheet.
strip_top() {
  local y0=$(( toolbar_h + $(px 20) ))
  convert "$1" -crop "1x$(( WH - y0 ))+$(( WX + SL + $(px 3) ))+$(( WY + y0 ))" +repage -depth 8 txt:- |
    awk -F'[:,() ]+' -v y0="$y0" \
      'NR > 1 && !found && $3 > 150 && $4 < 80 && $5 < 80 { print $2 + y0; found = 1 } END { if (!found) print -1 }'
}
# A click in the scroll bar's trough just above its lower arrow, below the thumb.
page_down() { click_at $(( WX + WW - scrollbar_w / 2 - 1 )) $(( WY + WH - scrollbar_w - 8 )); rest_mouse; }
page=$(px 10)

step "scroll a page, widen the window, scroll a page, shrink the window"
settle
top0=$(strip_top "$(shot unscrolled)")
(( top0 >= sheet_top + $(px 55.1) - 1 && top0 <= sheet_top + $(px 55.1) + 1 )) ||
  fail "tag 2's header strip starts at y=$top0 in the window, expected $(( sheet_top + $(px 55.1) ))"
page_down
wait_until 5 "a click below the scroll bar's thumb did not scroll the sheet by 10 mm ($page px) from y=$top0" \
  '[ "$(strip_top "$last")" -eq $(( top0 - page )) ]'

xdotool windowsize "$win" 1100 700
wait_for "the window does not take the size 1100 x 700" 'window_geometry; [ "$WW $WH" = "1100 700" ]'
wait_until 5 "after widening, the toolbar strip and its title do not reach the window's right edge" \
  'pixel_is "$last" $(( WX + WW - 3 )) $(( WY + toolbar_h - 5 )) "$toolbar_green" &&
   pixel_is "$last" $(( WX + WW - 3 )) $(( WY + $(tw 480) )) "$title_grey"'
settle
wide=$(shot wide)
[ "$(strip_top "$wide")" -eq "$top0" ] ||
  fail "after the resize tag 2's header strip is at y=$(strip_top "$wide"), not back at the top (y=$top0)"
sheet_at_top "$wide" "after widening"

page_down
wait_until 5 "a click below the scroll bar's thumb did not scroll the sheet by 10 mm after the resize" \
  '[ "$(strip_top "$last")" -eq $(( top0 - page )) ]'
settle
scrolled=$(shot scrolled)
# Below 10590 x 6300 twips in either direction nothing moves: what is left of the window looks
# as before (but for its last few pixels at the right and bottom edges, where the header strips'
# smoothed pictures come out a shade different when cut off).
for size in "700 650" "1000 400" "700 400"; do
  read -r new_w new_h <<<"$size"
  xdotool windowsize "$win" "$new_w" "$new_h"
  wait_for "the window does not take the size $size" 'window_geometry; [ "$WW $WH" = "$size" ]'
  settle
  wait_same "$scrolled" "$(( WW - 8 ))x$(( WH - 8 ))+$WX+$WY" "shrinking the window to $size moved its contents"
done

# --- end ------------------------------------------------------------------------------------------

kill -TERM "$app"
wait "$app" || fail "the program did not end cleanly"
app=
passed=1
echo "edit sheet: ok"
